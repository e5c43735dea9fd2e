#include "sagres/declared_files.h"

#include "sagres/budget_files.h"
#include "sagres/chart_files.h"

QList<FileDeclaration> declaredFiles()
{
    return budget_files::all() + chart_files::all();
}
