#include "database/salvar_dataset.h"

#include "database/cached_dataset.h"
#include "database/database.h"
#include "database/db_transaction.h"

void salvarDataset(CachedDataset &dataset, DbConnection &connection)
{
    DbTransaction transaction(connection, DbTransaction::Policy::Adopt);
    dataset.checkBrowseMode();
    if (dataset.changeCount() > 0)
        dataset.applyUpdates();
    transaction.commit();
    dataset.mergeChangeLog();
}
