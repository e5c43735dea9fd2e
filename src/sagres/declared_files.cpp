/*
 * Gathers every file declaration of the SAGRES export into one list by appending each group's
 * all() in turn.
 */
#include "sagres/declared_files.h"

#include "sagres/balance_files.h"
#include "sagres/budget_files.h"
#include "sagres/budget_update_files.h"
#include "sagres/chart_files.h"
#include "sagres/commitment_files.h"
#include "sagres/journal_files.h"
#include "sagres/payment_files.h"
#include "sagres/register_files.h"
#include "sagres/relation_files.h"
#include "sagres/restos_files.h"
#include "sagres/revenue_files.h"
#include "sagres/reversal_files.h"
#include "sagres/supplier_files.h"

QList<FileDeclaration> declaredFiles()
{
    // The order of these appends is the run order, from the budget files first to the register
    // files last. Moving a line moves that group's files in the run.
    QList<FileDeclaration> files = budget_files::all();
    files += chart_files::all();
    files += relation_files::all();
    files += budget_update_files::all();
    files += commitment_files::all();
    files += payment_files::all();
    files += revenue_files::all();
    files += restos_files::all();
    files += balance_files::all();
    files += journal_files::all();
    files += supplier_files::all();
    files += reversal_files::all();
    files += register_files::all();
    return files;
}
