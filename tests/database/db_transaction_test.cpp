#include "database/database.h"
#include "database/db_transaction.h"
#include "support/test_database.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace
{

class Transactions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        conn = db.connect();
        conn->execute("CREATE TABLE T_ROWS (ID INTEGER NOT NULL PRIMARY KEY)");
    }

    void insert(int id) { conn->execute("INSERT INTO T_ROWS (ID) VALUES (?)", {id}); }
    int rows() { return conn->scalar("SELECT COUNT(*) FROM T_ROWS").toInt(); }

    TestDatabase db;
    std::unique_ptr<DbConnection> conn;
};

TEST_F(Transactions, ACommittedScopeKeepsItsRowsAndAScopeLeftByAnErrorKeepsNone)
{
    {
        DbTransaction transaction(*conn);
        insert(1);
        transaction.commit();
    }
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_THROW(
        {
            DbTransaction transaction(*conn);
            insert(2);
            throw std::runtime_error("a step failed");
        },
        std::runtime_error);
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(rows(), 1);
}

TEST_F(Transactions, EachPolicyTreatsATransactionAlreadyOpenItsOwnWay)
{
    // New: another transaction open is an error.
    conn->startTransaction();
    EXPECT_THROW(DbTransaction(*conn, DbTransaction::Policy::New), DbError);
    EXPECT_TRUE(conn->inTransaction());

    // Own: inside another, neither its commit nor its end touches that one.
    {
        DbTransaction inner(*conn, DbTransaction::Policy::Own);
        EXPECT_FALSE(inner.owns());
        insert(1);
        inner.commit();
    }
    EXPECT_TRUE(conn->inTransaction());
    {
        DbTransaction inner(*conn, DbTransaction::Policy::Own);
        insert(2);
    }
    EXPECT_TRUE(conn->inTransaction());

    // Adopt: ends the open one with its own commit.
    {
        DbTransaction save(*conn, DbTransaction::Policy::Adopt);
        EXPECT_FALSE(save.owns());
        save.commit();
    }
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(rows(), 2);

    // Adopt left without its commit rolls back the open one, with what was done before it.
    conn->startTransaction();
    insert(3);
    {
        DbTransaction save(*conn, DbTransaction::Policy::Adopt);
        insert(4);
    }
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(rows(), 2);

    // Adopt without one open starts its own and ends it.
    {
        DbTransaction save(*conn, DbTransaction::Policy::Adopt);
        EXPECT_TRUE(save.owns());
        EXPECT_TRUE(conn->inTransaction());
        insert(5);
        save.commit();
    }
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(rows(), 3);
}

TEST_F(Transactions, ASnapshotScopeReadsTheDatabaseAsItWasWhenItStarted)
{
    DbTransaction snapshot(*conn, DbTransaction::Policy::New, DbTransaction::Isolation::Snapshot);
    EXPECT_TRUE(snapshot.owns());
    const auto other = db.connect();
    other->execute("INSERT INTO T_ROWS (ID) VALUES (9)");
    EXPECT_EQ(rows(), 0);
    snapshot.commit();
    EXPECT_EQ(rows(), 1);
}

} // namespace
