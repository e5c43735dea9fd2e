#pragma once

class CachedDataset;
class DbConnection;

// The save sequence of every form that edits a cached dataset: post a pending insert or
// edit, begin a transaction when none is active, apply the change log, commit, then mark
// the log saved. On any error the active transaction is rolled back and the error is
// rethrown for the form to show (DatasetError::textOf gives its text for TrataErroBanco):
// the dataset keeps the user's input (still in insert or edit state when the post failed,
// the change log intact when applying or committing failed), so the form can stay in
// edit mode and nothing is half-saved or silently lost.
//
// A connection lost while the commit ran leaves its outcome unknown (the error says so:
// DbError::commitOutcomeUnknown, and so does every save that cannot reach the server until
// the rows were read again); the next save that reaches the server reads first what is
// stored of the change log (CachedDataset::storedChangesRead), so that nothing is stored
// twice. A save refused because another user's commit changed a row reads that row again at
// the next save, so that it writes what was typed.
void salvarDataset(CachedDataset &dataset, DbConnection &connection);
