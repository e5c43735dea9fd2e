/*
 * Scopes a transaction on a DbConnection. The constructor starts one unless the policy lets it
 * join a transaction that is already open. It ends only one it started itself, or any transaction
 * under Adopt. A scope left without commit or rollback rolls back in the destructor.
 */
#include "database/db_transaction.h"

#include "database/database.h"

DbTransaction::DbTransaction(DbConnection &connection, Policy policy, Isolation isolation)
    : m_connection(connection), m_policy(policy)
{
    // Under any policy but New an open transaction is joined, so m_owns stays false.
    if (policy != Policy::New && connection.inTransaction())
        return;
    if (isolation != Isolation::ReadCommitted)
        connection.startSnapshotTransaction(isolation == Isolation::WritableSnapshot);
    else
        connection.startTransaction();
    m_owns = true;
}

DbTransaction::~DbTransaction()
{
    if (m_done || !ends())
        return;
    try {
        if (m_connection.inTransaction())
            m_connection.rollback();
    } catch (...) {
        // A rollback that fails leaves nothing to undo here; the error that ended the scope
        // is the one that is reported.
    }
}

bool DbTransaction::ends() const
{
    return m_owns || m_policy == Policy::Adopt;
}

void DbTransaction::commit()
{
    if (m_done || !ends())
        return;
    m_connection.commit();
    m_done = true;
}

void DbTransaction::rollback()
{
    if (m_done || !ends())
        return;
    // Marked done before the rollback, so the destructor does not retry a rollback that threw.
    m_done = true;
    if (m_connection.inTransaction())
        m_connection.rollback();
}
