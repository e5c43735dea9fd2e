#pragma once

class CachedDataset;
class DbConnection;

// What ending an edit of a register does to the database, apart from its form. Saving is
// the database room's save routine (salvarDataset), which holds its own transaction.
namespace record_edit
{

// Throws away the record being inserted or edited and every unsaved change of the
// register's dataset; a transaction another step left open on the connection is rolled
// back through the transaction scope. Nothing is started when none is open. Throws
// DbError when the rollback fails (the dataset's changes are gone by then).
void discard(CachedDataset &dataset, DbConnection &connection);

} // namespace record_edit
