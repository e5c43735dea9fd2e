#pragma once

#include "database/database.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

// Fills an empty year database with the accounting of a fictional municipality of Piauí
// for the fiscal year 2012: entities, budget, suppliers, commitments and their whole life
// (annulments, liquidations, payments with cheques, discounts and withholdings), revenue,
// bank movements, the journal, stores, fleet, registers and the client record. The same
// seed always gives the same rows. Amounts add up: nothing is paid beyond what was
// liquidated, nothing liquidated beyond what was committed, every bank movement has its
// journal postings and no bank account goes below zero.
class DemoDataGenerator
{
public:
    enum class Size {
        Small, // the demo: a few hundred rows per table
        Large  // benchmarks: 50 000 commitments, 150 000 payments and liquidations
    };

    DemoDataGenerator(DbConnection &connection, Size size, std::uint32_t seed = 2012);
    ~DemoDataGenerator();

    // Writes every table of an empty year database (a fresh copy of the template),
    // committing every 20 000 rows. Throws DbError; the database then holds part of the
    // year and should be thrown away.
    void generate();

    // Rows written per table.
    const QMap<QString, int> &rowCounts() const { return m_rowCounts; }

private:
    struct Unit
    {
        QString poder, orgao, unidade, nome;
        int empresa;
        QString vinGrupo, vinCodigo;
        QString codlo() const { return poder + orgao + unidade; }
        // The unit's court code: characters 2 to 6 of its code, as the registers match it.
        int codAudesp() const { return codlo().mid(1, 5).toInt(); }
    };
    struct Action
    {
        QString projativ;
        int unit;
        QString programa, funcao, subfuncao;
    };
    struct BudgetLine
    {
        int ficha;
        int unit;
        int empresa;
        QString catec;
        QString vinGrupo, vinCodigo;
        QString projativ, cfpro;
        std::int64_t committed = 0; // cents committed (and reserved by budget changes)
        std::int64_t budget = 0;    // the initial appropriation, in cents
    };
    struct RevenueLine
    {
        int ficha;
        int empresa;
        QString codre;
        int weight;
        QString vinGrupo, vinCodigo;
        std::int64_t received = 0;
    };
    struct Account
    {
        QString conta, balco;
        int empresa;
        QString vinGrupo, vinCodigo;
        QString banco, recur, classpi;
    };
    struct Payment
    {
        QDate date;
        int pkemp, nempg, numsub, empresa, codif;
        QString vinGrupo, vinCodigo;
        QString conta;        // the account that pays
        QString debitAccount; // the liability the payment settles
        std::int64_t gross, withheld;
        QString withholdingKind; // "INSS", "ISS" or empty
    };
    struct CommitmentRow
    {
        int pkemp = 0, pkempa = 0, nempg = 0, ficha = 0, codif = 0;
        QDate date, liquidated, paid;
        std::int64_t value = 0, paidValue = 0;
        int instalments = 0;
        QString tpem, catec, licit, proclic, history, vinGrupo, vinCodigo;
        QString codloAnt, cfproAnt, catecAnt, anoResto;
    };

    // Inserts one row through a statement prepared once per table and column list.
    void insert(const QString &table, const QStringList &columns, const QVariantList &values);
    // One balanced journal entry: the debit against one credit, or two for a withholding.
    // The entry carries the application link set in m_linkGroup and m_linkCode.
    void post(int ie, const QDate &date, int empresa, const QString &debitAccount,
              const QString &creditAccount, std::int64_t cents, const QString &history);
    void postSplit(int ie, const QDate &date, int empresa, const QString &debitAccount,
                   const QString &creditAccount, std::int64_t creditCents,
                   const QString &secondCreditAccount, std::int64_t secondCreditCents,
                   const QString &history);
    void bankMovement(const QDate &date, const QString &conta, const QString &history,
                      std::int64_t creditCents, std::int64_t debitCents,
                      const QString &cheque = {}, const QVariant &cheqord = {},
                      const QVariant &ordcre = {}, const QVariant &transfer = {});
    void writeCommitmentRow(const CommitmentRow &row);

    void writeClientAndParameters();
    void writeEntitiesAndUnits();
    void writePlanning();
    void writeLinks();
    void writeChartOfAccounts();
    void defineBankAccounts();
    void writeRevenueLines();
    void writeBudgetLines();
    void writeSuppliers();
    void writeRestos();
    void writeCommitments();
    void writeWithholdingPayouts();
    void writePayments();
    void writeCashSupplies();
    void writeRevenue();
    void writeBankAccounts();
    void writeBudgetTotals();
    void writeBudgetChanges();
    void writeStores();
    void writeFleet();
    void writeRegisters();
    void writeReversalsAndExcessRevenue();

    int randomInt(int low, int high); // both included
    std::int64_t randomCents(std::int64_t low, std::int64_t high);
    bool chance(int percent);
    QDate randomDateIn(const QDate &from, const QDate &to);
    // The bank account of an entity's fund, or its first bank account.
    const Account &accountFor(int empresa, const QString &vinGrupo, const QString &vinCodigo) const;
    const Account &cashAccount(int empresa) const;

    DbConnection &m_db;
    Size m_size;
    std::mt19937 m_random;
    QHash<QString, std::shared_ptr<DbQuery>> m_statements;
    QMap<QString, int> m_rowCounts;
    int m_rowsSinceCommit = 0;

    std::vector<Unit> m_units;
    std::vector<Action> m_actions;
    std::vector<BudgetLine> m_budgetLines;
    std::vector<RevenueLine> m_revenueLines;
    std::vector<Account> m_accounts;
    std::vector<Payment> m_payments;
    QMap<QString, int> m_withholdingLines; // "empresa/INSS" -> revenue FICHA
    QMap<QString, int> m_extraLines;       // "empresa/balco" -> extra-budgetary FICHA
    QMap<int, QString> m_supplierNames;
    QMap<QString, QMap<int, std::int64_t>> m_outflows; // account -> month -> cents paid out
    QMap<QString, std::int64_t> m_balances;            // account -> cents
    QString m_linkGroup, m_linkCode;
    int m_supplierCount = 0;
    int m_nextPkemp = 1;
    int m_nextOrdpg = 1;
    int m_nextCheque = 1;
    int m_nextRateioId = 1;
    int m_journalSequence = 0;
    QMap<QString, int> m_entryNumbers; // "ie/month" -> last entry number
    QMap<int, int> m_lastNempg;        // empresa -> last commitment number
};
