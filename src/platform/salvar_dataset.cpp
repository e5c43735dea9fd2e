/*
 * Saves a cached dataset's pending edits and commits the connection's transaction, starting one if
 * none is open. The change log is merged only after the commit, and any failure rolls back and
 * rethrows.
 */
#include "platform/salvar_dataset.h"

#include "platform/cached_dataset.h"
#include "platform/database.h"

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
