#include "support/test_database.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include <firebird/Interface.h>

// Another thread (a termination signal's watcher) breaks off the statement a connection
// runs: the statement fails with the engine's cancellation, and the connection goes on.
TEST(CancelOperation, AnotherThreadBreaksOffTheRunningStatement)
{
    TestDatabase db;
    std::unique_ptr<DbConnection> connection = db.connect();
    connection->cancelOperation(); // nothing runs: nothing happens
    EXPECT_EQ(connection->scalar("SELECT 1 FROM RDB$DATABASE").toInt(), 1);

    std::atomic<bool> done{false};
    // Repeated, as the watcher does: the engine drops a cancellation between its calls.
    std::thread watcher([&] {
        while (!done.load()) {
            connection->cancelOperation();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    long code = 0;
    try {
        // Hundreds of millions of rows: it ends only when broken off.
        connection->scalar("SELECT COUNT(*) FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, "
                           "RDB$FIELDS D");
    } catch (const DbError &e) {
        code = e.gdsCode();
    }
    done.store(true);
    watcher.join();
    EXPECT_EQ(code, isc_cancelled);
    EXPECT_EQ(connection->scalar("SELECT 2 FROM RDB$DATABASE").toInt(), 2);
}
