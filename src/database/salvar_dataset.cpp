#include "database/salvar_dataset.h"

#include "database/cached_dataset.h"
#include "database/database.h"

void salvarDataset(CachedDataset &dataset, DbConnection &connection)
{
    try {
        dataset.checkBrowseMode();
        if (!connection.inTransaction())
            connection.startTransaction();
        if (dataset.changeCount() > 0)
            dataset.applyUpdates();
        connection.commit();
        dataset.mergeChangeLog();
    } catch (...) {
        if (connection.inTransaction())
            connection.rollback();
        throw;
    }
}
