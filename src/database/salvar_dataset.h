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
void salvarDataset(CachedDataset &dataset, DbConnection &connection);
