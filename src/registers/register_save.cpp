/*
 * Saves a register through salvarDataset, turning any thrown std::exception into a reported
 * message and a false result; discarding cancels the pending updates and rolls back any open
 * transaction.
 */
#include "registers/register_save.h"

#include "platform/cached_dataset.h"
#include "platform/database.h"
#include "platform/dataset_error.h"
#include "platform/salvar_dataset.h"
#include "registers/register_errors.h"

namespace register_save
{

bool salva(CachedDataset &dataset, DbConnection &connection)
{
    try {
        salvarDataset(dataset, connection);
        return true;
    } catch (const std::exception &e) {
        registers::reportDbError(DatasetError::textOf(e));
        return false;
    }
}

void descarta(CachedDataset &dataset, DbConnection &connection)
{
    if (dataset.isActive())
        dataset.cancelUpdates();
    if (connection.inTransaction())
        connection.rollback();
}

} // namespace register_save
