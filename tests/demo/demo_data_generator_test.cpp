// The demo year: every table filled, the same rows for the same seed, and amounts that add
// up (commitments, liquidations, payments, bank movements and the journal).
#include "demo/demo_data_generator.h"
#include "core/cpf_cnpj.h"
#include "core/decimal.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

// One generated small year, shared by the tests of this file (generation takes a second).
class DemoYearTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. It creates a fresh test database and fills it
    // with a small demo year, passing no explicit seed. It then keeps the generator's per-table
    // row counts so the tests can compare them with what the tables really hold.
    static void SetUpTestSuite()
    {
        s_database = new TestDatabase;
        DemoDataGenerator generator(s_database->connection(), DemoDataGenerator::Size::Small);
        generator.generate();
        // The counts are copied into a heap map because the generator is destroyed when this
        // function returns; EveryTableHasRowsAndTheSingletonsOneEach compares them table by table.
        s_counts = new QMap<QString, int>(generator.rowCounts());
    }
    // Frees the counts and then the database, and resets both pointers to null so nothing dangles
    // after the suite.
    static void TearDownTestSuite()
    {
        delete s_counts;
        delete s_database;
        s_counts = nullptr;
        s_database = nullptr;
    }

    DbConnection &db() { return s_database->connection(); }
    // Reads the first column of the first row as an int; every COUNT(*) check below goes through
    // it.
    int count(const QString &sql) { return db().scalar(sql).toInt(); }
    QString money(const QString &sql)
    {
        const QVariant value = db().scalar(sql);
        // An invalid QVariant gives the text "NULL", so a missing value fails the comparison
        // visibly instead of reading as a zero amount.
        return value.isValid() ? value.value<Decimal>().toString() : "NULL";
    }

    static TestDatabase *s_database;
    static QMap<QString, int> *s_counts;
};

// Both statics start null; only SetUpTestSuite allocates them.
TestDatabase *DemoYearTest::s_database = nullptr;
QMap<QString, int> *DemoYearTest::s_counts = nullptr;

TEST_F(DemoYearTest, EveryTableHasRowsAndTheSingletonsOneEach)
{
    // Lists user tables from the Firebird catalog. A zero or null system flag drops the system
    // tables, and a null view BLR drops the views, so only base tables are counted.
    DbQuery tables(db(), "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                         "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL");
    tables.open();
    int seen = 0;
    while (tables.next()) {
        const QString table = tables.value(0).toString();
        const int rows = count("SELECT COUNT(*) FROM " + table);
        EXPECT_GT(rows, 0) << table.toStdString();
        EXPECT_LT(rows, 3000) << table.toStdString() << ": the demo stays small";
        // QMap::value gives 0 for a table the generator did not report, and such a table fails
        // here because its rows are above 0.
        EXPECT_EQ(s_counts->value(table), rows) << table.toStdString();
        ++seen;
    }
    // Requires at least 49 base tables, so an empty catalog query cannot pass the loop without
    // checking anything.
    EXPECT_GE(seen, 49);
    for (const QString &table : QStringList{"CADCLI", "PARAMORC", "LOGO"})
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + table), 1) << table.toStdString();
    // MEXER holds the year as text, the same 2012 that the date literals in the other tests use.
    EXPECT_EQ(db().scalar("SELECT MEXER FROM CADCLI").toString(), "2012");
}

TEST_F(DemoYearTest, NothingIsPaidOrLiquidatedBeyondWhatWasCommitted)
{
    // net is a commitment's VADEM plus the VADEM of the DESPES rows that point to it through
    // PKEMPA.
    const QString net = "C.VADEM + (SELECT COALESCE(SUM(A.VADEM), 0) FROM DESPES A WHERE A.PKEMPA = C.PKEMP)";
    const QString paid = "(SELECT COALESCE(SUM(P.VAPAG), 0) FROM VIEWVAPAG P WHERE P.PKEMP = C.PKEMP)";
    const QString liquidated = "(SELECT COALESCE(SUM(L.VADEM), 0) FROM VIEWLIQ L WHERE L.PKEMP = C.PKEMP)";
    const QString allocated = "(SELECT COALESCE(SUM(R.VALOR), 0) FROM RATEIO_PAGAMENTO R WHERE R.PKEMP = C.PKEMP)";
    // Each check counts the commitments with a positive VADEM that break one rule, so passing
    // means zero rows. Together the rules give paid ≤ liquidated ≤ net, net ≥ 0, and allocations
    // equal to payments.
    const QString commitments = "SELECT COUNT(*) FROM DESPES C WHERE C.VADEM > 0 AND ";
    EXPECT_EQ(count(commitments + paid + " > " + liquidated), 0);
    EXPECT_EQ(count(commitments + liquidated + " > " + net), 0);
    EXPECT_EQ(count(commitments + paid + " <> " + allocated), 0) << "allocations match payments";
    EXPECT_EQ(count(commitments + net + " < 0"), 0);
    // Every line's budget, with its changes, covers what was committed on it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DESDIS D WHERE D.EXTRA = 'N' AND D.DOTAC + "
                    "(SELECT COALESCE(SUM(A.VALOR), 0) FROM DESALD A WHERE A.FICHA = D.FICHA) < "
                    "(SELECT COALESCE(SUM(P.VADEM), 0) FROM DESPES P WHERE P.FICHA = D.FICHA)"),
              0);
    // Some commitments are still open at the year's end, and restos are open on 1 January.
    EXPECT_GT(count("SELECT COUNT(*) FROM CALCULA_APAGAR('31.12.2012')"), 0);
    // Every row still open on the first day must sit on a line whose BALCO starts with 3211; the
    // next check requires at least one such row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CALCULA_APAGAR('01.01.2012') A "
                    "JOIN DESDIS D ON D.FICHA = A.FICHA WHERE D.BALCO NOT LIKE '3211%'"), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM CALCULA_APAGAR('01.01.2012')"), 0);
}

TEST_F(DemoYearTest, BankBooksJournalAndAccountsAgree)
{
    // Total debits minus total credits over the whole journal must read exactly "0.00"; an empty
    // journal would read "NULL" and fail.
    EXPECT_EQ(money("SELECT SUM(DEBIT) - SUM(CREDI) FROM CONDIA"), "0.00");
    // Every journal line's BALCO and EMPRESA pair must exist in CONPLA_KEBA.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CONDIA A WHERE NOT EXISTS (SELECT 1 FROM CONPLA_KEBA B "
                    "WHERE B.BALCO = A.BALCO AND B.EMPRESA = A.EMPRESA)"),
              0);
    // Gets three balances for each DESCON account: the stored SALDO, the cash book's credits minus
    // debits, and the journal's debits minus credits on the account's BALCO and EMPRESA. All three
    // must be equal.
    DbQuery accounts(db(), "SELECT D.CONTA, D.SALDO, "
                           "(SELECT SUM(O.CREDI - O.DEBIT) FROM ORDCAI O WHERE O.CONTA = D.CONTA), "
                           "(SELECT SUM(J.DEBIT - J.CREDI) FROM CONDIA J "
                           " WHERE J.BALCO = D.BALCO AND J.EMPRESA = D.EMPRESA) "
                           "FROM DESCON D");
    accounts.open();
    int seen = 0;
    while (accounts.next()) {
        const std::string conta = accounts.value(0).toString().toStdString();
        const Decimal saldo = accounts.value(1).value<Decimal>();
        EXPECT_EQ(accounts.value(2).value<Decimal>(), saldo) << conta;
        EXPECT_EQ(accounts.value(3).value<Decimal>(), saldo) << conta;
        EXPECT_FALSE(saldo.isNegative()) << conta;
        ++seen;
    }
    // The small demo has exactly eight bank accounts.
    EXPECT_EQ(seen, 8);
    // No account is ever overdrawn at the end of a day.
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT O.CONTA, CAST(O.DTLAN AS DATE) D FROM ORDCAI O "
                    "GROUP BY 1, 2) X WHERE (SELECT SUM(Y.CREDI - Y.DEBIT) FROM ORDCAI Y "
                    "WHERE Y.CONTA = X.CONTA AND Y.DTLAN < X.D + 1) < 0"),
              0);
    // Cheques of a month's last days are pending in the reconciliation at the month's end.
    EXPECT_GT(count("SELECT COUNT(*) FROM CONCILIA('31.12.2012')") +
                  count("SELECT COUNT(*) FROM CONCILIA('30.11.2012')"),
              0);
}

TEST_F(DemoYearTest, SuppliersCarryMostlyValidDocumentsAndSomeInvalid)
{
    DbQuery suppliers(db(), "SELECT INSMF FROM DESFOR");
    suppliers.open();
    int valid = 0, invalid = 0, companies = 0;
    while (suppliers.next()) {
        const QString document = suppliers.value(0).toString();
        (isValidCpfOrCnpj(document) ? valid : invalid)++;
        // 18 and 14 are the lengths of a punctuated CNPJ and a punctuated CPF. Any other length
        // fails, and the 18-character ones are counted as companies.
        if (document.size() == 18)
            ++companies;
        else
            EXPECT_EQ(document.size(), 14) << document.toStdString();
    }
    EXPECT_GT(valid, 40);
    EXPECT_GT(companies, 10);
    // Integer division: with 50 valid documents, 50 / 5 is 10, so at most 9 invalid ones are
    // allowed.
    EXPECT_LT(invalid, valid / 5);
    // Unlike suppliers, political agents may not carry a single invalid CPF.
    DbQuery agents(db(), "SELECT CPF FROM TCEPI_AGENTEPOLITICO");
    agents.open();
    while (agents.next())
        EXPECT_TRUE(isValidCpf(agents.value(0).toString()));
}

TEST_F(DemoYearTest, RegistersCoverEveryUnitAndMonth)
{
    // Each unit, matched by CODAUDESP, needs at least one gestor and at least one ordenador.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TABUNIDADE T WHERE NOT EXISTS (SELECT 1 FROM TCEPI_GESTOR G "
                    "WHERE G.UNIDADE = T.CODAUDESP)"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TABUNIDADE T WHERE NOT EXISTS (SELECT 1 FROM TCEPI_ORDENADOR O "
                    "WHERE O.UNIDADE = T.CODAUDESP)"),
              0);
    // The registers' own lookup matches a unit by characters 2 to 6 of its code.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TCEPI_GESTOR G WHERE NOT EXISTS (SELECT 1 FROM TABUNIDADE T "
                    "WHERE SUBSTRING(T.CODLO FROM 2 FOR 5) = G.UNIDADE)"),
              0);
    // Exactly twelve statistics rows have CAMPO_01 filled.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TCEPI_ESTATISTICA WHERE CAMPO_01 IS NOT NULL"), 12);
    // The registers insert with key 0 after the generated rows without a clash.
    db().execute("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, NOME) VALUES (0, 'NOVO AGENTE')");
}

// The counts stand under their labels (pupils in thousands, a few health posts and
// hospitals, teachers by the hundred) and e-mail addresses keep accented letters without
// their accents.
TEST_F(DemoYearTest, StatisticsFollowTheirLabelsAndMailsAreTransliterated)
{
    // Pastes the column name into a MAX query and reads the result through count.
    const auto highest = [&](const char *column) {
        return count(QStringLiteral("SELECT MAX(%1) FROM TCEPI_ESTATISTICA").arg(column));
    };
    EXPECT_GE(highest("CAMPO_02"), 1000); // pupils of primary school, urban
    EXPECT_LE(highest("CAMPO_08"), 3);    // hospitals
    EXPECT_GE(highest("CAMPO_11"), 50);   // tenured teachers
    EXPECT_LE(highest("CAMPO_15"), 20);   // urban health posts
    EXPECT_LE(highest("CAMPO_21"), 50);   // own vehicles

    // Worked example: "ANTÔNIO CARLOS DE SOUSA" keeps only the first and last words, lower-cased
    // and without accents, giving "antonio.sousa" before the domain.
    EXPECT_EQ(db().scalar("SELECT EMAIL FROM TCEPI_AGENTEPOLITICO WHERE NOME = "
                          "'ANTÔNIO CARLOS DE SOUSA'")
                  .toString(),
              "antonio.sousa@varzeadojatoba.pi.gov.br");
    EXPECT_EQ(db().scalar("SELECT EMAIL FROM TCEPI_AGENTEPOLITICO WHERE NOME = "
                          "'CONCEIÇÃO DE MARIA SANTOS'")
                  .toString(),
              "conceicao.santos@varzeadojatoba.pi.gov.br");
}

TEST(DemoDataGenerator, TheSameSeedGivesTheSameYear)
{
    // Generates a whole small year into its own temporary database with the given seed. It reduces
    // the year to four strings: the commitment count, the commitment total, the revenue total, and
    // the supplier documents. The ORDER BY CODIF fixes the order of the documents in LIST, so
    // storage order cannot change the result.
    const auto fingerprint = [](std::uint32_t seed) {
        TestDatabase database;
        DemoDataGenerator(database.connection(), DemoDataGenerator::Size::Small, seed).generate();
        DbConnection &db = database.connection();
        return QStringList{db.scalar("SELECT COUNT(*) FROM DESPES").toString(),
                           db.scalar("SELECT SUM(VADEM) FROM DESPES").value<Decimal>().toString(),
                           db.scalar("SELECT SUM(VAREC) FROM RECEIT").value<Decimal>().toString(),
                           db.scalar("SELECT LIST(INSMF) FROM (SELECT INSMF FROM DESFOR ORDER BY CODIF)")
                               .toString()};
    };
    // Seed 7 must reproduce all four values, and seed 8 must change at least one, which shows the
    // seed reaches the generated rows.
    const QStringList first = fingerprint(7);
    EXPECT_EQ(fingerprint(7), first);
    EXPECT_NE(fingerprint(8), first);
}

} // namespace
