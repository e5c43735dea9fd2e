#include "core/decimal.h"
#include "sagres/payment_files.h"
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
