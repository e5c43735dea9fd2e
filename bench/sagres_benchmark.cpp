// Runs the SAGRES generator without a window on a year database and prints, per file and in
// total, the run's time, the rows written and the time the engine alone takes to execute the
// same queries and fetch their rows, plus the process's peak memory.
//
//   sagres_benchmark (--install <folder with keba.ini> | --db <database location>)
//                    --month <m>[,<m>...] [--entity consolidated|<number>] --out <folder>
//                    [--unit <managing unit>] [--populate <rows>] [--repeat <n>]
//                    [--tables <folder>] [--answer yes|no] [--status <file>]
//
// Every box the run shows is printed as "[caption] text"; its questions are answered with
// --answer (no by default). --status writes the status list of the last run as lines
// "SEQ<TAB>ARQUIVO<TAB>CONDICAO". The exit code is 0 when every run ended with its files
// written, 3 when a run failed, 4 when one was stopped, 5 when one was cancelled (SIGTERM
// or SIGINT: the run stops at its next record and no further month runs; one that comes
// once the files are being put in place leaves them written and only ends the benchmark),
// 1 for an error outside the runs and 2 for wrong options (with a usage line).
//
// The run writes what the program writes: the files, the error log in the output folder
// and, in January, the export dates of every budget line, bank account and ledger account.
// --populate first adds that many synthetic accounts, budget lines and journal entries to
// the database (for a copy of a year database): run it on larger and larger copies to see
// whether time and memory follow the rows. --repeat (3 by default) runs both sides that many
// times and keeps the fastest of each file.
#include "bench_run.h"
#include "core/qt_translations.h"
#include "database/database.h"
#include "records/db_row_source.h"
#include "records/error_log.h"
#include "records/status_entry.h"
#include "sagres/declared_files.h"
#include "sagres/generator_run.h"
#include "sagres/generator_view.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <cstdio>
#include <sys/resource.h>

namespace
{

using bench::peakKilobytes;

// Times each file from its status row "2" to its final status row; prints and answers the
// run's boxes and keeps its status list.
class BenchView : public GeneratorView
{
public:
    struct FileTime {
        QString arq;
        QString path;
        qint64 nanoseconds = 0;
        int lines = 0;
    };

    explicit BenchView(const bench::Boxes &boxes) : m_boxes(boxes) {}

    int showBox(const messages::Box &box) override { return m_boxes.show(box); }
    void runStarting() override { status.started(); }
    void runEnded() override {}
    void setPrintErrorsVisible(bool) override {}
    void showCashHelp() override {}
    void fileStatus(const QString &, const QString &, FileCondition condition) override
    {
        if (condition == FileCondition::Writing)
            m_clock.start();
    }
    void fileEnded(const QString &arq, const QString &path, FileCondition condition, int lines,
                   qint64 bytes) override
    {
        files.append({arq, path, m_clock.nsecsElapsed(), lines});
        status.ended(arq, path, condition, lines, bytes);
    }
    void fileFailed(const QString &arq, const QString &) override { status.failed(arq); }
    void runStoppedByFile() override { status.stopped(); }
    void filesNotKept(const QString &note) override { status.notKept(note); }
    void progressTitle(const QString &) override {}
    void partProgress(int, int) override {}
    void totalProgress(int, int) override {}
    bool abortRequested() override { return bench::terminationRequested(); }

    QList<FileTime> files;
    bench::StatusLines status;

private:
    const bench::Boxes &m_boxes;
    QElapsedTimer m_clock;
};

// Executes a statement and reads every value of every row, nothing else.
qint64 bareQueryNanoseconds(DbConnection &connection, const SqlStatement &statement, int *rows)
{
    QElapsedTimer clock;
    clock.start();
    if (statement.computed) {
        // Rows the program computes from a procedure's rows: the procedure executed for this
        // file alone, the tables read, the rows made.
        DbRowSource source(connection);
        const std::unique_ptr<RowCursor> cursor = source.open(statement);
        *rows = 0;
        while (cursor->next())
            ++*rows;
        return clock.nsecsElapsed();
    }
    DbQuery query(connection, statement.sql);
    for (auto it = statement.params.cbegin(); it != statement.params.cend(); ++it)
        query.setParam(it.key(), it.value());
    query.open();
    const int columns = query.columnCount();
    *rows = 0;
    while (query.next()) {
        for (int i = 0; i < columns; ++i)
            (void)query.value(i);
        ++*rows;
    }
    query.close();
    return clock.nsecsElapsed();
}

// Each declared file's query on its own, in a snapshot transaction as in the run: time and
// rows by file number.
QHash<int, std::pair<qint64, int>> bareQueries(DbConnection &connection,
                                               const GeneratorRequest &request)
{
    RunContext context = request.snapshot();
    context.tipoNempg = GeneratorRun::readNumberFormat(connection);
    QHash<int, std::pair<qint64, int>> bare;
    connection.startSnapshotTransaction();
    for (const FileDeclaration &file : declaredFiles()) {
        int rows = 0;
        qint64 ns = 0;
        if (!(file.skip && file.skip(context)))
            ns = bareQueryNanoseconds(connection, file.query(context), &rows);
        bare.insert(file.number, {ns, rows});
    }
    connection.commit();
    return bare;
}

void populate(DbConnection &connection, int rows, int month, int year)
{
    const QDate dated(year, month, 1);
    connection.startTransaction();
    try {
        if (connection.scalar(QStringLiteral("SELECT COUNT(*) FROM CADCLI")).toInt() == 0)
            connection.execute(QStringLiteral("INSERT INTO CADCLI (CGC, MEXER, CLNT1) VALUES "
                                              "('00.000.000/0001-00', ?, 'BENCHMARK')"),
                               {QString::number(year)});
        for (int e = 1; e <= 3; ++e)
            connection.execute(QStringLiteral("UPDATE OR INSERT INTO TABEMPRESA (EMPRESA, NOME, "
                                              "CODAUDESP) VALUES (?, ?, ?) MATCHING (EMPRESA)"),
                               {e, QStringLiteral("ENTIDADE %1").arg(e), 201000 + e});
        // A year that has its plan keeps it: two would break the budget-law file's query.
        if (connection.scalar(QStringLiteral("SELECT COUNT(*) FROM PPA_CADASTRO")).toInt() == 0) {
            connection.execute(
                QStringLiteral("INSERT INTO PPA_CADASTRO (LEI, DTAPROV, TIPO_LANC, MODULO) "
                               "VALUES ('15', '2009-12-20', 'NV', 'PPA')"));
            connection.execute(
                QStringLiteral("INSERT INTO PPA_CADASTRO (LEI, DTAPROV, TIPO_LANC, MODULO) "
                               "VALUES ('123', '2011-07-01', 'NV', 'LDO')"));
        }
        for (int u = 0; u < 100; ++u)
            connection.execute(
                QStringLiteral("UPDATE OR INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, "
                               "CODLO, NOME, CODAUDESP, DT_INSERIR) VALUES ('01', ?, "
                               "'01', ?, ?, ?, ?) MATCHING (PODER, ORGAO, UNIDADE)"),
                {QStringLiteral("%1").arg(u, 3, 10, QLatin1Char('0')),
                 QStringLiteral("U%1").arg(u, 3, 10, QLatin1Char('0')),
                 QStringLiteral("SECRETARIA MUNICIPAL %1").arg(u), 1000 + u, dated});
        const int codes = qBound(1, rows / 10, 9999);
        for (int p = 1; p <= codes; ++p) {
            const QString code = QStringLiteral("%1").arg(p, 4, 10, QLatin1Char('0'));
            connection.execute(QStringLiteral("UPDATE OR INSERT INTO TABPROGRAMA (PROGRAMA, NOME, "
                                              "DT_INSERIR) VALUES (?, ?, ?) MATCHING (PROGRAMA)"),
                               {code, QStringLiteral("PROGRAMA DE GOVERNO %1").arg(p), dated});
            connection.execute(
                QStringLiteral("UPDATE OR INSERT INTO TABPROJATIV (PROJATIV, NOME, "
                               "TIPO, DT_INSERIR) VALUES (?, ?, '2', ?) MATCHING (PROJATIV)"),
                {code, QStringLiteral("ATIVIDADE %1").arg(p), dated});
        }
        const int firstFicha =
            connection.scalar(QStringLiteral("SELECT COALESCE(MAX(FICHA), 0) FROM DESDIS"))
                .toInt() +
            1;
        DbQuery line(
            connection,
            QStringLiteral("INSERT INTO DESDIS (FICHA, CODLO, FUNCAO, SUBFUNCAO, PROGRAMA, "
                           "PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DOTAC, EMPRESA, "
                           "EXTRA, BALCO, EXP_TCE, DT_INSERIR) VALUES (?, ?, '10', '301', ?, ?, "
                           "'3', '3', '90', ?, ?, ?, ?, ?, 'N', ?)"));
        DbQuery account(connection,
                        QStringLiteral("UPDATE OR INSERT INTO CONPLA_KEBA (EMPRESA, BALCO, "
                                       "TITCO, D_C, DT_INSERIR) VALUES (?, ?, ?, ?, ?) "
                                       "MATCHING (EMPRESA, BALCO)"));
        DbQuery entry(connection,
                      QStringLiteral("INSERT INTO CONDIA (BALCO, EMPRESA, DATAE, DEBIT) "
                                     "VALUES (?, ?, ?, 1)"));
        DbQuery bank(connection,
                     QStringLiteral("INSERT INTO DESCON (CONTA, BANCO, AGENCIA, RECUR, BALCO, "
                                    "EMPRESA, CLASSPI, DT_INSERIR) VALUES (?, '001', '1234', "
                                    "'CONTA MOVIMENTO', ?, ?, '1', ?)"));
        for (int i = 0; i < rows; ++i) {
            const int empresa = 1 + i % 3;
            const QString balco =
                QStringLiteral("%1%2").arg(1 + i % 4).arg(i / 4 % 100000, 5, 10, QLatin1Char('0'));
            const bool extra = i % 10 == 0;
            line.setParams({firstFicha + i,
                            QStringLiteral("U%1").arg(i % 100, 3, 10, QLatin1Char('0')),
                            QStringLiteral("%1").arg(1 + i % codes, 4, 10, QLatin1Char('0')),
                            QStringLiteral("%1").arg(1 + i % codes, 4, 10, QLatin1Char('0')),
                            QStringLiteral("%1").arg(i % 100, 2, 10, QLatin1Char('0')), 1000 + i,
                            empresa, QString::fromLatin1(extra ? "S" : "N"), balco, dated});
            line.exec();
            account.setParams({empresa, balco, QStringLiteral("CONTA CONTABIL %1").arg(i),
                               QString::fromLatin1(i % 2 ? "C" : "D"), dated});
            account.exec();
            for (int k = 0; k < 3; ++k) {
                entry.setParams({balco, empresa, dated.addDays(k)});
                entry.exec();
            }
            if (i % 20 == 0) {
                bank.setParams(
                    {QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')), balco, empresa, dated});
                bank.exec();
            }
        }
        connection.commit();
    } catch (...) {
        connection.rollback();
        throw;
    }
}

const char *const kUsage =
    "usage: sagres_benchmark (--install <folder> | --db <location>) --month <m>[,<m>...]\n"
    "                        [--entity consolidated|<number>] --out <folder>\n"
    "                        [--unit <managing unit>] [--populate <rows>] [--repeat <n>]\n"
    "                        [--tables <folder>] [--answer yes|no] [--status <file>]\n";

} // namespace

int main(int argc, char **argv)
{
    bench::watchTermination();
    bench::offscreen();
    QGuiApplication app(argc, argv);
    // Qt's texts (an XML parser's error in a court table) in Portuguese, as in the window.
    qt_translations::install();
    const bench::Args args = bench::Args::parse(app.arguments());
    const QString problem =
        args.check({"--install", "--db", "--month", "--out", "--entity", "--unit", "--answer",
                    "--tables", "--populate", "--repeat", "--status"},
                   false);
    if (!problem.isEmpty())
        return bench::refuse(problem, kUsage);
    const bench::Boxes boxes(args);
    int exitCode = 0;

    try {
        DbConnection connection;
        bench::attachYearDatabase(connection, args.values);
        // A signal during a statement that does not end (a server that no longer answers)
        // breaks it off when the run has not stopped by itself in a second.
        const bench::CancelStatementsOnTermination cancellable(connection,
                                                               std::chrono::milliseconds(1000));
        const QString tables = bench::tableFolder(args);

        const QString mexer =
            connection.scalar(QStringLiteral("SELECT MEXER FROM CADCLI")).toString();
        const int year = mexer.isEmpty() ? QDate::currentDate().year() : mexer.toInt();
        const QList<int> months = bench::months(args);
        if (args.has("--populate")) {
            int later = 3;
            for (int m : months)
                if (m > 1)
                    later = m;
            QElapsedTimer clock;
            clock.start();
            populate(connection, args.value("--populate").toInt(), later, year);
            std::printf("populated %s rows in %.1f s\n", qPrintable(args.value("--populate")),
                        clock.nsecsElapsed() / 1e9);
        }

        const QString out = QDir(args.value("--out")).absolutePath() + QLatin1Char('/');
        QDir().mkpath(out);
        const QString entity = args.value("--entity", QStringLiteral("consolidated"));
        const int repeat = qMax(1, args.value("--repeat", QStringLiteral("3")).toInt());
        for (int month : months) {
            const GeneratorRequest request = bench::request(connection, month, args, out);

            // The engine's page cache warmed by the same queries first, so that neither side
            // of the comparison pays for reading the database file from disk.
            bareQueries(connection, request);
            // What the engine itself needs for these queries (its page cache, its sorts);
            // what the run adds on top is the writers' own memory.
            const long peakBare = peakKilobytes();

            // Each side runs `repeat` times and keeps its fastest time per file. In January the
            // run first dates every budget line, bank and ledger account, and the engine
            // clears the old versions of those rows while the files read them: the bare
            // queries are timed after the same update, so both sides read alike.
            QHash<int, std::pair<qint64, int>> bare;
            QList<BenchView::FileTime> files;
            qint64 runTotal = 0;
            long peakBefore = 0, peakAfter = 0;
            GeneratorRun::Result result;
            bool signalDuringRun = false; // seen when the last run returned
            for (int r = 0; r < repeat && !bench::terminationRequested(); ++r) {
                if (month == 1) {
                    // As the run makes it: under the run's lock of the folder, unit and
                    // month, a row another user holds said as the run says it.
                    ErrorLog log;
                    BenchView view(boxes);
                    GeneratorRun update(connection, log, view);
                    if (!update.updateExportDatesAlone(request)) {
                        result.outcome = GeneratorRun::Outcome::Failed;
                        break;
                    }
                }
                const QHash<int, std::pair<qint64, int>> b = bareQueries(connection, request);
                for (auto it = b.cbegin(); it != b.cend(); ++it)
                    if (r == 0 || it->first < bare.value(it.key()).first)
                        bare.insert(it.key(), *it);

                ErrorLog log;
                BenchView view(boxes);
                GeneratorRun run(connection, log, view);
                run.setLogFolder(out);
                run.setTableFolder(tables);
                peakBefore = peakKilobytes();
                QElapsedTimer clock;
                clock.start();
                result = run.run(request);
                signalDuringRun = bench::terminationRequested();
                const qint64 total = clock.nsecsElapsed();
                peakAfter = peakKilobytes();
                runTotal = r == 0 ? total : qMin(runTotal, total);
                if (r == 0)
                    files = view.files;
                if (args.has("--status") && !view.status.write(args.value("--status")))
                    throw std::runtime_error("cannot write the status file");
                for (int i = 0; i < files.size() && i < view.files.size(); ++i)
                    files[i].nanoseconds = qMin(files[i].nanoseconds, view.files.at(i).nanoseconds);
            }

            std::printf("\nmonth %02d/%d, %s, outcome %d, run %.3f s (best of %d), peak memory "
                        "%ld KB: %ld KB after the bare queries alone, %ld KB before the last "
                        "run\n",
                        month, year, qPrintable(entity), int(result.outcome), runTotal / 1e9,
                        repeat, peakAfter, peakBare, peakBefore);
            std::printf("%-3s %-42s %10s %9s %10s %9s %7s\n", "#", "file", "run ms", "lines",
                        "query ms", "q rows", "ratio");
            qint64 runSum = 0, bareSum = 0;
            for (int i = 0; i < files.size(); ++i) {
                const BenchView::FileTime &f = files.at(i);
                const int number = i + 1;
                const int lines = f.lines;
                const auto found = bare.constFind(number);
                if (found == bare.cend()) {
                    std::printf("%-3d %-42s %10.2f %9d %10s %9s %7s\n", number, qPrintable(f.arq),
                                f.nanoseconds / 1e6, lines, "-", "-", "-");
                    continue;
                }
                runSum += f.nanoseconds;
                bareSum += found->first;
                std::printf("%-3d %-42s %10.2f %9d %10.2f %9d %7.2f\n", number, qPrintable(f.arq),
                            f.nanoseconds / 1e6, lines, found->first / 1e6, found->second,
                            found->first > 0 ? double(f.nanoseconds) / double(found->first) : 0.0);
            }
            const bool ending = bench::terminationRequested();
            if (ending) {
                // A run that the signal came during ended as it says (written once its files
                // were being put in place, or failed or stopped on its own); a signal that
                // came between runs cancels the benchmark as a run.
                if (!signalDuringRun)
                    result.outcome = GeneratorRun::Outcome::Cancelled;
                bench::sayTermination(result.outcome);
            }
            if (exitCode == 0)
                exitCode = bench::exitCode(result.outcome);
            if (result.outcome == GeneratorRun::Outcome::Cancelled)
                break;
            std::printf("files with records: run %.2f ms, bare queries %.2f ms, ratio %.2f (target "
                        "1.50 or less)\n",
                        runSum / 1e6, bareSum / 1e6,
                        bareSum > 0 ? double(runSum) / double(bareSum) : 0.0);
            if (ending)
                break; // no further month
        }
    } catch (const std::exception &e) {
        // A statement outside a run (the bare queries) that a termination signal broke off.
        const auto *db = dynamic_cast<const DbError *>(&e);
        if (db && db->isCancelled() && bench::terminationRequested()) {
            bench::sayCancelled();
            return 5;
        }
        std::fprintf(stderr, "sagres_benchmark: %s\n", e.what());
        return 1;
    }
    return exitCode;
}
