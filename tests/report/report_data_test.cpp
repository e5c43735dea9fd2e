/*
 * Checks ReportData on a small bank reconciliation: groups splits a row range into runs of equal
 * values, given as inclusive row ranges, and sum, first, last and count read a column over such a
 * range, optionally through a row predicate. It also checks that addRunningBalance fills a balance
 * column from debits and credits, and that sideBySide joins two tables under name prefixes.
 */
#include "report/report_data.h"
#include "report/report_decimal.h"
#include "report/report_format.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

QVariant money(std::int64_t cents)
{
    // Units at scale 2: money(1050) is 10,50 and money(100000) is 1.000,00.
    return QVariant::fromValue(Decimal(cents, 2));
}

QString text(const Decimal &d)
{
    // Brazilian style: thousands split by '.' and decimals after ',', as in "1.234,56".
    return report_format::money(d);
}

// A bank reconciliation's rows: account, kind of row, debit, credit, balance.
ReportData reconciliation()
{
    ReportData data({"CONTA", "GRUPO", "DEBIT", "CREDIT", "SALDO"});
    data.addRow({"001", 1, money(0), money(0), money(100000)});
    // Middle rows leave SALDO null; only the first and last row of each account hold a balance.
    data.addRow({"001", 2, money(1050), money(0), QVariant()});
    data.addRow({"001", 2, money(2025), money(500), QVariant()});
    data.addRow({"001", 3, money(0), money(7000), QVariant()});
    data.addRow({"001", 6, money(0), money(0), money(96075)});
    data.addRow({"002", 1, money(0), money(0), money(5000)});
    data.addRow({"002", 2, money(123456), money(0), QVariant()});
    data.addRow({"002", 6, money(0), money(0), money(128456)});
    return data;
}

} // namespace

TEST(ReportData, GroupsAreRunsOfEqualValuesNestedInTheirOuterGroup)
{
    const ReportData data = reconciliation();
    const QVector<ReportRange> accounts = data.groups("CONTA");
    ASSERT_EQ(accounts.size(), 2);
    // Ranges are inclusive: {0, 4} is the five rows of account 001.
    EXPECT_EQ(accounts.at(0), (ReportRange{0, 4}));
    EXPECT_EQ(accounts.at(1), (ReportRange{5, 7}));
    const QVector<ReportRange> kinds = data.groups("grupo", accounts.at(0)); // any case
    ASSERT_EQ(kinds.size(), 4);
    // Account 001's kinds run 1, 2, 2, 3, 6, which makes four runs; the second is rows 1 to 2.
    EXPECT_EQ(kinds.at(1), (ReportRange{1, 2}));
    // The kind 2 of the second account is its own group, though the value repeats.
    EXPECT_EQ(data.groups("GRUPO", accounts.at(1)).at(1), (ReportRange{6, 6}));
}

TEST(ReportData, GroupSumsRestartPerGroup)
{
    const ReportData data = reconciliation();
    QStringList sums;
    for (const ReportRange &account : data.groups("CONTA"))
        for (const ReportRange &kind : data.groups("GRUPO", account))
            sums << text(data.sum("DEBIT", kind)) + "/" + text(data.sum("CREDIT", kind));
    // Account 001 has four kind groups and account 002 has three. Its kind 2 gives 1050 + 2025 =
    // 3075 ("30,75") debit and 500 ("5,00") credit.
    EXPECT_EQ(sums, QStringList({"0,00/0,00", "30,75/5,00", "0,00/70,00", "0,00/0,00",
                                 "0,00/0,00", "1.234,56/0,00", "0,00/0,00"}));
    // 3075 + 123456 = 126531 units, so "1.265,31".
    EXPECT_EQ(text(data.sum("DEBIT", data.all())), "1.265,31");
    // An empty range sums to zero.
    EXPECT_EQ(text(data.sum("DEBIT", ReportRange{})), "0,00");
}

TEST(ReportData, FirstAndLastValuesOfAGroup)
{
    const ReportData data = reconciliation();
    const QVector<ReportRange> accounts = data.groups("CONTA");
    // The opening balance is on the account's first row, the closing on its last.
    EXPECT_EQ(data.first("SALDO", accounts.at(0)).value<Decimal>().units(), 100000);
    EXPECT_EQ(data.last("SALDO", accounts.at(0)).value<Decimal>().units(), 96075);
    EXPECT_EQ(data.first("SALDO", accounts.at(1)).value<Decimal>().units(), 5000);
    EXPECT_EQ(data.last("SALDO", accounts.at(1)).value<Decimal>().units(), 128456);
    // An empty range has no first row, so the result is an invalid QVariant.
    EXPECT_FALSE(data.first("SALDO", ReportRange{}).isValid());
}

TEST(ReportData, ConditionalSumsAndCounts)
{
    const ReportData data = reconciliation();
    // The QVariant in GRUPO is compared with the int 2.
    const auto kindTwo = [](const ReportData &d, int row) { return d.value(row, "GRUPO") == 2; };
    EXPECT_EQ(text(data.sum("DEBIT", data.all(), kindTwo)), "1.265,31");
    EXPECT_EQ(text(data.sum("CREDIT", data.all(), kindTwo)), "5,00");
    // Rows 1, 2 and 6 are kind 2.
    EXPECT_EQ(data.count(data.all(), kindTwo), 3);
    EXPECT_EQ(data.count(data.all()), 8);
}

TEST(ReportData, RunningBalanceEndsAtTheStatedClosingBalance)
{
    // A cash book: opening 1.000,00; receipts raise the balance, payments lower it.
    ReportData data({"DTLAN", "DEBITO", "CREDITO"});
    data.addRow({QDate(2012, 3, 1), money(50000), money(0)});
    data.addRow({QDate(2012, 3, 2), money(0), money(12345)});
    // The stated total adds 1010 here, so the double 10.1 counts as 10,10 and the null credit
    // counts as zero.
    data.addRow({QDate(2012, 3, 2), 10.1, QVariant()}); // floating and null columns too
    data.addRow({QDate(2012, 3, 9), money(0), money(99)});
    const Decimal closing = data.addRunningBalance("SALDO", Decimal(100000, 2), "DEBITO", "CREDITO");
    // 100000 + 50000 - 12345 + 1010 - 99 = 138566 units, so 1.385,66.
    const Decimal stated(100000 + 50000 - 12345 + 1010 - 99, 2);
    EXPECT_EQ(closing, stated);
    EXPECT_EQ(data.last("SALDO", data.all()).value<Decimal>(), stated);
    // A row's balance includes that row: 100000 + 50000 - 12345 = 137655.
    EXPECT_EQ(text(data.value(1, "SALDO").value<Decimal>()), "1.376,55");
    // Refilling re-seeds from the opening: two prints give the same numbers.
    EXPECT_EQ(data.addRunningBalance("SALDO", Decimal(100000, 2), "DEBITO", "CREDITO"), stated);
    // The second call reuses SALDO rather than adding a column.
    EXPECT_EQ(data.fields().size(), 4);
}

TEST(ReportData, SideBySideListsEachPrintTheirWholeList)
{
    ReportData receipts({"Nome_Conta", "Valor2"});
    receipts.addRow({"Receita", money(100)});
    ReportData expenses({"Nome_Conta", "Valor2"});
    expenses.addRow({"Pessoal", money(200)});
    expenses.addRow({"Custeio", money(300)});
    const ReportData both = ReportData::sideBySide(receipts, expenses, "R_", "D_");
    // The result has as many rows as the longer list; the shorter list's side is null beyond its
    // end.
    ASSERT_EQ(both.rowCount(), 2);
    EXPECT_EQ(both.value(0, "R_Nome_Conta").toString(), "Receita");
    EXPECT_EQ(both.value(1, "D_Nome_Conta").toString(), "Custeio");
    EXPECT_TRUE(both.value(1, "R_Nome_Conta").isNull());
    // 200 + 300 = 500 units.
    EXPECT_EQ(text(both.sum("D_Valor2", both.all())), "5,00");
}
