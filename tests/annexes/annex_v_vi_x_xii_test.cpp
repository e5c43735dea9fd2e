/*
 * Builds small tables for annexes V, VI, X and XII, runs each annex's make for March 2012 (January
 * once) and checks the computed rows, sums and header texts, then the text of the PDF made from
 * them. Each fixture's SetUp calls AnnexFixture::SetUp first, then inserts only the rows its annex
 * reads, so every expected amount below can be traced from those inserts. The request helper takes
 * the month and, optionally, the entity, link group and link code; the cases vary these to show
 * when each filter applies. AnnexX's make also rewrites flags in DESDIS, so its tests read that
 * table back after a print.
 */
#include "support/annex_fixture.h"
#include "support/qstring_print.h"

#include "demo/demo_data_generator.h"

#include "annexes/annex_v.h"
#include "annexes/annex_vi.h"
#include "annexes/annex_x.h"
#include "annexes/annex_xii.h"

namespace
{

// ---- Annex V: revenue execution per level of the classification ----

class RevenueTest : public AnnexFixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, and the inserts below go into the database it provides.
        AnnexFixture::SetUp();
        // Three revenue lines: 1000 (entity 1, link 01/001), 500 (entity 2, link 02/001) and 2000
        // (entity 1, link 01/002). The last has an 8-digit code, so its levels stop short of the
        // 10-digit ones.
        const QString line = "INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA, VINGRUPO, "
                             "VINCODIGO, TOTOR) VALUES (?, ?, ?, 'N', ?, ?, ?)";
        db.exec(line, {1, "1112020000", 1, "01", "001", "1000.00"});
        db.exec(line, {2, "1112040000", 2, "02", "001", "500.00"});
        db.exec(line, {3, "17210102", 1, "01", "002", "2000.00"});
        // Names exist only for codes 1, 11 and 17, so only those level rows can carry a NOME.
        for (const auto &[code, name] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"1", "RECEITAS CORRENTES"}, {"11", "RECEITA TRIBUTÁRIA"}, {"17", "TRANSFERÊNCIAS"}})
            db.exec("INSERT INTO RECTAB (CODRE, NOMRE) VALUES (?, ?)",
                    {QString(code), QString::fromUtf8(name)});
        const QString receipt = "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (?, ?, ?)";
        db.exec(receipt, {1, QDate(2012, 2, 10), "100.00"});
        db.exec(receipt, {1, QDate(2012, 3, 10), "200.00"});
        db.exec(receipt, {2, QDate(2012, 3, 12), "600.00"});
        db.exec(receipt, {3, QDate(2012, 3, 15), "50.00"});
    }

    // The level row of a code (an empty code: the row of lines without that level).
    static int rowOf(const ReportData &data, const QString &code, const std::string &previsto)
    {
        // The forecast is matched as well as the code, because two rows have an empty level code
        // and only their forecasts (2000.00 and 3500.00) tell them apart.
        for (int r = 0; r < data.rowCount(); ++r)
            if (data.value(r, "NIVEL").toString() == code && money(data, r, "PREVISTO") == previsto)
                return r;
        return -1;
    }
};

TEST_F(RevenueTest, LevelsSumTheirLinesAndTheTotalsEqualTheFirstLevel)
{
    const AnnexContent content = AnnexV().make(db.connection(), request(3));
    const ReportData &data = content.data;
    // 1; 11, 17; 111, 172; 1112, 1721; three of 7 digits; two of 10 and the 8-digit line's
    // empty level 6; the empty level 7 of all.
    ASSERT_EQ(data.rowCount(), 14);
    const int first = rowOf(data, "1", "3500.00");
    ASSERT_GE(first, 0);
    EXPECT_EQ(data.value(first, "NOME").toString(), "RECEITAS CORRENTES");
    // March gives 200 + 600 + 50 = 850; the total up to March adds February's 100, giving 950.
    EXPECT_EQ(money(data, first, "MES"), "850.00");
    EXPECT_EQ(money(data, first, "ATUAL"), "950.00");
    EXPECT_EQ(money(data, first, "DIF_MAIS"), "100.00");
    EXPECT_EQ(money(data, first, "DIF_MENOS"), "2650.00");
    EXPECT_GE(rowOf(data, "11", "1500.00"), 0);
    EXPECT_GE(rowOf(data, "1721010", "2000.00"), 0);
    EXPECT_GE(rowOf(data, "", "2000.00"), 0);  // level 6 of the line that stops at 7 digits
    EXPECT_GE(rowOf(data, "", "3500.00"), 0);  // level 7 of every line
    EXPECT_EQ(content.texts.value("TOT_PREVISTO"), "3.500,00");
    EXPECT_EQ(content.texts.value("TOT_MES"), "850,00");
    EXPECT_EQ(content.texts.value("TOT_ATUAL"), "950,00");
    EXPECT_EQ(content.texts.value("TOT_DIF_MENOS"), "2.650,00");
}

TEST_F(RevenueTest, ALinkLimitsTheSumsWithoutMultiplyingThem)
{
    const struct {
        QString entity, group, code;
        const char *total, *level1;
    } cases[] = {
        {"00", "01", "", "3.000,00", "3000.00"},
        {"00", "01", "002", "2.000,00", "2000.00"},
        {"02", "", "", "500,00", "500.00"},
        {"01", "02", "", "0,00", nullptr},
    };
    for (const auto &c : cases) {
        // Each total must equal the forecasts of the selected lines exactly, so a join that
        // repeated a line would show here as a larger sum.
        const AnnexContent content = AnnexV().make(db.connection(), request(3, c.entity, c.group, c.code));
        EXPECT_EQ(content.texts.value("TOT_PREVISTO"), c.total) << c.group.toStdString();
        if (c.level1)
            EXPECT_GE(rowOf(content.data, "1", c.level1), 0) << c.group.toStdString();
        else
            EXPECT_EQ(content.data.rowCount(), 0);
    }
}

TEST_F(RevenueTest, JanuaryStartsOnTheSecondAndThePdfHoldsTheFrame)
{
    // Two January receipts: 7 on the 1st and 3 on the 2nd. The month's total takes only the 3 from
    // the 2nd on, while the total up to the month takes both, 10.
    db.exec("INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (1, '2012-01-01', 7.00)");
    db.exec("INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (1, '2012-01-02', 3.00)");
    AnnexV annex;
    const AnnexContent content = annex.make(db.connection(), request(1));
    EXPECT_EQ(content.texts.value("TOT_MES"), "3,00");
    EXPECT_EQ(content.texts.value("TOT_ATUAL"), "10,00");
    QTemporaryDir dir;
    // The PDF's text must carry the header, the entity caption, the totals row with the 3.500,00
    // forecast and both signatures.
    const QString text = pdfText(annex.document(content, request(1), client()), dir.filePath("v.pdf"));
    for (const char *s : {"ANEXO V", "DEMONSTRATIVO DA EXECUÇÃO DA RECEITA ORÇAMENTÁRIA",
                          "Referência : JANEIRO DE 2012", "Entidade: Consolidado",
                          "PREFEITURA MUNICIPAL DE TESTE", "Totais", "3.500,00",
                          "JOSÉ PREFEITO", "MARIA CONTADORA", "Classificação Orçamentária"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
}

// ---- Annex VI: expense execution per budget line ----

class ExpenseTest : public AnnexFixture
{
protected:
    void SetUp() override
    {
        AnnexFixture::SetUp();
        db.exec("INSERT INTO TABPODER (PODER, NOME) VALUES ('02', 'EXECUTIVO')");
        db.exec("INSERT INTO TABORGAO (PODER, ORGAO, NOME) VALUES ('02', '001', ?)",
                {QString("SECRETARIA DE SAÚDE")});
        db.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES "
                "('02', '001', '01', '0200101', 'FUNDO MUNICIPAL DE SAÚDE')");
        const QString line = "INSERT INTO DESDIS (FICHA, CODLO, PODER, ORGAO, FUNCAO, SUBFUNCAO, "
                             "PROGRAMA, PROJATIV, CFPRO, CATEC, DOTAC, EMPRESA, VINGRUPO, "
                             "VINCODIGO, EXTRA) VALUES (?, ?, ?, ?, '10', '301', '0001', ?, ?, ?, "
                             "?, ?, ?, ?, 'N')";
        const QVariant none;
        db.exec(line, {1, "0200101", "02", "001", "2001", "10.301.0001.2001", "3.3.90.30",
                       "10000.00", 1, "01", "001"});
        db.exec(line, {2, "0200101", "02", "001", "2002", "10.301.0001.2002", "3.3.90.39",
                       "5000.00", 1, none, none});
        db.exec(line, {3, "0300101", "03", "99", "2003", "04.122.0002.2003", "3.1.90.11",
                       "2000.00", 2, "01", "001"});
        db.exec(line, {4, "0200101", "02", "001", "2004", none, "3.3.90.36", "999.00", 1, "01",
                       "001"});
        const QString change = "INSERT INTO DESALD (FICHA, IE, VALOR, DTLAN) VALUES (1, 1, ?, ?)";
        db.exec(change, {"500.00", QDate(2012, 1, 20)});
        db.exec(change, {"-200.00", QDate(2012, 2, 20)});
        db.exec(change, {"300.00", QDate(2012, 3, 20)});
        db.exec(change, {"-100.00", QDate(2012, 3, 21)});
        db.exec(change, {"999.00", QDate(2012, 4, 1)});
        // Commitment 1 is paid by instalments (SUBEM 2) in DESSUB, and 2 is paid at once.
        // Commitment 3 points at 2 through PKEMPA and, carrying −100, shows as annulled.
        // Commitments 4 and 5 are paid on their own rows, and 6 falls in April.
        const QString commitment = "INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, FICHA, DATAE, VADEM, "
                                   "SUBEM, DTPAG, VAPAG) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
        const auto at = [](int m, int d) { return QDateTime(QDate(2012, m, d), QTime(0, 0)); };
        db.exec(commitment, {1, none, 1, 1, at(1, 10), "1000.00", 2, none, none});
        db.exec(commitment, {2, none, 2, 1, at(3, 2), "400.00", 0, QDate(2012, 3, 20), "400.00"});
        db.exec(commitment, {3, 2, 3, 1, at(3, 25), "-100.00", 0, none, none});
        db.exec(commitment, {4, none, 4, 2, at(2, 5), "300.00", 0, QDate(2012, 3, 5), "300.00"});
        db.exec(commitment, {5, none, 5, 3, at(3, 8), "250.00", 0, QDate(2012, 3, 10), "250.00"});
        db.exec(commitment, {6, none, 6, 1, at(4, 2), "777.00", 0, none, none});
        // Instalments of commitment 1: the 200 of February and the 300 of March count as paid,
        // while the April one does not.
        const QString instalment = "INSERT INTO DESSUB (PKEMP, NUMSUB, DTPAG, VAPAG) VALUES (1, ?, ?, ?)";
        db.exec(instalment, {1, QDate(2012, 2, 10), "200.00"});
        db.exec(instalment, {2, QDate(2012, 3, 15), "300.00"});
        db.exec(instalment, {3, QDate(2012, 4, 5), "100.00"});
    }

    std::vector<std::string> line(const ReportData &data, int row)
    {
        std::vector<std::string> values;
        // Collects the amounts in amountFields' order, each as a two-decimal string, so a whole
        // row compares in one assertion.
        for (const QString &f : AnnexVI::amountFields())
            values.push_back(money(data, row, f));
        return values;
    }
};

TEST_F(ExpenseTest, EachLineWithItsCreditsCommitmentsPaymentsAndBalance)
{
    const ReportData data = AnnexVI().make(db.connection(), request(3)).data;
    ASSERT_EQ(data.rowCount(), 3); // no line without a functional classification
    EXPECT_EQ(data.value(0, "FICHA").toInt(), 1);
    EXPECT_EQ(data.value(0, "NOMEUNIDADE").toString(), "FUNDO MUNICIPAL DE SAÚDE");
    // Available before the month, changes of the month, committed and annulled (month, up
    // to it), balance, paid (month, up to it), still to pay.
    EXPECT_EQ(line(data, 0), (std::vector<std::string>{"10300.00", "200.00", "400.00", "1400.00",
                                                       "-100.00", "-100.00", "9200.00", "700.00",
                                                       "900.00", "400.00"}));
    // A line without a link is listed when no link is chosen; its payment without
    // instalments is shown as paid and lowers what is still to pay.
    EXPECT_EQ(data.value(1, "FICHA").toInt(), 2);
    EXPECT_EQ(line(data, 1), (std::vector<std::string>{"5000.00", "0.00", "0.00", "300.00", "0.00",
                                                       "0.00", "4700.00", "300.00", "300.00",
                                                       "0.00"}));
    // Organ "99": its commitments count, its payments nowhere; its unit has no name row.
    EXPECT_EQ(data.value(2, "FICHA").toInt(), 3);
    // Unit 0300101 has no TABUNIDADE row, so the name is an invalid QVariant rather than an empty
    // string.
    EXPECT_FALSE(data.value(2, "NOMEUNIDADE").isValid());
    EXPECT_EQ(line(data, 2), (std::vector<std::string>{"2000.00", "0.00", "250.00", "250.00", "0.00",
                                                       "0.00", "1750.00", "0.00", "0.00",
                                                       "250.00"}));
    // The unit totals add up to the grand total.
    for (const QString &f : AnnexVI::amountFields()) {
        // For every column, the unit subtotals over the CODLO groups are added up and compared
        // with the sum over all rows.
        Decimal units(0, 2);
        for (const ReportRange &unit : data.groups("CODLO"))
            units += data.sum(f, unit);
        EXPECT_EQ(units, data.sum(f, data.all())) << f.toStdString();
    }
}

TEST_F(ExpenseTest, LinkAndEntityApplyOnlyWhenChosen)
{
    const struct {
        QString entity, group, code;
        std::vector<int> fichas;
    } cases[] = {
        {"00", "01", "", {1, 3}},
        {"00", "", "001", {1, 3}},
        {"01", "", "", {1, 2}},
        {"02", "01", "001", {3}},
    };
    for (const auto &c : cases) {
        const ReportData data = AnnexVI().make(db.connection(), request(3, c.entity, c.group, c.code)).data;
        std::vector<int> fichas;
        for (int r = 0; r < data.rowCount(); ++r)
            fichas.push_back(data.value(r, "FICHA").toInt());
        EXPECT_EQ(fichas, c.fichas) << c.entity.toStdString() << c.group.toStdString();
    }
}

TEST_F(ExpenseTest, ThePdfHoldsTheUnitsTotalsAndSignatures)
{
    AnnexVI annex;
    const AnnexReport::Frame frame = annex.frame();
    EXPECT_EQ(frame.orientation, QPageLayout::Landscape);
    QTemporaryDir dir;
    const QString text = pdfText(annex.document(annex.make(db.connection(), request(3)), request(3), client()),
                                 dir.filePath("vi.pdf"));
    // 17.300,00 is the grand total available before the month: 10300 + 5000 + 2000.
    for (const char *s : {"ANEXO VI", "DEMONSTRATIVO DA EXECUÇÃO DA DESPESA ORÇAMENTÁRIA",
                          "Referência : MARÇO DE 2012", "FUNDO MUNICIPAL DE SAÚDE",
                          "TOTAL DA UNIDADE", "TOTAL GERAL", "17.300,00", "JOSÉ PREFEITO",
                          "Despesa Realizada"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
}

// ---- Annex X: additional credits ----

class CreditsTest : public AnnexFixture
{
protected:
    void SetUp() override
    {
        AnnexFixture::SetUp();
        // The mayor's title and name are stored in mixed case, and the texts and the PDF show them
        // that way.
        db.exec("UPDATE CADCLI SET PRE = 'Prefeito', PREN = 'José Prefeito'");
        // Budget law 123 sets a 20% limit. The revenue forecast of 150000 (entities 1 and 2) makes
        // that limit 30000.
        db.exec("INSERT INTO PARAMORC (LEI, DTLEI, PERCE) VALUES ('123', '2011-12-20', 20.00)");
        db.exec("INSERT INTO RECDIS (FICHA, EMPRESA, TOTOR) VALUES (1, 1, 100000.00)");
        db.exec("INSERT INTO RECDIS (FICHA, EMPRESA, TOTOR) VALUES (2, 2, 50000.00)");
        const QString line = "INSERT INTO DESDIS (FICHA, DOTAC, CREDITO, ESPECIAL, EMPRESA) "
                             "VALUES (?, ?, ?, ?, ?)";
        const QVariant none;
        db.exec(line, {1, "10000.00", "OR", none, 1});
        db.exec(line, {2, "0", "ES", "N", 1});
        db.exec(line, {3, "0", "OR", "N", 3});
        db.exec(line, {4, "0", none, "", 2});
        db.exec(line, {5, "5000.00", "ES", "", 2});
        // Decrees 10 and 13 fall in March under law 123, decree 11 in March under law 999, and
        // decree 12 in February, outside the period.
        const QString decree = "INSERT INTO CADDECRETO (DECRETO, LEI, DTLEI, DTLAN) VALUES (?, ?, "
                               "'2011-12-20', ?)";
        const auto at = [](int m, int d) { return QDateTime(QDate(2012, m, d), QTime(0, 0)); };
        db.exec(decree, {10, 123, at(3, 5)});
        db.exec(decree, {11, 999, at(3, 10)});
        db.exec(decree, {12, 123, at(2, 20)});
        db.exec(decree, {13, 123, at(3, 20)});
        const QString change = "INSERT INTO DESALD (DECRETO, FICHA, IE, VALOR, DTLAN) VALUES "
                               "(?, ?, ?, ?, ?)";
        db.exec(change, {10, 1, 1, "1000.00", QDate(2012, 3, 5)});
        db.exec(change, {10, 2, 2, "400.00", QDate(2012, 3, 5)});
        db.exec(change, {10, 3, 3, "300.00", QDate(2012, 3, 5)});
        db.exec(change, {11, 4, 5, "250.00", QDate(2012, 3, 10)});
        db.exec(change, {12, 1, 1, "999.00", QDate(2012, 2, 20)});
        db.exec(change, {13, 5, 7, "600.00", QDate(2012, 3, 20)});
        db.exec(change, {13, 1, 8, "-600.00", QDate(2012, 3, 20)});
    }

    QString flag(int ficha)
    {
        // COALESCE to the word null lets a NULL flag be told apart from an empty one, and TRIM
        // drops any padding.
        return db.connection().scalar("SELECT TRIM(COALESCE(ESPECIAL, 'null')) FROM DESDIS WHERE FICHA = ?",
                                      {ficha}).toString();
    }
};

TEST_F(CreditsTest, DecreesOfThePeriodWithTheirCreditsByKindAndSource)
{
    AnnexX annex;
    const AnnexContent content = annex.make(db.connection(), request(3));
    const ReportData &data = content.data;
    // Decree 12 lies outside March, so only 10, 11 and 13 remain, in that order.
    ASSERT_EQ(data.rowCount(), 3);
    EXPECT_EQ(data.value(0, "DECRETO").toInt(), 10);
    EXPECT_EQ(money(data, 0, "ANULACAO"), "1000.00");
    EXPECT_EQ(money(data, 0, "CREDITO"), "300.00");      // "OR" line of no appropriation
    EXPECT_EQ(money(data, 0, "EXTRA_EXCESSO"), "400.00"); // "ES" line, flag brought to "S"
    EXPECT_EQ(money(data, 0, "EXCESSO"), "");             // blank, not 0
    EXPECT_EQ(data.value(1, "DECRETO").toInt(), 11);      // another law's decree is listed
    EXPECT_EQ(money(data, 1, "EXTRA_CREDITO"), "250.00");
    EXPECT_EQ(data.value(2, "DECRETO").toInt(), 13);
    EXPECT_EQ(money(data, 2, "REMANEJAMENTO"), "600.00"); // only the positive reallocation
    EXPECT_EQ(money(data, 2, "ANULACAO"), "");
    EXPECT_EQ(total(data, "REMANEJAMENTO"), "600.00");

    // The flags as the product expects them after a print, and a second print changes
    // nothing more.
    EXPECT_EQ(flag(1), "null");
    EXPECT_EQ(flag(2), "S");
    EXPECT_EQ(flag(3), "N");
    EXPECT_EQ(flag(4), "null");
    EXPECT_EQ(flag(5), "null");
    annex.make(db.connection(), request(3));
    EXPECT_EQ(flag(2), "S");

    // The total supplemented is read after the flags are in line: the supplementary
    // amounts of the budget law's decrees, as the columns show them.
    EXPECT_EQ(content.texts.value("ppSuplementado"),
              "TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: 1.300,00  ( 8,667% )");
    // 1300 over the 15000 of appropriation gives 8,667%. The revenue total and the limit come from
    // RECDIS and PARAMORC, 20% of 150000 being 30000.
    EXPECT_EQ(content.texts.value("pRECEITA"), "150.000,00");
    EXPECT_EQ(content.texts.value("pSUPLEM"), "20%   ( 30.000,00 )");
    EXPECT_EQ(content.texts.value("pLEI"), "123");
    EXPECT_EQ(content.texts.value("pDATALEI"), "20/12/2011");
    EXPECT_EQ(content.texts.value("ppPERIODO"), "PERIODO: 01/03/2012  até  31/03/2012");
    EXPECT_EQ(content.texts.value("cargo1"), "Prefeito");
    EXPECT_EQ(content.texts.value("nome2"), "Maria Contadora"); // as stored
}

// An entity's total supplemented is a share of the appropriation of every entity (15.000,00
// here, 10.000,00 of them entity 01's), as in the consolidated annex.
TEST_F(CreditsTest, AnEntitysTotalIsAShareOfEveryEntitysAppropriationAndZeroGivesZero)
{
    const struct {
        const char *entity, *supplemented, *receita;
    } cases[] = {
        {"01", "TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: 1.000,00  ( 6,667% )", "100.000,00"},
        {"03", "TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: 300,00  ( 2,000% )", "0,00"},
        {"02", "TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: 0,00  ( 0,00% )", "50.000,00"},
    };
    for (const auto &c : cases) {
        const AnnexContent content = AnnexX().make(db.connection(), request(3, c.entity));
        EXPECT_EQ(content.texts.value("ppSuplementado"), QString::fromUtf8(c.supplemented)) << c.entity;
        EXPECT_EQ(content.texts.value("pRECEITA"), c.receita) << c.entity;
    }
}

TEST_F(CreditsTest, TheBudgetLawIsMatchedAsANumberOrElseAsItsText)
{
    const struct {
        const char *lei, *supplemented;
    } cases[] = {
        {"123", "TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: 1.300,00  ( 8,667% )"},
        {"0123", "TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: 1.300,00  ( 8,667% )"},
        {" 00123 ", "TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: 1.300,00  ( 8,667% )"},
        // Decree 11 of law 999 opened only a special credit.
        {"999", "TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: 0,00  ( 0,00% )"},
        // No number: compared as text, which no decree's law matches; no error.
        {"123/2011", "TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: 0,00  ( 0,00% )"},
        {"", "TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: 0,00  ( 0,00% )"},
    };
    for (const auto &c : cases) {
        // pLEI must show the law as typed, only trimmed, whichever way it matched.
        db.exec("UPDATE PARAMORC SET LEI = ?", {QString(c.lei)});
        const AnnexContent content = AnnexX().make(db.connection(), request(3));
        EXPECT_EQ(content.texts.value("ppSuplementado").toStdString(), c.supplemented) << c.lei;
        EXPECT_EQ(content.texts.value("pLEI").toStdString(), QString(c.lei).trimmed().toStdString()) << c.lei;
    }
}

// The demo year keeps the budget law as "0450" and its decrees under law 450; entity 01's
// March total is a share of the appropriation of every entity.
TEST(CreditsDemoTest, TheDemoLawZeroFourFiftyGivesTheMarchTotal)
{
    TestDatabase db;
    // The figures expected below are those of the small demo data set.
    DemoDataGenerator(db.connection(), DemoDataGenerator::Size::Small).generate();
    // Guards the premise: the law is stored with a leading zero, yet it must still match the
    // decrees of law 450.
    ASSERT_EQ(db.connection().scalar("SELECT LEI FROM PARAMORC").toString(), QString("0450"));
    AnnexRequest march;
    march.fiscalYear = 2012;
    march.month = 3;
    const AnnexContent content = AnnexX().make(db.connection(), march);
    // Only the amount is fixed for the consolidated run; the percentage after it is not checked.
    EXPECT_TRUE(content.texts.value("ppSuplementado")
                    .startsWith(QString::fromUtf8("TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: 16.954,02  ( ")))
        << content.texts.value("ppSuplementado").toStdString();
    // Entity 01's part, over the 5.151.000,00 of every entity (3.391.000,00 its own).
    march.codEmp = "01";
    // 8477,01 over 5151000,00 is about 0,1646%, printed as 0,165%.
    EXPECT_EQ(AnnexX().make(db.connection(), march).texts.value("ppSuplementado"),
              QString::fromUtf8("TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: 8.477,01  ( 0,165% )"));
}

TEST_F(CreditsTest, NoSaveToFileAndThePdfHoldsTheHeaderTotalsAndSignatures)
{
    AnnexX annex;
    const ReportDocument doc = annex.document(annex.make(db.connection(), request(3)), request(3), client());
    // The annex X document allows neither saving nor printing to a file.
    EXPECT_FALSE(doc.definition().allowSaveToFile);
    EXPECT_FALSE(doc.definition().allowPrintToFile);
    QTemporaryDir dir;
    const QString text = pdfText(doc, dir.filePath("x.pdf"));
    for (const char *s : {"ANEXO X", "DEMOSNTRATIVO DOS CRÉDITOS ADICIONAIS", "LEI ORÇAMENTÁRIA Nº",
                          "PERIODO: 01/03/2012", "TOTAIS", "1.000,00", "Prefeito", "José Prefeito",
                          "TOTAL SUPLEMENTADO"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
}

// Titles and names of 60 characters wrap under their signature lines, whole, and the total
// supplemented moves down under them.
TEST_F(CreditsTest, LongSignatureTitlesAndNamesWrapWhole)
{
    // Both texts are cut to 60 characters and each is set as title and name for two signatures
    // (PRE/PREN and TES/TESN), so four items match.
    const QString title = QString("SECRETÁRIA MUNICIPAL DE ADMINISTRAÇÃO, FINANÇAS E PLANEJAMENTO").left(60);
    const QString name = QString("MARIA DAS GRAÇAS DO NASCIMENTO ALBUQUERQUE CAVALCANTI DE SOUSA").left(60);
    db.exec("UPDATE CADCLI SET PRE = ?, PREN = ?, TES = ?, TESN = ?", {title, name, title, name});
    AnnexX annex;
    const ReportDocument doc = annex.document(annex.make(db.connection(), request(3)), request(3), client());
    const QVector<ReportDrawItem> &items = doc.layout().pages().constLast().items;
    double lowestSignature = 0;
    int signatures = 0;
    for (const ReportDrawItem &item : items) {
        // Only the signature items are checked; every other text on the last page is skipped.
        if (item.text != title && item.text != name)
            continue;
        ++signatures;
        // The wrapped lines, joined by blanks, must give back the full text, so no word is cut or
        // dropped.
        EXPECT_EQ(item.lines.join(' '), item.text);
        // Tracks the lowest bottom edge among the signatures, in millimetres; the total's top must
        // lie at or below it.
        lowestSignature = std::max(lowestSignature, item.rectMm.bottom());
    }
    EXPECT_EQ(signatures, 4);
    const auto total = std::find_if(items.begin(), items.end(), [](const ReportDrawItem &item) {
        return item.text.startsWith("TOTAL SUPLEMENTADO");
    });
    ASSERT_NE(total, items.end());
    EXPECT_GE(total->rectMm.top(), lowestSignature);
}

// ---- Annex XII: restos a pagar ----

class UnpaidTest : public AnnexFixture
{
protected:
    void SetUp() override
    {
        AnnexFixture::SetUp();
        // Supplier 1 is the only DESFOR row, and commitment 102 names supplier 99, which has none.
        db.exec("INSERT INTO DESFOR (CODIF, NOME) VALUES (1, ?)", {QString("JOSÉ DAS NEVES")});
        const QString line = "INSERT INTO DESDIS (FICHA, CODLO, FUNCAO, PROJATIV, EXTRA, BALCO, "
                             "EMPRESA, VINGRUPO, VINCODIGO) VALUES (?, '0200101', '10', '2001', ?, "
                             "?, ?, ?, ?)";
        const QVariant none;
        db.exec(line, {1, "N", none, 1, "01", "001"});
        db.exec(line, {2, "N", none, 2, "01", "002"});
        db.exec(line, {3, "S", "32110101", 1, "02", "001"});
        db.exec(line, {4, "N", none, 1, none, none});
        // Commitment 101 is part paid (300 of 1000), while 102 and 104 are unpaid. Commitment 103
        // is fully paid in January, 55 is of 2011, 106 has no link and 107 falls in April.
        const QString commitment = "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, "
                                   "CATEC, SUBEM, DTPAG, VAPAG, VINGRUPO, VINCODIGO) VALUES (?, ?, "
                                   "?, ?, ?, ?, '3.3.90.30', 0, ?, ?, ?, ?)";
        const auto at = [](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); };
        db.exec(commitment, {1, 101, 1, 1, at(2012, 2, 10), "1000.00", QDate(2012, 3, 10), "300.00", "01", "001"});
        db.exec(commitment, {2, 102, 1, 99, at(2012, 3, 5), "500.00", none, none, "01", "001"});
        db.exec(commitment, {3, 103, 2, 1, at(2012, 1, 15), "800.00", QDate(2012, 1, 20), "800.00", "01", "002"});
        db.exec(commitment, {4, 104, 2, 1, at(2012, 3, 20), "200.00", none, none, "01", "002"});
        db.exec(commitment, {5, 55, 3, 1, at(2011, 5, 10), "900.00", none, none, "02", "001"});
        db.exec(commitment, {6, 106, 4, 1, at(2012, 3, 1), "150.00", none, none, none, none});
        db.exec(commitment, {7, 107, 1, 1, at(2012, 4, 2), "400.00", none, none, "01", "001"});
    }

    static std::vector<int> numbers(const ReportData &data)
    {
        std::vector<int> out;
        for (int r = 0; r < data.rowCount(); ++r)
            out.push_back(data.value(r, "NEMPG").toInt());
        return out;
    }
};

TEST_F(UnpaidTest, UnpaidAtTheMonthsEndByLinkWithCommitmentsWithoutALinkKept)
{
    const ReportData data = AnnexXII().make(db.connection(), request(3)).data;
    // Rows come by link, the one without a link first: 106, then 101 and 102 under 01/001, then
    // 104 under 01/002. 103 is paid, 55 is of another year and 107 comes after March.
    EXPECT_EQ(numbers(data), (std::vector<int>{106, 101, 102, 104}));
    // The 1000 committed less the 300 paid leaves 700.
    EXPECT_EQ(money(data, 1, "APAGAR"), "700.00");
    EXPECT_TRUE(data.value(2, "NOME").toString().isEmpty()); // supplier row missing: kept
    // Committed: 150 + 1000 + 500 + 200 = 1850. Still to pay: 150 + 700 + 500 + 200 = 1550.
    EXPECT_EQ(total(data, "VADEM"), "1850.00");
    EXPECT_EQ(total(data, "APAGAR"), "1550.00");
    // Subtotals per link code.
    const QVector<ReportRange> groups = data.groups("VINGRUPO");
    // There are two groups: the one of 106 without a link, and group 01. Group 01 splits into code
    // 001 (700 + 500 = 1200) and code 002 (200).
    ASSERT_EQ(groups.size(), 2);
    const QVector<ReportRange> codes = data.groups("VINCODIGO", groups[1]);
    ASSERT_EQ(codes.size(), 2);
    EXPECT_EQ(data.sum("APAGAR", codes[0]).rescaled(2).toString(), "1200.00");
    EXPECT_EQ(data.sum("APAGAR", codes[1]).rescaled(2).toString(), "200.00");
}

TEST_F(UnpaidTest, EveryYearLinkAndEntityChoices)
{
    // With Options{true}, commitment 55 of 2011 is listed too, last, under group 02.
    AnnexXII allYears(AnnexXII::Options{true});
    EXPECT_EQ(numbers(allYears.make(db.connection(), request(3)).data),
              (std::vector<int>{106, 101, 102, 104, 55}));
    // Choosing group 01 drops 106, which has no link. Code 002 keeps only 104. Entity 02 keeps
    // 104, whose line is the only one of entity 2.
    EXPECT_EQ(numbers(AnnexXII().make(db.connection(), request(3, "00", "01")).data),
              (std::vector<int>{101, 102, 104}));
    EXPECT_EQ(numbers(AnnexXII().make(db.connection(), request(3, "00", "", "002")).data),
              (std::vector<int>{104}));
    EXPECT_EQ(numbers(AnnexXII().make(db.connection(), request(3, "02")).data),
              (std::vector<int>{104}));
}

TEST_F(UnpaidTest, ThePdfNamesTheYearAndHoldsSubtotalsAndTheGrandTotal)
{
    AnnexXII annex;
    const AnnexContent content = annex.make(db.connection(), request(3));
    // Annex XII's reference names the fiscal year, not the month.
    EXPECT_EQ(content.texts.value("LReferencia"), "Exercício : 2012");
    QTemporaryDir dir;
    const QString text = pdfText(annex.document(content, request(3), client()), dir.filePath("xii.pdf"));
    for (const char *s : {"ANEXO XII", "RELAÇÃO DE RESTOS A PAGAR", "Exercício : 2012",
                          "Total Geral", "1.550,00", "1.200,00", "JOSÉ DAS NEVES", "JOSÉ PREFEITO",
                          "MARIA CONTADORA"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    EXPECT_FALSE(text.contains("Referência : MARÇO"));
}

} // namespace
