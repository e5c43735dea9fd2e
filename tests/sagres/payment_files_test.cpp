#include "core/decimal.h"
#include "sagres/payment_files.h"
#include "sagres/restos_files.h"
#include "sagres/supplier_files.h"
#include "support/file_fixture.h"

#include <gtest/gtest.h>

namespace
{

QueryRow payment(const char *conta, const char *balco, const QVariant &classpi, const char *cheqn,
                 const Decimal &valor, const char *falta)
{
    return QueryRow{{"UNIDADE", 2001},     {"NEMPG", 77},         {"NUMSUB", 1},
                    {"DTLAN", QDate(2012, 3, 9)}, {"BALCO", balco}, {"CONTA", conta},
                    {"VINCODIGO_TCE", QVariant()}, {"CLASSPI", classpi}, {"CHEQN", cheqn},
                    {"VALOR", QVariant::fromValue(valor)}, {"FALTA", falta}};
}

} // namespace

TEST(PaymentFiles, PagamentosWritesWhatWasPaidUnderEachKey)
{
    FileFixture r;
    r.source.answer("RATEIO_PAGAMENTO",
                    {payment(" 9.876-5 ", "31140100", QVariant(), "12", Decimal(12345, 2), ""),
                     payment("000000000000", "31110199", "1", "", Decimal(500, 2), ""),
                     // Only reversals under the key: nothing paid, no record, no error.
                     payment("1", "31120100", QVariant(), "13", Decimal(0, 2), "B"),
                     // Lost by an inner join: an error row instead of a record.
                     payment("2", "", QVariant(),
                             "DESCONTO1234", Decimal(100, 2), "B")});
    EXPECT_EQ(r.write(payment_files::pagamentos()).condition, FileCondition::Errors);
    EXPECT_EQ(r.lines(payment_files::pagamentos()),
              (QList<QByteArray>{
                  "000000" "2012" "02001" "0000077" "0000001" "09032012" "0000000000123,45"
                  "000000098765" "000012" + QByteArray(32, '0') + "99" "2" "000000",
                  "000000" "2012" "02001" "0000077" "0000001" "09032012" "0000000000005,00"
                  "000000000000" "000000" + QByteArray(32, '0') + "99" "1" "000000"}));
    EXPECT_EQ(r.errors(),
              QStringList{"77/1|PAGAMENTO SEM CONTA BANCÁRIA CADASTRADA - NÃO EXPORTADO"});
}

// An amount the value kind sends without its sign: no error row where a negative total is a
// normal figure of the accounts (withholdings less their reversals, a reduction of a credit
// opened by excess revenue); the row stays where a negative amount is a fault the user can
// correct (a liquidation of the month is never negative).
TEST(PaymentFiles, NegativeAmountsOfTheAccountsAreSentWithoutAnErrorRow)
{
    const struct {
        FileDeclaration file;
        const char *amount;
        bool logged;
    } cases[] = {
        {payment_files::retencao(), "VAREC", false},
        {restos_files::retencaoRestos(), "VAREC", false},
        {supplier_files::excessoArrecadacao(), "VALOR", false},
        {payment_files::liquidacao(), "VADEM", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.name.toStdString());
        QVariantList values;
        for (const QString &column : c.file.columns)
            values.append(column == QLatin1String(c.amount)
                              ? QVariant::fromValue(Decimal(-12345, 2))
                          // the record's dates held, so that only the amount is in question
                          : column == QLatin1String("DTLAN") || column == QLatin1String("DATAE")
                              ? QVariant(QDate(2012, 3, 9))
                              : QVariant());
        FileFixture r;
        r.source.answer("SELECT", {QueryRow(c.file.columns, values)});
        const FileCondition condition = r.write(c.file).condition;
        const QList<QByteArray> lines = r.lines(c.file);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].contains("0000000000123,45"));
        EXPECT_EQ(condition, c.logged ? FileCondition::Errors : FileCondition::Written);
        EXPECT_EQ(r.errors().size(), c.logged ? 1 : 0);
    }
}
