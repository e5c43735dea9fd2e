/*
 * These tests cover the monthly stock-flow annex. The fixture seeds units, cost centres tied to
 * them, four materials, and six requisitions with their items. Each test builds the report for one
 * month through make() and reads back its rows. expectStockFlows checks that opening plus entries
 * minus exits equals closing, and that each material's lines chain from its stock before the
 * month. Other tests cover unit and entity filters, average-cost rounding, the unit caption, the
 * PDF text, rows whose material or cost centre is missing, and how the months link across a whole
 * year.
 */
#include "support/annex_fixture.h"

#include "annexes/annex_ii.h"

#include <map>

namespace
{

class AnnexIITest : public AnnexFixture
{
protected:
    void SetUp() override
    {
        AnnexFixture::SetUp();
        // Units (DESTINO) carry the entity number in EMPRESA; unit 1 belongs to entity 1 and unit
        // 2 to entity 2, which the entity filter cases rely on.
        db.exec("INSERT INTO DESTINO (COD, DESTI, RESP, EMPRESA) VALUES ('000000001', 'SECRETARIA ADM', 'ANA', 1)");
        // The accented name is bound as a parameter rather than written into the SQL text.
        db.exec(QString("INSERT INTO DESTINO (COD, DESTI, RESP, EMPRESA) VALUES ('000000002', ?, 'RUI', 2)"),
                {QString("SECRETARIA EDUCAÇÃO")});
        // Each cost centre points at one unit: centre 1 (ALMOX CENTRAL) to unit 1, centre 2
        // (ESCOLA) to unit 2.
        db.exec("INSERT INTO CENTROCUSTO (CODCCUSTO, DESCR, DESTINO) VALUES (1, 'ALMOX CENTRAL', '000000001')");
        db.exec("INSERT INTO CENTROCUSTO (CODCCUSTO, DESCR, DESTINO) VALUES (2, 'ESCOLA', '000000002')");
        const QString material = "INSERT INTO CADEST (CADPRO, DISC1, UNID1) VALUES (?, ?, ?)";
        db.exec(material, {"00000000001", "PAPEL A4", "RESMA"});
        // Two materials sharing one description.
        db.exec(material, {"00000000002", "CANETA", "UN"});
        db.exec(material, {"00000000003", "CANETA", "CX"});
        db.exec(material, {"00000000004", "GRAMPO", "CX"});
        const QString requisition = "INSERT INTO REQUI (REQUI, DATAE, DTPAG, ENTR, SAID) VALUES (?, ?, ?, ?, ?)";
        // ENTR and SAID flag a requisition as an entry or an exit; DATAE is the issue date and
        // DTPAG the payment date, which may be null.
        db.exec(requisition, {1, QDate(2012, 2, 10), QDate(2012, 2, 10), "S", "N"});
        db.exec(requisition, {2, QDate(2012, 2, 20), QVariant(), "N", "S"});
        // Issued before March, paid within it.
        db.exec(requisition, {3, QDate(2012, 2, 25), QDate(2012, 3, 5), "S", "N"});
        // Requisitions 4 and 5 are the only ones issued within March, and 6 falls in April.
        db.exec(requisition, {4, QDate(2012, 3, 10), QVariant(), "S", "N"});
        db.exec(requisition, {5, QDate(2012, 3, 15), QVariant(), "N", "S"});
        db.exec(requisition, {6, QDate(2012, 4, 2), QVariant(), "S", "N"});
        const QString item = "INSERT INTO ICADREQ (REQUI, CADPRO, CODCCUSTO, QUAN1, QUAN2, VATO1) "
                             "VALUES (?, ?, ?, ?, ?, ?)";
        // In this data an entry item fills QUAN1 and a value, and an exit fills QUAN2 with a zero
        // value.
        db.exec(item, {1, "00000000001", 1, "100", "0", "500.00"});
        db.exec(item, {1, "00000000002", 1, "50", "0", "75.00"});
        db.exec(item, {1, "00000000003", 2, "30", "0", "45.00"});
        db.exec(item, {1, "00000000004", 1, "10", "0", "5.00"});
        // PAPEL A4 before March: 100 in, 20 out, then 40 in through requisition 3, giving 120.
        db.exec(item, {2, "00000000001", 1, "0", "20", "0"});
        db.exec(item, {3, "00000000001", 1, "40", "0", "220.00"});
        db.exec(item, {4, "00000000002", 1, "10", "0", "15.00"});
        db.exec(item, {4, "00000000003", 2, "5", "0", "7.50"});
        db.exec(item, {5, "00000000001", 1, "0", "30", "0"});
        db.exec(item, {5, "00000000001", 2, "0", "10", "0"});
        db.exec(item, {5, "00000000002", 1, "0", "12", "0"});
        db.exec(item, {5, "00000000002", 2, "0", "2", "0"});
        db.exec(item, {5, "00000000003", 2, "0", "8", "0"});
        // The April entry of 999 at 999.00 later yields the April closing and average cost.
        db.exec(item, {6, "00000000001", 1, "999", "0", "999.00"});
    }

    // Default options apply no filter, so every cost centre is reported.
    AnnexContent make(const AnnexRequest &request, const AnnexII::Options &options = {})
    {
        return AnnexII(options).make(db.connection(), request);
    }

    static std::string qty(const ReportData &data, int row, const char *field)
    {
        const QVariant v = data.value(row, field);
        // A null field (no average when a line has no entries) reads as an empty string; any other
        // value is rescaled to two places, so 46 reads "46.00".
        return v.isValid() ? report_decimal::fromVariant(v).rescaled(2).toString().toStdString() : "";
    }

    // Opening + entries − exits = closing on every line, and each material's lines chain
    // from its stock before the month: the first opens on it, each next one on the last
    // closing.
    static void expectStockFlows(const ReportData &data, const std::map<QString, std::string> &before,
                                 const char *name)
    {
        std::map<QString, Decimal> running;
        // The running map is keyed by material only, so a material's lines on several cost centres
        // chain one after another within the month.
        for (int row = 0; row < data.rowCount(); ++row) {
            const QString code = data.value(row, "CADPRO").toString();
            const Decimal opening = report_decimal::fromVariant(data.value(row, "SALDOANT"));
            const Decimal closing = report_decimal::fromVariant(data.value(row, "SALDO"));
            EXPECT_EQ(opening + report_decimal::fromVariant(data.value(row, "ENTRADAS")) -
                          report_decimal::fromVariant(data.value(row, "SAIDAS")),
                      closing)
                << name << " row " << row;
            if (running.count(code))
                EXPECT_EQ(opening, running[code]) << name << " row " << row;
            else
                EXPECT_EQ(opening.rescaled(2).toString().toStdString(),
                          before.count(code) ? before.at(code) : std::string("0.00"))
                    << name << " row " << row;
            // The next line of the same material must open on this closing.
            running[code] = closing;
        }
    }
};

} // namespace

TEST_F(AnnexIITest, MarchLinesPerMaterialAndCostCentre)
{
    // Worked CANETA UN: it opens at 50, the ESCOLA line takes the exit of 2 to reach 48, and ALMOX
    // CENTRAL adds 10 and takes 12 to reach 46. Its average is 15.00 / 10 = 1.50.
    const AnnexContent content = make(request(3));
    const ReportData &data = content.data;
    ASSERT_EQ(data.rowCount(), 5);
    struct Line {
        const char *code, *destino, *opening, *entries, *exits, *closing, *average, *total;
    };
    // The requisition issued in February and paid in March counts once, in February, the
    // month of its earlier date; the two "CANETA" keep their own stocks; a material without
    // movement (GRAMPO) is left out.
    const Line lines[] = {
        {"00000000002", "ESCOLA", "50.00", "0.00", "2.00", "48.00", "", ""},
        {"00000000002", "ALMOX CENTRAL", "48.00", "10.00", "12.00", "46.00", "1.50", "15.00"},
        {"00000000003", "ESCOLA", "30.00", "5.00", "8.00", "27.00", "1.50", "7.50"},
        {"00000000001", "ESCOLA", "120.00", "0.00", "10.00", "110.00", "", ""},
        {"00000000001", "ALMOX CENTRAL", "110.00", "0.00", "30.00", "80.00", "", ""},
    };
    for (int row = 0; row < 5; ++row) {
        const Line &l = lines[row];
        EXPECT_EQ(data.value(row, "CADPRO").toString(), QString(l.code)) << row;
        EXPECT_EQ(data.value(row, "DESTINO").toString(), QString(l.destino)) << row;
        EXPECT_EQ(qty(data, row, "SALDOANT"), l.opening) << row;
        EXPECT_EQ(qty(data, row, "ENTRADAS"), l.entries) << row;
        EXPECT_EQ(qty(data, row, "SAIDAS"), l.exits) << row;
        EXPECT_EQ(qty(data, row, "SALDO"), l.closing) << row;
        EXPECT_EQ(qty(data, row, "CUSTOMEDIO"), l.average) << row;
        EXPECT_EQ(money(data, row, "CUSTOTOTAL"), l.total) << row;
    }
    // These openings are the February stocks: 120 for PAPEL A4, 50 for CANETA UN and 30 for CANETA
    // CX.
    expectStockFlows(data, {{"00000000001", "120.00"}, {"00000000002", "50.00"}, {"00000000003", "30.00"}},
                     "march");
    // Without a unit filter, the unit caption text stays empty.
    EXPECT_EQ(content.texts.value("ppUnidade"), QString());
}

TEST_F(AnnexIITest, UnitAndEntityFilters)
{
    struct Case {
        const char *name;
        AnnexRequest request;
        AnnexII::Options options;
        int rows;
        std::map<QString, std::string> before;
    };
    // For entity 2 only the ESCOLA centre counts. PAPEL A4 and CANETA UN had no stock there before
    // March, so they open on 0.00, and CANETA UN closes at −2. A blank unit code, or no entity
    // code, reports all five lines.
    const Case cases[] = {
        {"one unit", request(3), {AnnexII::Filter::Unit, "000000001", "SECRETARIA ADM"}, 2,
         {{"00000000001", "120.00"}, {"00000000002", "50.00"}}},
        {"empty unit code", request(3), {AnnexII::Filter::Unit, " ", ""}, 5,
         {{"00000000001", "120.00"}, {"00000000002", "50.00"}, {"00000000003", "30.00"}}},
        {"entity 2", request(3, "02"), {AnnexII::Filter::Entity, "000000001", ""}, 3,
         {{"00000000003", "30.00"}}},
        {"consolidated entity", request(3), {AnnexII::Filter::Entity, {}, {}}, 5,
         {{"00000000001", "120.00"}, {"00000000002", "50.00"}, {"00000000003", "30.00"}}},
        {"april", request(4), {}, 1, {{"00000000001", "80.00"}}},
        {"no movement", request(6), {}, 0, {}},
    };
    for (const Case &c : cases) {
        const ReportData data = make(c.request, c.options).data;
        EXPECT_EQ(data.rowCount(), c.rows) << c.name;
        expectStockFlows(data, c.before, c.name);
    }
    // April holds only PAPEL A4: 80 + 999 = 1079, and its average is 999.00 / 999 = 1.00.
    const ReportData april = make(request(4)).data;
    ASSERT_EQ(april.rowCount(), 1);
    EXPECT_EQ(qty(april, 0, "SALDO"), "1079.00");
    EXPECT_EQ(qty(april, 0, "CUSTOMEDIO"), "1.00");
}

TEST(AnnexIIAverageCost, ExactToFourPlaces)
{
    struct Case {
        const char *value, *quantity, *expected;
    };
    // The quotient is rounded to four places, so 2 / 3 gives 0.6667. A zero quantity yields 0.0000
    // instead of failing.
    const Case cases[] = {{"220.00", "40.0000", "5.5000"},
                          {"10.00", "3.0000", "3.3333"},
                          {"2.00", "3.0000", "0.6667"},
                          {"1.00", "0.0003", "3333.3333"},
                          {"-5.00", "2", "-2.5000"},
                          {"5.00", "0", "0.0000"}};
    for (const Case &c : cases)
        EXPECT_EQ(AnnexII::averageCost(Decimal::fromString(c.value), Decimal::fromString(c.quantity))
                      .toString()
                      .toStdString(),
                  c.expected)
            << c.value << " / " << c.quantity;
}

TEST_F(AnnexIITest, UnitLineOnlyForTheUnitFilter)
{
    // The unit name is trimmed before it is put after the caption. A blank name, or the entity
    // filter, gives no line.
    EXPECT_EQ(AnnexII({AnnexII::Filter::Unit, "000000001", " SECRETARIA ADM "}).unitLine(),
              QString("UNIDADE/SETOR: SECRETARIA ADM"));
    EXPECT_EQ(AnnexII({AnnexII::Filter::Unit, "000000001", "  "}).unitLine(), QString());
    EXPECT_EQ(AnnexII({AnnexII::Filter::Entity, "000000001", "SECRETARIA ADM"}).unitLine(), QString());
}

TEST_F(AnnexIITest, PdfHasHeaderUnitLinesAndFixedSignatures)
{
    const AnnexII annex({AnnexII::Filter::Unit, "000000001", "SECRETARIA ADM"});
    const AnnexRequest r = request(3, "00", "01", "002");
    ReportDocument doc = annex.document(annex.make(db.connection(), r), r, client());
    QTemporaryDir dir;
    // pdfText renders the document into the temporary folder and returns its text.
    const QString text = pdfText(doc, dir.filePath("anexo2.pdf"));
    for (const char *expected :
         {"PREFEITURA MUNICIPAL DE TESTE", "ANEXO II", "DEMONSTRATIVO DO FLUXO DE ALMOXARIFADO",
          "Referência : MARÇO DE 2012", "Entidade: Consolidado", "UNIDADE/SETOR: SECRETARIA ADM",
          "Descrição do Material", "Custo Médio", "PAPEL A4", "ALMOX CENTRAL", "15,00", "1,50",
          "Gestor", "Responsável p/ Almoxarifado", "Página 1 de 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // The signature block is fixed, so the client's names and the link column do not print in this
    // annex.
    EXPECT_FALSE(text.contains("JOSÉ PREFEITO"));
    EXPECT_FALSE(text.contains("VINGRUPO"));
}

TEST_F(AnnexIITest, MissingNamesNeverRemoveQuantities)
{
    // A material that the register lacks, on a cost centre that does not exist.
    db.exec("INSERT INTO REQUI (REQUI, DATAE, ENTR, SAID) VALUES (7, '2012-06-05', 'S', 'N')");
    db.exec("INSERT INTO ICADREQ (REQUI, CADPRO, CODCCUSTO, QUAN1, QUAN2, VATO1) "
            "VALUES (7, '00000000099', 99, 4, 0, 10.00)");
    const ReportData june = make(request(6)).data;
    ASSERT_EQ(june.rowCount(), 1);
    EXPECT_EQ(june.value(0, "CADPRO").toString(), QString("00000000099"));
    EXPECT_EQ(qty(june, 0, "SALDO"), "4.00");
    EXPECT_EQ(qty(june, 0, "CUSTOMEDIO"), "2.50");
}

TEST_F(AnnexIITest, ARequisitionCountsOnceAndEachMonthOpensOnThePreviousClosing)
{
    const QString requisition = "INSERT INTO REQUI (REQUI, DATAE, DTPAG, ENTR, SAID) VALUES (?, ?, ?, ?, ?)";
    const QString item = "INSERT INTO ICADREQ (REQUI, CADPRO, CODCCUSTO, QUAN1, QUAN2, VATO1) "
                         "VALUES (?, ?, ?, ?, ?, ?)";
    const QVariant none;
    // GRAMPO: issued in March and paid in April; paid in March and issued in April; neither
    // entries nor exits flagged; an exit of April.
    db.exec(requisition, {7, QDate(2012, 3, 28), QDate(2012, 4, 3), "S", "N"});
    db.exec(item, {7, "00000000004", 1, "12", "0", "6.00"});
    // Requisition 8 counts in March, the month of its earlier date (the payment on the 30th), even
    // though it was issued in April.
    db.exec(requisition, {8, QDate(2012, 4, 1), QDate(2012, 3, 30), "N", "S"});
    db.exec(item, {8, "00000000004", 1, "0", "1", "0"});
    // With neither flag set, requisition 9's 500 units are ignored entirely.
    db.exec(requisition, {9, QDate(2012, 3, 12), none, "N", "N"});
    db.exec(item, {9, "00000000004", 1, "500", "0", "50.00"});
    db.exec(requisition, {10, QDate(2012, 4, 10), none, "N", "S"});
    db.exec(item, {10, "00000000004", 1, "0", "2", "0"});

    // GRAMPO's line of a month: opening, entries, exits and closing.
    const auto grampo = [&](int month) {
        const ReportData data = make(request(month)).data;
        for (int row = 0; row < data.rowCount(); ++row)
            if (data.value(row, "CADPRO").toString() == "00000000004")
                return std::vector<std::string>{qty(data, row, "SALDOANT"), qty(data, row, "ENTRADAS"),
                                                qty(data, row, "SAIDAS"), qty(data, row, "SALDO")};
        return std::vector<std::string>{};
    };
    // GRAMPO in March opens at 10 from February, adds 12 from requisition 7 and takes 1 from
    // requisition 8, giving 21. April then takes requisition 10's 2, giving 19.
    EXPECT_EQ(grampo(3), (std::vector<std::string>{"10.00", "12.00", "1.00", "21.00"}));
    EXPECT_EQ(grampo(4), (std::vector<std::string>{"21.00", "0.00", "2.00", "19.00"}));

    // Over the year, every material of every unit opens each month on its last closing.
    for (const AnnexII::Options &options :
         {AnnexII::Options{}, AnnexII::Options{AnnexII::Filter::Unit, "000000002", "ESCOLA"}}) {
        // The closings carry over from month to month. A material with no line in a month keeps
        // its last closing, and one never seen opens at 0.00.
        std::map<QString, Decimal> closing;
        for (int month = 1; month <= 12; ++month) {
            const ReportData data = make(request(month), options).data;
            std::map<QString, std::string> before;
            for (const auto &[code, stock] : closing)
                before[code] = stock.rescaled(2).toString().toStdString();
            expectStockFlows(data, before, qPrintable(QString("month %1").arg(month)));
            for (int row = 0; row < data.rowCount(); ++row)
                closing[data.value(row, "CADPRO").toString()] =
                    report_decimal::fromVariant(data.value(row, "SALDO"));
        }
        // GRAMPO sits only on ALMOX CENTRAL (unit 1), so its final 19.00 is checked in the
        // unfiltered run only.
        if (options.unitCode.isEmpty()) {
            EXPECT_EQ(closing["00000000004"].rescaled(2).toString(), QString("19.00"));
        }
    }
}
