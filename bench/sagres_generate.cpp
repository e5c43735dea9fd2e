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
// report ("201001032012RelRestos.pdf"), instead of previewed. The error log LOG_ERROS.XML
// goes to the program's folder (the installation's with --install), as the program keeps
// it. The court's tables are looked for in --tables, or in the installation's table folder.
//
// Exit status: 0 the files were written; 3 a check or a file stopped the run (no file of
// the month is written when a check stops it); 1 the run failed or was cancelled; 2 usage.
#include "bench_common.h"
#include "report/report_export.h"
#include "sagres/error_log.h"
#include "sagres/generator_preconditions.h"
#include "sagres/generator_run.h"
#include "sagres/generator_view.h"

#include <QGuiApplication>
#include <cstdio>

namespace
{

// The run's messages on standard output; questions answered as told; reports to PDF.
class HeadlessView : public GeneratorView
{
public:
    HeadlessView(bool answerYes, QString reportBase)
        : m_answerYes(answerYes), m_reportBase(std::move(reportBase))
    {
    }

    int showBox(const messages::Box &box) override
    {
        std::printf("[%s] %s\n", qPrintable(box.caption),
                    qPrintable(QString(box.text).replace(QLatin1Char('\r'), QLatin1Char('\n'))));
        std::fflush(stdout);
        switch (box.buttons) {
        case messages::Buttons::YesNo:
        case messages::Buttons::YesNoCancel:
            return m_answerYes ? messages::mrYes : messages::mrNo;
        default:
            return messages::mrOk;
        }
    }
    void showReport(const ReportDocument &report) override
    {
        const QString path = m_reportBase + report.definition().documentName + QStringLiteral(".pdf");
        QString error;
        if (ReportExport::write(report, ReportExport::Device::Pdf, path, &error))
            std::printf("report %s\n", qPrintable(QDir::toNativeSeparators(path)));
        else
            std::printf("report %s not written: %s\n", qPrintable(path), qPrintable(error));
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

private:
    bool m_answerYes;
    QString m_reportBase;
};

int usage()
{
    std::fprintf(stderr,
                 "usage: sagres_generate (--install <folder> | --db <location>) --month <m>\n"
                 "                       --out <folder> [--entity consolidated|<number>]\n"
                 "                       [--unit <managing unit>] [--answer yes|no]\n"
                 "                       [--tables <folder>]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    bench::paintOffscreen();
    QGuiApplication app(argc, argv);
    const QHash<QString, QString> args = bench::pairArguments(app.arguments());
    const QString answer = args.value(QStringLiteral("--answer"), QStringLiteral("no"));
    if (!bench::hasRunArguments(args) ||
        (answer != QLatin1String("yes") && answer != QLatin1String("no")))
        return usage();

    try {
        DbConnection connection;
        bench::attachYearDatabase(connection, args);

        const QString entity = args.value(QStringLiteral("--entity"), QStringLiteral("consolidated"));
        GeneratorRequest request;
        request.mexer = connection.scalar(QStringLiteral("SELECT MEXER FROM CADCLI")).toString();
        bool monthOk = false;
        request.month = args.value(QStringLiteral("--month")).toInt(&monthOk);
        if (!monthOk)
            request.month = 0;
        request.consolidated = entity == QLatin1String("consolidated");
        request.entityText = request.consolidated ? QStringLiteral("0") : entity;
        // As the window's month choice sets them.
        request.skipInitialFiles = request.month != 1;
        request.exportChart = request.month == 1;
        const QString out = QDir(args.value(QStringLiteral("--out"))).absolutePath();
        request.folder = out + QLatin1Char('/');
        request.unit = args.value(QStringLiteral("--unit"));

        const QString prefix =
            request.month >= 1 && request.month <= 12 && request.mexer.size() == 4
                ? request.snapshot().outputPrefix()
                : QString();
        HeadlessView view(answer == QLatin1String("yes"), request.folder + prefix);
        ErrorLog log;
        GeneratorRun run(connection, log, view);
        if (args.contains(QStringLiteral("--tables")))
            run.setTableFolder(QDir(args.value(QStringLiteral("--tables"))).absolutePath() +
                               QLatin1Char('/'));
        GeneratorPreconditions checks(connection);
        run.setPreconditions([&checks](const RunContext &context, GeneratorView &v) {
            return checks.check(context, v);
        });

        const GeneratorRun::Result result = run.run(request);
        switch (result.outcome) {
        case GeneratorRun::Outcome::Completed:
            std::printf("%d files written\n", result.filesDone);
            return 0;
        case GeneratorRun::Outcome::Stopped:
        case GeneratorRun::Outcome::StoppedByFile:
            std::printf("stopped\n");
            return 3;
        case GeneratorRun::Outcome::Cancelled:
        case GeneratorRun::Outcome::Failed:
            break;
        }
        std::printf("failed\n");
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "sagres_generate: %s\n", e.what());
        return 1;
    }
}
