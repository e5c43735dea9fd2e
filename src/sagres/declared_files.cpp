#include "sagres/declared_files.h"

#include "sagres/budget_files.h"
#include "sagres/chart_files.h"
#include "sagres/journal_files.h"
#include "sagres/register_files.h"
#include "sagres/reversal_files.h"
#include "sagres/supplier_files.h"

QList<FileDeclaration> declaredFiles()
{
    return budget_files::all() + chart_files::all() + journal_files::all() +
           supplier_files::all() + reversal_files::all() + register_files::all();
}
