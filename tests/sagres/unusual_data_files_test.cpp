/*
 * Seeds a small 2012 year into a test database, applies one case's change, writes one court file
 * through the fixture, and compares the written records and the error log with what the case
 * names. Each DataCase gives the month, the change, a factory for the file declaration, and either
 * whole expected lines or parts checked at offsets, plus the log rows it must find as
 * "seq|id|erro". When a case names no log rows, the test also requires that no row reports a
 * record left out or a date sent blank. A second test drops the file's row check and feeds rows
 * straight from the fixture's source, so the engine's handling of a NULL date can be seen on its
 * own.
 */
#include "records/db_row_source.h"
#include "sagres/balance_files.h"
#include "sagres/budget_update_files.h"
#include "sagres/commitment_files.h"
#include "sagres/journal_files.h"
#include "sagres/payment_files.h"
#include "sagres/register_files.h"
#include "support/file_fixture.h"
#include "support/test_database.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

// What a municipality's database holds and a tidy demo year does not: NULL on the unused
// side of a posting, times of day on the last day of the period, commitments without an
// amount that were paid anyway, register rows without their dates. Each case changes a small
// year and names the records the file must hold and the error rows the log must hold.
namespace
{

// Six-character frame that opens and closes every expected record in this document.
const QByteArray kFrame = "000000";

// Builds a 2012 timestamp; the defaults give midnight, so at(4, 1) is the first instant of April
// and at(3, 31, 23, 59, 59) is the last second of March.
QDateTime at(int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2012, month, day), QTime(hour, minute, second));
}

// One entity, one budget unit (court code 2001) with its line, a supplier with a valid CPF,
// an application link, a bank account and two political agents.
void insertYear(TestDatabase &db)
{
    // Entity 1 is the EMPRESA that the line, the bank account, the journal accounts and the
    // postings refer to.
    db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (1, 'PREFEITURA', 201001)");
    db.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES "
            "('02', '001', '01', '0200101', 'SAUDE', 2001)");
    // FICHA 10 is the budget line that insertCommitment points at, tied to the unit through CODLO
    // '0200101'.
    db.exec("INSERT INTO DESDIS (FICHA, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, EMPRESA, "
            "EXTRA, BALCO) VALUES (10, '0200101', '10', '301', '0012', '2001', 1, 'N', "
            "'33903900')");
    db.exec("INSERT INTO DESFOR (CODIF, INSMF, NOME) VALUES (1, '123.456.789-09', 'JOSE')");
    db.exec("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGO_TCE) VALUES ('001', '100', "
            "'13')");
    // The category's COD_TCE is NULL; commitments reference this row by CATEC.
    db.exec("INSERT INTO TABCATEC (CATEC, ELEMENTO, DESDOBRO, NOME, COD_TCE) VALUES "
            "('3.3.90.30.00', '30', '00', 'X', NULL)");
    // Account '12345-6' is the one that payments and cash-book movements use; its digits,
    // zero-padded to twelve, give "000000123456" in the monthly balance record.
    db.exec("INSERT INTO DESCON (CONTA, BANCO, EMPRESA, BALCO, CLASSPI) VALUES ('12345-6', "
            "'001', 1, '31120100', NULL)");
    // Agent 1's CPF, 111.222.333-44, is the id of the manager and authoriser error rows below;
    // agent 2's CPF appears in records as "99999999999", stripped of punctuation.
    const QString agent = "INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, CPF, NOME) VALUES (?, ?, ?)";
    db.exec(agent, {1, "111.222.333-44", "ANA"});
    db.exec(agent, {2, "999.999.999-99", "BIA"});
}

// A commitment of line 10, supplier 1, link 001/100 and category 3.3.90.30.00 with a history
// of fifty characters.
void insertCommitment(TestDatabase &db, int pkemp, int nempg, const QDateTime &datae,
                      const QVariant &vadem)
{
    // vadem is bound as given, so QVariant() stores a NULL amount; the expected commitment record
    // carries nempg at offset 54, zero-padded to seven digits (77 gives "0000077").
    db.exec("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, DATAE, VADEM, VINGRUPO, VINCODIGO, "
            "CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, TPEM, PRODU) VALUES "
            "(?, ?, 10, 1, ?, ?, '001', '100', '3.3.90.30.00', '3', '3', '90', '30', '00', "
            "'OR', ?)",
            {pkemp, nempg, datae, vadem,
             QString("Serviço de manutenção predial da unidade de saúde!")});
}

void insertPayment(TestDatabase &db, int pkemp, int nempg, const QString &valor)
{
    // Each payment is sub-item 1 dated 20 March. The error rows below identify it as NEMPG/NUMSUB,
    // for example 78/1.
    db.exec("INSERT INTO RATEIO_PAGAMENTO (PKEMP, NEMPG, NUMSUB, DTLAN, CONTA, CHEQN, VALOR) "
            "VALUES (?, ?, 1, ?, '12345-6', '000101', ?)",
            {pkemp, nempg, QDate(2012, 3, 20), valor});
}

// An entry of March (kind 4, number 12) moving 100.00 from account 411101 to 211101, its
// unused sides as given (0 or NULL).
void insertEntry(TestDatabase &db, const QVariant &unused)
{
    // Both accounts are put in the plan before the postings that use them.
    const QString account = "INSERT INTO CONPLA_KEBA (EMPRESA, BALCO, TITCO) VALUES (1, ?, 'X')";
    db.exec(account, {"211101"});
    db.exec(account, {"411101"});
    // Both postings share kind 4 and number '12' in March, which is why every expected journal
    // record starts "03040012" after the frame.
    const QString posting = "INSERT INTO CONDIA (IE, IMP, BALCO, EMPRESA, DATAE, DEBIT, CREDI) "
                            "VALUES (4, '12', ?, 1, ?, ?, ?)";
    // 211101 takes the debit and 411101 the credit. The expected items mark them with sides "1"
    // and "2" respectively.
    db.exec(posting, {"211101", QDate(2012, 3, 10), "100.00", unused});
    db.exec(posting, {"411101", QDate(2012, 3, 10), unused, "100.00"});
}

// A characteristic part of a record: the text expected at an offset.
struct Part {
    // Zero-based byte position in the record, compared against mid(offset, text.size()).
    int offset;
    QByteArray text;
};

// One parametrised case, printed by name and used as the test's name.
struct DataCase {
    const char *name;
    int month;
    // Run after insertYear, so it may refer to that year's line, supplier, link, account and
    // agents.
    std::function<void(TestDatabase &)> change;
    // Called once per test to get a fresh declaration, which also gives the record length checked
    // against each line.
    std::function<FileDeclaration()> file;
    QList<QByteArray> lines;  // every record of the file, when given in full
    QList<QList<Part>> parts; // otherwise the parts of each record
    QStringList errors;       // "SEQ|ID|ERRO"
};

// Lets gtest print a case by its name alone, instead of dumping the bytes of its members.
void PrintTo(const DataCase &c, std::ostream *out)
{
    *out << c.name;
}

// Expected journal entry header: month, kind and number, then 31 March 2012 even though the
// postings are dated 10 March, then the account list padded with blanks to 150 characters.
QByteArray journalEntry(const char *accounts)
{
    return kFrame + "03040012" + "31032012" + "1" + "2" + QByteArray(accounts).leftJustified(150) +
           kFrame;
}

// The zero case and the NULL case expect the same two items, so a NULL unused side must be written
// exactly as a zero one; amounts use a comma decimal and are zero-padded to sixteen characters.
const QList<QByteArray> kJournalItems = {
    kFrame + "03040012" + "21110101000000" + "1" + "0000000000100,00" + kFrame,
    kFrame + "03040012" + "41110101000000" + "2" + "0000000000100,00" + kFrame,
};

// A case with neither lines nor parts expects an empty file. A case that names no errors also
// forbids any "NÃO EXPORTADO" or "DATA NÃO INFORMADA" row.
const DataCase kCases[] = {
    {"JournalItemsWithTheUnusedSideZero",
     3,
     [](TestDatabase &db) { insertEntry(db, "0"); },
     journal_files::lancamentoContabilItem,
     kJournalItems,
     {},
     {}},
    {"JournalItemsWithTheUnusedSideNull",
     3,
     [](TestDatabase &db) { insertEntry(db, QVariant()); },
     journal_files::lancamentoContabilItem,
     kJournalItems,
     {},
     {}},
    {"JournalEntryWithTheUnusedSideNull",
     3,
     [](TestDatabase &db) { insertEntry(db, QVariant()); },
     journal_files::lancamentoContabil,
     {journalEntry("CONTAS: 21110101, 41110101, ")},
     {},
     {}},
    {"CommitmentIssuedAtTheLastSecondOfTheMonth",
     3,
     [](TestDatabase &db) { insertCommitment(db, 1, 77, at(3, 31, 23, 59, 59), "250.00"); },
     commitment_files::empenhos,
     {},
     {{{0, kFrame + "2012" + "02001"},
       {54, "0000077"},
       {62, "31032012"
            "0000000000250,00"}}},
     {}},
    {"CommitmentOfTheNextMonthsFirstMidnightStaysOut",
     3,
     [](TestDatabase &db) { insertCommitment(db, 1, 77, at(4, 1), "250.00"); },
     commitment_files::empenhos,
     {},
     {},
     {}},
    {"DecreeAtTheLastSecondOfTheMonth",
     3,
     [](TestDatabase &db) {
         // Decree 45 under law 12 is expected as each number zero-padded to four digits followed
         // by the year, "00452012" and "00122012", dated 31032012 despite its time of 23:59:59.
         db.exec("INSERT INTO CADDECRETO (DECRETO, LEI, DTLAN) VALUES (45, 12, ?)",
                 {at(3, 31, 23, 59, 59)});
     },
     budget_update_files::decretos,
     {kFrame + "2012" + "00452012" + "00122012" + "31032012" + kFrame},
     {},
     {}},
    {"CashBookMovementAtTheLastSecondWithANullDebit",
     3,
     [](TestDatabase &db) {
         // A NULL debit with a credit of 500.00 must still give one record for the account,
         // stamped at the month's last second.
         db.exec("INSERT INTO ORDCAI (DTLAN, CONTA, CREDI, DEBIT) VALUES (?, '12345-6', "
                 "'500.00', NULL)",
                 {at(3, 31, 23, 59, 59)});
     },
     balance_files::saldoMensal,
     {kFrame + "000000123456" + "0000000000500,00" + "1" + kFrame},
     {},
     {}},
    {"VehicleBackAtTheLastSecondOfTheMonth",
     3,
     [](TestDatabase &db) {
         // The vehicle is active and flagged for export. Its trip ends at the month's last second,
         // and the record is expected to hold the RENAVAM and both odometer readings padded to ten
         // digits.
         db.exec("INSERT INTO DESTINO (COD, DESTI, EMPRESA) VALUES ('1', 'GARAGEM', 1)");
         db.exec("INSERT INTO VEICULO (PLACA, RENAVAM, DESTINO, INATIVO, EXP_TCE) VALUES "
                 "('ABC1234', '123456789', '1', 0, 'S')");
         db.exec("INSERT INTO PORTARIA (CODIGO, PLACA, SAIDA, ENTRADA, KMINI, KMFIM) VALUES "
                 "(1, 'ABC1234', ?, ?, 1000, 1050)",
                 {at(3, 31, 8), at(3, 31, 23, 59, 59)});
     },
     register_files::utilizacaoVeiculos,
     {kFrame + "123456789" + "0000001000" + "0000001050" + kFrame},
     {},
     {}},
    {"PaymentOfACommitmentWithoutAmount",
     3,
     [](TestDatabase &db) {
         // A positive payment against a commitment with a NULL amount writes no record and logs
         // row 17 with id 78/1.
         insertCommitment(db, 2, 78, at(3, 5), QVariant());
         insertPayment(db, 2, 78, "2571.10");
     },
     payment_files::pagamentos,
     {},
     {},
     {"17|78/1|PAGAMENTO SEM VALOR EMPENHADO - NÃO EXPORTADO"}},
    {"PaymentOfACommitmentOfZero",
     3,
     [](TestDatabase &db) {
         // A zero amount is treated like a NULL one: no record and the same log row.
         insertCommitment(db, 2, 78, at(3, 5), "0");
         insertPayment(db, 2, 78, "2571.10");
     },
     payment_files::pagamentos,
     {},
     {},
     {"17|78/1|PAGAMENTO SEM VALOR EMPENHADO - NÃO EXPORTADO"}},
    {"ReversedPaymentOfACommitmentWithoutAmountIsNoPayment",
     3,
     [](TestDatabase &db) {
         // A negative payment against the same commitment writes no record and logs nothing.
         insertCommitment(db, 2, 78, at(3, 5), QVariant());
         insertPayment(db, 2, 78, "-2571.10");
     },
     payment_files::pagamentos,
     {},
     {},
     {}},
    {"ManagerWithoutDates",
     1,
     [](TestDatabase &db) {
         // A manager with neither date in January is logged under agent 1's CPF and not exported.
         db.exec("INSERT INTO TCEPI_GESTOR (CODIGO, CODIGO_AG, UNIDADE) VALUES (1, 1, '2001')");
     },
     register_files::gestor,
     {},
     {},
     {"40|111.222.333-44|GESTOR SEM DATA DE INICIO INFORMADA - NÃO EXPORTADO"}},
    {"ManagerLeavingInTheMonthWithoutAStartDate",
     3,
     [](TestDatabase &db) {
         // The two rows bind start and end dates in DTINI, DTFIM order.
         const QString manager = "INSERT INTO TCEPI_GESTOR (CODIGO, CODIGO_AG, UNIDADE, DTINI, "
                                 "DTFIM) VALUES (?, ?, '2001', ?, ?)";
         // Agent 1 leaves on 15 March without a start date and is logged. Agent 2 starts on 16
         // March and becomes the only record, carrying "16032012".
         db.exec(manager, {1, 1, QVariant(), QDate(2012, 3, 15)});
         db.exec(manager, {2, 2, QDate(2012, 3, 16), QVariant()});
     },
     register_files::gestor,
     {kFrame + "99999999999" + "16032012" + "1" + kFrame},
     {},
     {"40|111.222.333-44|GESTOR SEM DATA DE INICIO INFORMADA - NÃO EXPORTADO"}},
    {"AuthoriserLeavingInTheMonthWithoutAStartDate",
     3,
     [](TestDatabase &db) {
         // Same shape as the manager case, but the authoriser record also carries the unit code
         // "02001".
         const QString authoriser = "INSERT INTO TCEPI_ORDENADOR (CODIGO, CODIGO_AG, UNIDADE, "
                                    "DTINI, DTFIM) VALUES (?, ?, '2001', ?, ?)";
         db.exec(authoriser, {1, 1, QVariant(), QDate(2012, 3, 15)});
         // Agent 2 starts on 1 March, so the expected record's date is "01032012".
         db.exec(authoriser, {2, 2, QDate(2012, 3, 1), QVariant()});
     },
     register_files::ordenador,
     {kFrame + "99999999999" + "02001" + "01032012" + "1" + kFrame},
     {},
     {"39|111.222.333-44|ORDENADOR DE DESPESA SEM DATA DE INICIO INFORMADA - NÃO EXPORTADO"}},
};

// Empty fixture; all the data comes from the case parameter.
class UnusualProductData : public testing::TestWithParam<DataCase>
{
};

// Each case's name becomes its test name, so the names must stay unique and valid as identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, UnusualProductData, testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

TEST_P(UnusualProductData, FileHoldsEveryRecordOrLogsWhyNot)
{
    const DataCase &c = GetParam();
    // A fresh database per case, so no change leaks into another case.
    TestDatabase db;
    insertYear(db);
    // The change runs after the year is in place, because its rows reference the year's keys.
    c.change(db);
    // The fixture is set to the case's month; the month decides which dated rows fall inside the
    // period.
    FileFixture r(c.month);
    QTemporaryDir tables; // no court table: sub-elements are sent unchecked
    r.context.tableFolder = tables.path();
    DbRowSource source(db.connection());
    // The declaration is kept so lines() and recordLength refer to the same file that was written.
    const FileDeclaration file = c.file();
    r.write(file, source);

    const QList<QByteArray> lines = r.lines(file);
    // An empty parts list means the file must equal lines exactly, including being empty.
    if (c.parts.isEmpty()) {
        EXPECT_EQ(lines, c.lines);
    } else {
        // ASSERT stops the test here, so the loop below never indexes past the records actually
        // written.
        ASSERT_EQ(lines.size(), c.parts.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Every record must have the declared length, not only the parts checked.
            EXPECT_EQ(lines[i].size(), file.recordLength);
            for (const Part &p : c.parts[i])
                EXPECT_EQ(lines[i].mid(p.offset, p.text.size()), p.text) << "at " << p.offset;
        }
    }
    // Log rows are flattened into the same "SEQ|ID|ERRO" form that cases use.
    QStringList errors;
    for (const ErrorLogRow &row : r.log.rows())
        errors.append(QString::number(row.seq) + '|' + row.id + '|' + row.erro);
    // Only the rows the case names: the fixture's other faults (a short history, a missing
    // authoriser) are the files' ordinary rules.
    for (const QString &expected : c.errors)
        EXPECT_TRUE(errors.contains(expected)) << expected.toStdString() << "\nin\n"
                                               << errors.join('\n').toStdString();
    // Without named errors, no row may report a record left out or a date blanked, so a silently
    // dropped record still fails the case.
    if (c.errors.isEmpty()) {
        for (const QString &row : errors)
            EXPECT_FALSE(row.contains("NÃO EXPORTADO") || row.contains("DATA NÃO INFORMADA"))
                << row.toStdString();
    }
}

// A record whose date is NULL in the database is never written with a date it does not
// hold: the field is blank and the log names the field.
TEST(UnusualProductDataDates, NullDateIsBlankAndLogged)
{
    // The default fixture reads from its own scripted source, not a database.
    FileFixture r;
    FileDeclaration file = register_files::gestor();
    file.checkRow = nullptr; // the engine alone
    // The TCEPI_GESTOR query returns a single row with both dates NULL.
    r.source.answer(
        "TCEPI_GESTOR",
        {QueryRow{{"CPF", "111.222.333-44"}, {"DTINI", QVariant()}, {"DTFIM", QVariant()}}});
    r.write(file);
    // The CPF's digits are followed by eight blanks in the date field, then the rest of the
    // record.
    EXPECT_EQ(r.lines(file), QList<QByteArray>{kFrame + "11122233344" + "        " + "1" + kFrame});
    // The error id joins the CPF and the field name, and the message names the same field.
    EXPECT_EQ(r.errors(), QStringList{"111.222.333-44 DTINI|DATA NÃO INFORMADA NO CAMPO DTINI: "
                                      "ENVIADO EM BRANCO"});
}
