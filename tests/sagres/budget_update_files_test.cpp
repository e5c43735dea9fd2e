/*
 * Tests of the revenue forecast, budget alteration and decree files, against fake rows and a
 * seeded TestDatabase read through DbRowSource. insertRevenue and insertAlterations seed 2012 data
 * whose comments mark which rows must drop out, and alteration builds an expected alteration
 * record. The tests trace the alteration kind table, the law fallback of decrees and the summing
 * of forecasts and changes. They also check how the month, the skip of initial files and the
 * entity choice narrow each file.
 */
#include "records/db_row_source.h"
#include "sagres/budget_update_files.h"
#include "support/file_fixture.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

using namespace budget_update_files;

namespace
{

void insertRevenue(TestDatabase &db)
{
    const QString line = "INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA, EXP_TCE, TOTOR) "
                         "VALUES (?, ?, ?, ?, 'S', ?)";
    // Code 1112.02.00.00 is written as 11120200 followed by a space.
    db.exec(line, {1, "1112.02.00.00", 1, "N", "1000.00"});
    // The same level-6 code on another entity: summed with the first.
    db.exec(line, {2, "1112.02.00.99", 2, "N", "-1000.00"});
    db.exec(line, {3, "1113.05.00.00", 1, "N", "250.50"});
    db.exec(line, {4, "1325.01.00.00", 1, "N", "0"});      // no forecast: not sent
    db.exec(line, {5, "1721.01.00.00", 1, "S", "900.00"}); // extra-budgetary: not a budget line
    db.exec(line, {6, "1721.01", 1, "N", "5.00"});         // no level-6 code
}

// Seeds one unit with three appropriation lines, decrees 7, 8 and 9, their dated changes, each
// with a decree, an IE and a signed value, and PARAMORC's law.
void insertAlterations(TestDatabase &db)
{
    db.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES "
            "('01', '002', '01', '02001', 'Saude', 2001)");
    const QString line = "INSERT INTO DESDIS (FICHA, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, "
                         "PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DOTAC, EMPRESA, "
                         "EXTRA) VALUES (?, '02001', '10', '301', '0012', '2001', '3', '3', "
                         "'90', ?, ?, ?, 'N')";
    // Fichas 10, 11 and 12 carry elements 39, 30 and 36. Ficha 11's appropriation is zero, and
    // ficha 12 belongs to entity 2.
    db.exec(line, {10, "39", "5000.00", 1});
    db.exec(line, {11, "30", "0", 1}); // a line without initial appropriation
    db.exec(line, {12, "36", "100.00", 2});
    // The law 0450 stands in for decrees that carry no law of their own.
    db.exec("INSERT INTO PARAMORC (LEI) VALUES ('0450')");
    const QString decree = "INSERT INTO CADDECRETO (DECRETO, LEI, DTLAN) VALUES (?, ?, ?)";
    db.exec(decree, {7, 45, QDateTime(QDate(2012, 3, 10), QTime(0, 0))});
    db.exec(decree, {8, QVariant(), QDateTime(QDate(2012, 3, 31), QTime(0, 0))});
    db.exec(decree, {9, QVariant(), QDateTime(QDate(2012, 1, 15), QTime(0, 0))});
    const QString change = "INSERT INTO DESALD (FICHA, DECRETO, IE, VALOR, DTLAN) VALUES (?, ?, "
                           "?, ?, ?)";
    const QDate march(2012, 3, 10);
    db.exec(change, {10, 7, 1, "1000.00", march});
    db.exec(change, {11, 7, 1, "1000.00", QDate(2012, 3, 1)});
    db.exec(change, {10, 8, 1, "-300.00", QDate(2012, 3, 31)});
    // These are IE 9 changes on both sides: ficha 11, without appropriation, loses 500, and ficha
    // 12, with appropriation, gains 500.
    db.exec(change, {11, 8, 9, "-500.00", march});
    db.exec(change, {12, 8, 9, "500.00", march});
    db.exec(change, {10, 8, 2, "200.00", march}); // these two cancel out: not sent
    db.exec(change, {10, 8, 2, "-200.00", march});
    db.exec(change, {11, 8, 7, "50.00", march});  // a kind outside the court's table
    db.exec(change, {10, 99, 1, "10.00", march}); // decree 99 is not registered
    db.exec(change, {10, 9, 3, "70.00", QDate(2012, 1, 15)});
    db.exec(change, {11, 9, 4, "30.00", QDate(2012, 1, 15)});
    db.exec(change, {10, 7, 1, "999.00", QDate(2012, 4, 1)}); // April
}

// A record of AtualizacaoOrcamentaria.txt of unit 02001, program 10.301.0012.2001, 3.3.90.
QByteArray alteration(const char *decree, const char *kind, const char *element, const char *value)
{
    // Thirty-four fixed characters come first, then the decree in eight, the kind in two, the
    // fixed 3, 3 and 90, the element, a 16-character amount and six zeros.
    return QByteArray("000000"
                      "2012"
                      "02001"
                      "10"
                      "301"
                      "0012"
                      "2001"
                      "000000") +
           decree + kind + "3" + "3" + "90" + element + value + "000000";
}

} // namespace

// alterationKind maps the appropriation flag, the IE code and the value's sign to a kind, and
// returns an empty kind when none applies.
TEST(BudgetUpdateFiles, AlterationKindTable)
{
    struct Case {
        bool appropriation;
        const char *ie;
        int sign;
        const char *kind;
    };
    // The same IE maps differently by appropriation and sign: IE 1 gives 4 or 8 when positive and
    // 11 when negative.
    const Case cases[] = {
        {true, "1", 1, "4"},  {true, "1", -1, "11"},  {true, "2", -1, "3"},  {true, "3", 1, "2"},
        {true, "4", 1, "1"},  {true, "5", 1, "2"},    {false, "1", 1, "8"},  {false, "1", -1, "11"},
        {false, "2", 1, "9"}, {false, "3", 1, "7"},   {false, "4", -1, "6"}, {false, "5", 1, "2"},
        {true, "8", 1, "13"}, {false, "9", -1, "12"}, {true, "9", 1, "13"},  {false, "8", -1, "12"},
        {true, "7", 1, ""},   {false, "", 1, ""},     {true, "6", -1, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(alterationKind(c.appropriation, c.ie, c.sign), QString(c.kind))
            << c.appropriation << " IE " << c.ie << " sign " << c.sign;
}

TEST(BudgetUpdateFiles, DecreeWithoutAnyLawLogsAndWritesZeros)
{
    FileFixture r;
    // There is no PARAMORC answer, so decree 7, which has no law, gets no fallback. Decree 12345
    // has five digits.
    r.source.answer("CADDECRETO",
                    {QueryRow{{"DECRETO", 7}, {"LEI", QVariant()}, {"DTLAN", QDate(2012, 3, 2)}},
                     QueryRow{{"DECRETO", 12345}, {"LEI", "45"}, {"DTLAN", QDate(2012, 3, 3)}}});
    EXPECT_EQ(r.write(decretos()).condition, FileCondition::Errors);
    // Decree 7 writes the law as 00002012. Decree 12345 plus 2012 makes nine digits, cut to
    // 12345201, and DTLAN 2012-03-02 reads 02032012.
    EXPECT_EQ(r.lines(decretos()), (QList<QByteArray>{"000000"
                                                      "2012"
                                                      "00072012"
                                                      "00002012"
                                                      "02032012"
                                                      "000000",
                                                      "000000"
                                                      "2012"
                                                      "12345201"
                                                      "00452012"
                                                      "03032012"
                                                      "000000"}));
    // A decree of five digits loses the year's last digit, and says so.
    EXPECT_EQ(
        r.errors(),
        QStringList({"7|NUMERO DA LEI INVALIDO",
                     "12345 DECRETO|CÓDIGO 123452012 MAIOR QUE O CAMPO DECRETO (8 POSIÇÕES)"}));
    // The first error row carries the file's seq 13 and tipo DECRETOS.
    EXPECT_EQ(r.log.rows().first().seq, 13);
    EXPECT_EQ(r.log.rows().first().tipo, "DECRETOS");
}

TEST(BudgetUpdateFiles, ForecastOnTheYearDatabase)
{
    TestDatabase db;
    insertRevenue(db);
    DbRowSource source(db.connection());

    // January sends the initial files: one record per level-6 code with its summed
    // forecast, a code whose lines cancel out included.
    FileFixture january(1);
    EXPECT_EQ(january.write(previsaoReceita(), source).condition, FileCondition::Written);
    // 1000.00 and -1000.00 on 1112.02.00 sum to 0,00, and 1113.05.00 gives 250,50. Fichas 4, 5 and
    // 6 drop out.
    EXPECT_EQ(january.lines(previsaoReceita()), (QList<QByteArray>{"000000"
                                                                   "2012"
                                                                   "11120200 "
                                                                   "0000000000000,00"
                                                                   "000000",
                                                                   "000000"
                                                                   "2012"
                                                                   "11130500 "
                                                                   "0000000000250,50"
                                                                   "000000"}));
    // Each record is 41 characters plus CR LF, making 43 bytes.
    EXPECT_EQ(readAll(january.context.filePath("PrevisaoReceita.txt")).size(), 2 * 43);

    // One entity's lines only.
    FileFixture single(1);
    single.context.consolidated = false;
    single.context.entity = 1;
    single.write(previsaoReceita(), source);
    const QList<QByteArray> lines = single.lines(previsaoReceita());
    ASSERT_EQ(lines.size(), 2);
    // With entity 1 alone, 1112.02.00 keeps its 1000,00. The amount starts at 19, right after the
    // code.
    EXPECT_EQ(lines[0].mid(19, 16), "0000000001000,00");

    // "Não Exportar Arquivos Iniciais" (March's default): the file exists, empty.
    FileFixture march(3);
    march.context.skipInitialFiles = true;
    EXPECT_EQ(march.write(previsaoReceita(), source).condition, FileCondition::NoInformation);
    EXPECT_TRUE(QFile::exists(march.context.filePath("PrevisaoReceita.txt")));
    EXPECT_TRUE(readAll(march.context.filePath("PrevisaoReceita.txt")).isEmpty());
    EXPECT_TRUE(january.errors().isEmpty());
}

TEST(BudgetUpdateFiles, AlterationsAndDecreesOnTheYearDatabase)
{
    TestDatabase db;
    insertAlterations(db);
    DbRowSource source(db.connection());

    FileFixture march(3);
    EXPECT_EQ(march.write(atualizacaoOrcamentaria(), source).condition, FileCondition::Errors);
    // Ficha 11 IE 1 +1000 gives 08, and ficha 10 IE 1 +1000 gives 04. Decree 8's -300 on ficha 10
    // gives 11 and is sent unsigned, while ficha 11's IE 7 is written 00. The IE 9 pair gives 12
    // and 13. The IE 2 pair sums to zero, and decree 99, April and January changes stay out.
    EXPECT_EQ(march.lines(atualizacaoOrcamentaria()),
              (QList<QByteArray>{
                  alteration("00072012", "08", "30", "0000000001000,00"),
                  alteration("00072012", "04", "39", "0000000001000,00"),
                  alteration("00082012", "11", "39", "0000000000300,00"),
                  alteration("00082012", "00", "30", "0000000000050,00"),
                  alteration("00082012", "12", "30", "0000000000500,00"),
                  alteration("00082012", "13", "36", "0000000000500,00"),
              }));
    // The unknown kind is keyed by its decree, 8, and the unregistered decree by 99.
    EXPECT_EQ(march.errors(),
              QStringList({"8|TIPO DE ALTERACAO ORCAMENTARIA NAO PREVISTO",
                           "99|ALTERAÇÃO ORÇAMENTÁRIA SEM DECRETO CADASTRADO - NÃO EXPORTADO"}));

    EXPECT_EQ(march.write(decretos(), source).condition, FileCondition::Written);
    // Decree 8 has no law, so the PARAMORC law 0450 becomes 04502012. Decree 9, dated in January,
    // is not sent in March.
    EXPECT_EQ(march.lines(decretos()), (QList<QByteArray>{"000000"
                                                          "2012"
                                                          "00072012"
                                                          "00452012"
                                                          "10032012"
                                                          "000000",
                                                          "000000"
                                                          "2012"
                                                          "00082012"
                                                          "04502012"
                                                          "31032012"
                                                          "000000"}));

    // January: the month's own alterations and decree.
    FileFixture january(1);
    EXPECT_EQ(january.write(atualizacaoOrcamentaria(), source).condition, FileCondition::Written);
    // Decree 9's changes: IE 3 +70 on ficha 10 gives 02, and IE 4 +30 on ficha 11 gives 06.
    EXPECT_EQ(january.lines(atualizacaoOrcamentaria()),
              (QList<QByteArray>{alteration("00092012", "02", "39", "0000000000070,00"),
                                 alteration("00092012", "06", "30", "0000000000030,00")}));
    january.write(decretos(), source);
    EXPECT_EQ(january.lines(decretos()), QList<QByteArray>{"000000"
                                                           "2012"
                                                           "00092012"
                                                           "04502012"
                                                           "15012012"
                                                           "000000"});
    EXPECT_TRUE(january.errors().isEmpty());

    // Another entity's alterations only; the decrees are every entity's.
    FileFixture single(3);
    single.context.consolidated = false;
    single.context.entity = 2;
    single.write(atualizacaoOrcamentaria(), source);
    EXPECT_EQ(single.lines(atualizacaoOrcamentaria()),
              QList<QByteArray>{alteration("00082012", "13", "36", "0000000000500,00")});
    single.write(decretos(), source);
    EXPECT_EQ(single.lines(decretos()).size(), 2);
}

// A revenue deduction (codes 9...) is forecast negative: a normal figure, sent without its
// sign and without an error row, so the file ends written. A negative forecast of another
// code is a fault of the data and keeps its row.
TEST(BudgetUpdateFiles, ANegativeDeductionForecastIsNoFault)
{
    TestDatabase db;
    const QString line = "INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA, EXP_TCE, TOTOR) "
                         "VALUES (?, ?, ?, 'N', 'S', ?)";
    // Entity 1 forecasts a revenue and a negative deduction, while entity 2 has only a negative
    // forecast on another code.
    db.exec(line, {1, "1724.01.00.00", 1, "1488000.00"});
    db.exec(line, {2, "9724.01.00.00", 1, "-297600.00"}); // FUNDEB deduction
    db.exec(line, {3, "1325.01.00.00", 2, "-10.00"});
    DbRowSource source(db.connection());

    const struct {
        int entity;
        QList<QByteArray> amounts;
        FileCondition condition;
        QStringList errors;
    } cases[] = {
        {1, {"0000001488000,00", "0000000297600,00"}, FileCondition::Written, {}},
        {2,
         {"0000000000010,00"},
         FileCondition::Errors,
         {"1325.01.00 TOTOR|VALOR NEGATIVO -10,00 NO CAMPO TOTOR: ENVIADO SEM O SINAL"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entity);
        FileFixture january(1);
        january.context.consolidated = false;
        january.context.entity = c.entity;
        EXPECT_EQ(january.write(previsaoReceita(), source).condition, c.condition);
        QList<QByteArray> amounts;
        // The 16-character amount starts at 19, after the zeros, the year and the code.
        for (const QByteArray &record : january.lines(previsaoReceita()))
            amounts << record.mid(19, 16);
        EXPECT_EQ(amounts, c.amounts);
        EXPECT_EQ(january.errors(), c.errors);
    }
}
