/*
 * Checks the two journal files against a small set of postings in a test database. The entry file
 * gets one record per kind and number, with a history of the entry's accounts. The item file gets
 * one record per account of an entry, with its net value. insertJournal seeds the chart and
 * postings that the first three tests share, and entry and item build the expected fixed-width
 * records. The last test feeds rows straight to the writer through a fake source to see how the
 * history is cut to its field.
 */
#include "records/db_row_source.h"
#include "sagres/journal_files.h"
#include "support/file_fixture.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace
{

// Only entities 1 and 12 get chart accounts. Every posting is dated 5 March 2012 except the one of
// 29 February, so a March run has one posting outside its month.
void insertJournal(TestDatabase &db)
{
    const QString account = "INSERT INTO CONPLA_KEBA (EMPRESA, BALCO, TITCO) VALUES (?, ?, 'X')";
    for (const char *balco : {"311101", "311102", "411101", "111101"})
        db.exec(account, {1, balco});
    db.exec(account, {12, "211100"});
    const QString posting = "INSERT INTO CONDIA (IE, IMP, BALCO, EMPRESA, DATAE, DEBIT, CREDI) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)";
    const QDate march(2012, 3, 5);
    // Kind 7, number 12: an expense paid from two cash accounts.
    db.exec(posting, {7, "12", "411101", 1, march, "150.00", "0"});
    db.exec(posting, {7, "12", "311101", 1, march, "0", "100.00"});
    db.exec(posting, {7, "12", "311102", 1, march, "0", "50.00"});
    // Kind 35, the same number: accounts of two entities.
    db.exec(posting, {35, "12", "111101", 1, march, "20.00", "0"});
    db.exec(posting, {35, "12", "211100", 12, march, "0", "20.00"});
    // Kind 3: the account nets to zero, nothing is sent.
    db.exec(posting, {3, "5", "411101", 1, march, "10.00", "0"});
    db.exec(posting, {3, "5", "411101", 1, march, "0", "10.00"});
    // Kind 100 does not fit the entry number.
    db.exec(posting, {100, "1", "411101", 1, march, "5.00", "0"});
    db.exec(posting, {100, "1", "111101", 1, march, "0", "5.00"});
    // An entry without number that nets to zero.
    db.exec(posting, {4, QVariant(), "411101", 1, march, "1.00", "0"});
    db.exec(posting, {4, QVariant(), "411101", 1, march, "0", "1.00"});
    // Not of the month, and an account outside the entity's chart.
    db.exec(posting, {7, "12", "411101", 1, QDate(2012, 2, 29), "99.00", "0"});
    db.exec(posting, {7, "12", "411101", 5, march, "98.00", "0"});
}

// Builds an expected entry record of 180 bytes: six zeros, the eight-character number, the fixed
// date 31032012 whatever the posting's day, a 1, the tipo, the history padded to 150, then six
// zeros. The history therefore starts at 6 + 8 + 8 + 1 + 1 = 24.
QByteArray entry(const char *number, const char *tipo, const char *accounts)
{
    return QByteArray("000000") + number + "31032012" + "1" + tipo +
           QByteArray(accounts).leftJustified(150) + "000000";
}

// Builds an expected item record. The side is 1 for a debit and 2 for a credit, as the debit of
// 411101 and the credits of the cash accounts show below.
QByteArray item(const char *number, const char *account, const char *side, const char *value)
{
    return QByteArray("000000") + number + account + side + value + "000000";
}

} // namespace

TEST(JournalFiles, EntriesListTheirOwnAccounts)
{
    TestDatabase db;
    insertJournal(db);
    FileFixture r;
    DbRowSource source(db.connection());
    const FileDeclaration file = journal_files::lancamentoContabil();
    // The condition is Errors because rows were logged, yet the kind 100 entry is still written,
    // while the unnumbered kind 4 entry is not.
    EXPECT_EQ(r.write(file, source).condition, FileCondition::Errors);
    EXPECT_EQ(r.lines(file),
              QList<QByteArray>({entry("03070012", "2", "CONTAS: 31110199, 41110101, "),
                                 entry("03350012", "3", "CONTAS: 11110101, 21110012, "),
                                 entry("03100000", "2", "CONTAS: 11110101, 41110101, ")}));
    EXPECT_EQ(r.errors(), QStringList({"IE: 4  IMP: |",
                                       "IE: 100  IMP: 1|NUMERO DO LANCAMENTO EXCEDE O LAYOUT"}));
    for (const ErrorLogRow &row : r.log.rows()) {
        EXPECT_EQ(row.seq, 29);
        EXPECT_EQ(row.tipo, "LANCAMENTO CONTABIL");
        EXPECT_EQ(row.solucao, QString("EXISTEM LANÇAMENTOS INCORRETOS NO DIÁRIO"));
    }
}

TEST(JournalFiles, ItemsNetEachAccountOfAnEntry)
{
    TestDatabase db;
    insertJournal(db);
    FileFixture r;
    DbRowSource source(db.connection());
    const FileDeclaration file = journal_files::lancamentoContabilItem();
    EXPECT_EQ(r.write(file, source).condition, FileCondition::Written);
    // The cash credits of 100.00 and 50.00 come out as one item of 150,00. The February posting
    // and the entity 5 posting add nothing to the 150,00 debit.
    EXPECT_EQ(r.lines(file),
              QList<QByteArray>({item("03070012", "31110199000000", "2", "0000000000150,00"),
                                 item("03070012", "41110101000000", "1", "0000000000150,00"),
                                 item("03350012", "11110101000000", "1", "0000000000020,00"),
                                 item("03350012", "21110012000000", "2", "0000000000020,00"),
                                 item("03100000", "11110101000000", "2", "0000000000005,00"),
                                 item("03100000", "41110101000000", "1", "0000000000005,00")}));
    // This file logs neither the unnumbered entry nor the oversized number that the entry file
    // reports.
    EXPECT_TRUE(r.errors().isEmpty());
}

TEST(JournalFiles, OneEntityAndAnEmptyMonth)
{
    TestDatabase db;
    insertJournal(db);
    FileFixture r;
    // A run of entity 12 alone keeps only that entity's side of the kind 35 entry.
    r.context.consolidated = false;
    r.context.entity = 12;
    DbRowSource source(db.connection());
    r.write(journal_files::lancamentoContabil(), source);
    EXPECT_EQ(r.lines(journal_files::lancamentoContabil()),
              QList<QByteArray>{entry("03350012", "3", "CONTAS: 21110012, ")});
    // April's fixture reads the same postings, which all fall in February or March, so the file
    // has nothing to write.
    FileFixture april(4);
    EXPECT_EQ(april.write(journal_files::lancamentoContabilItem(), source).condition,
              FileCondition::NoInformation);
}

TEST(JournalFiles, HistoryInAccountOrderCutToItsField)
{
    EXPECT_EQ(journal_files::historyOf("411101:1;000000:0;411101:123;111101:7"),
              "CONTAS: 31110199, 11110107, 41110101, 411101123, ");
    QStringList many;
    for (int i = 10; i < 40; ++i)
        many.append(QString("4111%1:1").arg(i));
    FileFixture r;
    FakeRowSource source;
    source.answer("CONDIA",
                  {QueryRow{{"IE", 1}, {"IMP", "7"}, {"TIPO", "1"}, {"CONTAS", many.join(';')}}});
    const FileDeclaration file = journal_files::lancamentoContabil();
    r.write(file, source);
    const QList<QByteArray> lines = r.lines(file);
    ASSERT_EQ(lines.size(), 1);
    // The record keeps its fixed width of 180, so the overflowing history is cut instead of
    // widening the line.
    EXPECT_EQ(lines[0].size(), 180);
    // Fourteen codes fill 148 of the 150 positions; the fifteenth is cut after two digits.
    QByteArray expected = "CONTAS: ";
    for (int i = 10; i < 24; ++i)
        expected += "4111" + QByteArray::number(i) + "01, ";
    EXPECT_EQ(lines[0].mid(24, 150), expected + "41");
}
