#pragma once

class DbConnection;

// A transaction of a connection for the length of a scope: commit() ends it, and leaving
// the scope without a commit (an exception, an early return) rolls it back. How a
// transaction already open on the connection is treated is the scope's policy:
//   New      starts one; an open transaction is an error (startTransaction throws);
//   Own      starts one only when none is open; commit and rollback then touch only the
//            transaction it started, and inside another it leaves both to that one's owner;
//   Adopt    starts one only when none is open and commits or rolls back whichever is open
//            at the end, so a save also ends a transaction another step left open.
class DbTransaction
{
public:
    enum class Policy { New, Own, Adopt };
    // Snapshot reads only; WritableSnapshot also changes rows, which its own queries see.
    enum class Isolation { ReadCommitted, Snapshot, WritableSnapshot };

    explicit DbTransaction(DbConnection &connection, Policy policy = Policy::New,
                           Isolation isolation = Isolation::ReadCommitted);
    ~DbTransaction();
    DbTransaction(const DbTransaction &) = delete;
    DbTransaction &operator=(const DbTransaction &) = delete;

    // Whether this scope started the transaction (and so ends it).
    bool owns() const { return m_owns; }

    // Commits the transaction this scope ends (nothing inside another's under Own). Throws
    // the connection's error; the transaction is then rolled back when the scope ends.
    void commit();
    // Rolls back the transaction this scope ends, now; nothing happens at the scope's end.
    void rollback();

private:
    bool ends() const;

    DbConnection &m_connection;
    Policy m_policy;
    bool m_owns = false;
    bool m_done = false;
};
