#include "support/annex_fixture.h"
#include "support/qstring_print.h"

#include "annexes/annex_ix.h"
#include "annexes/annex_vii.h"
#include "annexes/annex_x.h"
#include "report/report_format.h"
#include "report/report_text_writer.h"

// What a municipality's database holds and a demo year does not: time stamps late on the
// period's last day, a NULL on the unused side of a movement, names typed with tabs and line
// breaks.
namespace
{

class AnnexUnusualData : public AnnexFixture
{
protected:
    static QDateTime at(int month, int day, int hour = 0, int minute = 0, int second = 0)
    {
        return QDateTime(QDate(2012, month, day), QTime(hour, minute, second));
    }

    // A commitment of March paid on the 20th by one cheque, its supplier named as given.
    void insertPayment(const QString &supplier)
    {
        db.exec("INSERT INTO DESDIS (FICHA, PODER, ORGAO, UNIDADE, FUNCAO, PROJATIV, EMPRESA, "
                "EXTRA) VALUES (1, '02', '001', '01', '10', '2001', 1, 'N')");
        db.exec("INSERT INTO DESFOR (CODIF, NOME) VALUES (1, ?)", {supplier});
        db.exec("INSERT INTO DESPES (PKEMP, NEMPG, DATAE, CATEC, VADEM, CODIF, FICHA, TPEM, "
                "VINGRUPO, VINCODIGO, SUBEM) VALUES (1, 10, ?, '3.3.90.30.00', '1000.00', 1, 1, "
                "'OR', '02', '001', 0)",
                {at(3, 5)});
        db.exec("INSERT INTO RATEIO_PAGAMENTO (PKEMP, NUMSUB, DTLAN, CONTA, CHEQN, VALOR, DESCO) "
                "VALUES (1, 1, ?, '1234-5', '000123', '400.00', '0')",
                {QDate(2012, 3, 20)});
    }

    QString annexIXText()
    {
        const AnnexIX ix;
        const AnnexRequest r = request(3);
        const ReportDocument doc = ix.document(ix.make(db.connection(), r), r, client());
        return ReportTextWriter::toText(doc.layout());
    }
};

} // namespace

// The cash book takes a movement made late on the month's last day into the month and
// into the balance carried to the next, and counts a NULL side as zero.
TEST_F(AnnexUnusualData, CashBookTakesTheWholeLastDay)
{
    db.exec("INSERT INTO DESCON (EMPRESA, CONTA, BANCO, BALCO) VALUES (1, '0001', '000', "
            "'31110000')");
    const QString move = "INSERT INTO ORDCAI (DTLAN, ORDCRE, NTRANSF, CHEQN, CONTA, NOME, CREDI, "
                         "DEBIT) VALUES (?, ?, 0, ?, '0001', ?, ?, ?)";
    db.exec(move, {at(2, 29, 23, 59, 59), 1, "A", "ABERTURA", "1000.00", QVariant()});
    db.exec(move, {at(3, 31, 23, 59, 59), 2, "B", "RECEITA TARDIA", "70.00", QVariant()});
    db.exec(move, {at(4, 1), 3, "C", "ABRIL", "5.00", QVariant()});

    const AnnexContent march = AnnexVII().make(db.connection(), request(3));
    ASSERT_EQ(march.data.rowCount(), 1);
    EXPECT_EQ(march.data.value(0, "HISTORICO").toString(), QString("RECEITA TARDIA"));
    // The NULL side prints as the zero it counts as.
    EXPECT_EQ(report_format::formatValue(march.data.value(0, "CREDITO"), report_format::kMoney),
              QString("0,00"));
    EXPECT_EQ(march.texts.value("SALDO_ANTERIOR"), QString("1.000,00"));
    EXPECT_EQ(march.texts.value("SALDO_SEGUINTE"), QString("1.070,00"));
}

// The additional credits list a decree registered late on the month's last day.
TEST_F(AnnexUnusualData, DecreesTakeTheWholeLastDay)
{
    const QString decree = "INSERT INTO CADDECRETO (DECRETO, LEI, DTLEI, DTLAN) VALUES (?, 123, "
                           "'2011-12-20', ?)";
    db.exec(decree, {45, at(3, 31, 23, 59, 59)});
    db.exec(decree, {46, at(4, 1)});
    const AnnexContent content = AnnexX().make(db.connection(), request(3));
    ASSERT_EQ(content.data.rowCount(), 1);
    EXPECT_EQ(content.data.value(0, "DECRETO").toInt(), 45);
}

// A supplier typed with a tab and line breaks prints on its one line, the control characters
// as blanks: the text export is the one of the name with blanks, line for line.
TEST_F(AnnexUnusualData, ANameWithATabAndLineBreaksKeepsItsLineInTheTextExport)
{
    insertPayment(QString("FORNECEDOR\tDE\r\nTESTE"));
    const QString typed = annexIXText();
    db.exec("UPDATE DESFOR SET NOME = 'FORNECEDOR DE  TESTE'");
    const QString blanks = annexIXText();
    EXPECT_TRUE(blanks.contains("FORNECEDOR DE  TESTE")) << blanks.toStdString();
    EXPECT_EQ(typed, blanks);
    EXPECT_FALSE(typed.contains('\t'));
    EXPECT_FALSE(typed.contains('\r'));
}
