// Generates one month's SAGRES files without a window, as the generator window does: the
// input checks, the preconditions, the January export-date update and the 43 files.
//
//   sagres_generate (--install <folder with keba.ini> | --db <database location>)
//                   --month <m> --out <folder> [--entity consolidated|<number>]
//                   [--unit <managing unit>] [--answer yes|no] [--tables <folder>]
//
// Every box of the run is printed as "[caption] text". Questions are answered by --answer
// ("no" by default, so a question that offers to stop lets the run go on). A report that a
// check prints is written as PDF into the output folder, named by the run's prefix and the
// report ("201001032012RelRestos.pdf"), instead of previewed, and stays there whatever the
// run's end: a run that then ends without its files says so in its message. The error log
// LOG_ERROS.XML goes to the program's folder (the installation's with --install), as the
// program keeps it. The court's tables are looked for in --tables, or in the installation's table folder.
//
// Exit status: 0 the files were written; 3 the run failed; 4 a check, another run of the
// folder or of the program folder, or a file stopped it (no file of the month is written
// when a check stops it); 5 cancelled (SIGTERM or SIGINT: the run stops at its next record;
// one that comes once the files are being put in place, or while the run fails or stops
// on its own, does not cancel it);
// 2 wrong options (a usage line on standard error). A run that does not end with its files
// written leaves the month's earlier files and the database as they were.
#include "bench_run.h"
#include "core/qt_translations.h"
#include "records/error_log.h"
#include "report/report_export.h"
#include "report/report_page_file.h"
#include "sagres/generator_preconditions.h"
#include "sagres/generator_run.h"
#include "sagres/generator_view.h"
#include "sagres/precondition_reports.h"

#include <QGuiApplication>
#include <cstdio>

namespace
{

// The run's messages on standard output, questions answered as told, reports to PDF.
class HeadlessView : public GeneratorView
{
public:
    HeadlessView(const bench::Boxes &boxes, QString reportBase)
        : m_boxes(boxes), m_reportBase(std::move(reportBase))
    {
    }

    int showBox(const messages::Box &box) override { return m_boxes.show(box); }
    void showReport(const ReportDocument &report) override
    {
        const QString path = m_reportBase + report.definition().documentName + QStringLiteral(".pdf");
        QString error;
        // Put in place as the window's "Salvar" puts a file (one set, under the lock of its
        // name): a kill leaves no file of a visible name, and the next report of that name
        // sets right what it left.
        if (ReportExport::write(report, ReportExport::Device::Pdf, path, &error)) {
            m_saved.append(path);
            std::printf("report %s\n", qPrintable(QDir::toNativeSeparators(path)));
        } else {
            std::printf("report %s not written: %s\n", qPrintable(path), qPrintable(error));
        }
        std::fflush(stdout);
    }
    QStringList savedReports() const override { return m_saved; }
    // Sets right what a killed report of that name left; what it left alone, and why, or
    // why it could not, is printed.
    void recoverReport(const QString &name) const
    {
        const QString path = m_reportBase + name + QStringLiteral(".pdf");
        QString error;
        QStringList notes;
        if (!report_page_file::recoverExport(path, &error, &notes))
            notes.append(error);
        for (const QString &note : std::as_const(notes))
            std::printf("report %s: %s\n", qPrintable(QDir::toNativeSeparators(path)),
                        qPrintable(note));
        std::fflush(stdout);
    }
    void runStarting() override {}
    void runEnded() override {}
    void setPrintErrorsVisible(bool) override {}
    void showCashHelp() override {}
    void fileStatus(const QString &, const QString &, FileCondition) override {}
    void progressTitle(const QString &) override {}
    void partProgress(int, int) override {}
    void totalProgress(int, int) override {}
    bool abortRequested() override { return bench::terminationRequested(); }

private:
    const bench::Boxes &m_boxes;
    QString m_reportBase;
    QStringList m_saved;
};

const char *const kUsage =
    "usage: sagres_generate (--install <folder> | --db <location>) --month <m>\n"
    "                       --out <folder> [--entity consolidated|<number>]\n"
    "                       [--unit <managing unit>] [--answer yes|no]\n"
    "                       [--tables <folder>]\n";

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
                    "--tables"},
                   true);
    if (!problem.isEmpty())
        return bench::refuse(problem, kUsage);
    const bench::Boxes boxes(args);

    try {
        DbConnection connection;
        bench::attachYearDatabase(connection, args.values,
                                  bench::outcomeText(GeneratorRun::Outcome::Cancelled));
        // A signal during a statement that does not end (a server that no longer answers)
        // breaks it off when the run has not stopped by itself in a second.
        const bench::CancelStatementsOnTermination cancellable(connection,
                                                               std::chrono::milliseconds(1000));
        const QString tables = bench::tableFolder(args);
        const int month = args.value("--month").toInt();
        const QString out = QDir(args.value("--out")).absolutePath() + QLatin1Char('/');
        const GeneratorRequest request = bench::request(connection, month, args, out);

        const QString prefix =
            request.month >= 1 && request.month <= 12 && request.mexer.size() == 4
                ? request.snapshot().outputPrefix()
                : QString();
        HeadlessView view(boxes, request.folder + prefix);
        // What a run killed while it saved a report left is set right first, also when this
        // run prints no report of that name: the earlier report back, no hidden file left.
        if (!prefix.isEmpty())
            for (const QString &name : precondition_reports::names())
                view.recoverReport(name);
        ErrorLog log;
        GeneratorRun run(connection, log, view);
        if (!tables.isEmpty())
            run.setTableFolder(QDir(tables).absolutePath() + QLatin1Char('/'));
        GeneratorPreconditions checks(connection);
        run.setPreconditions([&checks](const RunContext &context, GeneratorView &v) {
            return checks.check(context, v);
        });

        const GeneratorRun::Result result = run.run(request);
        bench::sayTermination(result.outcome);
        if (result.outcome == GeneratorRun::Outcome::Completed)
            std::printf("%d %s\n", result.filesDone, bench::outcomeText(result.outcome));
        else
            std::printf("%s\n", bench::outcomeText(result.outcome));
        return bench::exitCode(result.outcome);
    } catch (const std::exception &e) {
        // A statement before the run that a termination signal broke off.
        const auto *db = dynamic_cast<const DbError *>(&e);
        if (db && db->isCancelled() && bench::terminationRequested()) {
            bench::sayCancelled();
            std::printf("%s\n", bench::outcomeText(GeneratorRun::Outcome::Cancelled));
            return 5;
        }
        std::fprintf(stderr, "sagres_generate: %s\n", e.what());
        return 3;
    }
}
