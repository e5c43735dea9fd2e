// Times the SAGRES run as the user starts it, in the generator window (offscreen, shown,
// "Gerar Arquivos" clicked), against the same run without a window, on any year database,
// and checks that both write the same files.
//
//   sagres_window_benchmark (--install <folder with keba.ini> | --db <database location>)
//                           --month <m>[,<m>...] --out <folder> [--entity consolidated|<n>]
//                           [--unit <managing unit>] [--repeat <n>] [--tables <folder>]
//                           [--answer yes|no]
//
// Each month runs --repeat times (2 by default) on each side, alternately, and keeps the
// fastest; the headless files go to <out>/headless/, the window's to <out>/window/, each
// emptied of the SAGRES files of earlier runs before its run. Boxes are printed as
// "[caption] text" and answered as in the headless program; the cash-account help window
// is closed at once. A side whose run does not end with its files written is named on the
// error output with how its run ended and its last box; nothing is compared and the exit
// code is the headless program's for that run (3 failed, 4 stopped, 5 cancelled). Otherwise
// the exit code is 0, or 6 when the two sides wrote different files; wrong options give 2
// with a usage line, an error outside the runs 1.
#include "bench_run.h"
#include "records/error_log.h"
#include "sagres/generator_view.h"
#include "sagres_ui/tfrmgeraarquivotxt.h"
#include "widgets/messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

namespace
{

// The window's boxes through the message service: printed and answered, the last one kept
// (it says why a run did not end with its files); dialogs closed.
class BenchMessages : public messages::Service
{
public:
    explicit BenchMessages(const bench::Boxes &boxes) : m_boxes(boxes) {}
    int showBox(const messages::Box &box) override
    {
        lastBox = box;
        return m_boxes.show(box);
    }
    int execDialog(QDialog &) override { return QDialog::Rejected; }

    messages::Box lastBox;

private:
    const bench::Boxes &m_boxes;
};

// The headless side: the run's boxes printed and answered, the last one kept, nothing else.
class HeadlessView : public GeneratorView
{
public:
    explicit HeadlessView(const bench::Boxes &boxes) : m_boxes(boxes) {}
    int showBox(const messages::Box &box) override
    {
        lastBox = box;
        return m_boxes.show(box);
    }
    messages::Box lastBox;
    void runStarting() override {}
    void runEnded() override {}
    void setPrintErrorsVisible(bool) override {}
    void showCashHelp() override {}
    void fileStatus(const QString &, const QString &, FileCondition) override {}
    void progressTitle(const QString &) override {}
    void partProgress(int, int) override {}
    void totalProgress(int, int) override {}

private:
    const bench::Boxes &m_boxes;
};

// The files of a folder by name, with a digest of their bytes.
QHash<QString, QByteArray> digests(const QString &folder)
{
    QHash<QString, QByteArray> out;
    for (const QFileInfo &info : QDir(folder).entryInfoList({QStringLiteral("*.txt")}, QDir::Files)) {
        QFile file(info.filePath());
        if (file.open(QIODevice::ReadOnly))
            out.insert(info.fileName(), QCryptographicHash::hash(file.readAll(),
                                                                  QCryptographicHash::Sha256));
    }
    return out;
}

// Removes the SAGRES files an earlier run left in a side's folder, so that the comparison
// sees this run's files alone; the name of one that stays, empty when none does.
QString clearSide(const QString &folder)
{
    for (const QFileInfo &info : QDir(folder).entryInfoList({QStringLiteral("*.txt")}, QDir::Files))
        if (!QFile::remove(info.filePath()) && info.exists())
            return info.filePath();
    return {};
}

// A side whose run did not end with its files written: which, how it ended and the last
// box it showed.
struct SideFailure {
    QString side;
    GeneratorRun::Outcome outcome = GeneratorRun::Outcome::Completed;
    QString why;
};

QString boxText(const messages::Box &box)
{
    if (box.text.isEmpty())
        return QStringLiteral("no message");
    QString text = box.text;
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return QStringLiteral("[%1] %2").arg(box.caption, text);
}

const char *const kUsage =
    "usage: sagres_window_benchmark (--install <folder> | --db <location>)\n"
    "                               --month <m>[,<m>...] --out <folder>\n"
    "                               [--entity consolidated|<number>] [--unit <u>]\n"
    "                               [--repeat <n>] [--tables <folder>] [--answer yes|no]\n";

} // namespace

int main(int argc, char **argv)
{
    bench::offscreen();
    QApplication app(argc, argv);
    const bench::Args args = bench::Args::parse(app.arguments());
    const QString problem = args.check({"--install", "--db", "--month", "--out", "--entity",
                                        "--unit", "--answer", "--tables", "--repeat"},
                                       false);
    if (!problem.isEmpty())
        return bench::refuse(problem, kUsage);
    const bench::Boxes boxes(args);
    BenchMessages service(boxes);
    messages::setService(&service);
    int exitCode = 0;

    struct Row {
        int month;
        double headless, window;
        bool same;
    };
    QList<Row> table;
    try {
        DbConnection connection;
        bench::attachYearDatabase(connection, args.values);
        const QString tables = bench::tableFolder(args);
        const QString out = QDir(args.value("--out")).absolutePath() + QLatin1Char('/');
        const QString headlessOut = out + QStringLiteral("headless/");
        const QString windowOut = out + QStringLiteral("window/");
        QDir().mkpath(headlessOut);
        QDir().mkpath(windowOut);
        const int repeat = qMax(1, args.value("--repeat", QStringLiteral("2")).toInt());

        TfrmGeraArquivoTXT window(connection);
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.setParamsPath(out + QStringLiteral("TCEPIPARAM.ini"));
        window.setLogFolder(windowOut);
        window.setTableFolder(tables);
        window.resize(1200, 800);
        window.show();
        QApplication::processEvents();

        SideFailure failure;
        for (int month : bench::months(args)) {
            double bestHeadless = 0, bestWindow = 0;
            for (int r = 0; r < repeat && failure.side.isEmpty(); ++r) {
                for (const QString &folder : {headlessOut, windowOut}) {
                    const QString left = clearSide(folder);
                    if (!left.isEmpty()) {
                        std::fprintf(stderr, "sagres_window_benchmark: cannot remove %s, left "
                                             "by an earlier run\n",
                                     qPrintable(left));
                        return 1;
                    }
                }
                {
                    ErrorLog log;
                    HeadlessView view(boxes);
                    GeneratorRun run(connection, log, view);
                    run.setLogFolder(headlessOut);
                    run.setTableFolder(tables);
                    // The same run as the window's: it keeps its choices in a TCEPIPARAM.ini.
                    run.setParamsFile(headlessOut + QStringLiteral("TCEPIPARAM.ini"));
                    QElapsedTimer clock;
                    clock.start();
                    const GeneratorRun::Outcome outcome =
                        run.run(bench::request(connection, month, args, headlessOut)).outcome;
                    const double s = clock.nsecsElapsed() / 1e9;
                    bestHeadless = r == 0 ? s : qMin(bestHeadless, s);
                    if (outcome != GeneratorRun::Outcome::Completed) {
                        failure = {QStringLiteral("headless"), outcome, boxText(view.lastBox)};
                        break;
                    }
                }
                {
                    service.lastBox = {};
                    const GeneratorRequest request = bench::request(connection, month, args,
                                                                    windowOut);
                    window.edCaminho->setText(windowOut);
                    window.edUnidade->setText(request.unit);
                    window.chConsolidado->setChecked(request.consolidated);
                    window.edEmpresa->setText(request.entityText);
                    window.cboMesSAGRES->setCurrentIndex(-1);
                    window.cboMesSAGRES->setCurrentIndex(month - 1);
                    QApplication::processEvents();
                    QElapsedTimer clock;
                    clock.start();
                    window.btnGeraArq->click();
                    const double s = clock.nsecsElapsed() / 1e9;
                    bestWindow = r == 0 ? s : qMin(bestWindow, s);
                    if (window.lastOutcome() != GeneratorRun::Outcome::Completed)
                        failure = {QStringLiteral("window"), window.lastOutcome(),
                                   boxText(service.lastBox)};
                }
            }
            if (!failure.side.isEmpty()) {
                // Files of one side alone say nothing: no comparison, no further month.
                std::fprintf(stderr, "month %02d: the %s side's run %s: %s\n", month,
                             qPrintable(failure.side), bench::outcomeText(failure.outcome),
                             qPrintable(failure.why));
                exitCode = bench::exitCode(failure.outcome);
                break;
            }
            const bool same = digests(headlessOut) == digests(windowOut);
            table.append({month, bestHeadless, bestWindow, same});
            if (!same)
                exitCode = 6;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "sagres_window_benchmark: %s\n", e.what());
        return 1;
    }

    // A month whose side failed has no row; a first month that failed, no table.
    if (!table.isEmpty())
        std::printf("\n%-6s %12s %12s %7s %s\n", "month", "headless s", "window s", "ratio",
                    "same files");
    for (const Row &r : table)
        std::printf("%02d     %12.2f %12.2f %7.2f %s\n", r.month, r.headless, r.window,
                    r.headless > 0 ? r.window / r.headless : 0.0, r.same ? "yes" : "NO");
    messages::setService(nullptr);
    return exitCode;
}
