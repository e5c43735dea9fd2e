#include "support/annex_fixture.h"

#include "annexes/annex_error.h"
#include "annexes/annex_iii.h"
#include "core/program_folder.h"
#include "database/client_dataset_xml.h"

#include <QFile>

namespace
{

class AnnexIIITest : public AnnexFixture
{
protected:
    // The program folder is this test's temporary folder only while the test runs.
    void TearDown() override
    {
        setExecutableFolder({});
        AnnexFixture::TearDown();
    }

    void SetUp() override
    {
        AnnexFixture::SetUp();
        setExecutableFolder(folder.path() + "/");
        // The general chart's synthetic levels.
        general({{"100000", "ATIVO", "D"},
                 {"110000", "ATIVO FINANCEIRO", "D"},
                 {"111000", "DISPONIVEL", "D"},
                 {"111100", "CAIXA E BANCOS", "D"},
                 {"200000", "PASSIVO", "C"},
                 {"210000", "PASSIVO FINANCEIRO", "C"},
                 {"211000", "OBRIGACOES", "C"},
                 {"211100", "FORNECEDORES A PAGAR", "C"}});
        const QString chart = "INSERT INTO CONPLA_KEBA (EMPRESA, BALCO, TITCO, D_C) VALUES (?, ?, ?, ?)";
        db.exec(chart, {1, "111101", "CAIXA", "D"});
        db.exec(chart, {1, "111102", "BANCO DO BRASIL", "D"});
        db.exec(chart, {1, "211101", "FORNECEDORES", "C"});
        db.exec(chart, {2, "111101", "CAIXA", "D"});
        db.exec(chart, {2, "211101", "FORNECEDORES", "C"});
        post(1, 1, 1, "111101", "1000", "0");
        post(1, 1, 1, "211101", "0", "1000");
        post(2, 10, 1, "111102", "300", "0");
        post(2, 10, 1, "111101", "0", "300");
        post(3, 5, 1, "111101", "200", "0");
        post(3, 5, 1, "211101", "0", "200");
        post(3, 20, 1, "111102", "0", "50");
        post(3, 20, 1, "211101", "50", "0");
        post(3, 10, 2, "111101", "70", "0");
        post(3, 10, 2, "211101", "0", "70");
        post(4, 1, 1, "111101", "999", "0");
        post(3, 31, 1, "111101", "5000", "0", 35); // a closing entry never counts
    }

    // Accounts of the general chart: code, title and nature.
    void general(std::initializer_list<std::tuple<const char *, const char *, const char *>> accounts)
    {
        for (const auto &[balco, title, dc] : accounts)
            db.exec("INSERT INTO CONPLA (BALCO, TITCO, D_C) VALUES (?, ?, ?)", {balco, title, dc});
    }

    void post(int month, int day, int entity, const char *balco, const char *debit, const char *credit,
              int ie = 10, const QString &group = {})
    {
        db.exec("INSERT INTO CONDIA (SEQUENCIA, BALCO, DATAE, HISTO, DEBIT, CREDI, IE, EMPRESA, VINGRUPO) "
                "VALUES (1, ?, ?, 1, ?, ?, ?, ?, ?)",
                {balco, QDate(2012, month, day), debit, credit, ie, entity,
                 group.isEmpty() ? QVariant() : QVariant(group)});
    }

    AnnexContent make(const AnnexRequest &request, AnnexIII::Negatives negatives = AnnexIII::Negatives::Show)
    {
        return AnnexIII(AnnexIII::Options{negatives}).make(db.connection(), request);
    }

    static int find(const ReportData &data, const QString &code, int entity)
    {
        for (int row = 0; row < data.rowCount(); ++row)
            if (data.value(row, "BALCO").toString() == code && data.value(row, "EMPRESA").toInt() == entity)
                return row;
        return -1;
    }

    // The totals of a system as "TOTAL DO SISTEMA" prints them.
    static std::vector<std::string> systemTotal(const ReportData &data, const QString &ordem)
    {
        std::vector<std::string> totals;
        for (const char *field : {"DEVANT", "CREANT", "DEVMOV", "CREMOV", "DEVSAL", "CRESAL"})
            totals.push_back(data.sum(field, data.all(), [&](const ReportData &d, int row) {
                                     return d.value(row, "ORDEM").toString() == ordem &&
                                            d.value(row, "TOTALIZA").toInt() == 1;
                                 })
                                 .rescaled(2)
                                 .toString()
                                 .toStdString());
        return totals;
    }

    // Previous balance plus movement is the current balance, debtor minus creditor, on every row.
    static void expectBalanceIdentity(const ReportData &data, const char *name)
    {
        for (int row = 0; row < data.rowCount(); ++row) {
            const auto v = [&](const char *f) { return report_decimal::fromVariant(data.value(row, f)); };
            EXPECT_EQ(v("DEVANT") - v("CREANT") + v("DEVMOV") - v("CREMOV"), v("DEVSAL") - v("CRESAL"))
                << name << " " << data.value(row, "BALCO").toString().toStdString();
        }
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(AnnexIIITest, MarchBalancesPerAccountAndEntity)
{
    const ReportData data = make(request(3)).data;
    struct Line {
        const char *code;
        int entity;
        const char *devant, *creant, *devmov, *cremov, *devsal, *cresal;
    };
    const Line lines[] = {
        {"1", 0, "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}, // the class row always prints
        {"11", 0, "1000.00", "0.00", "270.00", "50.00", "1220.00", "0.00"},
        {"111", 0, "1000.00", "0.00", "270.00", "50.00", "1220.00", "0.00"},
        {"1111", 0, "1000.00", "0.00", "270.00", "50.00", "1220.00", "0.00"},
        {"111101", 1, "700.00", "0.00", "200.00", "0.00", "900.00", "0.00"},
        {"111101", 2, "0.00", "0.00", "70.00", "0.00", "70.00", "0.00"},
        {"111102", 1, "300.00", "0.00", "0.00", "50.00", "250.00", "0.00"},
        {"21", 0, "0.00", "1000.00", "50.00", "270.00", "0.00", "1220.00"},
        {"211101", 1, "0.00", "1000.00", "50.00", "200.00", "0.00", "1150.00"},
        {"211101", 2, "0.00", "0.00", "0.00", "70.00", "0.00", "70.00"},
    };
    for (const Line &l : lines) {
        const int row = find(data, l.code, l.entity);
        ASSERT_GE(row, 0) << l.code << "/" << l.entity;
        EXPECT_EQ(money(data, row, "DEVANT"), l.devant) << l.code << "/" << l.entity;
        EXPECT_EQ(money(data, row, "CREANT"), l.creant) << l.code << "/" << l.entity;
        EXPECT_EQ(money(data, row, "DEVMOV"), l.devmov) << l.code << "/" << l.entity;
        EXPECT_EQ(money(data, row, "CREMOV"), l.cremov) << l.code << "/" << l.entity;
        EXPECT_EQ(money(data, row, "DEVSAL"), l.devsal) << l.code << "/" << l.entity;
        EXPECT_EQ(money(data, row, "CRESAL"), l.cresal) << l.code << "/" << l.entity;
    }
    // Class 2's own account has nothing and still prints; the general rows of each system
    // come first, then the accounts, grouped by the code's first character.
    EXPECT_GE(find(data, "2", 0), 0);
    for (int row = 1; row < data.rowCount(); ++row)
        EXPECT_LE(data.value(row - 1, "ORDEM").toString(), data.value(row, "ORDEM").toString());
    expectBalanceIdentity(data, "march");
}

TEST_F(AnnexIIITest, SystemTotalAddsEveryAmountOnce)
{
    const ReportData data = make(request(3)).data;
    // Synthetic levels 3 to 5 and the accounts are already in the level-2 rows above them:
    // only those (and the class account) add into the total.
    EXPECT_EQ(systemTotal(data, "1"),
              (std::vector<std::string>{"1000.00", "0.00", "270.00", "50.00", "1220.00", "0.00"}));
    EXPECT_EQ(systemTotal(data, "2"),
              (std::vector<std::string>{"0.00", "1000.00", "50.00", "270.00", "0.00", "1220.00"}));
    // Debits equal credits over the whole balance, and the balances match.
    const auto all = [&](int i) {
        return Decimal::fromString(QString::fromStdString(systemTotal(data, "1")[i])) +
               Decimal::fromString(QString::fromStdString(systemTotal(data, "2")[i]));
    };
    EXPECT_EQ(all(2), all(3));
    EXPECT_EQ(all(0), all(1));
    EXPECT_EQ(all(4), all(5));
}

TEST_F(AnnexIIITest, SystemTotalsCountTheClosingRowsOnce)
{
    // The budget accounts, offset at the start of the year, and an economic result closed
    // into classes 3 and 4: the closing rows count in the synthetic rows without an entity
    // (1121, 1221, 36, 39, 46, 49), and the totals must hold them.
    general({{"112100", "RECEITA PREVISTA", "D"},
             {"122100", "DESPESA FIXADA", "C"},
             {"300000", "SISTEMA FINANCEIRO", "C"},
             {"360000", "PASSIVO FINANCEIRO", "C"},
             {"390000", "RESULTADO PATRIMONIAL", "C"},
             {"400000", "RESULTADO", "C"},
             {"460000", "RESULTADO ACUMULADO", "C"},
             {"490000", "APURACAO", "C"}});
    const QString chart = "INSERT INTO CONPLA_KEBA (EMPRESA, BALCO, TITCO, D_C) VALUES (?, ?, ?, ?)";
    for (int entity : {1, 2}) {
        db.exec(chart, {entity, "112101", "PREVISAO INICIAL", "D"});
        db.exec(chart, {entity, "122101", "DOTACAO INICIAL", "C"});
    }
    post(1, 1, 1, "112101", "1000", "0", 3);
    post(1, 1, 1, "122101", "0", "1000", 3);
    post(3, 10, 2, "112101", "500", "0");
    post(3, 10, 2, "122101", "0", "500");
    post(3, 7, 1, "491101", "0", "80");
    post(3, 7, 1, "111101", "80", "0");
    const ReportData data = make(request(3)).data;

    // The offset of 112101 and 122101 by 1.500,00 on 1 January is in 1121 and 1221 only.
    const int offset = find(data, "1221", 0);
    ASSERT_GE(offset, 0);
    EXPECT_EQ(money(data, offset, "CREANT"), "-500.00");
    EXPECT_EQ(money(data, offset, "CREMOV"), "500.00");
    // Class 1 adds 11 (which holds 111, 1111 and 1121 with their accounts) and 1221.
    EXPECT_EQ(systemTotal(data, "1"),
              (std::vector<std::string>{"500.00", "-500.00", "850.00", "550.00", "1300.00", "0.00"}));
    EXPECT_EQ(systemTotal(data, "2"),
              (std::vector<std::string>{"0.00", "1000.00", "50.00", "270.00", "0.00", "1220.00"}));
    EXPECT_EQ(systemTotal(data, "3"),
              (std::vector<std::string>{"0.00", "0.00", "80.00", "80.00", "0.00", "0.00"}));
    EXPECT_EQ(systemTotal(data, "4"),
              (std::vector<std::string>{"0.00", "0.00", "80.00", "160.00", "0.00", "80.00"}));
    // Every amount once: over all systems the debits equal the credits and the balances match.
    const auto all = [&](int i) {
        Decimal sum(0, 2);
        for (const char *ordem : {"1", "2", "3", "4"})
            sum += Decimal::fromString(QString::fromStdString(systemTotal(data, ordem)[i]));
        return sum;
    };
    EXPECT_EQ(all(0), all(1));
    EXPECT_EQ(all(2), all(3));
    EXPECT_EQ(all(4), all(5));
}

TEST_F(AnnexIIITest, NegativeBalancesShownOrInverted)
{
    post(3, 25, 1, "111102", "0", "350");
    post(3, 25, 1, "211101", "350", "0");
    post(3, 26, 1, "111101", "-10", "0");
    post(3, 26, 1, "211101", "0", "-10");
    const ReportData shown = make(request(3), AnnexIII::Negatives::Show).data;
    int row = find(shown, "111102", 1);
    ASSERT_GE(row, 0);
    EXPECT_EQ(money(shown, row, "DEVSAL"), "-100.00");
    EXPECT_EQ(money(shown, row, "CRESAL"), "0.00");
    row = find(shown, "111101", 1);
    EXPECT_EQ(money(shown, row, "DEVMOV"), "190.00");
    EXPECT_EQ(money(shown, row, "CREMOV"), "0.00");
    expectBalanceIdentity(shown, "shown");

    const ReportData inverted = make(request(3), AnnexIII::Negatives::Invert).data;
    row = find(inverted, "111102", 1);
    EXPECT_EQ(money(inverted, row, "DEVSAL"), "0.00");
    EXPECT_EQ(money(inverted, row, "CRESAL"), "100.00");
    // The negative debit moved into the credit column, row by row.
    row = find(inverted, "111101", 1);
    EXPECT_EQ(money(inverted, row, "DEVMOV"), "200.00");
    EXPECT_EQ(money(inverted, row, "CREMOV"), "10.00");
    for (const char *field : {"DEVANT", "CREANT", "DEVMOV", "CREMOV", "DEVSAL", "CRESAL"})
        for (int r = 0; r < inverted.rowCount(); ++r)
            EXPECT_FALSE(report_decimal::fromVariant(inverted.value(r, field)).isNegative()) << field << r;
    expectBalanceIdentity(inverted, "inverted");
}

// A posting whose unused side is NULL instead of zero moves its negative amount into the
// other column just the same.
TEST_F(AnnexIIITest, ANullUnusedSideInvertsAsAZeroDoes)
{
    post(3, 25, 1, "111102", "0", "-350");
    post(3, 26, 1, "111101", "-10", "0");
    const ReportData zeros = make(request(3), AnnexIII::Negatives::Invert).data;
    db.exec("UPDATE CONDIA SET DEBIT = NULL WHERE DEBIT = 0");
    db.exec("UPDATE CONDIA SET CREDI = NULL WHERE CREDI = 0");
    const ReportData nulls = make(request(3), AnnexIII::Negatives::Invert).data;
    ASSERT_EQ(nulls.rowCount(), zeros.rowCount());
    for (const char *field : {"DEVANT", "CREANT", "DEVMOV", "CREMOV", "DEVSAL", "CRESAL"})
        for (int r = 0; r < zeros.rowCount(); ++r)
            EXPECT_EQ(money(nulls, r, field), money(zeros, r, field)) << field << r;
}

TEST_F(AnnexIIITest, JanuaryEntityAndLink)
{
    // January starts on the 2nd: the opening entries of the 1st are previous balance.
    const ReportData january = make(request(1)).data;
    int row = find(january, "111101", 1);
    ASSERT_GE(row, 0);
    EXPECT_EQ(money(january, row, "DEVANT"), "1000.00");
    EXPECT_EQ(money(january, row, "DEVMOV"), "0.00");

    const ReportData entity2 = make(request(3, "02")).data;
    EXPECT_LT(find(entity2, "111101", 1), 0);
    row = find(entity2, "11", 0);
    ASSERT_GE(row, 0);
    EXPECT_EQ(money(entity2, row, "DEVSAL"), "70.00");

    // A link chosen keeps the ledger rows of that link only.
    post(3, 6, 1, "111102", "33", "0", 10, "07");
    const ReportData linked = make(request(3, "00", "07")).data;
    row = find(linked, "111102", 1);
    ASSERT_GE(row, 0);
    EXPECT_EQ(money(linked, row, "DEVMOV"), "33.00");
    EXPECT_EQ(money(linked, row, "DEVANT"), "0.00");
}

TEST(AnnexIIIClosing, RowsOfTheSimulatedClosing)
{
    const QDate march(2012, 3, 31);
    const auto d = [](const char *text) { return Decimal::fromString(text); };
    // Creditor result smaller than the opening of 351101, after the year-start offset.
    const QVector<AnnexIII::ClosingRow> rows =
        AnnexIII::closing({d("1000.00"), d("300.00"), d("-200.00"), d("0"), d("0")}, march, 2012, 0);
    struct Expected {
        const char *balco;
        int histo;
        bool debit;
        const char *value;
        int ie, imp;
    };
    const Expected expected[] = {
        {"351101", 466, false, "300.00", 1, 0}, {"391101", 466, true, "300.00", 1, 0},
        {"361101", 466, true, "300.00", 1, 0},  {"391101", 466, false, "300.00", 1, 0},
        {"", 0, true, "", 35, 700},             {"391101", 496, true, "200.00", 35, 700},
        {"351101", 467, false, "200.00", 35, 700}, {"", 0, true, "", 35, 701},
        {"491101", 469, true, "200.00", 35, 701}, {"461101", 470, false, "200.00", 35, 701},
    };
    ASSERT_EQ(rows.size(), 10);
    for (int i = 0; i < 10; ++i) {
        const Expected &e = expected[i];
        EXPECT_EQ(rows[i].seq, i + 1);
        EXPECT_EQ(rows[i].balco, QString(e.balco)) << i;
        EXPECT_EQ(rows[i].ie, e.ie) << i;
        EXPECT_EQ(rows[i].imp, e.imp) << i;
        if (!rows[i].balco.isEmpty()) {
            EXPECT_EQ(rows[i].histo, e.histo) << i;
            EXPECT_EQ(rows[i].isDebit, e.debit) << i;
            EXPECT_EQ((e.debit ? rows[i].debit : rows[i].credi).rescaled(2).toString().toStdString(), e.value) << i;
            EXPECT_EQ(rows[i].datae, e.ie == 1 ? QDate(2012, 1, 1) : march) << i;
        }
    }
    EXPECT_EQ(rows[4].titco, QString("SISTEMA PATRIMONIAL"));
    EXPECT_EQ(rows[7].titco, QString("SISTEMA ECONOMICO"));

    // X equal to A writes neither P2 step; a zero result closes 491101 into 451101 with
    // zeros; the offset of 112101 and 122101 takes the smaller amount on 1 January.
    const QVector<AnnexIII::ClosingRow> equal =
        AnnexIII::closing({d("200.00"), d("0"), d("-200.00"), d("0"), d("0")}, march, 2012, 701);
    ASSERT_EQ(equal.size(), 4);
    const QVector<AnnexIII::ClosingRow> zero =
        AnnexIII::closing({d("0"), d("0"), d("0"), d("200.00"), d("500.00")}, march, 2012, 701);
    ASSERT_EQ(zero.size(), 6);
    EXPECT_EQ(zero[2].balco, QString("491101"));
    EXPECT_FALSE(zero[2].isDebit);
    EXPECT_TRUE(zero[2].credi.isZero());
    EXPECT_EQ(zero[3].balco, QString("451101"));
    EXPECT_EQ(zero[4].balco, QString("112101"));
    EXPECT_FALSE(zero[4].isDebit);
    EXPECT_EQ(zero[4].credi.rescaled(2).toString(), QString("200.00"));
    EXPECT_EQ(zero[5].balco, QString("122101"));
    EXPECT_EQ(zero[5].ie, 36);
    EXPECT_EQ(zero[5].datae, QDate(2012, 1, 1));
}

TEST_F(AnnexIIITest, ClosingCountsInTheRowsWithoutEntity)
{
    // An economic result: the closing moves it from 491101 to 461101; both accounts sit
    // under the general chart's synthetic rows, which carry no entity.
    db.exec("INSERT INTO CONPLA (BALCO, TITCO, D_C) VALUES ('400000', 'RESULTADO', 'C')");
    db.exec("INSERT INTO CONPLA (BALCO, TITCO, D_C) VALUES ('490000', 'APURACAO', 'C')");
    db.exec("INSERT INTO CONPLA (BALCO, TITCO, D_C) VALUES ('460000', 'RESULTADO ACUMULADO', 'C')");
    post(3, 7, 1, "491101", "0", "80");
    const ReportData data = make(request(3)).data;
    int row = find(data, "49", 0);
    ASSERT_GE(row, 0);
    EXPECT_EQ(money(data, row, "CREMOV"), "80.00");
    EXPECT_EQ(money(data, row, "DEVMOV"), "80.00");
    EXPECT_EQ(money(data, row, "CRESAL"), "0.00");
    row = find(data, "46", 0);
    ASSERT_GE(row, 0);
    EXPECT_EQ(money(data, row, "CRESAL"), "80.00");
}

TEST_F(AnnexIIITest, WorkingCopyOnlyDuringThePrintAndAFailureStopsIt)
{
    const QString path = AnnexIII::workingFilePath();
    EXPECT_EQ(path, folder.path() + "/tcepi_anx3n.xml");
    {
        QFile stale(path);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("left by a failed print");
    }
    make(request(3));
    EXPECT_FALSE(QFile::exists(path));

    // A working copy that cannot be written: an error, and no report data.
    setExecutableFolder(folder.path() + "/missing/");
    EXPECT_THROW(make(request(3)), AnnexError);
    setExecutableFolder(folder.path() + "/");
}

TEST_F(AnnexIIITest, WorkingCopyHoldsTheLedgerRowsThenTheClosingRows)
{
    // An opening of 351101 and a creditor result: a patrimonial and an economic closing.
    post(1, 1, 1, "351101", "400", "0", 1);
    post(3, 7, 1, "491101", "0", "80");
    const AnnexIII annex;
    const AnnexRequest r = request(3);
    // The copy is whole once the rows are fetched, and goes when the data is built.
    QVector<ReportData> results = annex.fetch(db.connection(), r);
    const QString path = AnnexIII::workingFilePath();
    const XmlPacket copy = ClientDatasetXml::readFile(path);
    ASSERT_EQ(copy.fields.size(), 18);
    EXPECT_EQ(copy.fields.at(1).name, QString("BALCO"));
    EXPECT_EQ(copy.fields.at(16).name, QString("EMPRESA"));

    // The ledger up to the month's end (the April row and the closing entry of kind 35 left
    // out), by account, each row as the ledger holds it; then the closing rows.
    const int ledger = 12;
    EXPECT_EQ(annex.rowsStreamed(), ledger);
    ASSERT_EQ(copy.rows.size(), ledger + 6);
    for (int row = 1; row < ledger; ++row)
        EXPECT_LE(copy.rows[row - 1][1].toString(), copy.rows[row][1].toString()) << row;
    int result = -1;
    for (int row = 0; row < ledger; ++row)
        if (copy.rows[row][1].toString() == QLatin1String("491101"))
            result = row;
    ASSERT_GE(result, 0);
    EXPECT_EQ(copy.rows[result][3].toDate(), QDate(2012, 3, 7));
    EXPECT_EQ(copy.rows[result][6].value<Decimal>().rescaled(2).toString(), QString("80.00"));
    EXPECT_EQ(copy.rows[result][8].toInt(), 10);
    EXPECT_EQ(copy.rows[result][16].toInt(), 1);

    // Heading, 391101 and 351101 in batch 700; heading, 491101 and 461101 in batch 701.
    const char *accounts[] = {"", "391101", "351101", "", "491101", "461101"};
    for (int i = 0; i < 6; ++i) {
        const QVariantList &c = copy.rows[ledger + i];
        EXPECT_EQ(c[1].toString(), QString(accounts[i])) << i;
        EXPECT_EQ(c[0].toInt(), 0) << i;
        EXPECT_EQ(c[11].toInt(), i + 1) << i;
        EXPECT_EQ(c[10].toString(), i < 3 ? QString("700") : QString("701")) << i;
        EXPECT_EQ(c[8].toInt(), 35) << i;
        EXPECT_FALSE(c[16].isValid()) << i; // no entity
    }
    EXPECT_EQ(copy.rows[ledger][2].toString(), QString("SISTEMA PATRIMONIAL"));
    EXPECT_EQ(copy.rows[ledger + 4][5].value<Decimal>().rescaled(2).toString(), QString("80.00"));

    annex.build(std::move(results), r);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(AnnexIIITest, PdfHasHeaderSystemTotalsAndSignatures)
{
    const AnnexIII annex;
    const AnnexRequest r = request(3);
    ReportDocument doc = annex.document(annex.make(db.connection(), r), r, client());
    QTemporaryDir dir;
    const QString text = pdfText(doc, dir.filePath("anexo3.pdf"));
    for (const char *expected :
         {"PREFEITURA MUNICIPAL DE TESTE", "ANEXO III", "DEMONSTRATIVO ANALÍTICO",
          "Referência : MARÇO DE 2012", "Entidade: Consolidado", "Saldos Anteriores", "Movimento",
          "Saldos Atuais", "CAIXA E BANCOS", "TOTAL DO SISTEMA", "1.220,00", "JOSÉ PREFEITO",
          "PREFEITO MUNICIPAL", "MARIA CONTADORA", "CRC-PI 1234"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

// With a link chosen, the link line has the header's whole width and prints whole; the page
// number stands at the right of the title's line, off the link line's room.
TEST_F(AnnexIIITest, TheLinkLinePrintsWholeAcrossTheHeader)
{
    db.exec("INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('02', ?)",
            {QString("TRANSFERÊNCIAS CONSTITUCIONAIS E LEGAIS")});
    db.exec("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('02', '001', ?)",
            {QString("FUNDEB - 60% MAGISTÉRIO")});
    db.exec("UPDATE CONDIA SET VINGRUPO = '02', VINCODIGO = '001'");
    const AnnexIII annex;
    const AnnexRequest r = request(3, "00", "02", "001");
    const ReportDocument doc = annex.document(annex.make(db.connection(), r), r, client());
    const QString line = "02-TRANSFERÊNCIAS CONSTITUCIONAIS E LEGAIS/ 001-FUNDEB - 60% MAGISTÉRIO";
    const ReportDrawItem *link = nullptr;
    const ReportDrawItem *title = nullptr;
    const ReportDrawItem *pageNumber = nullptr;
    for (const ReportDrawItem &item : doc.layout().pages().at(0).items) {
        if (item.text == line)
            link = &item;
        if (item.text == "DEMONSTRATIVO ANALÍTICO")
            title = &item;
        if (item.text == "Página 1 de 1")
            pageNumber = &item;
    }
    ASSERT_TRUE(link && title && pageNumber);
    EXPECT_TRUE(link->lines.isEmpty()); // not cut
    EXPECT_FALSE(link->shrunk);
    EXPECT_NEAR(link->rectMm.width(), doc.layout().pageSetup().bodyMm().width(), 0.01);
    EXPECT_FALSE(pageNumber->rectMm.intersects(link->rectMm));
    EXPECT_FALSE(pageNumber->rectMm.intersects(title->rectMm));
    EXPECT_GE(pageNumber->rectMm.top(), title->rectMm.top());
    EXPECT_LE(pageNumber->rectMm.bottom(), title->rectMm.bottom());
    QTemporaryDir dir;
    EXPECT_TRUE(pdfText(doc, dir.filePath("anexo3.pdf")).contains(line));
}
