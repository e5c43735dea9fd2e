// A server that stops answering, as a network that stalls with no reset: the relay between
// the connection and the server on loopback passes nothing on. The thread that waits for a
// call is free meanwhile, and stopping the wait ends the call at once through the client
// library; the next try attaches again once the server answers.
#include "database/database.h"
#include "support/server_year.h"
#include "support/tcp_relay.h"
#include "support/test_database.h"

#include <QElapsedTimer>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace
{

// Waits on the test's thread, and stops waiting after abortAfterMs.
class StoppingWait : public DbCallWait
{
public:
    explicit StoppingWait(int abortAfterMs) : m_abortAfterMs(abortAfterMs)
    {
        DbConnection::setCallWait(this);
    }
    ~StoppingWait() override { DbConnection::setCallWait(nullptr); }

    bool waitsOnThisThread() const override { return std::this_thread::get_id() == m_thread; }
    void wait(DbServerCall &call) override
    {
        ++waits;
        if (call.waitFinished(m_abortAfterMs))
            return;
        unanswered = true;
        call.abort();
        while (!call.waitFinished(100)) {
        }
    }

    int waits = 0;
    bool unanswered = false; // a call was still waiting for the server when stopped

private:
    int m_abortAfterMs;
    std::thread::id m_thread = std::this_thread::get_id();
};

class StalledServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(shareYearThroughTheServer(db, {&colleague}, why)) << why;
        ASSERT_TRUE(relay.start());
        ConnectionParams params = colleague.params();
        params.location = QStringLiteral("127.0.0.1/%1:%2").arg(relay.port()).arg(db.location());
        conn.attach(params);
    }
    int stored() { return colleague.scalar("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO").toInt(); }
    void insert(const char *name)
    {
        conn.execute("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, NOME) VALUES (0, ?)",
                     {QString::fromLatin1(name)});
    }

    TestDatabase db;
    DbConnection colleague;
    TcpRelay relay{3050};
    DbConnection conn;
};

// The call of a save that meets the stalled server.
struct StallCase {
    const char *name;
    std::function<void(StalledServer &, DbConnection &)> before; // runs while the server answers
    std::function<void(DbConnection &)> stalled;                 // meets the stall
    // The commit reached the relay before the wait was stopped: passed on once the network
    // answers again, the server may still store it (the outcome is unknown to the program).
    bool mayStoreItLater = false;
};

void PrintTo(const StallCase &c, std::ostream *os)
{
    *os << c.name;
}

class StalledCall : public StalledServer, public ::testing::WithParamInterface<StallCase>
{
};

const StallCase kStallCases[] = {
    {"StartOfTheTransaction", [](StalledServer &, DbConnection &) {},
     [](DbConnection &c) { c.startTransaction(); }},
    {"Statement", [](StalledServer &, DbConnection &c) { c.startTransaction(); },
     [](DbConnection &c) {
         c.execute("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, NOME) VALUES (0, 'PARADO')");
     }},
    {"Commit",
     [](StalledServer &, DbConnection &c) {
         c.startTransaction();
         c.execute("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, NOME) VALUES (0, 'PARADO')");
     },
     [](DbConnection &c) { c.commit(); }, true},
    {"QueryOutsideATransaction", [](StalledServer &, DbConnection &) {},
     [](DbConnection &c) { c.scalar("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO"); }},
};

} // namespace

TEST_P(StalledCall, StoppingTheWaitEndsTheCallAndTheNextTryAttachesAgain)
{
    const StallCase &c = GetParam();
    StoppingWait wait(300);
    c.before(*this, conn);
    relay.pause();
    QElapsedTimer clock;
    clock.start();
    try {
        c.stalled(conn);
        ADD_FAILURE() << "the call ended without the server";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.message().toStdString();
        EXPECT_TRUE(e.isCancelled());
        EXPECT_TRUE(e.userMessage().startsWith(
            "O servidor do banco de dados não respondeu, e a espera por ele foi cancelada"))
            << e.userMessage().toStdString();
    }
    // The test's thread waited in the waiter, not in the client library, and the stop
    // ended the call at once.
    EXPECT_TRUE(wait.unanswered);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(conn.isLost());
    EXPECT_NO_THROW(conn.rollback());

    relay.resume();
    conn.startTransaction();
    EXPECT_FALSE(conn.isLost());
    insert("GRAVADO");
    conn.commit();
    const QString names =
        colleague.scalar("SELECT LIST(NOME) FROM TCEPI_AGENTEPOLITICO").toString();
    EXPECT_TRUE(names.contains("GRAVADO")) << names.toStdString();
    if (!c.mayStoreItLater) {
        EXPECT_EQ(names, "GRAVADO");
    }
}

INSTANTIATE_TEST_SUITE_P(StalledServer, StalledCall, ::testing::ValuesIn(kStallCases),
                         [](const ::testing::TestParamInfo<StallCase> &info) {
                             return std::string(info.param.name);
                         });

// Reads every row of a query of 1000 rows whose 600th fails: the values read, then the
// error's text (empty when none).
QString rowsUntilTheError(DbConnection &conn)
{
    QString read;
    try {
        DbQuery query(conn, "SELECT R, 1 / (600 - R) FROM (SELECT ROW_NUMBER() OVER () AS R "
                            "FROM RDB$FIELDS A, RDB$FIELDS B ROWS 1000)");
        query.open();
        while (query.next())
            read += query.value(0).toString() + ' ';
        return read;
    } catch (const DbError &e) {
        return read + e.message();
    }
}

// Calls that the server answers go through the waiter's thread hand-off unchanged, with
// their errors, and a query's rows come as they came before (read a batch at a time), an
// error after the rows before it; an embedded connection never uses the waiter.
TEST_F(StalledServer, AnsweredCallsAndEmbeddedOnesGoOnAsBefore)
{
    StoppingWait wait(60000);
    conn.startTransaction();
    insert("UM");
    EXPECT_THROW(conn.execute("INSERT INTO TABELA_QUE_NAO_EXISTE VALUES (1)"), DbError);
    conn.commit();
    {
        DbQuery query(conn, "SELECT NOME FROM TCEPI_AGENTEPOLITICO");
        query.open();
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toString(), "UM");
        EXPECT_FALSE(query.next());
    }
    EXPECT_GT(wait.waits, 0);
    EXPECT_FALSE(wait.unanswered);
    EXPECT_EQ(stored(), 1);

    const QString handedOff = rowsUntilTheError(conn);
    DbConnection::setCallWait(nullptr);
    const QString direct = rowsUntilTheError(conn);
    DbConnection::setCallWait(&wait);
    EXPECT_EQ(handedOff, direct);
    EXPECT_TRUE(handedOff.startsWith("1 2 3 ")) << handedOff.toStdString();
    EXPECT_TRUE(handedOff.contains(" 599 arithmetic exception")) << handedOff.right(300).toStdString();
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO").toInt(), 1);

    TestDatabase embedded;
    std::unique_ptr<DbConnection> local = embedded.connect();
    const int before = wait.waits;
    EXPECT_EQ(local->scalar("SELECT 1 FROM RDB$DATABASE").toInt(), 1);
    EXPECT_EQ(wait.waits, before);
}

// A headless program that ends (a termination signal's watcher, on another thread, with no
// waiter): the aborted connection ends its call whatever the server does, and is not
// attached again over the stalled network.
TEST_F(StalledServer, AnAbortFromAnotherThreadEndsTheCallForGood)
{
    conn.startTransaction();
    relay.pause();
    std::thread watcher([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        conn.abortOperation(false);
    });
    QElapsedTimer clock;
    clock.start();
    try {
        insert("PARADO");
        ADD_FAILURE() << "the call ended without the server";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.message().toStdString();
        EXPECT_TRUE(e.isCancelled());
    }
    watcher.join();
    EXPECT_NO_THROW(conn.rollback());
    relay.resume();
    try {
        conn.scalar("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO");
        ADD_FAILURE() << "attached again after the abort";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isConnectionLost());
        EXPECT_TRUE(e.isCancelled());
    }
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(stored(), 0);
}

// The next try while the network still stalls attaches again and meets the stall too: the
// attachment gives up after the connect timeout as a lost connection (not as a database
// that refuses it, which would need the program started again), and the try after that,
// once the network answers, works.
TEST_F(StalledServer, AnAttachmentOverAStalledNetworkEndsAsALostConnection)
{
    StoppingWait wait(300);
    conn.setConnectTimeout(2);
    relay.pause();
    EXPECT_THROW(conn.startTransaction(), DbError);
    ASSERT_TRUE(conn.isLost());

    QElapsedTimer clock;
    clock.start();
    try {
        conn.startTransaction();
        ADD_FAILURE() << "attached without the server";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.message().toStdString();
        EXPECT_FALSE(e.needsReopen());
        EXPECT_TRUE(e.userMessage().startsWith("O servidor do banco de dados não respondeu"))
            << e.userMessage().toStdString();
    }
    EXPECT_GE(clock.elapsed(), 1500);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(conn.isLost());

    relay.resume();
    conn.startTransaction();
    insert("GRAVADO");
    conn.commit();
    EXPECT_EQ(stored(), 1);
}
