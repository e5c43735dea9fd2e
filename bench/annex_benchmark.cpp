// Makes one municipal annex without a window on a year database and prints the time of the
// annex's statements alone (executed and fetched, nothing else), of building its report data,
// of laying out and painting it to the output file, its page count and the peak memory.
//
//   annex_benchmark (--install <folder with keba.ini> | --db <database location>)
//                   --annex <I|VII|VIII|IX|...> --month <m> [--entity 00|<nn>]
//                   [--link <group>[/<code>]] [the annex's own options] --out <file>
//                   [--repeat <n>]
//
// The device follows the output file's ending (.pdf, .xlsx, .html, .rtf, .txt, .png, .jpg).
// --repeat (3 by default) runs the bare statements and the data build that many times and
// keeps the fastest of each.
#include "annexes/annex_report.h"
#include "bench_common.h"
#include "report/report_export.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>
#include <limits>

namespace
{

int usage()
{
    std::fprintf(stderr,
                 "usage: annex_benchmark (--install <folder> | --db <location>) --annex <number>\n"
                 "                       --month <m> [--entity 00|<nn>] [--link <group>[/<code>]]\n"
                 "                       [annex options] --out <file.pdf|.xlsx|...> [--repeat <n>]\n"
                 "annexes: %s\n",
                 qPrintable(annex_catalog::numbers().join(QStringLiteral(", "))));
    for (const QString &number : annex_catalog::numbers())
        for (const QString &line : annex_catalog::make(number)->optionHelp())
            std::fprintf(stderr, "  annex %s: %s\n", qPrintable(number), qPrintable(line));
    return 2;
}

double seconds(qint64 nanoseconds)
{
    return nanoseconds / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Decimal::registerMetaType();
    QHash<QString, QString> args;
    QList<QPair<QString, QString>> annexOptions;
    const QStringList list = app.arguments();
    static const QStringList common = {"--db", "--install", "--annex", "--month", "--entity",
                                       "--link", "--out", "--repeat"};
    for (int i = 1; i < list.size(); ++i) {
        const QString name = list.at(i);
        const bool hasValue = i + 1 < list.size() && !list.at(i + 1).startsWith(QLatin1String("--"));
        const QString value = hasValue ? list.at(++i) : QString();
        if (common.contains(name))
            args.insert(name, value);
        else
            annexOptions.append({name.mid(2), value});
    }
    if ((!args.contains("--install") && !args.contains("--db")) || !args.contains("--annex") ||
        !args.contains("--month") || !args.contains("--out"))
        return usage();
    std::unique_ptr<AnnexReport> annex = annex_catalog::make(args.value("--annex"));
    if (!annex)
        return usage();
    for (const auto &[name, value] : annexOptions)
        if (!annex->setOption(name, value)) {
            std::fprintf(stderr, "unknown option --%s %s\n", qPrintable(name), qPrintable(value));
            return usage();
        }

    try {
        DbConnection connection;
        bench::attachYearDatabase(connection, args);
        const AnnexClient client = AnnexClient::read(connection);

        AnnexRequest request;
        request.fiscalYear = client.mexer.toInt();
        request.month = args.value("--month").toInt();
        if (request.month < 1 || request.month > 12)
            return usage();
        const QString entity = args.value("--entity", QStringLiteral("00"));
        request.codEmp = QStringLiteral("%1").arg(entity.toInt(), 2, 10, QLatin1Char('0'));
        if (!request.consolidated())
            request.entityName = connection
                                     .scalar(QStringLiteral("SELECT NOME FROM TABEMPRESA WHERE EMPRESA = ?"),
                                             {request.entity()})
                                     .toString();
        const QStringList link = args.value("--link").split(QLatin1Char('/'));
        request.vinGrupo = link.value(0).trimmed();
        request.vinCodigo = link.value(1).trimmed();
        request.resolution = AnnexRequest::resolutionTitle(request.fiscalYear);
        const int repeat = std::max(1, args.value("--repeat", QStringLiteral("3")).toInt());

        // The statements alone: executed and every value fetched, in one snapshot.
        qint64 bare = std::numeric_limits<qint64>::max();
        int rows = 0;
        const QVector<AnnexQuery> statements = annex->queries(request);
        for (int i = 0; i < repeat; ++i) {
            QElapsedTimer clock;
            clock.start();
            connection.startSnapshotTransaction();
            rows = 0;
            for (const AnnexQuery &statement : statements)
                rows += statement.fetchBare(connection);
            connection.commit();
            bare = std::min(bare, clock.nsecsElapsed());
        }
        const long peakBare = bench::peakKilobytes();

        // The report data: the same statements into rows, then the annex's own building.
        qint64 fetch = std::numeric_limits<qint64>::max();
        qint64 build = std::numeric_limits<qint64>::max();
        AnnexContent content;
        for (int i = 0; i < repeat; ++i) {
            QElapsedTimer clock;
            clock.start();
            QVector<ReportData> results = annex->fetch(connection, request);
            fetch = std::min(fetch, clock.nsecsElapsed());
            clock.restart();
            content = annex->build(std::move(results), request);
            build = std::min(build, clock.nsecsElapsed());
        }
        const int dataRows = content.data.rowCount();
        const long peakData = bench::peakKilobytes();

        QElapsedTimer clock;
        clock.start();
        const ReportDocument document = annex->document(std::move(content), request, client);
        const int pages = document.pageCount();
        const qint64 layout = clock.nsecsElapsed();
        clock.restart();
        const QString out = args.value("--out");
        QString error;
        if (!ReportExport::write(document, ReportExport::deviceForFile(out), out, &error)) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(out), qPrintable(error));
            return 1;
        }
        const qint64 paint = clock.nsecsElapsed();

        const double made = seconds(fetch + build + layout + paint);
        std::printf("annex %s, %02d/%d, entity %s, link %s\n", qPrintable(annex->frame().number),
                    request.month, request.fiscalYear, qPrintable(request.codEmp),
                    request.vinGrupo.isEmpty() && request.vinCodigo.isEmpty()
                        ? "none"
                        : qPrintable(args.value("--link")));
        std::printf("  statements alone : %8.3f s  (%d rows, best of %d)\n", seconds(bare), rows, repeat);
        std::printf("  fetch into data  : %8.3f s\n", seconds(fetch));
        std::printf("  build report data: %8.3f s  (%d report rows)\n", seconds(build), dataRows);
        std::printf("  layout           : %8.3f s  (%d pages)\n", seconds(layout), pages);
        std::printf("  painting / file  : %8.3f s  -> %s\n", seconds(paint), qPrintable(out));
        std::printf("  annex in all     : %8.3f s  = %.2f x the statements alone\n", made,
                    bare > 0 ? made / seconds(bare) : 0.0);
        std::printf("  peak memory      : %ld MB (after bare statements %ld MB, after data %ld MB)\n",
                    bench::peakKilobytes() / 1024, peakBare / 1024, peakData / 1024);
    } catch (const DbError &e) {
        std::fprintf(stderr, "database error: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
