/*
 * Cancels every pending change of the register's dataset, then rolls back any transaction still
 * open on the connection by adopting it into a DbTransaction scope.
 */
#include "registers/record_edit.h"

#include "database/cached_dataset.h"
#include "database/database.h"
#include "database/db_transaction.h"

namespace record_edit
{

void discard(CachedDataset &dataset, DbConnection &connection)
{
    if (dataset.isActive())
        dataset.cancelUpdates();
    if (!connection.inTransaction())
        return;
    DbTransaction leftOpen(connection, DbTransaction::Policy::Adopt);
    leftOpen.rollback();
}

} // namespace record_edit
