#include "database/salvar_dataset.h"

#include "database/cached_dataset.h"
#include "database/database.h"
#include "database/db_transaction.h"

void salvarDataset(CachedDataset &dataset, DbConnection &connection)
{
    try {
        DbTransaction transaction(connection, DbTransaction::Policy::Adopt);
        dataset.checkBrowseMode();
        dataset.storedChangesRead();
        if (dataset.changeCount() > 0)
            dataset.applyUpdates();
        transaction.commit();
    } catch (DbError &error) {
        if (error.commitOutcomeUnknown())
            dataset.noteCommitOutcomeUnknown();
        else if (error.conflict() == DbError::Conflict::RowChanged ||
                 error.conflict() == DbError::Conflict::RowGone ||
                 error.conflict() == DbError::Conflict::RowHeld)
            // A row found by every value may be changed, also by the holder of a row that
            // commits after the wait ran out.
            dataset.noteRowsChangedByOthers();
        // Until the rows are read again, a save that cannot reach the server leaves the
        // earlier commit's outcome as unknown as it was.
        if (dataset.commitOutcomeUnknown() && (error.isConnectionLost() || error.needsReopen()))
            error.setCommitOutcomeUnknown(true);
        throw;
    }
    dataset.mergeChangeLog();
}
