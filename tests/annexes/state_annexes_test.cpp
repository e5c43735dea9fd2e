/*
 * Checks the state annex layer from table to file: the fixed list of fifteen layouts, the month
 * period, the queries behind the bank-statement and commitments layouts, the header read from the
 * client and logo tables, and the spreadsheet and PDF built from a layout. The fixture loads six
 * commitments whose dates, signs and suppliers each exercise one inclusion rule, plus cash entries
 * tied through one payment order to two commitments. File checks read the xlsx back, list its zip
 * entries with unzip, or extract PDF text with pdftotext, so those tools must be on the path.
 */
#include "annexes/state_annexes.h"
#include "report/report_export.h"
#include "support/test_database.h"
#include "support/xlsx_reader.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

using namespace state_annexes;

// Finds a layout by name in layouts(); an unknown name yields a reference to a function-local
// default Layout, which lives for the whole run, so the caller never gets a dangling reference.
const Layout &layoutNamed(const QString &name)
{
    for (const Layout &l : layouts())
        if (l.name == name)
            return l;
    static const Layout none;
    return none;
}

TEST(StateAnnexes, FifteenRowsInOrderWithTheirFilesAndPages)
{
    const QList<Layout> &rows = layouts();
    ASSERT_EQ(rows.size(), 15);
    EXPECT_EQ(rows[0].anexo, "ANEXO I");
    EXPECT_EQ(rows[0].fileName, "AnexoI.xlsx");
    EXPECT_EQ(rows[2].filling, Filling::BankStatement);
    EXPECT_EQ(rows[14].filling, Filling::Commitments);
    EXPECT_EQ(rows[14].fileName, "Estadual.xlsx");
    // "ANEXO VII" is a text layout the court publishes: nothing to export.
    EXPECT_EQ(rows[10].anexo, "ANEXO VII");
    EXPECT_TRUE(rows[10].name.isEmpty());
    EXPECT_TRUE(rows[10].fileName.isEmpty());
    // Only RepAnexoIIIA and RepEmpenhos are portrait, and only RepEmpenhos lacks the resolution
    // line; an empty-named row such as row 10 is expected landscape with the resolution line.
    for (int i = 0; i < rows.size(); ++i) {
        const bool portrait = rows[i].name == "RepAnexoIIIA" || rows[i].name == "RepEmpenhos";
        EXPECT_EQ(rows[i].landscape, !portrait) << i;
        EXPECT_EQ(rows[i].resolutionLine, rows[i].name != "RepEmpenhos") << i;
    }
}

TEST(StateAnnexes, PeriodStartsOnTheSecondInJanuary)
{
    // January begins on the 2nd, the other months on the 1st; 2012 is a leap year, so February
    // ending on the 29th shows the end date follows the real month length.
    const struct { int month; QDate ini, fim; } cases[] = {
        {1, QDate(2012, 1, 2), QDate(2012, 1, 31)},
        {2, QDate(2012, 2, 1), QDate(2012, 2, 29)},
        {3, QDate(2012, 3, 1), QDate(2012, 3, 31)},
        {12, QDate(2012, 12, 1), QDate(2012, 12, 31)},
    };
    for (const auto &c : cases) {
        const Period p = Period::forMonth(2012, c.month);
        EXPECT_EQ(p.dtIni, c.ini) << c.month;
        EXPECT_EQ(p.dtFim, c.fim) << c.month;
    }
}

class StateAnnexData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db.exec("INSERT INTO CADCLI (CGC, MEXER, CLNT1) VALUES ('1', '2012', 'PREFEITURA DE "
                "VÁRZEA')");
        db.exec("INSERT INTO DESFOR (CODIF, NOME) VALUES (7, 'JOSÉ DAS NEVES')");
        db.exec("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, FONGRUPO, FONCODIGO) VALUES "
                "('001', '002', '1', '00')");
        db.exec("INSERT INTO DESDIS (FICHA, PROJATIV, EMPRESA) VALUES (10, '2139', 1)");
        // A zero pkempa is written as NULL for an original commitment, and a non-zero one points
        // the row at the commitment it annuls; the supplier code is spliced unquoted, the date
        // quoted.
        const auto commitment = [&](int pkemp, int pkempa, int nempg, const char *date,
                                    const char *vadem, const char *codif) {
            db.exec(QString("INSERT INTO DESPES (PKEMP, PKEMPA, NEMPG, FICHA, CODIF, DATAE, "
                            "VADEM, VINGRUPO, VINCODIGO) VALUES (%1, %2, %3, 10, %4, '%5', %6, "
                            "'001', '002')")
                        .arg(pkemp)
                        .arg(pkempa ? QString::number(pkempa) : "NULL")
                        .arg(nempg)
                        .arg(codif)
                        .arg(date)
                        .arg(vadem));
        };
        commitment(1, 0, 101, "2012-03-05", "1000.00", "7");
        commitment(2, 1, 101, "2012-03-20", "-150.50", "7");  // annulled in March
        commitment(3, 1, 101, "2012-04-02", "-100.00", "7");  // annulled in April: not counted
        commitment(4, 0, 102, "2011-03-15", "250.00", "7");   // March of another year
        commitment(5, 0, 103, "2012-03-09", "80.00", "999");  // supplier row missing
        commitment(6, 0, 104, "2012-02-28", "60.00", "7");    // February
        // Two commitments paid by one payment order.
        db.exec("INSERT INTO EMPORD (ORDPG, PKEMP) VALUES (500, 5)");
        db.exec("INSERT INTO EMPORD (ORDPG, PKEMP) VALUES (500, 1)");
        db.exec("INSERT INTO CHEQORD (CHEQORD, ORDPG) VALUES (900, 500)");
        db.exec("INSERT INTO DESCON (CONTA, BANCO, EMPRESA) VALUES ('12345', '001', 1)");
        db.exec("INSERT INTO ORDCAI (DTLAN, CONTA, NOME, CREDI, DEBIT) VALUES "
                "('2012-02-10', '12345', 'SALDO ANTERIOR', 5000.00, 0)");
        db.exec("INSERT INTO ORDCAI (DTLAN, ORDCRE, CONTA, NOME, CREDI, DEBIT) VALUES "
                "('2012-03-02', 1, '12345', 'FPM', 1000.25, 0)");
        db.exec("INSERT INTO ORDCAI (DTLAN, ORDCRE, CHEQN, CONTA, NOME, CREDI, DEBIT, CHEQORD) "
                "VALUES ('2012-03-10', 2, '850001', '12345', 'PAGAMENTO', 0, 1080.00, 900)");
    }

    TestDatabase db;
};

TEST_F(StateAnnexData, BankStatementHasOneLinePerMovementWithTheCommitmentOfItsOrder)
{
    // Only the two March entries come back, and the running balance starts from the February
    // entry: 5000.00 + 1000.25 = 6000.25 after the FPM credit, then 6000.25 − 1080.00 = 4920.25
    // after the payment.
    const ReportData data = bankStatement(db.connection(), Period::forMonth(2012, 3));
    ASSERT_EQ(data.rowCount(), 2);
    EXPECT_EQ(data.value(0, "HISTO").toString(), "FPM");
    EXPECT_EQ(data.value(0, "SALDO").value<Decimal>(), Decimal::fromString("6000.25"));
    EXPECT_FALSE(data.value(0, "NEMPG").isValid());
    EXPECT_EQ(data.value(1, "CHEQN").toString(), "850001");
    // The payment reaches commitments through cheque 900, order 500 and EMPORD; order 500 holds
    // PKEMP 5 then 1 in insertion order, yet NEMPG 101 (PKEMP 1) is expected, so the pick does not
    // follow insertion order.
    EXPECT_EQ(data.value(1, "NEMPG").toInt(), 101); // the order's first commitment
    EXPECT_EQ(data.value(1, "FONTEREC").toString(), "100");
    EXPECT_EQ(data.value(1, "PROJATIV").toString(), "2139");
    EXPECT_EQ(data.value(1, "DEBIT").value<Decimal>(), Decimal::fromString("1080.00"));
    EXPECT_EQ(data.value(1, "SALDO").value<Decimal>(), Decimal::fromString("4920.25"));
}

TEST_F(StateAnnexData, CommitmentsOfTheMonthWithTheirAnnulmentsOfTheSameMonth)
{
    // Selection is by month alone: the originals dated in March of any year are 101, 102 (2011)
    // and 103, while 104 in February is left out; only same-month annulments count, so 101 shows
    // −150.50 and not the April −100.00.
    const ReportData data = commitments(db.connection(), 3);
    ASSERT_EQ(data.rowCount(), 3);
    EXPECT_EQ(data.value(0, "NEMPG").toInt(), 101);
    EXPECT_EQ(data.value(0, "NOME").toString(), "JOSÉ DAS NEVES");
    EXPECT_EQ(data.value(0, "DATAE").toDate(), QDate(2012, 3, 5));
    EXPECT_EQ(data.value(0, "EMPENHADO").value<Decimal>(), Decimal::fromString("1000.00"));
    EXPECT_EQ(data.value(0, "ANULADOS").value<Decimal>(), Decimal::fromString("-150.50"));
    EXPECT_EQ(data.value(1, "NEMPG").toInt(), 102); // March of 2011 too: the month alone
    EXPECT_EQ(data.value(2, "NEMPG").toInt(), 103);
    EXPECT_TRUE(data.value(2, "NOME").toString().isEmpty()); // kept without its supplier
    EXPECT_EQ(data.value(2, "ANULADOS").value<Decimal>(), Decimal::fromString("0"));
}

TEST_F(StateAnnexData, HeaderTakesTheClientNameAndTheLogo)
{
    // A 40×20 PNG is built in memory and stored as the LOGO blob, so readHeader must decode it to
    // report that size.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    db.exec("INSERT INTO LOGO (LOGO) VALUES (?)", {png});
    const Header header = readHeader(db.connection());
    EXPECT_EQ(header.clientName, "PREFEITURA DE VÁRZEA");
    EXPECT_EQ(header.logo.size(), QSize(40, 20));

    // The logo travels into the spreadsheet as a picture.
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(writeSpreadsheet(document(layoutNamed("RepAnexoI"), header),
                                 dir.filePath("AnexoI.xlsx"), &error))
        << error.toStdString();
    QProcess list;
    list.start("unzip", {"-l", dir.filePath("AnexoI.xlsx")});
    ASSERT_TRUE(list.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(list.readAllStandardOutput()).contains("xl/media/image1.png"));

    // A database with no client or logo rows gives an empty name and a null image rather than a
    // failure.
    TestDatabase empty;
    const Header none = readHeader(empty.connection());
    EXPECT_TRUE(none.clientName.isEmpty());
    EXPECT_TRUE(none.logo.isNull());
}

TEST_F(StateAnnexData, CommitmentsSpreadsheetAndPdfHoldTheHeaderHeadingsAndAmounts)
{
    const Layout &layout = layoutNamed("RepEmpenhos");
    // The XLS subfolder does not exist in the temporary folder, so this write also checks that the
    // export creates it.
    const ReportDocument doc = document(db.connection(), layout, Period::forMonth(2012, 3), 3);
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(writeSpreadsheet(doc, dir.filePath("XLS/Estadual.xlsx"), &error))
        << error.toStdString();
    const XlsxSheet sheet = XlsxSheet::read(dir.filePath("XLS/Estadual.xlsx"));
    const QStringList texts = sheet.texts();
    for (const char *text : {"PREFEITURA DE VÁRZEA", "REGISTRO DA MOVIMENTAÇÃO BANCÁRIA",
                             "Especificação Programática e Econômica : 0206203 2.139 3390.30",
                             "CREDOR", "EMPENHO", "VALORES EMITIDOS (R$)", "ANULADOS",
                             "JOSÉ DAS NEVES"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(texts.contains(kResolution));
    EXPECT_TRUE(sheet.numbers().contains(1000.0));
    EXPECT_TRUE(sheet.numbers().contains(-150.5));

    // The PDF shows amounts and dates in Brazilian form: 1000.00 as 1.000,00 and 2012-03-05 as
    // 05/03/2012.
    ASSERT_TRUE(ReportExport::write(doc, ReportExport::Device::Pdf, dir.filePath("e.pdf"), &error));
    QProcess p;
    p.start("pdftotext", {"-layout", dir.filePath("e.pdf"), "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains("PREFEITURA DE VÁRZEA"));
    EXPECT_TRUE(text.contains("1.000,00"));
    EXPECT_TRUE(text.contains("-150,50"));
    EXPECT_TRUE(text.contains("05/03/2012"));
}

} // namespace
