/*
 * Checks three fixed-width exports from the balance_files namespace: reconciliation items, opening
 * balances and month-end balances. Each test seeds one TestDatabase, reads it through DbRowSource
 * and writes each file with a FileFixture set to a month of 2012. The written lines are compared
 * with records built by the balance and item helpers, and the logged lines with the expected
 * errors. The fixture's consolidated, entity and skipInitialFiles settings vary to cover
 * single-entity and skipped output, and the write result's condition tells Written, Errors and
 * NoInformation apart.
 */
#include "records/db_row_source.h"
#include "sagres/balance_files.h"
#include "support/file_fixture.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

using namespace balance_files;

namespace
{

// Seeds the data every test shares: register rows in DESCON with entity and opening balance, dated
// movements in ORDCAI and pending items in FIX_PENDENCIA. Account 1001 exists in entities 1 and 2,
// so single-entity and consolidated results differ. The cash accounts (bank "000") spread over two
// ledger accounts and entities 1 and 3. Each commented item row hits one filter: wrong month,
// group 0, no amount, no date, a cash account or an unregistered account.
void insertAccounts(TestDatabase &db)
{
    const QString account = "INSERT INTO DESCON (CONTA, BANCO, BALCO, EMPRESA, CLASSPI, "
                            "SALDOINICIAL) VALUES (?, ?, ?, ?, ?, ?)";
    db.exec(account, {"1001", "001", "311201", 1, "", "1000.00"});
    db.exec(account, {"1001", "001", "311201", 2, "", "50.00"}); // the same number in entity 2
    db.exec(account, {"2002", "001", "311401", 1, "", "200.00"});
    db.exec(account, {"3003", "001", QVariant(), 1, "5", "30.00"}); // no ledger account
    db.exec(account, {"CX-01", "000", "311101", 1, "1", "10.00"});
    db.exec(account, {"CX-02", "000", "311102", 1, "1", "5.00"});
    db.exec(account, {"CX-03", "000", "311101", 3, "1", "7.00"}); // entity 3: cash only

    const QString movement = "INSERT INTO ORDCAI (DTLAN, CONTA, CREDI, DEBIT) VALUES (?, ?, ?, ?)";
    const auto at = [](int month, int day) { return QDateTime(QDate(2012, month, day), QTime()); };
    db.exec(movement, {at(1, 10), "1001", "500.00", "0"});
    db.exec(movement, {at(3, 15), "1001", "0", "120.50"});
    db.exec(movement, {at(4, 2), "1001", "0", "1000.00"}); // after March
    db.exec(movement, {at(2, 1), "2002", "0", "300.00"});
    db.exec(movement, {at(3, 1), "CX-01", "100.00", "0"});
    db.exec(movement, {at(3, 2), "CX-01", "0", "40.00"});
    db.exec(movement, {at(3, 31), "CX-02", "25.00", "0"});
    db.exec(movement, {at(3, 5), "CX-03", "9.00", "0"});

    const QString item = "INSERT INTO FIX_PENDENCIA (CONTA, GRUPO, NOME, DTLAN, CHEQN, CREDI, "
                         "DEBIT) VALUES (?, ?, ?, ?, ?, ?, ?)";
    db.exec(item, {"1001", 3, QString("Cheque nº 15 - Fornecedor"), QDate(2012, 3, 20), "000015",
                   "0", "250.00"});
    db.exec(item, {"1001", 2, QString("Depósito"), QDate(2012, 3, 20), "", "100.00", "0"});
    db.exec(item, {"1001", 1, "", QDate(2012, 3, 5), "77", "10.00", "0"});
    db.exec(item, {"1001", 0, "Saldo", QDate(2012, 3, 6), "", "1.00", "0"});        // group 0
    db.exec(item, {"1001", 4, "Fora do mes", QDate(2012, 2, 27), "", "5.00", "0"}); // February
    db.exec(item, {"1001", 4, "Sem valor", QDate(2012, 3, 7), "", "0", "0"});       // no amount
    db.exec(item, {"1001", 4, "Sem data", QVariant(), "", "3.00", "0"});
    db.exec(item, {"CX-01", 3, "Caixa", QDate(2012, 3, 10), "", "0", "3.00"}); // cash
    db.exec(item, {"3003", 4, "---", QDate(2012, 3, 11), "12", "0", "7.00"});
    db.exec(item, {"9999", 3, "Sem conta", QDate(2012, 3, 12), "", "0", "8.00"});
    db.exec(item, {"2002", 4, "Tarifa", QDate(2012, 1, 31), "", "0", "2.50"});
}

// Expected balance record: six zeros, a 12-character account, a 16-character amount with a comma
// as decimal separator, a one-character class and six zeros; widths are not enforced, so callers
// pass each field at its exported width.
QByteArray balance(const char *conta, const char *value, const char *classe)
{
    return QByteArray("000000") + conta + value + classe + "000000";
}

// Expected item record: the name is padded with spaces to 150 bytes and the other fields are
// passed at their exported widths, 6+12+8+1+150+8+6+11+16+1+6 = 225 bytes in all.
QByteArray item(const char *conta, const char *sequence, const char *grupo, const QByteArray &nome,
                const char *date, const char *cheque, const char *value, const char *classe)
{
    return QByteArray("000000") + conta + sequence + grupo + nome.leftJustified(150) + date +
           cheque + "00000000000" + value + classe + "000000";
}

} // namespace

TEST(BalanceFiles, ReconciliationItemsOfTheMonth)
{
    TestDatabase db;
    insertAccounts(db);
    DbRowSource source(db.connection());

    FileFixture march(3);
    // The Errors condition comes from the unregistered account 9999, yet the file is still
    // written. Of account 1001's rows only the items of 5 and 20 March survive, CX-01's cash item
    // is not exported, and 3003 is sent with class 5 though it has no ledger account. The exported
    // group differs from GRUPO: 1 becomes 2, 2 becomes 5, 3 and 4 stay. Names are uppercased
    // without accents or hyphens, empty or "---" names become SEM DESCRICAO, and an empty cheque
    // becomes 000000.
    EXPECT_EQ(march.write(conciliacaoBancaria(), source).condition, FileCondition::Errors);
    // By account, date and the procedure's group, highest first; the running number counts
    // the records; the item of an account missing from the register is logged instead.
    EXPECT_EQ(march.lines(conciliacaoBancaria()),
              (QList<QByteArray>{
                  item("000000001001", "00000001", "2", "SEM DESCRICAO", "05032012", "000077",
                       "0000000000010,00", "1"),
                  item("000000001001", "00000002", "3", "CHEQUE N\xBA 15  FORNECEDOR", "20032012",
                       "000015", "0000000000250,00", "1"),
                  item("000000001001", "00000003", "5", "DEPOSITO", "20032012", "000000",
                       "0000000000100,00", "1"),
                  item("000000003003", "00000004", "4", "SEM DESCRICAO", "11032012", "000012",
                       "0000000000007,00", "5"),
              }));
    EXPECT_EQ(march.errors(),
              QStringList{"9999|PENDENCIA DE CONTA BANCARIA NAO CADASTRADA - NÃO EXPORTADA"});
    // Four records of 227 bytes each, two bytes more than the 225-byte record the item helper
    // builds.
    EXPECT_EQ(readAll(march.context.filePath("ConciliacaoBancaria.txt")).size(), 4 * 227);

    FileFixture january(1);
    // The only January item is 2002's fee and no row needs logging, hence Written.
    EXPECT_EQ(january.write(conciliacaoBancaria(), source).condition, FileCondition::Written);
    EXPECT_EQ(january.lines(conciliacaoBancaria()),
              QList<QByteArray>{item("000000002002", "00000001", "4", "TARIFA", "31012012",
                                     "000000", "0000000000002,50", "2")});

    // One entity: its accounts' items only, nothing logged for another's.
    FileFixture single(3);
    // Entity 2 registers only 1001, whose three March items are still exported; neither 3003's
    // item nor the unregistered 9999 item is written or logged.
    single.context.consolidated = false;
    single.context.entity = 2;
    single.write(conciliacaoBancaria(), source);
    EXPECT_EQ(single.lines(conciliacaoBancaria()).size(), 3);
    EXPECT_TRUE(single.errors().isEmpty());
}

TEST(BalanceFiles, OpeningBalances)
{
    TestDatabase db;
    insertAccounts(db);
    DbRowSource source(db.connection());

    FileFixture january(1);
    // Consolidated opening balances add an account number across entities: 1001 is 1000 + 50. Cash
    // rows group by ledger account: 311101 gives CX-01 10 + CX-03 7 = 17, and 311102 gives CX-02's
    // 5.
    EXPECT_EQ(january.write(saldoInicial(), source).condition, FileCondition::Written);
    // Bank accounts (an account without ledger account included), then one row per cash
    // ledger account, both under the account of zeros and class 1.
    EXPECT_EQ(january.lines(saldoInicial()), (QList<QByteArray>{
                                                 balance("000000001001", "0000000001050,00", "1"),
                                                 balance("000000002002", "0000000000200,00", "2"),
                                                 balance("000000003003", "0000000000030,00", "5"),
                                                 balance("000000000000", "0000000000017,00", "1"),
                                                 balance("000000000000", "0000000000005,00", "1"),
                                             }));

    FileFixture single(1);
    single.context.consolidated = false;
    single.context.entity = 2;
    // Entity 2 alone yields only its own 1001 row with 50, and no cash row since it has no cash
    // account.
    single.write(saldoInicial(), source);
    EXPECT_EQ(single.lines(saldoInicial()),
              QList<QByteArray>{balance("000000001001", "0000000000050,00", "1")});

    // "Não Exportar Arquivos Iniciais": the file exists, empty, "Nenhuma Informação".
    FileFixture march(3);
    march.context.skipInitialFiles = true;
    EXPECT_EQ(march.write(saldoInicial(), source).condition, FileCondition::NoInformation);
    EXPECT_TRUE(QFile::exists(march.context.filePath("SaldoInicial.txt")));
    EXPECT_TRUE(readAll(march.context.filePath("SaldoInicial.txt")).isEmpty());
}

TEST(BalanceFiles, MonthEndBalances)
{
    TestDatabase db;
    insertAccounts(db);
    DbRowSource source(db.connection());

    // Credits less debits up to the month's end; a negative balance without its sign; the
    // account without ledger account left out; one cash record with every cash account.
    FileFixture march(3);
    // Errors comes only from 2002's negative balance, which is still written without its sign.
    // 1001 is 500 credit less 120.50 debit = 379.50: the April debit falls outside, the opening
    // balance of 1050 is not added, and the movements count once although 1001 is registered in
    // two entities. Cash is CX-01 100 − 40 = 60, CX-02 25 dated 31 March (month end included) and
    // CX-03 9, together 94.
    EXPECT_EQ(march.write(saldoMensal(), source).condition, FileCondition::Errors);
    EXPECT_EQ(march.lines(saldoMensal()), (QList<QByteArray>{
                                              balance("000000001001", "0000000000379,50", "1"),
                                              balance("000000002002", "0000000000300,00", "2"),
                                              balance("000000000000", "0000000000094,00", "1"),
                                          }));
    EXPECT_EQ(march.errors(),
              QStringList{"2002 VALOR|VALOR NEGATIVO -300,00 NO CAMPO VALOR: ENVIADO SEM O SINAL"});

    FileFixture january(1);
    january.write(saldoMensal(), source);
    // Zero balances are still sent: 2002's only movement is in February and the cash accounts move
    // only in March.
    EXPECT_EQ(january.lines(saldoMensal()), (QList<QByteArray>{
                                                balance("000000001001", "0000000000500,00", "1"),
                                                balance("000000002002", "0000000000000,00", "2"),
                                                balance("000000000000", "0000000000000,00", "1"),
                                            }));

    FileFixture entity1(3);
    entity1.context.consolidated = false;
    entity1.context.entity = 1;
    entity1.write(saldoMensal(), source);
    // Entity 1's cash record leaves out entity 3's CX-03: 60 + 25 = 85.
    EXPECT_EQ(entity1.lines(saldoMensal()).last(),
              balance("000000000000", "0000000000085,00", "1"));

    // An entity with cash accounts only still sends its cash balance.
    FileFixture entity3(3);
    entity3.context.consolidated = false;
    entity3.context.entity = 3;
    EXPECT_EQ(entity3.write(saldoMensal(), source).condition, FileCondition::Written);
    EXPECT_EQ(entity3.lines(saldoMensal()),
              QList<QByteArray>{balance("000000000000", "0000000000009,00", "1")});

    // An entity without any account: nothing to send.
    FileFixture entity4(3);
    entity4.context.consolidated = false;
    entity4.context.entity = 4;
    // Entity 4 has no DESCON row, so unlike entity 3 not even a cash record is sent, and the
    // condition is NoInformation.
    EXPECT_EQ(entity4.write(saldoMensal(), source).condition, FileCondition::NoInformation);
}
