/*
 * Exercises the Annex IV financial statement against a small 2012 fixture: revenue on the R_ side,
 * expenditure on the D_ side, each row with a month and a year-to-date column. SetUp seeds revenue
 * lines and receipts, cash and bank accounts with their movements, and budget lines with
 * commitments. Each test builds the annex through make, on a commitments basis or, with paid set,
 * on a payments basis. The row helper reads one titled row as "month / year", and expectTotals
 * checks the four total labels against the sums of the title rows. Tests that add rows insert them
 * before calling make.
 */
#include "support/annex_fixture.h"

#include "annexes/annex_iv.h"

namespace
{

class AnnexIVTest : public AnnexFixture
{
protected:
    void SetUp() override
    {
        AnnexFixture::SetUp();
        // EXTRA "N" marks budget revenue classified by CODRE, and "S" marks extra-budgetary
        // revenue classified by BALCO. EMPRESA is the entity and VINGRUPO/VINCODIGO the link.
        // Ficha 2 has no link and ficha 6 belongs to entity 2.
        const QString line = "INSERT INTO RECDIS (FICHA, CODRE, BALCO, EMPRESA, EXTRA, VINGRUPO, VINCODIGO) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?)";
        db.exec(line, {1, "1112.02.00", QVariant(), 1, "N", "01", "001"});
        db.exec(line, {2, "1721.01.02", QVariant(), 1, "N", QVariant(), QVariant()}); // no link
        db.exec(line, {3, "9721.01.00", QVariant(), 1, "N", "01", "001"});
        // Extra-budgetary fichas 4 and 5 give the R_ rows Depósitos (30.00) and Transferencias
        // Financeiras (15.00).
        db.exec(line, {4, "0001.01", "323101", 1, "S", "01", "001"});
        db.exec(line, {5, "0001.03", "323701", 1, "S", "01", "001"});
        // Intra-budgetary revenue in two level-2 groups.
        db.exec(line, {6, "7210.29.00", QVariant(), 2, "N", "01", "001"});
        db.exec(line, {7, "7710.10.00", QVariant(), 1, "N", "01", "001"});
        const QString receipt = "INSERT INTO RECEIT (FICHA, DTLAN, VAREC) VALUES (?, ?, ?)";
        // Ficha 1 also has a February receipt, so its March column is 50.00 while its year column
        // is 150.00.
        db.exec(receipt, {1, QDate(2012, 2, 10), "100.00"});
        db.exec(receipt, {1, QDate(2012, 3, 10), "50.00"});
        db.exec(receipt, {2, QDate(2012, 3, 11), "200.00"});
        db.exec(receipt, {3, QDate(2012, 3, 12), "-20.00"});
        db.exec(receipt, {4, QDate(2012, 3, 13), "30.00"});
        db.exec(receipt, {5, QDate(2012, 3, 14), "15.00"});
        db.exec(receipt, {6, QDate(2012, 3, 15), "40.00"});
        db.exec(receipt, {7, QDate(2012, 3, 16), "60.00"});

        // Two accounts of entity 1 with opening balances. The third row repeats number 1234-5 for
        // entity 2 with a zero balance, so a join on CONTA alone meets that account's movements
        // twice.
        const QString account = "INSERT INTO DESCON (EMPRESA, CONTA, BANCO, BALCO, SALDOINICIAL, VINGRUPO, "
                                "VINCODIGO) VALUES (?, ?, ?, ?, ?, '01', '001')";
        db.exec(account, {1, "0001", "000", "31110000", "500.00"});
        db.exec(account, {1, "1234-5", "001", "31120000", "1000.00"});
        // The same number kept by a second entity.
        db.exec(account, {2, "1234-5", "001", "31120000", "0"});
        // Cash movements carry no entity and are tied to accounts only through CONTA.
        const QString move = "INSERT INTO ORDCAI (DTLAN, CONTA, CREDI, DEBIT) VALUES (?, ?, ?, ?)";
        db.exec(move, {QDateTime(QDate(2012, 2, 1), QTime(0, 0)), "0001", "100.00", "0"});
        db.exec(move, {QDateTime(QDate(2012, 2, 15), QTime(0, 0)), "1234-5", "300.00", "0"});
        db.exec(move, {QDateTime(QDate(2012, 3, 10), QTime(0, 0)), "1234-5", "0", "50.00"});

        // Fichas 10 and 11 are budget lines whose CFPRO open with 04 and 12, which the expected
        // rows show as Administração and Educação. Fichas 20 and 21 are extra-budgetary,
        // classified by BALCO, and feed Restos a Pagar and Depósitos.
        const QString budget = "INSERT INTO DESDIS (FICHA, CFPRO, EXTRA, BALCO, EMPRESA) VALUES (?, ?, ?, ?, ?)";
        db.exec(budget, {10, "04122000120010000", "N", QVariant(), 1});
        db.exec(budget, {11, "12361000220020000", "N", QVariant(), 2});
        db.exec(budget, {20, QVariant(), "S", "32110000", 1});
        db.exec(budget, {21, QVariant(), "S", "32310100", 1});
        // Commitment 3 points at commitment 1 through PKEMPA and carries -100, which appears as an
        // annulment row. DTPAG/VAPAG hold the payment date and amount.
        const QString commitment = "INSERT INTO DESPES (PKEMP, PKEMPA, FICHA, DATAE, VADEM, SUBEM, DTPAG, VAPAG, "
                                   "VINGRUPO, VINCODIGO) VALUES (?, ?, ?, ?, ?, 0, ?, ?, '01', '001')";
        // Builds a timestamp so that DATAE can carry an hour, as commitment 2 does.
        const auto at = [](int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0)); };
        db.exec(commitment, {1, QVariant(), 10, at(2012, 2, 10), "1000.00", QDate(2012, 3, 5), "1000.00"});
        // Issued on the month's last afternoon.
        db.exec(commitment, {2, QVariant(), 11, at(2012, 3, 31, 15), "500.00", QDate(2012, 3, 31), "200.00"});
        db.exec(commitment, {3, 1, 10, at(2012, 3, 15), "-100.00", QVariant(), "0"});
        // Commitment 4 is from December 2011 and is paid in March, which makes it the 300.00 of
        // the D_ Restos a Pagar row.
        db.exec(commitment, {4, QVariant(), 20, at(2011, 12, 1), "300.00", QDate(2012, 3, 20), "300.00"});
        db.exec(commitment, {5, QVariant(), 21, at(2012, 3, 1), "40.00", QDate(2012, 3, 2), "40.00"});
    }

    AnnexContent make(const AnnexRequest &request, bool paid = false)
    {
        // Options{paid} switches the annex to the payments basis when true and leaves it on
        // commitments otherwise.
        return AnnexIV(AnnexIV::Options{paid}).make(db.connection(), request);
    }

    // "month / year" of the row of a side with that title ("" when not printed).
    static std::string row(const ReportData &data, const QString &side, const QString &title)
    {
        // The first row whose NOME_CONTA equals the title wins. A row printed with empty values
        // reads " / ".
        for (int r = 0; r < data.rowCount(); ++r)
            if (data.value(r, side + "NOME_CONTA").toString() == title)
                return money(data, r, side + "VALOR2") + " / " + money(data, r, side + "VALOR3");
        return "";
    }

    // Each side's total is the sum of its printed title rows.
    static void expectTotals(const AnnexContent &content, const char *name)
    {
        // Runs twice: the R_ side against pprecmes/ppLabel14, and the D_ side against
        // ppdesmes/ppLabel15.
        for (const auto &[side, month, year] :
             {std::tuple<QString, QString, QString>{"R_", "pprecmes", "ppLabel14"},
              {"D_", "ppdesmes", "ppLabel15"}}) {
            const ReportData &data = content.data;
            const auto titles = [&](const QString &field) {
                // Only rows with TITULO "S" are summed, since sub-rows such as Caixa are already
                // inside their title's value. Formatting with report_format::money gives the same
                // text as the labels, e.g. "975,00".
                return report_format::money(data.sum(side + field, data.all(), [&](const ReportData &d, int r) {
                    return d.value(r, side + "TITULO").toString() == "S";
                }));
            };
            EXPECT_EQ(content.texts.value(month), titles("VALOR2")) << name << side.toStdString();
            EXPECT_EQ(content.texts.value(year), titles("VALOR3")) << name << side.toStdString();
        }
    }
};

} // namespace

TEST_F(AnnexIVTest, MarchByCommitments)
{
    const AnnexContent content = make(request(3));
    const ReportData &data = content.data;
    struct Line {
        const char *side, *title, *values;
    };
    // "" means the row is not printed at all. ORÇAMENTÁRIO 230.00 is Receitas Correntes 250.00
    // plus Deduções -20.00, while intra-budgetary revenue stays a title of its own.
    // EXTRA-ORÇAMENTÁRIA 245.00 is 300 - 100 + 30 + 15 + 0, and its year column 1245.00 is 1300 -
    // 100 + 30 + 15. D_ EXTRA 1340.00 is 300 + 1000 + 0 + 40.
    const Line lines[] = {
        {"R_", "ORÇAMENTÁRIO", "230.00 / 330.00"},
        {"R_", " Receitas Correntes", "250.00 / 350.00"},
        {"R_", "  Receita Tributária", "50.00 / 150.00"},
        // A revenue line without an application link counts when no link is chosen.
        {"R_", "  Transferências Correntes", "200.00 / 200.00"},
        {"R_", "  Receita Patrimonial", ""},
        {"R_", " Receita de Capital", ""},
        // Both level-2 groups of the intra-budgetary revenue.
        {"R_", "RECEITAS INTRA-ORÇAMENTÁRIAS", "100.00 / 100.00"},
        {"R_", " Deduções da Receita Bruta", "-20.00 / -20.00"},
        {"R_", "EXTRA-ORÇAMENTÁRIA", "245.00 / 1245.00"},
        {"R_", " Restos a Pagar", " / "},
        {"R_", " Despesas orcam. do exercício a pagar", "300.00 / 1300.00"},
        {"R_", " Anulação emp. de meses anteriores", "-100.00 / -100.00"},
        {"R_", " Depósitos", "30.00 / 30.00"},
        {"R_", " Transferencias Financeiras", "15.00 / 15.00"},
        {"R_", " Outras Operações", "0.00 / 0.00"},
        // The account number kept by two entities counts its movements once.
        {"R_", "SALDO MES ANTERIOR", "400.00 / 1500.00"},
        {"R_", " Disponível", "400.00 / 1500.00"},
        {"R_", "  Caixa", "100.00 / 500.00"},
        {"R_", "  Bancos e Correspondentes", "300.00 / 1000.00"},
        {"R_", "  Vinculado do C/C Bancárias", "0.00 / 0.00"},
        // The commitment of the month's last afternoon is the month's.
        {"D_", "ORÇAMENTÁRIO", "400.00 / 1400.00"},
        {"D_", " Administração", "-100.00 / 900.00"},
        {"D_", " Educação", "500.00 / 500.00"},
        {"D_", " Saúde", ""},
        {"D_", "EXTRA-ORÇAMENTÁRIA", "1340.00 / 1340.00"},
        {"D_", " Restos a Pagar", "300.00 / 300.00"},
        {"D_", "  (Pagamento no Exercício)", " / "},
        {"D_", " Empenhos anter. pagos no mês", "1000.00 / 1000.00"},
        {"D_", " Anulação pgto de meses anteriores", "0.00 / 0.00"},
        {"D_", " Depósitos", "40.00 / 40.00"},
        {"D_", "SALDO PARA O MES SEGUINTE", "350.00 / 350.00"},
    };
    for (const Line &l : lines)
        EXPECT_EQ(row(data, l.side, QString::fromUtf8(l.title)), l.values) << l.side << l.title;
    // On the commitments basis the row of paid restos is not printed.
    EXPECT_EQ(row(data, "D_", " Restos a Pagar (Pagos)"), "");
    // pprecmes sums the R_ titles: 230 + 100 + 245 + 400 = 975, and the year column gives 330 +
    // 100 + 1245 + 1500 = 3175. On the D_ side the sums are 400 + 1340 + 350 = 2090 and 1400 +
    // 1340 + 350 = 3090. Values print with dot thousands and comma decimals.
    EXPECT_EQ(content.texts.value("pprecmes"), QString("975,00"));
    EXPECT_EQ(content.texts.value("ppLabel14"), QString("3.175,00"));
    EXPECT_EQ(content.texts.value("ppdesmes"), QString("2.090,00"));
    EXPECT_EQ(content.texts.value("ppLabel15"), QString("3.090,00"));
    expectTotals(content, "commitments");
}

// A cash movement whose unused side is NULL instead of zero gives the same balances.
TEST_F(AnnexIVTest, ANullUnusedSideOfACashMovementCountsAsZero)
{
    // Every row here is fed by ORDCAI. Each is first checked to be printed, so two empty strings
    // cannot pass as equal.
    const QString balances[][2] = {{"R_", "SALDO MES ANTERIOR"},
                                   {"R_", "  Caixa"},
                                   {"R_", "  Bancos e Correspondentes"},
                                   {"D_", "SALDO PARA O MES SEGUINTE"}};
    const ReportData zeros = make(request(3)).data;
    // Only the zero sides become NULL, and every movement keeps its amount on the other side.
    db.exec("UPDATE ORDCAI SET DEBIT = NULL WHERE DEBIT = 0");
    db.exec("UPDATE ORDCAI SET CREDI = NULL WHERE CREDI = 0");
    const ReportData nulls = make(request(3)).data;
    for (const auto &[side, title] : balances) {
        EXPECT_NE(row(zeros, side, title), "") << title.toStdString();
        EXPECT_EQ(row(nulls, side, title), row(zeros, side, title)) << title.toStdString();
    }
}

TEST_F(AnnexIVTest, PaymentsEntityAndLink)
{
    // On the payments basis, D_ ORÇAMENTÁRIO is March's payments, 1000 + 200 = 1200. Commitment
    // 4's March payment moves to Restos a Pagar (Pagos), and the rows of the commitments basis are
    // not printed.
    const AnnexContent paid = make(request(3), true);
    EXPECT_EQ(row(paid.data, "D_", "ORÇAMENTÁRIO"), "1200.00 / 1200.00");
    EXPECT_EQ(row(paid.data, "D_", " Restos a Pagar (Pagos)"), "300.00 / 300.00");
    EXPECT_EQ(row(paid.data, "D_", " Empenhos anter. pagos no mês"), "");
    EXPECT_EQ(row(paid.data, "R_", " Despesas orcam. do exercício a pagar"), "");
    EXPECT_EQ(row(paid.data, "R_", " Restos a Pagar"), "");
    expectTotals(paid, "payments");

    // For entity 02, intra-budgetary revenue keeps only ficha 6's 40. The previous balance is the
    // 300 February movement of 1234-5 with entity 2's zero opening balance for the year column. D_
    // ORÇAMENTÁRIO is ficha 11's 500.
    const AnnexContent entity = make(request(3, "02"));
    EXPECT_EQ(row(entity.data, "R_", "RECEITAS INTRA-ORÇAMENTÁRIAS"), "40.00 / 40.00");
    EXPECT_EQ(row(entity.data, "R_", "SALDO MES ANTERIOR"), "300.00 / 0.00");
    EXPECT_EQ(row(entity.data, "D_", "ORÇAMENTÁRIO"), "500.00 / 500.00");
    expectTotals(entity, "entity");

    // A link chosen drops the revenue line without one.
    const AnnexContent linked = make(request(3, "00", "01", "001"));
    EXPECT_EQ(row(linked.data, "R_", "  Transferências Correntes"), "");
    // The values are 50 - 20 = 30 for the month and 150 - 20 = 130 for the year, once ficha 2's
    // 200 drops out.
    EXPECT_EQ(row(linked.data, "R_", "ORÇAMENTÁRIO"), "30.00 / 130.00");
    expectTotals(linked, "link");

    // January: the 1st belongs to the year column only.
    const AnnexContent january = make(request(1));
    expectTotals(january, "january");
}

TEST_F(AnnexIVTest, InstalmentsOfExtraAndRestosLines)
{
    // Commitments paid in instalments on a deposit line and on a restos line, and a restos
    // line with no payment at all.
    db.exec("INSERT INTO DESDIS (FICHA, CFPRO, EXTRA, BALCO, EMPRESA) VALUES (22, NULL, 'S', '32110001', 1)");
    // SUBEM 1 with VAPAG 0 marks a commitment paid by instalments recorded in DESSUB, not through
    // DTPAG/VAPAG.
    const QString commitment = "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, SUBEM, VAPAG, VINGRUPO, "
                               "VINCODIGO) VALUES (?, ?, ?, ?, 1, 0, '01', '001')";
    db.exec(commitment, {6, 21, QDateTime(QDate(2012, 2, 1), QTime(0, 0)), "35.00"});
    db.exec(commitment, {7, 20, QDateTime(QDate(2011, 11, 1), QTime(0, 0)), "65.00"});
    const QString instalment = "INSERT INTO DESSUB (PKEMP, NUMSUB, DTPAG, VAPAG) VALUES (?, ?, ?, ?)";
    db.exec(instalment, {6, 1, QDate(2012, 2, 20), "10.00"});
    db.exec(instalment, {6, 2, QDate(2012, 3, 20), "25.00"});
    db.exec(instalment, {7, 1, QDate(2012, 2, 5), "5.00"});
    db.exec(instalment, {7, 2, QDate(2012, 3, 6), "60.00"});
    db.exec(instalment, {7, 3, QDate(2012, 4, 6), "1.00"}); // after the month

    const AnnexContent commitments = make(request(3));
    // 65.00 is commitment 5's 40 plus the 25 March instalment. 75.00 adds February's 10.
    EXPECT_EQ(row(commitments.data, "D_", " Depósitos"), "65.00 / 75.00");
    // 360.00 is commitment 4's 300 plus the 60 March instalment. 365.00 adds February's 5, and
    // April's 1.00 is left out.
    EXPECT_EQ(row(commitments.data, "D_", " Restos a Pagar"), "360.00 / 365.00");
    expectTotals(commitments, "commitments");
    const AnnexContent paid = make(request(3), true);
    EXPECT_EQ(row(paid.data, "D_", " Restos a Pagar (Pagos)"), "360.00 / 365.00");
    EXPECT_EQ(row(paid.data, "D_", "ORÇAMENTÁRIO"), "1200.00 / 1200.00");
    expectTotals(paid, "payments");
    // The restos line of another entity, and a link no payment carries.
    EXPECT_EQ(row(make(request(3, "02"), true).data, "D_", " Restos a Pagar (Pagos)"), "0.00 / 0.00");
    // These rows still print as 0.00, unlike the "" of a row that is not printed.
    EXPECT_EQ(row(make(request(3, "00", "02"), true).data, "D_", " Restos a Pagar (Pagos)"), "0.00 / 0.00");
}

TEST_F(AnnexIVTest, PdfHasBothSidesTotalsAndSignatures)
{
    // Uses default options, so the annex is on the commitments basis. The document takes the built
    // content, the same request and client() for the heading and the signatures.
    const AnnexIV annex;
    const AnnexRequest r = request(3);
    ReportDocument doc = annex.document(annex.make(db.connection(), r), r, client());
    QTemporaryDir dir;
    // Writes the PDF into the temporary directory and returns its extracted text, which must hold
    // the headings, the four totals and the signers.
    const QString text = pdfText(doc, dir.filePath("anexo4.pdf"));
    for (const char *expected :
         {"PREFEITURA MUNICIPAL DE TESTE", "ANEXO IV", "DEMONSTRATIVO FINANCEIRO",
          "Referência : MARÇO DE 2012", "Entidade: Consolidado", "RECEITA", "DESPESA", "Mes R$",
          "Até o Mês R$", "SALDO MES ANTERIOR", "SALDO PARA O MES SEGUINTE", "TOTAL", "975,00",
          "3.175,00", "2.090,00", "3.090,00", "JOSÉ PREFEITO", "MARIA CONTADORA", "CRC-PI 1234"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}
