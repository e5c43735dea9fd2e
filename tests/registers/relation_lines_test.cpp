/*
 * Tests of the relation_lines functions on a test database. The fixture writes RECTAB and RECDIS
 * rows, then opens one CachedDataset in a given mode and filter. The tests check which fichas are
 * listed and in what order. They also check what applyOpeningRules, fillMissingCodes, classify and
 * markAll change, and what salvarDataset then stores. Court code tables are built with codes. They
 * are checked by court_code::stateOf and statusText.
 */
#include "database/cached_dataset.h"
#include "database/court_table.h"
#include "database/salvar_dataset.h"
#include "registers/court_code_state.h"
#include "registers/relation_lines.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

using namespace relation_lines;

namespace
{

// Each code gets the description "D" plus the code, so "13" reads "D13" where statusText shows it.
XmlPacket codes(const QStringList &list)
{
    XmlPacket packet;
    packet.fields = {XmlPacketField("CODIGO", "string", 256, 0, "FixedChar"),
                     XmlPacketField("DESCRICAO", "string", 256, 0, "FixedChar")};
    for (const QString &code : list)
        packet.rows.append({code, "D" + code});
    return packet;
}

class RelationLinesTest : public ::testing::Test
{
protected:
    RelationLinesTest()
    {
        // The dataset works on this connection from db.connect(), while stored reads through
        // db.connection(), which is a different one.
        connection = db.connect();
        db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA')");
        db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (123, 'FUNDO')");
    }
    void revenue(int ficha, const QString &codre, const QVariant &codTce, const QString &extra,
                 int empresa = 1, const QString &balco = "411101")
    {
        // UPDATE OR INSERT lets two fichas share one CODRE. A QVariant() codTce stores NULL,
        // unlike an empty string.
        db.exec("UPDATE OR INSERT INTO RECTAB (CODRE, NOMRE) VALUES (?, ?)", {codre, "R" + codre});
        db.exec("INSERT INTO RECDIS (FICHA, CODRE, BALCO, EMPRESA, EXTRA, EXP_TCE, COD_TCE) "
                "VALUES (?, ?, ?, ?, ?, 'N', ?)",
                {ficha, codre, balco, empresa, extra, codTce});
    }
    void open(Mode mode, const Filter *filter = nullptr)
    {
        // The order is connection, then configure, then setQuery, then open; calling open again
        // reopens ds with the new mode and filter.
        ds.setConnection(connection.get());
        configure(ds, mode);
        setQuery(ds, mode, filter);
        ds.open();
    }
    QList<int> fichas()
    {
        // FICHA values come out in the dataset's row order, so comparing lists also checks the
        // query's sort.
        QList<int> out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.valueAt(r, ds.fieldIndex("FICHA")).toInt();
        return out;
    }
    QVariant stored(const QString &sql, const QVariantList &params = {})
    {
        return db.connection().scalar(sql, params);
    }

    TestDatabase db;
    std::unique_ptr<DbConnection> connection;
    CachedDataset ds;
};

} // namespace

TEST_F(RelationLinesTest, OpeningRulesOfBudgetRevenueTakeEightDigits)
{
    // Ficha 5 has EXTRA 'S', so Receita08 leaves it out.
    revenue(1, "1.1.1.2.02.00", QVariant(), "N");    // no code: eight digits of CODRE
    revenue(2, "1.1.1.2.04.31", "1.1.1.2.04.31", "N"); // dotted: reduced, and noticed
    revenue(3, "1.7.2.1.01.02", "17210102", "N");      // kept
    revenue(4, "1.1.2.0.00.00", "", "N");              // blank but not NULL: kept
    revenue(5, "4.1.0.0.00.00", QVariant(), "S");      // extra-budgetary: not listed
    open(Mode::Receita08);
    EXPECT_EQ(fichas(), (QList<int>{1, 2, 4, 3})); // by CODRE
    // This returns true here because ficha 2's code holds dots. Ficha 1's NULL becomes the first
    // eight digits of its CODRE, 11120200. Ficha 2's 1.1.1.2.04.31 loses its dots and becomes
    // 11120431.
    EXPECT_TRUE(applyOpeningRules(ds));
    salvarDataset(ds, *connection);
    EXPECT_EQ(stored("SELECT COD_TCE FROM RECDIS WHERE FICHA = 1").toString(), "11120200");
    EXPECT_EQ(stored("SELECT COD_TCE FROM RECDIS WHERE FICHA = 2").toString(), "11120431");
    EXPECT_EQ(stored("SELECT COD_TCE FROM RECDIS WHERE FICHA = 3").toString(), "17210102");
    EXPECT_EQ(stored("SELECT COD_TCE FROM RECDIS WHERE FICHA = 4").toString(), "");
    EXPECT_FALSE(stored("SELECT COD_TCE FROM RECDIS WHERE FICHA = 5").isValid());

    // A second opening finds nothing dotted or NULL, so it returns false and leaves no pending
    // change.
    open(Mode::Receita08);
    EXPECT_FALSE(applyOpeningRules(ds)); // nothing dotted any more
    EXPECT_EQ(ds.changeCount(), 0);
}

TEST_F(RelationLinesTest, FilterUsesTheWholeEntityNumberAndTheEightDigitRule)
{
    revenue(1, "1.1.1.2.02.00", QVariant(), "N", 1);
    revenue(2, "1.1.1.2.04.00", QVariant(), "N", 123);
    revenue(3, "1.1.1.2.08.00", QVariant(), "N", 12);
    // Entity 123 matches only ficha 2, not ficha 3's entity 12, although "12" starts "123".
    Filter entity123{123, {}};
    open(Mode::Receita08, &entity123);
    EXPECT_EQ(fichas(), QList<int>{2});
    // Only ficha 2 is listed, so one code is filled, with eight digits of its CODRE.
    EXPECT_EQ(fillMissingCodes(ds), 1);
    EXPECT_EQ(ds.value("COD_TCE").toString(), "11120400");

    Filter all;
    open(Mode::Receita08, &all);
    EXPECT_EQ(fichas().size(), 3);
}

TEST_F(RelationLinesTest, ExtraRevenueLeavesOutTheBoundPrefixAndCountsMissingCodes)
{
    revenue(1, "9.1.0.0.00.00", QVariant(), "S", 1, "211101");
    revenue(2, "9.2.0.0.00.00", "10000010", "S", 1, "411101");
    revenue(3, "9.3.0.0.00.00", QVariant(), "S", 123, "2'%_");
    open(Mode::ReceitaExtra09);
    EXPECT_EQ(fichas().size(), 3); // at opening nothing is left out
    // Without a filter the count is 2: fichas 1 and 3 have NULL codes, while ficha 2 has one.
    EXPECT_EQ(countWithoutCode(*connection, Mode::ReceitaExtra09, nullptr), 2);

    // The text "2" leaves out lines whose BALCO starts with it: ficha 1 (211101) and ficha 3. Only
    // ficha 2 stays, and it has a code.
    Filter filter{0, "2"};
    open(Mode::ReceitaExtra09, &filter);
    EXPECT_EQ(fichas(), QList<int>{2});
    EXPECT_EQ(countWithoutCode(*connection, Mode::ReceitaExtra09, &filter), 0);

    Filter quote{0, "2'%"}; // typed text is a plain prefix, never SQL or a wildcard
    open(Mode::ReceitaExtra09, &quote);
    // Only ficha 3's BALCO "2'%_" starts with "2'%". Ficha 1 is then the one line left without a
    // code.
    EXPECT_EQ(fichas(), (QList<int>{1, 2}));
    EXPECT_EQ(countWithoutCode(*connection, Mode::ReceitaExtra09, &quote), 1);
    EXPECT_EQ(ds.valueAt(0, ds.fieldIndex("BALCOEMP")).toString(), "21110101");

    // The count takes every entity's lines, whichever entity the list shows.
    Filter entity1{1, {}};
    open(Mode::ReceitaExtra09, &entity1);
    EXPECT_EQ(fichas(), (QList<int>{1, 2}));
    // Entity 1 lists fichas 1 and 2, yet the count still includes ficha 3 of entity 123.
    EXPECT_EQ(countWithoutCode(*connection, Mode::ReceitaExtra09, &entity1), 2);
    Filter entity1Without2{1, "2"};
    // With the prefix "2" as well, fichas 1 and 3 are both left out, so the count is 0.
    EXPECT_EQ(countWithoutCode(*connection, Mode::ReceitaExtra09, &entity1Without2), 0);

    Filter longer{0, QString(70, '2')}; // longer than any account: nothing left out
    open(Mode::ReceitaExtra09, &longer);
    EXPECT_EQ(fichas().size(), 3);
}

TEST_F(RelationLinesTest, ExpenseLinesAreFoundByFichaAlone)
{
    db.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) "
            "VALUES ('02', '001', '01', '0201', 'GABINETE')");
    db.exec("INSERT INTO DESDIS (FICHA, CODLO, BALCO, EMPRESA, EXTRA, EXP_TCE) "
            "VALUES (7, '0201', '211201', 1, 'S', 'N')");
    open(Mode::DespesaExtra10);
    ASSERT_EQ(fichas(), QList<int>{7});
    // Someone changes another column meanwhile: the court code still reaches the line.
    db.exec("UPDATE DESDIS SET BALCO = '211299' WHERE FICHA = 7");
    ds.edit();
    ds.setValue("COD_TCE", "20000051");
    ds.post();
    // Every line is marked, which stores EXP_TCE as 'S'.
    markAll(ds, true);
    salvarDataset(ds, *connection);
    EXPECT_EQ(stored("SELECT COD_TCE FROM DESDIS WHERE FICHA = 7").toString(), "20000051");
    EXPECT_EQ(stored("SELECT EXP_TCE FROM DESDIS WHERE FICHA = 7").toString(), "S");
    EXPECT_EQ(stored("SELECT BALCO FROM DESDIS WHERE FICHA = 7").toString(), "211299");
}

TEST_F(RelationLinesTest, AutomaticClassificationTakesTheFirstCodeOfTheKey)
{
    // A code of two blanks counts as missing, so classify fills ficha 1.
    revenue(1, "1.1.1.2.02.00", "  ", "N");
    revenue(2, "1.1.1.3.05.00", "99999999", "N");
    revenue(3, "1.9.0.0.00.00", QVariant(), "N");
    open(Mode::Receita08);
    // An empty CourtTable classifies nothing.
    EXPECT_EQ(classify(ds, CourtTable()), 0); // no table, nothing
    const CourtTable table(codes({"11120299", "11120201", "11130500"}));
    EXPECT_EQ(classify(ds, table), 1);
    ds.first();
    // Of the two codes that start with ficha 1's 111202, the result is 11120201, though 11120299
    // comes first in the packet.
    EXPECT_EQ(ds.value("COD_TCE").toString(), "11120201");
    ds.next();
    EXPECT_EQ(ds.value("COD_TCE").toString(), "99999999"); // a code is left alone
    ds.next();
    EXPECT_TRUE(ds.isNull("COD_TCE")); // nothing starts with 190000
}

TEST(CourtCodeState, MissingUnknownAndKnown)
{
    const CourtTable table(codes({"13", "11120200"}));
    struct Case {
        const char *code;
        bool loaded;
        CourtCodeState state;
    };
    // Codes made only of blanks and dots are Missing. Dots are dropped before lookup, so "1.3" is
    // Known. With no table loaded, any other code counts as Known.
    const Case cases[] = {
        {"", true, CourtCodeState::Missing},   {" . .  .  .", true, CourtCodeState::Missing},
        {"13", true, CourtCodeState::Known},   {"1.3", true, CourtCodeState::Known},
        {"14", true, CourtCodeState::Unknown}, {"14", false, CourtCodeState::Known},
        {"", false, CourtCodeState::Missing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(court_code::stateOf(c.code, c.loaded ? table : CourtTable()), c.state);
    }
    // The line is 17 blanks, the code, two blanks and its description. A code not in the table
    // gives an empty string.
    EXPECT_EQ(statusText(table, "1.3"), QString(17, ' ') + "13  D13");
    EXPECT_EQ(statusText(table, "7"), QString());
}
