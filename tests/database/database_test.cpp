#include "core/decimal.h"
#include "database/database.h"
#include "database/fb_sqltext.h"
#include "support/server_year.h"
#include "support/tcp_relay.h"
#include "support/test_database.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>
#include <thread>
#include <QElapsedTimer>

namespace {

class Database : public ::testing::Test
{
protected:
    void SetUp() override
    {
        conn = db.connect();
        conn->execute("CREATE TABLE T_TEXT (ID INTEGER NOT NULL PRIMARY KEY, "
                      "W VARCHAR(40) CHARACTER SET WIN1252, N VARCHAR(40) CHARACTER SET NONE, "
                      "U VARCHAR(40) CHARACTER SET UTF8, C CHAR(10), "
                      "B BLOB SUB_TYPE TEXT, BU BLOB SUB_TYPE TEXT CHARACTER SET UTF8, "
                      "V NUMERIC(15,2), D DATE, TS TIMESTAMP, TM TIME, F DOUBLE PRECISION, "
                      "BI BIGINT, S SMALLINT, OK BOOLEAN, RAW BLOB SUB_TYPE BINARY)");
    }

    int count(const QString &table)
    {
        return conn->scalar("SELECT COUNT(*) FROM " + table).toInt();
    }

    TestDatabase db;
    std::unique_ptr<DbConnection> conn;
};

const QStringList accented = {"AÇÃO", "São João", "º", "Consignações"};

} // namespace

TEST_F(Database, AccentedTextRoundTripsThroughEveryCharacterSet)
{
    int id = 0;
    for (const QString &text : accented) {
        conn->execute("INSERT INTO T_TEXT (ID, W, N, U, B, BU) VALUES (?, ?, ?, ?, ?, ?)",
                      {++id, text, text, text, text, text});
        DbQuery q(*conn, "SELECT W, N, U, B, BU FROM T_TEXT WHERE ID = :ID");
        q.setParam("ID", id);
        q.open();
        ASSERT_TRUE(q.next());
        for (int column = 0; column < 5; ++column)
            EXPECT_EQ(q.value(column).toString(), text) << q.columnName(column).toStdString();
        EXPECT_FALSE(q.next());
    }
    // The server compares in the column's own set: a WIN1252 literal finds a UTF8 value.
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM T_TEXT WHERE U = 'São João'").toInt(), 1);
    // Text in the statement itself travels as Windows-1252 too.
    conn->execute("INSERT INTO T_TEXT (ID, W) VALUES (99, 'Ação º')");
    EXPECT_EQ(conn->scalar("SELECT W FROM T_TEXT WHERE ID = 99").toString(), "Ação º");
}

TEST_F(Database, NumericIsExactBothWays)
{
    const QStringList values = {"0.01", "-1234.56", "9999999999999.99", "0.00"};
    int id = 0;
    for (const QString &text : values) {
        const Decimal value = Decimal::fromString(text);
        conn->execute("INSERT INTO T_TEXT (ID, V) VALUES (?, ?)", {++id, QVariant::fromValue(value)});
        const QVariant back = conn->scalar("SELECT V FROM T_TEXT WHERE ID = ?", {id});
        ASSERT_EQ(back.metaType(), QMetaType::fromType<Decimal>());
        EXPECT_EQ(back.value<Decimal>().toString(), text);
        EXPECT_EQ(back.toString(), text);
        // The server sees the exact value: it finds the row by comparing with a literal.
        EXPECT_EQ(conn->scalar("SELECT ID FROM T_TEXT WHERE V = " + text).toInt(), id);
    }
    // Other kinds of values are scaled to the column, half away from zero.
    struct Case { QVariant in; QString stored; };
    const std::vector<Case> cases = {
        {QVariant::fromValue(Decimal::fromString("1.005")), "1.01"},
        {QVariant::fromValue(Decimal::fromString("-1.005")), "-1.01"},
        {QVariant::fromValue(Decimal::fromString("2.004")), "2.00"},
        {42, "42.00"},
        {1.005, "1.01"},
        {QString("12,5"), "12.50"},
    };
    for (const Case &c : cases) {
        conn->execute("UPDATE T_TEXT SET V = ? WHERE ID = 1", {c.in});
        EXPECT_EQ(conn->scalar("SELECT V FROM T_TEXT WHERE ID = 1").toString(), c.stored)
            << c.in.toString().toStdString();
    }
    // The sum of a column stays exact.
    EXPECT_EQ(conn->scalar("SELECT SUM(V) FROM T_TEXT WHERE ID > 1").value<Decimal>(),
              Decimal::fromString("9999999998765.43"));
}

TEST_F(Database, NullIsNotEmptyTextAndCharKeepsItsBlanks)
{
    conn->execute("INSERT INTO T_TEXT (ID, W, C) VALUES (1, ?, ?)", {QVariant(), QString("ab")});
    conn->execute("INSERT INTO T_TEXT (ID, W, C) VALUES (2, ?, NULL)", {QString("")});
    DbQuery q(*conn, "SELECT ID, W, C FROM T_TEXT ORDER BY ID");
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_FALSE(q.value("W").isValid());
    EXPECT_TRUE(q.isNull("W"));
    EXPECT_EQ(q.value("C").toString(), "ab        ");
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value("W").isValid());
    EXPECT_EQ(q.value("W").toString(), "");
    EXPECT_FALSE(q.value("C").isValid());
    EXPECT_EQ(count("T_TEXT WHERE W IS NULL"), 1);
    EXPECT_EQ(count("T_TEXT WHERE W = ''"), 1);
}

TEST_F(Database, EveryTypeRoundTrips)
{
    const QDate date(2012, 2, 29);
    const QDateTime stamp(QDate(2012, 12, 31), QTime(23, 59, 58, 123));
    const QByteArray raw("\x00\x01\xFF bytes", 9);
    const QString longText = QString("Consignações ").repeated(5000);
    conn->execute("INSERT INTO T_TEXT (ID, D, TS, TM, F, BI, S, OK, RAW, B) "
                  "VALUES (:ID, :D, :TS, :TM, :F, :BI, :S, :OK, :RAW, :B)",
                  {1, date, stamp, QTime(8, 30, 1), 2.5, qlonglong(1) << 40, 7, true, raw, longText});
    DbQuery q(*conn, "SELECT * FROM T_TEXT");
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("ID"), QVariant(1));
    EXPECT_EQ(q.value("D"), QVariant(date));
    EXPECT_EQ(q.value("TS").toDateTime(), stamp);
    EXPECT_EQ(q.value("TM"), QVariant(QTime(8, 30, 1)));
    EXPECT_EQ(q.value("F"), QVariant(2.5));
    EXPECT_EQ(q.value("BI"), QVariant(qlonglong(1) << 40));
    EXPECT_EQ(q.value("S"), QVariant(7));
    EXPECT_EQ(q.value("OK"), QVariant(true));
    EXPECT_EQ(q.value("RAW"), QVariant(raw));
    EXPECT_EQ(q.value("B").toString(), longText);
    // Dates given as a QDate reach a timestamp at midnight, and a date parameter compares.
    conn->execute("UPDATE T_TEXT SET TS = ?", {date});
    EXPECT_EQ(conn->scalar("SELECT TS FROM T_TEXT").toDateTime(), QDateTime(date, QTime(0, 0)));
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM T_TEXT WHERE D BETWEEN ? AND ?",
                           {QDate(2012, 2, 1), QDate(2012, 2, 29)}).toInt(), 1);
    EXPECT_THROW(q.value("NO_SUCH_COLUMN"), DbError);
}

TEST_F(Database, ColumnNamesAreTheServersAliases)
{
    conn->execute("INSERT INTO T_TEXT (ID, D) VALUES (1, '15.03.2012')");
    DbQuery q(*conn, "SELECT COUNT(*), EXTRACT(MONTH FROM D), W AS \"Nome Unidade\", ID AS codigo "
                     "FROM T_TEXT GROUP BY 2, 3, 4");
    q.open();
    EXPECT_EQ(q.columnNames(), QStringList({"COUNT", "EXTRACT", "Nome Unidade", "CODIGO"}));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("count").toInt(), 1);
    EXPECT_EQ(q.value("EXTRACT").toInt(), 3);
    EXPECT_EQ(q.columnIndex("nome unidade"), 2);
}

TEST_F(Database, NamedParametersAreFoundOnlyOutsideLiteralsAndComments)
{
    conn->execute("INSERT INTO T_TEXT (ID, W, D) VALUES (1, 'x:NOPE', '01.03.2012')");
    DbQuery q(*conn, "SELECT ID FROM T_TEXT /* :NOPE */ -- :NOPE\n"
                     "WHERE W = 'x:NOPE' AND ID BETWEEN :ID AND :id "
                     "AND D = CAST('01.'||CAST(:MES AS CHAR(2))||'.2012' AS DATE) AND \"W\" <> '?'");
    q.setParam("ID", 1);
    q.setParam(":MES", "03");
    EXPECT_THROW(q.setParam("NOPE", 1), DbError);
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    // Positions count distinct names when the text has no "?".
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM T_TEXT WHERE ID = :A OR ID = :B OR ID = :A", {5, 1})
                  .toInt(), 1);
    // A CHAR column compares with a shorter text as the server pads it.
    conn->execute("UPDATE T_TEXT SET C = 'S'");
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM T_TEXT WHERE C = ?", {"S"}).toInt(), 1);
    // A missing value is an error, not a silent NULL.
    EXPECT_THROW(conn->scalar("SELECT COUNT(*) FROM T_TEXT WHERE ID = ? OR ID = ?", {1}), DbError);
}

TEST(FbSqlText, FindsMarkersOnlyInStatementText)
{
    struct Case { QString sql; QStringList names; int positional; };
    const std::vector<Case> cases = {
        {"SELECT * FROM T WHERE A = :A AND B = ?", {"A"}, 1},
        {"SELECT '01.01.'||:X, ':Y', \":Z\" FROM T", {"X"}, 0},
        {"SELECT q'{it's :N ?}' FROM T WHERE Q = :Q", {"Q"}, 0},
        {"-- :C ?\nSELECT /* :D ? */ 1 FROM T WHERE E=:e_1$", {"E_1$"}, 0},
        {"X := 1; Y = :Y; Z = :y", {"Y"}, 0},
        {"SELECT 'it''s ?' FROM T", {}, 0},
    };
    for (const Case &c : cases) {
        const FbSqlText text(c.sql);
        EXPECT_EQ(text.names(), c.names) << c.sql.toStdString();
        EXPECT_EQ(text.positionalCount(), c.positional) << c.sql.toStdString();
    }
}

TEST_F(Database, ProceduralBlocksPassThroughUnchanged)
{
    const int affected = conn->execute(
        "EXECUTE BLOCK AS DECLARE X INTEGER; DECLARE S VARCHAR(20); BEGIN "
        "  X = 1; S = '01.01.' || :X; "
        "  WHILE (X <= 3) DO BEGIN INSERT INTO T_TEXT (ID, W) VALUES (:X, :S); X = X + 1; END "
        "END");
    (void)affected;
    EXPECT_EQ(count("T_TEXT"), 3);
    // A block with rows is opened like a select.
    DbQuery q(*conn, "EXECUTE BLOCK (N INTEGER = :N) RETURNS (I INTEGER) AS BEGIN "
                     "I = 0; WHILE (I < N) DO BEGIN I = I + 1; SUSPEND; END END");
    q.setParam("N", 4);
    q.open();
    int rows = 0;
    while (q.next())
        ++rows;
    EXPECT_EQ(rows, 4);
}

TEST_F(Database, FailedStatementUnderAutomaticCommitLeavesNothing)
{
    try {
        conn->execute("EXECUTE BLOCK AS BEGIN "
                      "  INSERT INTO T_TEXT (ID, W) VALUES (1, 'a'); "
                      "  INSERT INTO T_TEXT (ID, W) VALUES (1, 'b'); END");
        FAIL() << "the duplicate key was accepted";
    } catch (const DbError &) {
    }
    conn->execute("INSERT INTO T_TEXT (ID) VALUES (5)");
    EXPECT_THROW(conn->execute("INSERT INTO T_TEXT (ID) SELECT 10 - ID FROM T_TEXT "
                               "UNION ALL SELECT 5 FROM RDB$DATABASE"), DbError);
    EXPECT_EQ(count("T_TEXT"), 1);
    EXPECT_FALSE(conn->inTransaction());
}

TEST_F(Database, ExplicitTransactionRolledBackLeavesNothing)
{
    conn->startTransaction();
    EXPECT_TRUE(conn->inTransaction());
    conn->execute("INSERT INTO T_TEXT (ID) VALUES (1)");
    conn->execute("INSERT INTO T_TEXT (ID) VALUES (2)");
    // A failing statement inside leaves the transaction usable, as the forms expect.
    EXPECT_THROW(conn->execute("INSERT INTO T_TEXT (ID) VALUES (2)"), DbError);
    EXPECT_EQ(count("T_TEXT"), 2);
    conn->rollback();
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(count("T_TEXT"), 0);

    conn->startTransaction();
    conn->execute("INSERT INTO T_TEXT (ID) VALUES (3)");
    EXPECT_THROW(conn->startTransaction(), DbError);
    conn->commit();
    EXPECT_EQ(count("T_TEXT"), 1);
    conn->execute("INSERT INTO T_TEXT (ID) VALUES (4)");
    EXPECT_EQ(conn->execute("UPDATE T_TEXT SET W = 'x'"), 2);
    EXPECT_EQ(conn->execute("DELETE FROM T_TEXT WHERE ID = 4"), 1);
    EXPECT_EQ(conn->execute("DELETE FROM T_TEXT WHERE ID = 4"), 0);
}

TEST_F(Database, PrimaryKeyViolationReachesTheCaller)
{
    db.exec("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, NOME) VALUES (7, 'José')");
    try {
        conn->execute("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, NOME) VALUES (?, ?)", {7, "Maria"});
        FAIL() << "no error";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains("PK_TCEPI_AGENTEPOLITICO")) << e.what();
        EXPECT_TRUE(e.message().contains("violation of PRIMARY or UNIQUE KEY")) << e.what();
        EXPECT_EQ(e.sqlCode(), -803);
        EXPECT_EQ(e.gdsCode(), 335544665L); // isc_unique_key_violation
    }
    try {
        conn->execute("SELEC 1 FROM RDB$DATABASE");
        FAIL() << "no error";
    } catch (const DbError &e) {
        EXPECT_EQ(e.sqlCode(), -104);
        EXPECT_TRUE(e.message().contains("SELEC")) << e.what();
    }
}

TEST_F(Database, InsertReturningGivesTheTriggersKey)
{
    DbQuery q(*conn, "INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, NOME) VALUES (:CODIGO, :NOME) "
                     "RETURNING CODIGO");
    q.setParam("CODIGO", 0);
    q.setParam("NOME", "Agente Um");
    EXPECT_EQ(q.exec(), 1);
    const int first = q.value("CODIGO").toInt();
    EXPECT_GT(first, 0);
    q.setParam("NOME", "Agente Dois");
    q.exec();
    EXPECT_EQ(q.value(0).toInt(), first + 1);
    EXPECT_EQ(conn->scalar("SELECT NOME FROM TCEPI_AGENTEPOLITICO WHERE CODIGO = ?", {first}),
              QVariant("Agente Um"));
    // exec() on a select makes its first row current, as a lookup expects.
    DbQuery lookup(*conn, "SELECT NOME FROM TCEPI_AGENTEPOLITICO ORDER BY CODIGO DESC");
    lookup.exec();
    EXPECT_EQ(lookup.value("NOME").toString(), "Agente Dois");
    // The same through open(): the returned row is the one row of the cursor.
    q.setParam("NOME", "Agente Três");
    q.open();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), first + 2);
    EXPECT_FALSE(q.next());
}

TEST_F(Database, CursorOutsideTransactionCommitsWhenClosed)
{
    for (int id = 1; id <= 3; ++id)
        conn->execute("INSERT INTO T_TEXT (ID) VALUES (?)", {id});
    DbQuery q(*conn, "SELECT ID FROM T_TEXT ORDER BY ID");
    q.open();
    ASSERT_TRUE(q.next());
    // Statements run meanwhile in transactions of their own.
    conn->execute("DELETE FROM T_TEXT WHERE ID = 3");
    q.close();
    EXPECT_FALSE(q.isOpen());
    EXPECT_FALSE(q.next());
    q.open();
    int rows = 0;
    while (q.next())
        ++rows;
    EXPECT_EQ(rows, 2);
    // Reopening with another text and parameters works on the same object.
    q.setSql("SELECT W FROM T_TEXT WHERE ID = ?");
    q.setParam(0, 1);
    q.open();
    EXPECT_TRUE(q.next());
    // A cursor of an explicit transaction ends with it.
    conn->startTransaction();
    q.setSql("SELECT ID FROM T_TEXT");
    q.open();
    EXPECT_TRUE(q.next());
    conn->commit();
    EXPECT_FALSE(q.next());
    q.open();
    EXPECT_TRUE(q.next());
}

TEST_F(Database, CursorThatFailsWhileFetchingKeepsNothingOfItsWork)
{
    // A selectable block writes, hands out a row, then fails: what it wrote must not be
    // committed when the cursor closes after the error.
    DbQuery q(*conn, "EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN "
                     "  INSERT INTO T_TEXT (ID) VALUES (1); N = 1; SUSPEND; "
                     "  INSERT INTO T_TEXT (ID) VALUES (1); N = 2; SUSPEND; END");
    EXPECT_THROW(
        {
            q.open();
            while (q.next()) {
            }
        },
        DbError);
    q.close();
    EXPECT_EQ(count("T_TEXT"), 0);
    EXPECT_FALSE(conn->inTransaction());
}

TEST_F(Database, DetachingOrDestroyingRollsBackAnOpenTransaction)
{
    conn->startTransaction();
    conn->execute("INSERT INTO T_TEXT (ID) VALUES (1)");
    DbQuery q(*conn, "SELECT ID FROM T_TEXT");
    q.open();
    ASSERT_TRUE(q.next());
    conn->detach();
    EXPECT_FALSE(conn->inTransaction());
    conn = db.connect();
    EXPECT_EQ(count("T_TEXT"), 0);

    conn->startTransaction();
    conn->execute("INSERT INTO T_TEXT (ID) VALUES (2)");
    conn = db.connect(); // the old connection is destroyed with its transaction open
    EXPECT_EQ(count("T_TEXT"), 0);
}

TEST_F(Database, TwoConnectionsAndASnapshot)
{
    auto other = db.connect();
    conn->startSnapshotTransaction();
    EXPECT_EQ(count("T_TEXT"), 0);
    other->execute("INSERT INTO T_TEXT (ID, W) VALUES (1, 'Conexão dois')");
    EXPECT_EQ(count("T_TEXT"), 0); // the snapshot does not see the later commit
    conn->commit();
    EXPECT_EQ(count("T_TEXT"), 1);
    EXPECT_EQ(other->scalar("SELECT W FROM T_TEXT"), QVariant("Conexão dois"));
    // A read committed transaction sees it.
    conn->startTransaction();
    other->execute("INSERT INTO T_TEXT (ID) VALUES (2)");
    EXPECT_EQ(count("T_TEXT"), 2);
    conn->commit();
}

TEST_F(Database, QueriesSurviveTheirConnection)
{
    auto query = std::make_unique<DbQuery>(*conn, "SELECT 1 FROM RDB$DATABASE");
    query->open();
    conn.reset();
    EXPECT_THROW(query->open(), DbError);
    query.reset();
    // Attaching to a file that does not exist reports the server's message.
    DbConnection missing;
    try {
        missing.attach(TestDatabase::embeddedParams(db.folder() + "/NONE.FDB"));
        FAIL() << "attached to nothing";
    } catch (const DbError &e) {
        EXPECT_FALSE(e.message().isEmpty());
        EXPECT_FALSE(missing.isAttached());
    }
}

// The program's own user over the local server, as in production. The copy's owner is
// SYSDBA, so the test grants the program's user what the product's database grants it.
TEST(DatabaseServer, AttachesOverLoopback)
{
    TestDatabase db;
    DbConnection conn;
    std::string why;
    ASSERT_TRUE(shareYearThroughTheServer(db, {&conn}, why)) << why;
    DbQuery insert(conn, "INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, NOME, MUNICIPIO) "
                         "VALUES (0, :NOME, :MUNICIPIO) RETURNING CODIGO");
    insert.setParam("NOME", "João da Conceição");
    insert.setParam("MUNICIPIO", "São João do Piauí");
    EXPECT_EQ(insert.exec(), 1);
    const QVariant key = insert.value("CODIGO");
    EXPECT_GT(key.toInt(), 0);
    DbQuery read(conn, "SELECT NOME, MUNICIPIO FROM TCEPI_AGENTEPOLITICO WHERE CODIGO = :C");
    read.setParam("C", key);
    read.open();
    ASSERT_TRUE(read.next());
    EXPECT_EQ(read.value("NOME").toString(), "João da Conceição");
    EXPECT_EQ(read.value("MUNICIPIO").toString(), "São João do Piauí");
    EXPECT_EQ(conn.scalar("SELECT CURRENT_USER FROM RDB$DATABASE").toString().trimmed(), "TOLKEBA8");
}

// A write meeting a row another connection holds waits only for the lock timeout and is
// then marked as a lock conflict; a conflict the engine reports sooner (here the holder
// commits a change of the same row meanwhile) keeps the engine's deadlock verdict unmarked.
TEST_F(Database, AWriteWaitsForAHeldRowOnlyUntilTheLockTimeout)
{
    conn->execute("INSERT INTO T_TEXT (ID, W) VALUES (1, 'a')");
    auto holder = db.connect();
    EXPECT_EQ(conn->lockTimeout(), DbConnection::kDefaultLockTimeout);

    holder->startTransaction();
    holder->execute("UPDATE T_TEXT SET W = 'held' WHERE ID = 1");
    conn->setLockTimeout(1);
    QElapsedTimer waited;
    waited.start();
    try {
        conn->execute("UPDATE T_TEXT SET W = 'mine' WHERE ID = 1");
        ADD_FAILURE() << "the held row was written";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isLockConflict()) << e.message().toStdString();
        EXPECT_EQ(e.conflict(), DbError::Conflict::RowHeld);
    }
    EXPECT_LT(waited.elapsed(), 4000);

    // In an explicit transaction as well, which stays usable for a later try.
    conn->startTransaction();
    EXPECT_THROW(conn->execute("UPDATE T_TEXT SET W = 'mine' WHERE ID = 1"), DbError);
    holder->rollback();
    EXPECT_EQ(conn->execute("UPDATE T_TEXT SET W = 'mine' WHERE ID = 1"), 1);
    conn->commit();

    holder->startTransaction();
    holder->execute("UPDATE T_TEXT SET W = 'theirs' WHERE ID = 1");
    conn->setLockTimeout(5);
    std::thread commitSoon([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        holder->commit();
    });
    try {
        conn->execute("UPDATE T_TEXT SET W = 'late' WHERE ID = 1");
        ADD_FAILURE() << "a change committed meanwhile was overwritten";
    } catch (const DbError &e) {
        EXPECT_FALSE(e.isLockConflict());
        EXPECT_TRUE(e.message().contains("deadlock")) << e.message().toStdString();
        // The engine's "deadlock" opens an update conflict: the row was changed meanwhile.
        EXPECT_EQ(e.conflict(), DbError::Conflict::RowChanged);
    }
    commitSoon.join();
    EXPECT_EQ(conn->scalar("SELECT W FROM T_TEXT WHERE ID = 1").toString(), "theirs");
}

// A lost connection is said in Portuguese with the server's text after; any other error is
// the server's text alone.
TEST(DbErrorText, ALostConnectionIsSaidInPortugueseWithTheServersText)
{
    const QString lost = QStringLiteral("Error reading data from the connection.");
    DbError byText(lost);
    EXPECT_TRUE(byText.isConnectionLost());
    EXPECT_TRUE(byText.userMessage().startsWith("A conexão com o banco de dados foi interrompida"));
    EXPECT_TRUE(byText.userMessage().endsWith("Mensagem do servidor: " + lost));
    DbError byCode(QStringLiteral("connection rejected"), -902, 335544726L); // isc_net_read_err
    EXPECT_TRUE(byCode.isConnectionLost());
    DbError other(QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint"));
    EXPECT_FALSE(other.isConnectionLost());
    EXPECT_EQ(other.userMessage(), other.message());
}

// What another user's work did to a write, from the error codes the engine gives, or from
// the server's words when only a text is passed along.
TEST(DbErrorText, ConflictsAreReadFromTheCodesOrTheServersWords)
{
    using Conflict = DbError::Conflict;
    struct Case {
        const char *name;
        QString text;
        QList<long> codes;
        bool heldPastTheWait;
        Conflict expected;
    };
    const QString updateConflict = "deadlock\n-update conflicts with concurrent update\n"
                                   "-concurrent transaction number is 183";
    const QList<long> updateCodes = {335544336L, 335544451L, 335544878L};
    const std::vector<Case> cases = {
        {"update conflict", updateConflict, updateCodes, false, Conflict::RowChanged},
        {"update conflict past the wait", updateConflict, updateCodes, true, Conflict::RowHeld},
        {"update conflict, text only", updateConflict, {}, false, Conflict::RowChanged},
        {"deadlock alone", "deadlock", {335544336L}, false, Conflict::None},
        {"deadlock alone, text only", "deadlock", {}, false, Conflict::None},
        {"lock conflict",
         "lock conflict on no wait transaction",
         {335544345L},
         false,
         Conflict::RowHeld},
        {"lock time-out",
         "lock time-out on wait transaction",
         {335544510L},
         false,
         Conflict::RowHeld},
        {"erased during the wait",
         "cannot update erased record",
         {335544382L},
         false,
         Conflict::RowGone},
        {"no row found by key",
         "Record not found or changed by another user",
         {},
         false,
         Conflict::RowGone},
        {"no current record",
         "no current record for fetch operation",
         {335544348L},
         false,
         Conflict::RowGone},
        {"primary key",
         "violation of PRIMARY or UNIQUE KEY constraint",
         {335544665L},
         false,
         Conflict::None},
    };
    for (const Case &c : cases) {
        DbError error(c.text, 0, c.codes.value(0));
        error.setGdsCodes(c.codes);
        error.setLockConflict(c.heldPastTheWait);
        EXPECT_EQ(error.conflict(), c.expected) << c.name;
        EXPECT_EQ(DbError::conflictMessage(c.expected).isEmpty(), c.expected == Conflict::None)
            << c.name;
    }
}

// The network between the program and the server fails: the work of the lost transaction
// is gone, its rollback does nothing, and the next transaction attaches again once the
// server answers (and not while it does not).
TEST(DatabaseServer, ALostConnectionAttachesAgainOnTheNextTry)
{
    TestDatabase db;
    DbConnection direct;
    DbConnection conn;
    std::string why;
    ASSERT_TRUE(shareYearThroughTheServer(db, {&direct}, why)) << why;
    TcpRelay relay(3050);
    ASSERT_TRUE(relay.start());
    ConnectionParams params = direct.params();
    params.location = QStringLiteral("127.0.0.1/%1:%2").arg(relay.port()).arg(db.location());
    conn.attach(params);
    int statements = 0;
    conn.setStatementHook([&](const QString &) { ++statements; });

    conn.startTransaction();
    conn.execute("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, NOME) VALUES (0, 'PERDIDO')");
    relay.stop();
    try {
        conn.execute("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, NOME) VALUES (0, 'OUTRO')");
        ADD_FAILURE() << "a statement ran without a connection";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.message().toStdString();
        EXPECT_FALSE(e.needsReopen());
    }
    EXPECT_TRUE(conn.isLost());
    EXPECT_NO_THROW(conn.rollback());
    EXPECT_FALSE(conn.inTransaction());

    // No server yet: still lost, nothing run.
    statements = 0;
    EXPECT_THROW(conn.startTransaction(), DbError);
    EXPECT_TRUE(conn.isLost());
    EXPECT_EQ(statements, 0);

    ASSERT_TRUE(relay.start());
    conn.startTransaction();
    EXPECT_FALSE(conn.isLost());
    conn.execute("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, NOME) VALUES (0, 'GRAVADO')");
    conn.commit();
    EXPECT_EQ(direct.scalar("SELECT LIST(NOME) FROM TCEPI_AGENTEPOLITICO").toString(), "GRAVADO");
    // A statement outside a transaction attaches again just the same.
    relay.stop();
    EXPECT_THROW(conn.scalar("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO"), DbError);
    ASSERT_TRUE(relay.start());
    EXPECT_EQ(conn.scalar("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO").toInt(), 1);
}
