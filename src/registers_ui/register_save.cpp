#include "registers_ui/register_save.h"

#include "database/cached_dataset.h"
#include "database/database.h"
#include "database/salvar_dataset.h"
#include "registers_ui/register_errors.h"

namespace register_save
{

bool salva(CachedDataset &dataset, DbConnection &connection)
{
    try {
        salvarDataset(dataset, connection);
        return true;
    } catch (const std::exception &e) {
        registers::reportDbError(e);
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
