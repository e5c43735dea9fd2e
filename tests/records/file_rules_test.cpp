/*
 * Tests the rules a file declaration can carry, as they act while its records are written. Each
 * test builds a declaration from codeFile, a 40-character code-and-name layout. It then attaches
 * hooks such as prepare, checkRow, recordsOf, closing and skip. The fixture's fake row source
 * answers queries by a fragment of their SQL. The file is written alone through the fixture, or
 * with others through SagresRun::writeFiles. Each test then checks the outcome, the lines on disk,
 * the error log, the reporter's boxes and statuses, and which statements reached the source.
 */
#include "core/decimal.h"
#include "database/client_dataset_xml.h"
#include "records/field_formatter.h"
#include "records/sagres_run.h"
#include "records/sagres_write_error.h"
#include "support/file_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace
{

using F = RecordField;

// Shared by the stop in stoppingFile and the assertions on the reporter's boxes, so both compare
// the same text.
const QString kMissing = QStringLiteral("Existem Registro Sem Relacionamento de Receita Extra ");

// A file of codes and names: "000000", the code in 8, the name in 20, "000000".
FileDeclaration codeFile(const QString &name = QStringLiteral("Codigos.txt"), int number = 9)
{
    // The last argument, 40, equals the sum of the field widths set below: 6 + 8 + 20 + 6.
    FileDeclaration f = FileDeclaration::numbered(
        number, name, QStringLiteral("%1. CODIGOS").arg(number), QStringLiteral("CODIGOS"), 40);
    // The query ignores the context, so every write of this file sends the same SQL, which the
    // tests answer and count by the fragment "FROM CODIGOS".
    f.query = [](const RunContext &) {
        return SqlStatement{QStringLiteral("SELECT CODIGO, NOME FROM CODIGOS"), {}};
    };
    // The field order fixes the offsets that tests read back. For example, the name starts at 6 +
    // 8 = 14 and runs 20 characters, which is why lines are cut with mid(14, 20).
    f.fields = {F::frame(), F::code(QStringLiteral("CODIGO"), 8),
                F::text(QStringLiteral("NOME"), 20), F::frame()};
    return f;
}

QueryRow codeRow(const QString &code, const QString &name)
{
    // The column names match those the fields of codeFile read, so each row fills the code and
    // name fields.
    return QueryRow{{QStringLiteral("CODIGO"), code}, {QStringLiteral("NOME"), name}};
}

// A file that counts the lines without a court code and stops the run when there is one.
FileDeclaration stoppingFile()
{
    // Keeps the layout and query of codeFile under another name, so when prepare lets the file go
    // on it writes ordinary code records.
    FileDeclaration f = codeFile(QStringLiteral("Relacao.txt"), 9);
    f.prepare = [](FileRun &run) {
        // The test answers TOT with 2 or with 0 to choose between stopping and going on; prepare
        // runs before the file's query.
        if (run.scalar({QStringLiteral("SELECT COUNT(*) AS TOT FROM SEM_CODIGO"), {}}).toInt() > 0) {
            run.stopRun({QStringLiteral("ATENÇÃO"), kMissing});
        }
    };
    return f;
}

// Counts the statements the fake source received whose SQL contains the fragment, that is, how
// many times a query actually ran.
int countSql(const FakeRowSource &source, const QString &fragment)
{
    int n = 0;
    for (const SqlStatement &s : source.statements)
        n += s.sql.contains(fragment) ? 1 : 0;
    return n;
}

} // namespace

// Three files in order: Antes is written, Relacao stops the run in its prepare, and Depois is
// never started.
TEST(FileRules, AFileStopsTheRunAfterItsBoxAndStaysCreatedAndEmpty)
{
    FileFixture r;
    r.source.answer("FROM CODIGOS", {codeRow("1", "um")});
    r.source.answer("FROM SEM_CODIGO", {QueryRow{{"TOT", 2}}});
    const SagresRun::Result result =
        SagresRun::writeFiles({codeFile(QStringLiteral("Antes.txt"), 8), stoppingFile(),
                               codeFile(QStringLiteral("Depois.txt"), 10)},
                              r.context, r.source, r.log, r.reporter);
    EXPECT_EQ(result.outcome, SagresRun::Outcome::StoppedByFile);
    // Only Antes counts as done; the file that stopped the run is not counted.
    EXPECT_EQ(result.filesDone, 1);
    // The reporter records a box as "[title] text", here the title and kMissing passed to stopRun.
    EXPECT_EQ(r.reporter.boxes, QStringList{"[ATENÇÃO] " + kMissing});
    EXPECT_EQ(r.reporter.stops, 1);
    // A stop from a file is reported as a stop, not as a cancel and not as a failure.
    EXPECT_EQ(r.reporter.cancelMessages, 0);
    EXPECT_TRUE(r.reporter.failures.isEmpty());
    EXPECT_EQ(readLines(r.context.filePath("Antes.txt")).size(), 1);
    // The stopped file is left created with zero bytes, unlike a stop after records (next test),
    // which leaves no file.
    EXPECT_TRUE(QFile::exists(r.context.filePath("Relacao.txt")));
    EXPECT_EQ(QFileInfo(r.context.filePath("Relacao.txt")).size(), 0);
    EXPECT_FALSE(QFile::exists(r.context.filePath("Depois.txt")));
    EXPECT_EQ(countSql(r.source, "FROM CODIGOS"), 1); // the stopped file read no rows

    // Nothing missing: the file is written and the run goes on.
    FileFixture ok;
    ok.source.answer("FROM CODIGOS", {codeRow("1", "um")});
    ok.source.answer("FROM SEM_CODIGO", {QueryRow{{"TOT", 0}}});
    // With TOT = 0, prepare does nothing, so both files are written and the run completes with no
    // box.
    EXPECT_EQ(SagresRun::writeFiles({stoppingFile(), codeFile("Depois.txt", 10)}, ok.context,
                                    ok.source, ok.log, ok.reporter)
                  .outcome,
              SagresRun::Outcome::Completed);
    EXPECT_TRUE(ok.reporter.boxes.isEmpty());
    EXPECT_EQ(readLines(ok.context.filePath("Relacao.txt")).size(), 1);
}

TEST(FileRules, AStopAfterRecordsLeavesNoIncompleteFile)
{
    FileFixture r;
    r.source.answer("FROM CODIGOS", {codeRow("1", "um"), codeRow("2", "dois")});
    FileDeclaration f = codeFile();
    // The stop is asked on the second row, after the first row has already become a record.
    f.checkRow = [](const QueryRow &row, FileRun &run) {
        if (row.text("CODIGO") == "2")
            run.stopRun({QStringLiteral("ATENÇÃO"), kMissing});
        return true;
    };
    const auto outcome = r.write(f);
    EXPECT_TRUE(outcome.stopped);
    // Only the first row was recorded: the row that asked for the stop is not written, even though
    // checkRow returned true.
    EXPECT_EQ(outcome.records, 1);
    // No file is left at all, not even an empty one, because records had already been written
    // before the stop.
    EXPECT_TRUE(QDir(r.dir.path()).entryList(QDir::Files).isEmpty());
}

// What the code file of the next test gathers while it is written.
struct CodeFileState {
    // Filled from the court's XML table in prepare: code to DESCRICAO; a code the table lacks
    // gives an invalid QVariant.
    FileRun::ValueMap courtCodes;
    // Filled from the NOMES query in prepare and read by the looked-up name field for each record.
    FileRun::ValueMap names;
    // Codes already written; FileRun::addItem refuses a second copy.
    QSet<QString> written;
    // Rows dropped as repeats; closing adds this count to its total.
    qint64 repeated = 0;
};

TEST(FileRules, PreparedMapsSetsAndCountersAreReadByTheRowsAndFields)
{
    FileFixture r;
    // The court's table: codes 100 and 200 exist.
    r.context.tableFolder = r.dir.path();
    XmlPacket table;
    table.fields = {XmlPacketField("CODIGO", "string", 20), XmlPacketField("DESCRICAO", "string", 60)};
    table.rows = {{QStringLiteral("100"), QStringLiteral("CEM")},
                  {QStringLiteral("200"), QStringLiteral("DUZENTOS")}};
    // Writes a client-dataset XML table holding two rows, codes 100 and 200.
    ClientDatasetXml::writeFile(QDir(r.dir.path()).filePath("TCEPI_TESTE.XML"), table);
    r.source.answer("FROM NOMES", {QueryRow{{"CODRE", "100"}, {"NOMRE", "Receita cem"}},
                                   QueryRow{{"CODRE", "300"}, {"NOMRE", "Receita trezentos"}}});
    // Codes 100, 300, 100 again and 999: one repeat, one code found in NOMES but not in the court
    // table, and one code found in neither.
    r.source.answer("FROM CODIGOS", {codeRow("100", ""), codeRow("300", ""), codeRow("100", ""),
                                     codeRow("999", "")});
    r.source.answer("FROM CAIXA", {QueryRow{{"TOTAL", 7}}});

    FileDeclaration f = codeFile();
    // Replaces the name field at index 2. The name now comes from state.names by the row's CODIGO,
    // or is "SEM NOME" when the code is absent. The rows' own NOME is empty.
    f.fields[2] =
        F::text(QStringLiteral("NOME"), 20).lookedUp(&CodeFileState::names, "CODIGO", "SEM NOME");
    bool tableFound = false;
    f.prepare = [&](FileRun &run) {
        CodeFileState &state = run.state<CodeFileState>();
        // loadCourtTable reports whether the table file was found; the map is keyed by CODIGO with
        // DESCRICAO as value.
        tableFound =
            run.loadCourtTable(state.courtCodes, "TCEPI_TESTE.XML", {"CODIGO"}, "DESCRICAO");
        run.loadMap(state.names, {QStringLiteral("SELECT CODRE, NOMRE FROM NOMES"), {}}, {"CODRE"},
                    "NOMRE");
    };
    f.checkRow = [](const QueryRow &row, FileRun &run) {
        CodeFileState &state = run.state<CodeFileState>();
        const QString code = row.text("CODIGO");
        // The second row with code 100 fails here, is counted in repeated and is not written.
        if (!FileRun::addItem(state.written, code)) {
            ++state.repeated;
            return false; // the first row of a code wins
        }
        // 100 is in the court table; 300 and 999 are not, so those two rows are logged, and the
        // file ends with the Errors condition.
        if (!state.courtCodes.value(code).isValid())
            run.logError(code, "CODIGO RELACIONADO INVALIDO", "RELACIONE");
        return true;
    };
    // Rows returned by closing are written after the query's rows. Here the total is 7 + 1 repeat
    // = 8, giving code "8", and SEM NOME because NOMES has no 8.
    f.closing = [](FileRun &run) {
        const QVariant total = run.scalar({QStringLiteral("SELECT TOTAL FROM CAIXA"), {}});
        return QList<QueryRow>{
            codeRow(QString::number(total.toInt() + run.state<CodeFileState>().repeated), "TOTAL")};
    };
    const auto outcome = r.write(f);
    EXPECT_TRUE(tableFound);
    EXPECT_EQ(outcome.condition, FileCondition::Errors);
    // Three distinct codes plus the closing row. "Receita cem" comes out uppercased in the name
    // field, and each code is zero-padded to 8 after the 6-zero frame.
    EXPECT_EQ(r.lines(f),
              QList<QByteArray>({"00000000000100RECEITA CEM         000000",
                                 "00000000000300RECEITA TREZENTOS   000000",
                                 "00000000000999SEM NOME            000000",
                                 "00000000000008SEM NOME            000000"}));
    // Each log entry reads as id|message; with no key set on codeFile, the id here is the code.
    EXPECT_EQ(r.errors(), QStringList({"300|CODIGO RELACIONADO INVALIDO",
                                       "999|CODIGO RELACIONADO INVALIDO"}));
    // The name map is built once in prepare, however many rows read it.
    EXPECT_EQ(countSql(r.source, "FROM NOMES"), 1); // loaded once, read by every row

    // Without the table's file the map stays empty and the file says so.
    FileFixture none;
    FileDeclaration g = codeFile();
    bool found = true;
    g.prepare = [&](FileRun &run) {
        found = run.loadCourtTable(run.state<CodeFileState>().courtCodes, "TCEPI_TESTE.XML", {"X"});
    };
    // The second folder holds no table file, so loadCourtTable returns false and leaves the map
    // empty.
    none.context.tableFolder = none.dir.path();
    none.write(g);
    EXPECT_FALSE(found);
}

TEST(FileRules, AFilesStateStartsEmptyForEachFileAndKeepsOneKind)
{
    FileFixture r;
    // Codes 1, 1 and 2: the repeated 1 is dropped, so each write yields 2 records.
    r.source.answer("FROM CODIGOS", {codeRow("1", "um"), codeRow("1", "um"), codeRow("2", "dois")});
    FileDeclaration f = codeFile();
    QList<qint64> seenAtStart;
    // Records the repeat counter as seen at the start of each write; two zeros show the state is
    // made afresh per write, though the first write ended with repeated = 1.
    f.prepare = [&](FileRun &run) { seenAtStart.append(run.state<CodeFileState>().repeated); };
    f.checkRow = [](const QueryRow &row, FileRun &run) {
        CodeFileState &state = run.state<CodeFileState>();
        if (FileRun::addItem(state.written, row.text("CODIGO")))
            return true;
        ++state.repeated;
        return false;
    };
    EXPECT_EQ(r.write(f).records, 2);
    EXPECT_EQ(r.write(f).records, 2); // the same file again: nothing of the last write is kept
    EXPECT_EQ(seenAtStart, QList<qint64>({0, 0}));

    // Another kind of state in the same file is a fault of the file's rules, not a new state.
    FileDeclaration g = codeFile();
    // The state was first made as CodeFileState, so asking for it as QString throws
    // std::bad_any_cast. The expectation is checked inside prepare, while the write runs.
    g.prepare = [](FileRun &run) {
        run.state<CodeFileState>().repeated = 1;
        EXPECT_THROW(run.state<QString>(), std::bad_any_cast);
    };
    r.write(g);
}

TEST(FileRules, OneRowMayWriteSeveralRecords)
{
    FileFixture r;
    r.source.answer("FROM CODIGOS", {codeRow("1", "um"), codeRow("2", "dois")});
    FileDeclaration f = codeFile();
    // Each row is turned into the records returned here instead of one record per row: 2 rows give
    // 4 records.
    f.recordsOf = [](const QueryRow &row, FileRun &) {
        QueryRow debit = row, credit = row;
        // setValue works on the copy, so debit and credit each get their own suffix on the name.
        debit.setValue(row.indexOf("NOME"), row.text("NOME") + " debito");
        credit.setValue(row.indexOf("NOME"), row.text("NOME") + " credito");
        return QList<QueryRow>{debit, credit};
    };
    EXPECT_EQ(r.write(f).records, 4);
    const QList<QByteArray> lines = r.lines(f);
    ASSERT_EQ(lines.size(), 4);
    // The name field starts at offset 14 (frame 6 + code 8) and is uppercased and blank-padded to
    // 20.
    EXPECT_EQ(lines[0].mid(14, 20), "UM DEBITO           ");
    EXPECT_EQ(lines[3].mid(14, 20), "DOIS CREDITO        ");
}

TEST(FileRules, FreeTextStepsInTheFilesOrder)
{
    struct Case {
        const char *value;
        bool breaksFirst;
        const char *expected;
    };
    // Without breaksRemovedFirst, a CR-LF pair becomes one blank. With it, line breaks, lone CR or
    // LF included, are dropped before the rest of the cleaning. Accents fold to plain letters, and
    // " - " comes out as two blanks, all within 12 characters.
    for (const Case &c : {Case{"ab\r\ncdef", false, "AB CDEF     "},
                          Case{"ab\r\ncdef", true, "ABCDEF      "},
                          Case{"ab\ncd\re", true, "ABCDE       "},
                          Case{"São\r\nJoão - PI", true, "SAOJOAO  PI "}}) {
        RecordField field = F::freeText("T", 12, 11);
        if (c.breaksFirst)
            field = field.breaksRemovedFirst();
        // Streaming the value names the failing input in the message.
        EXPECT_EQ(FieldFormatter::format(field, QueryRow{{"T", c.value}}, RunContext()).text,
                  c.expected)
            << c.value;
    }
}

TEST(FileRules, ASkippedFileEndsWithItsOwnCondition)
{
    FileFixture r;
    r.source.answer("FROM CODIGOS", {codeRow("1", "um")});
    FileDeclaration f = codeFile();
    bool prepared = false;
    f.prepare = [&](FileRun &) { prepared = true; };
    // The file prefix in the statuses below carries month 03, so the fixture's month is not
    // January and skip applies.
    f.skip = [](const RunContext &c) { return !c.january(); };
    // With no skipCondition set, a skipped file ends as NoInformation.
    EXPECT_EQ(r.write(f).condition, FileCondition::NoInformation);
    f.skipCondition = FileCondition::Written; // "1" outside January
    EXPECT_EQ(r.write(f).condition, FileCondition::Written);
    // The status row of a skipped file carries the skipCondition, here Written shown as 1.
    EXPECT_EQ(r.reporter.statuses.last(), "201001032012Codigos.txt:1");
    // Skipping runs neither prepare nor the query, and still leaves the file created with zero
    // bytes.
    EXPECT_FALSE(prepared);
    EXPECT_TRUE(r.source.statements.isEmpty());
    EXPECT_EQ(QFileInfo(r.context.filePath(f.name)).size(), 0);
}

TEST(FileRules, NegativeAmountsAndCutCodesAreLoggedAndWrittenAsTheLayoutSays)
{
    struct Case {
        RecordField field;
        QVariant value;
        const char *text;
        const char *erro; // empty: nothing logged
    };
    // Decimal(-12345, 2) is -123,45: 12345 units at two decimal places.
    const QVariant minus = QVariant::fromValue(Decimal(-12345, 2));
    // The pairs of rows differ only in one setting. value drops the sign and logs it, while
    // negativeAllowed drops it silently and signedValue keeps it. -0,001 rounds to zero and logs
    // nothing. Codes and digits are cut to their width and logged unless cutAllowed.
    // commitmentNumber is 7 wide. Texts are cut without a log.
    const Case cases[] = {
        {F::value("VALOR"), minus, "0000000000123,45",
         "VALOR NEGATIVO -123,45 NO CAMPO VALOR: ENVIADO SEM O SINAL"},
        {F::value("VALOR").negativeAllowed(), minus, "0000000000123,45", ""},
        {F::signedValue("VALOR"), minus, "-000000000123,45", ""},
        {F::value("VALOR"), QVariant::fromValue(Decimal(0, 2)), "0000000000000,00", ""},
        {F::value("VALOR"), QVariant::fromValue(Decimal(-1, 3)), "0000000000000,00", ""},
        {F::code("UNIDADE", 5), 2147483647, "21474",
         "CÓDIGO 2147483647 MAIOR QUE O CAMPO UNIDADE (5 POSIÇÕES)"},
        {F::code("UNIDADE", 5).cutAllowed(), 2147483647, "21474", ""},
        {F::code("UNIDADE", 5), 12345, "12345", ""},
        {F::digits("LEI", 8), "1234567890", "12345678",
         "CÓDIGO 1234567890 MAIOR QUE O CAMPO LEI (8 POSIÇÕES)"},
        {F::commitmentNumber("NEMPG"), "12345678", "1234567",
         "CÓDIGO 12345678 MAIOR QUE O CAMPO NEMPG (7 POSIÇÕES)"},
        {F::text("NOME", 3), "ABCDEF", "ABC", ""}, // texts are cut silently
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field.name.toStdString() + " " + c.value.toString().toStdString());
        FileFixture r;
        FileDeclaration f = codeFile();
        // A fixed key makes each logged id read "K1 " followed by the field name.
        f.key = [](const QueryRow &) { return QStringLiteral("K1"); };
        // The record holds only the case's field, so each line equals exactly that field's text.
        f.fields = {c.field};
        f.query = [](const RunContext &) { return SqlStatement{"SELECT X FROM ROWS", {}}; };
        r.source.answer("FROM ROWS", {QueryRow{{c.field.column, c.value}}});
        const auto outcome = r.write(f);
        EXPECT_EQ(r.lines(f), QList<QByteArray>{c.text});
        // An empty erro string marks the cases that must log nothing and end as Written.
        if (*c.erro) {
            EXPECT_EQ(outcome.condition, FileCondition::Errors);
            EXPECT_EQ(r.errors(), QStringList{"K1 " + c.field.name + "|" + c.erro});
        } else {
            EXPECT_EQ(outcome.condition, FileCondition::Written);
            EXPECT_TRUE(r.errors().isEmpty());
        }
    }
}

namespace
{

// Rows made on demand, as many as asked.
class ManyRows : public RowSource
{
public:
    explicit ManyRows(int rows) : m_rows(rows) {}
    // Builds all the rows again on each open: codes 0 to n-1, each with the same name.
    std::unique_ptr<RowCursor> open(const SqlStatement &) override
    {
        QList<QueryRow> rows;
        for (int i = 0; i < m_rows; ++i)
            rows.append(codeRow(QString::number(i), QStringLiteral("linha")));
        return std::make_unique<ListRowCursor>(rows);
    }

private:
    int m_rows;
};

// The process may write files of at most `bytes` while it lives (a full disk, for the
// files of a run); the signal that would end the process is ignored.
struct FileSizeLimit {
    // The limit in force before, put back by the destructor.
    rlimit saved{};
    void (*savedHandler)(int) = nullptr;
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
        // process, as POSIX specifies.
        savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        // Only the soft limit is lowered; the hard limit stays, so the destructor can raise the
        // soft limit back.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedHandler);
    }
};

} // namespace

TEST(FileRules, AWriteThatFailsLeavesNoFileUnderTheCourtsName)
{
    FileFixture r;
    const FileDeclaration f = codeFile();
    const QString path = r.context.filePath(f.name);
    ManyRows rows(5000); // 200 000 bytes
    QString message;
    {
        // The 64 KiB limit is well below the file's size, so a write fails partway. The block ends
        // the limit before the assertions run.
        const FileSizeLimit limit(64 * 1024);
        try {
            // The failed write reaches the caller as a SagresWriteError whose message is kept for
            // the checks below.
            r.write(f, rows);
        } catch (const SagresWriteError &e) {
            message = e.message();
        }
    }
    // The message names the file by its native path.
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path))) << message.toStdString();
    // The system's reason, in Portuguese.
    EXPECT_TRUE(message.contains("o arquivo ultrapassou o tamanho máximo permitido"))
        << message.toStdString();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QDir(r.dir.path()).entryList(QDir::Files).isEmpty()); // no temporary file either
    // The reporter lists the file as failed, and its only status row stays at 2, the value it
    // shows while a file is being written.
    EXPECT_EQ(r.reporter.failedFiles, QStringList{"201001032012Codigos.txt"});
    EXPECT_EQ(r.reporter.statuses, QStringList{"201001032012Codigos.txt:2"});
}

// An output folder that is a file (a name the user typed over a file): the file cannot be
// made, and the message says why in Portuguese, not in the system's English.
TEST(FileRules, AFileThatCannotBeMadeSaysWhyInPortuguese)
{
    FileFixture r;
    // Makes a regular file named "pasta" and then uses it as the output folder, so no file can be
    // created inside it.
    const QString plain = r.dir.filePath("pasta");
    {
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    r.context.outputFolder = plain;
    const FileDeclaration f = codeFile();
    ManyRows rows(3);
    QString message;
    try {
        r.write(f, rows);
    } catch (const SagresWriteError &e) {
        message = e.message();
    }
    // The message opens with a Portuguese phrase and ends with the Portuguese reason, not the
    // system's text.
    EXPECT_TRUE(message.startsWith("Não foi possível criar o arquivo ")) << message.toStdString();
    EXPECT_TRUE(message.endsWith(": uma parte do caminho não é uma pasta"))
        << message.toStdString();
}

TEST(FileRules, AnAbortedRunDropsTheFileBeingWritten)
{
    FileFixture r;
    ManyRows rows(100);
    int asked = 0;
    // abortNow answers true from its eleventh call on, so the run aborts partway through the first
    // file's 100 rows.
    r.reporter.abortNow = [&] { return ++asked > 10; };
    // A RowSource that hands each open to ManyRows, passed to writeFiles in place of the fixture's
    // source.
    struct Source : RowSource {
        ManyRows &rows;
        explicit Source(ManyRows &r) : rows(r) {}
        std::unique_ptr<RowCursor> open(const SqlStatement &s) override { return rows.open(s); }
    } source(rows);
    const SagresRun::Result result =
        SagresRun::writeFiles({codeFile(), codeFile("Outro.txt", 10)}, r.context, source, r.log,
                              r.reporter);
    // An abort ends as Cancelled with aborted set, shows no cancel message, and leaves no file,
    // not even the partly written first one.
    EXPECT_EQ(result.outcome, SagresRun::Outcome::Cancelled);
    EXPECT_TRUE(result.aborted);
    EXPECT_EQ(r.reporter.cancelMessages, 0);
    EXPECT_TRUE(QDir(r.dir.path()).entryList(QDir::Files).isEmpty());
}
