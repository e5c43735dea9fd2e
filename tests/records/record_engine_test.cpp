/*
 * Tests field formatting and the whole-file writer. fmt formats one field from a one-column row
 * under a month context. sampleFile declares a five-field file whose rows come from the fake
 * source. Fixture gives each test a temporary output folder, a context with a unit, an error log
 * and a recording reporter. The tests check exact bytes (Windows-1252, CR-LF), locale-free money,
 * logged field errors, and empty or skipped files. They also check where a run stops on failure,
 * cancel or anyData, and that rows stream into a temporary file that takes the real name only when
 * complete.
 */
#include "core/decimal.h"
#include "records/error_log.h"
#include "records/field_format.h"
#include "records/field_formatter.h"
#include "records/sagres_file_writer.h"
#include "records/sagres_run.h"
#include "support/fake_run.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sagres;

namespace
{

// Fields with no column, such as frame, year and constant, get a row keyed "X", so the row always
// holds exactly one value.
QString fmt(const RecordField &f, const QVariant &v,
            const RunContext &c = RunContext::forMonth(2012, 3))
{
    return FieldFormatter::format(
               f, QueryRow{{f.column.isEmpty() ? QStringLiteral("X") : f.column, v}}, c)
        .text;
}

// Decimal(units, scale) is units at that many decimal places: money(150) is 1,50 and money(-12345,
// 1) is -1234,5.
QVariant money(qint64 units, int scale = 2)
{
    return QVariant::fromValue(Decimal(units, scale));
}

// A small file: a code, a text and a value, closed by the frame.
FileDeclaration sampleFile(const QString &name = QStringLiteral("Teste.txt"))
{
    FileDeclaration f;
    f.number = 1;
    f.seq = 1;
    f.name = name;
    f.title = QStringLiteral("1. TESTE");
    f.errorTipo = QStringLiteral("TESTE");
    f.setsAnyData = true;
    // 44 characters per record, the sum of the field widths. On disk each line is 46 bytes, with
    // CR-LF.
    f.recordLength = 6 + 4 + 12 + 16 + 6;
    f.columns = {QStringLiteral("COD"), QStringLiteral("NOME"), QStringLiteral("VALOR")};
    // The period start is passed as the DTINI parameter, not written into the SQL.
    f.query = [](const RunContext &c) {
        return SqlStatement{QStringLiteral("SELECT COD, NOME, VALOR FROM T WHERE D >= :DTINI"),
                            {{QStringLiteral("DTINI"), c.periodStart}}};
    };
    // The key is COD, so field errors are logged with ids such as "7 VALOR".
    f.key = [](const QueryRow &row) { return row.text(QStringLiteral("COD")); };
    f.fields = {RecordField::frame(), RecordField::code(QStringLiteral("COD"), 4),
                RecordField::text(QStringLiteral("NOME"), 12),
                RecordField::value(QStringLiteral("VALOR")), RecordField::frame()};
    return f;
}

QueryRow sampleRow(const QString &cod, const QString &nome, const QVariant &valor)
{
    return QueryRow{{QStringLiteral("COD"), cod},
                    {QStringLiteral("NOME"), nome},
                    {QStringLiteral("VALOR"), valor}};
}

struct Fixture {
    QTemporaryDir dir;
    RunContext context = RunContext::forMonth(2012, 3);
    FakeRowSource source;
    ErrorLog log;
    RecordingReporter reporter;

    Fixture()
    {
        // Unit "201001" together with the month gives the file-name prefix "201001032012": unit,
        // two-digit month, then year.
        context.outputFolder = dir.path();
        context.unit = QStringLiteral("201001");
        // The error log is reset into the temporary directory, so each test reads only its own
        // rows.
        log.reset(dir.path());
    }
};

} // namespace

TEST(FieldKinds, EveryKindFormatsAndFits)
{
    RunContext c = RunContext::forMonth(2012, 3);
    c.tipoNempg = QStringLiteral("D");
    EXPECT_EQ(fmt(RecordField::frame(), {}), "000000");
    EXPECT_EQ(fmt(RecordField::year(), {}), "2012");
    // Accents fold, letters are uppercased, " - " becomes two blanks, and the result is cut to 12.
    EXPECT_EQ(fmt(RecordField::text("T", 12), "Ação - São João/PI"), "ACAO  SAO JO");
    EXPECT_EQ(fmt(RecordField::freeText("T", 6, 5), "ab\r\ncdefg"), "AB CD ");
    // A code too long keeps its leading digits, a null code is all zeros, and a number is
    // zero-padded on the left.
    EXPECT_EQ(fmt(RecordField::code("C", 5), "123456"), "12345");
    EXPECT_EQ(fmt(RecordField::code("C", 5), QVariant()), "00000");
    EXPECT_EQ(fmt(RecordField::code("C", 6), 42), "000042");
    // digits keeps only the digits and blank-pads them on the right; zeroPadded keeps every
    // character and pads zeros on the left.
    EXPECT_EQ(fmt(RecordField::digits("D", 6), "12.3-4"), "1234  ");
    EXPECT_EQ(fmt(RecordField::zeroPadded("Z", 5), "a-1"), "00a-1");
    // A date is written ddMMyyyy, whether it comes as QDate or QDateTime.
    EXPECT_EQ(fmt(RecordField::date("D"), QDate(2012, 3, 5)), "05032012");
    EXPECT_EQ(fmt(RecordField::date("D"), QDateTime(QDate(2012, 3, 5), QTime(10, 0))), "05032012");
    // A date the database does not hold is never made up: a NULL date is a blank field.
    EXPECT_EQ(fmt(RecordField::date("D"), QVariant()), "        ");
    EXPECT_EQ(fmt(RecordField::date("D"), QDate(1899, 12, 30)), "30121899");
    // A constant is left-aligned and blank-padded; with an empty constant and a null source column
    // it is a single blank.
    EXPECT_EQ(fmt(RecordField::constant("K", 3, "4"), {}), "4  ");
    EXPECT_EQ(fmt(RecordField::constant("K", 1, "").from("X"), QVariant()), " ");
    EXPECT_EQ(fmt(RecordField::plain("P", 3), "a-b/c"), "a-b");
    // With tipoNempg "D", the "/" is dropped and the digits are zero-padded to 7.
    EXPECT_EQ(fmt(RecordField::commitmentNumber("N"), "123/456", c), "0123456");
    EXPECT_EQ(fmt(RecordField::commitmentNumber("N"), "12", c), "0000012"); // 'D' on 2 chars
    const QueryRow account{{"BALCO", "31110199"}, {"EMPRESA", 1}};
    const RecordField ledger = RecordField::ledgerAccount("BALCO", "EMPRESA");
    // The account comes first, then the company zero-padded to two digits, then zeros up to 14
    // characters: "31110199" + "01" + "0000".
    EXPECT_EQ(FieldFormatter::format(ledger, account, c).text, "31110199010000");
    const QueryRow account123{{"BALCO", "31110199"}, {"EMPRESA", 123}};
    EXPECT_EQ(FieldFormatter::format(ledger, account123, c).text, "31110199123000");
    const QueryRow longAccount{{"BALCO", "311101990123456"}, {"EMPRESA", 1}};
    // With an account of 15 characters, the result is its first 14 characters.
    EXPECT_EQ(FieldFormatter::format(ledger, longAccount, c).text, "31110199012345");
}

TEST(FieldKinds, FieldsAppendedToOneRecordMatchTheirOwnText)
{
    RunContext c = RunContext::forMonth(2012, 3);
    const QList<std::pair<RecordField, QVariant>> fields = {
        {RecordField::plain("P", 4), "a\tb\x01c"},        // controls become blanks
        {RecordField::text("T", 6), "São"},                // filled with blanks
        {RecordField::code("C", 3), "12\n34"},             // cut, a blank for the line feed
        {RecordField::date("D"), QDate(2012, 3, 5)},
        {RecordField::value("V"), money(-12345, 1)},      // sign dropped
        {RecordField::constant("K", 2, "X"), {}},
    };
    QString record = QStringLiteral("head");
    QString expected = record;
    for (const auto &[field, value] : fields) {
        const QueryRow row{{field.column.isEmpty() ? QStringLiteral("-") : field.column, value}};
        const FormattedField alone = FieldFormatter::format(field, row, c);
        // appendTo gets the value apart from the row, null for fields with no column, writes
        // straight into the record and leaves its own text empty.
        const FormattedField appended =
            FieldFormatter::appendTo(record, field, field.column.isEmpty() ? QVariant() : value,
                                     row, c);
        expected += alone.text;
        EXPECT_EQ(alone.text.size(), field.width) << field.name.toStdString();
        // Its flags and amount must match those of format for the same field.
        EXPECT_EQ(appended.codeCut, alone.codeCut);
        EXPECT_EQ(appended.unfitted, alone.unfitted);
        EXPECT_EQ(appended.negativeDropped, alone.negativeDropped);
        EXPECT_EQ(appended.amount, alone.amount);
        EXPECT_TRUE(appended.text.isEmpty());
    }
    EXPECT_EQ(record, expected);
    EXPECT_EQ(record, "heada b SAO   12 050320120000000001234,50X ");
    // The code cut is flagged, and unfitted holds the whole value with its line feed turned into a
    // blank.
    const FormattedField cut =
        FieldFormatter::format(RecordField::code("C", 3), QueryRow{{"C", "12\n34"}}, c);
    EXPECT_TRUE(cut.codeCut);
    EXPECT_EQ(cut.unfitted, "12 34");
}

TEST(FieldKinds, MoneyIsExactWithACommaWhateverTheLocale)
{
    const QLocale saved;
    // The default locale is changed for each pass, and every output must stay the same, always
    // with a comma. It is put back after the loop.
    for (const QLocale &locale : {QLocale(QLocale::English), QLocale(QLocale::C),
                                  QLocale(QLocale::Portuguese, QLocale::Brazil)}) {
        QLocale::setDefault(locale);
        EXPECT_EQ(fmt(RecordField::value("V"), money(123456)), "0000000001234,56");
        EXPECT_EQ(fmt(RecordField::value("V"), money(12345, 1)), "0000000001234,50");
        EXPECT_EQ(fmt(RecordField::value("V"), money(-12345, 1)), "0000000001234,50");
        EXPECT_EQ(fmt(RecordField::signedValue("V"), money(-12345, 1)), "-000000001234,50");
        EXPECT_EQ(fmt(RecordField::signedValue("V"), money(12345, 1)), "0000000001234,50");
        EXPECT_EQ(fmt(RecordField::value("V"), QVariant()), "0000000000000,00");
        EXPECT_EQ(fmt(RecordField::value("V"), 7), "0000000000007,00");
    }
    QLocale::setDefault(saved);
    // Half away from zero, in decimal.
    EXPECT_EQ(FormataDecimal(2, Decimal(1005, 3)), "1,01");
    EXPECT_EQ(FormataDecimal(2, Decimal(-1005, 3)), "-1,01");
    EXPECT_EQ(FormataDecimal(2, Decimal(1004, 3)), "1,00");
    EXPECT_EQ(FormataDecimal(0, Decimal(25, 1)), "3");
    // -2,6745 to two places gives -2,67, since the next digit is 4.
    EXPECT_EQ(Arredonda(2, Decimal(-26745, 4)), Decimal(-267, 2));
}

TEST(FieldKinds, AMoneyAmountTooLongIsCutAndReported)
{
    // 123456789012345,67 is 18 characters, more than the field's 16, so it is cut to
    // "123456789012345," and moneyCut is set.
    const FormattedField f = FieldFormatter::format(
        RecordField::value("V"), QueryRow{{"V", money(12345678901234567LL)}}, RunContext());
    EXPECT_EQ(f.text, "123456789012345,");
    EXPECT_TRUE(f.moneyCut);
    EXPECT_FALSE(FieldFormatter::format(RecordField::value("V"),
                                        QueryRow{{"V", money(99999999999999LL)}},
                                        RunContext())
                     .moneyCut); // "999999999999,99": 15 characters fit
}

TEST(RecordEngine, WritesWindows1252RecordsWithCrLfAndOneLinePerRecord)
{
    Fixture fx;
    // The first name holds a non-ASCII character, a line feed and a tab. The second row's amount
    // is negative, -0,02.
    fx.source.answer(
        "FROM T", {sampleRow("12", "Nº 1\nlinha\t2", money(150)), sampleRow("7", "b", money(-2))});
    const auto outcome =
        SagresFileWriter::write(sampleFile(), fx.context, fx.source, fx.log, fx.reporter);
    EXPECT_EQ(outcome.records, 2);
    const QByteArray bytes = readAll(QDir(fx.dir.path()).filePath("201001032012Teste.txt"));
    // Each record is 44 characters and CR-LF. The non-ASCII character is one Windows-1252 byte,
    // the line feed and the tab are blanks, and the text is uppercased.
    EXPECT_EQ(bytes, QByteArray("0000000012N\xBA 1 LINHA 20000000000001,50000000\r\n"
                                "0000000007B           0000000000000,02000000\r\n"));
    // The negative amount is sent without its sign, as the layout says, and logged.
    EXPECT_EQ(outcome.condition, FileCondition::Errors);
    ASSERT_EQ(fx.log.rows().size(), 1);
    EXPECT_EQ(fx.log.rows()[0].id, "7 VALOR");
    EXPECT_EQ(fx.log.rows()[0].erro, "VALOR NEGATIVO -0,02 NO CAMPO VALOR: ENVIADO SEM O SINAL");
    // The file's status first shows 2 while it is written, then its final value, 0 here.
    EXPECT_EQ(fx.reporter.statuses,
              QStringList({"201001032012Teste.txt:2", "201001032012Teste.txt:0"}));
    EXPECT_EQ(fx.reporter.titles, QStringList{"1. TESTE"});
    // The period is bound, not pasted.
    ASSERT_EQ(fx.source.statements.size(), 1);
    EXPECT_EQ(fx.source.statements[0].params.value("DTINI").toDate(), QDate(2012, 3, 1));
    EXPECT_FALSE(fx.source.statements[0].sql.contains("2012"));
}

TEST(RecordEngine, MoneyCutLogsAFieldErrorAndStillWrites)
{
    Fixture fx;
    fx.source.answer("FROM T", {sampleRow("12", "x", money(12345678901234567LL))});
    const auto outcome =
        SagresFileWriter::write(sampleFile(), fx.context, fx.source, fx.log, fx.reporter);
    // A cut amount ends the file as Errors but still writes the record, 44 characters plus CR-LF.
    EXPECT_EQ(outcome.condition, FileCondition::Errors);
    EXPECT_EQ(outcome.records, 1);
    ASSERT_EQ(fx.log.rows().size(), 1);
    EXPECT_EQ(fx.log.rows()[0].seq, 1);
    EXPECT_EQ(fx.log.rows()[0].tipo, "TESTE");
    EXPECT_EQ(fx.log.rows()[0].id, "12 VALOR");
    // The log keeps the full amount, not the cut text, along with the file's seq and errorTipo.
    EXPECT_TRUE(fx.log.rows()[0].erro.contains("123456789012345,67"));
    EXPECT_EQ(readAll(fx.context.filePath("Teste.txt")).size(), 44 + 2);
}

TEST(RecordEngine, NoRowsOrSkippedFileIsCreatedEmptyWithConditionThree)
{
    Fixture fx;
    FileDeclaration f = sampleFile();
    const QString path = fx.context.filePath(f.name);
    {
        // An earlier file under the same name must be replaced by an empty one, not kept.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    EXPECT_EQ(SagresFileWriter::write(f, fx.context, fx.source, fx.log, fx.reporter).condition,
              FileCondition::NoInformation);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);

    // With skip set, the file is emptied again, and no query is sent even though the source has
    // rows to give.
    f.skip = [](const RunContext &) { return true; };
    fx.source.answer("FROM T", {sampleRow("1", "a", money(1))});
    fx.source.statements.clear();
    EXPECT_EQ(SagresFileWriter::write(f, fx.context, fx.source, fx.log, fx.reporter).condition,
              FileCondition::NoInformation);
    EXPECT_TRUE(fx.source.statements.isEmpty()); // nothing is read
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

TEST(RecordEngine, AnIoFailureEndsTheRunWithTheErrorShownAndKeepsWrittenFiles)
{
    Fixture fx;
    fx.source.answer("FROM T", {sampleRow("1", "a", money(1))});
    // A path whose parent is a regular file cannot be created, even by root.
    QFile blocker(fx.context.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The name puts the file inside "blocked", a regular file, so creating the second file fails.
    FileDeclaration second = sampleFile(QStringLiteral("blocked/Segundo.txt"));
    second.number = 2;
    const auto result = SagresRun::writeFiles({sampleFile(), second, sampleFile("Terceiro.txt")},
                                              fx.context, fx.source, fx.log, fx.reporter);
    EXPECT_EQ(result.outcome, SagresRun::Outcome::Failed);
    // The run stops at the second file: the first keeps its 46 bytes, one record plus CR-LF, and
    // the third is never written.
    EXPECT_EQ(result.filesDone, 1);
    ASSERT_EQ(fx.reporter.failures.size(), 1);
    EXPECT_TRUE(fx.reporter.failures[0].contains("Segundo.txt"));
    EXPECT_EQ(readAll(fx.context.filePath("Teste.txt")).size(), 46);
    EXPECT_FALSE(QFile::exists(fx.context.filePath("Terceiro.txt")));
    // The status row of the failed file stays "being written".
    EXPECT_EQ(fx.reporter.statuses.last(), "201001032012blocked/Segundo.txt:2");
}

TEST(RecordEngine, CancelIsTestedBeforeTheFirstFileAndAfterEach)
{
    Fixture fx;
    fx.source.answer("FROM T", {sampleRow("1", "a", money(1))});
    // The reporter asks to cancel once one file is done, so A is written and B is not.
    fx.reporter.cancelAfterFiles = 1;
    auto result = SagresRun::writeFiles({sampleFile("A.txt"), sampleFile("B.txt")}, fx.context,
                                        fx.source, fx.log, fx.reporter);
    EXPECT_EQ(result.outcome, SagresRun::Outcome::Cancelled);
    // anyData stays true because A, a file that sets it, wrote data before the cancel.
    EXPECT_TRUE(result.anyData);
    EXPECT_EQ(fx.reporter.cancelMessages, 1);
    EXPECT_TRUE(QFile::exists(fx.context.filePath("A.txt")));
    EXPECT_FALSE(QFile::exists(fx.context.filePath("B.txt")));

    RecordingReporter early;
    // Zero files: the cancel is seen before the first file, so C is never created.
    early.cancelAfterFiles = 0;
    result = SagresRun::writeFiles({sampleFile("C.txt")}, fx.context, fx.source, fx.log, early);
    EXPECT_EQ(result.outcome, SagresRun::Outcome::Cancelled);
    EXPECT_FALSE(QFile::exists(fx.context.filePath("C.txt")));
}

TEST(RecordEngine, OnlyFilesThatDecideTheEndMessageSetTheAnyDataFlag)
{
    Fixture fx;
    fx.source.answer("FROM T", {sampleRow("1", "a", money(1))});
    FileDeclaration late = sampleFile();
    // A file with setsAnyData false leaves anyData false even when it writes a record, and the run
    // still completes.
    late.setsAnyData = false;
    EXPECT_FALSE(SagresRun::writeFiles({late}, fx.context, fx.source, fx.log, fx.reporter).anyData);
    EXPECT_EQ(SagresRun::writeFiles({late}, fx.context, fx.source, fx.log, fx.reporter).outcome,
              SagresRun::Outcome::Completed);
}

namespace
{

// Rows made on demand; before each one it notes how many records the file holds on disk
// and how many rows were asked for, so a test sees whether rows are kept or records wait.
class WatchedSource : public RowSource
{
public:
    // path is the file's real name, whose lines are counted before each fetch.
    WatchedSource(int rows, QString path) : m_rows(rows), m_path(std::move(path)) {}

    std::unique_ptr<RowCursor> open(const SqlStatement &) override
    {
        return std::make_unique<Cursor>(*this);
    }

    QList<int> recordsOnDiskAtFetch;
    int fetched = 0;

private:
    class Cursor : public RowCursor
    {
    public:
        explicit Cursor(WatchedSource &source) : m_source(source) {}
        bool next() override
        {
            // The count is taken before the row limit is checked, so a source of 3 rows notes 4
            // counts, the last on the fetch that ends the rows.
            m_source.recordsOnDiskAtFetch.append(int(readAll(m_source.m_path).count('\n')));
            if (m_source.fetched == m_source.m_rows)
                return false;
            // Rows are numbered from 1, with amount money(n), that is n hundredths.
            const int n = ++m_source.fetched;
            m_row = sampleRow(QString::number(n), QStringLiteral("linha"), money(n));
            return true;
        }
        const QueryRow &row() const override { return m_row; }

    private:
        WatchedSource &m_source;
        QueryRow m_row;
    };

    int m_rows;
    QString m_path;
};

} // namespace

TEST(RecordEngine, RowsAreReadOneAtATimeAndTheFileTakesItsNameWhenComplete)
{
    Fixture fx;
    const FileDeclaration f = sampleFile();
    const QString path = fx.context.filePath(f.name);
    {
        // The earlier file holds one line, so every count of 1 below means the real name still
        // holds only the old content.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("000000 of an earlier run\r\n");
    }
    WatchedSource source(3, path);
    const auto outcome = SagresFileWriter::write(f, fx.context, source, fx.log, fx.reporter);
    EXPECT_EQ(outcome.records, 3);
    // While the rows come, the file's name holds what it held: the new records are under a
    // temporary name until the last one is written.
    EXPECT_EQ(source.recordsOnDiskAtFetch, QList<int>({1, 1, 1, 1}));
    // After the write, the real name holds the three new records, and no other file with the
    // prefix remains.
    EXPECT_EQ(readLines(path).size(), 3);
    EXPECT_EQ(QDir(fx.dir.path()).entryList({"201001032012*"}, QDir::Files),
              QStringList{QFileInfo(path).fileName()});

    // A file of one record reads its first row only.
    FileDeclaration single = sampleFile(QStringLiteral("Um.txt"));
    // With firstRowOnly, one row is fetched out of 1000 and one record written.
    single.firstRowOnly = true;
    WatchedSource many(1000, fx.context.filePath(single.name));
    EXPECT_EQ(SagresFileWriter::write(single, fx.context, many, fx.log, fx.reporter).records, 1);
    EXPECT_EQ(many.fetched, 1);
}
