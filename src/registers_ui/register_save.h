#pragma once

class CachedDataset;
class DbConnection;

// The save and discard steps every register form runs on its dataset.
namespace register_save
{

// The save routine (salvarDataset): post, a transaction when none is active, apply,
// commit. True when committed; otherwise the transaction was rolled back, the error was
// reported through the registers' error reporter and the dataset keeps the user's input.
bool salva(CachedDataset &dataset, DbConnection &connection);

// Throws away an edit in progress and every unsaved change, and rolls back an active
// transaction.
void descarta(CachedDataset &dataset, DbConnection &connection);

} // namespace register_save
