// Makes one municipal annex without a window on a year database and prints the time of the
// annex's statements alone (executed and fetched, nothing else), of building its report data,
// of laying out and painting it to the output file, its page count and the peak memory; an
// annex that reads a statement as it passes (annex III's ledger) also prints the rows streamed.
//
//   annex_benchmark (--install <folder with keba.ini> | --db <database location>)
//                   --annex <I|VII|VIII|IX|...> --month <m> [--entity 00|<nn>]
//                   [--link <group>[/<code>]] [the annex's own options] --out <file>
//                   [--repeat <n>]
//
// The device follows the output file's ending (.pdf, .xlsx, .html, .rtf, .txt, .png, .jpg).
// --repeat (3 by default) runs the bare statements and the data build that many times and
// keeps the fastest of each. The annex is made as the window makes it (AnnexReport::make:
// its preparation, such as annex X's flag rewrite, then its statements and data). Options
// that name what does not exist (an entity, a link, annex II's unit, annex I's account)
// are refused with exit 2, as wrong options are; a run that fails exits 1; a run refused
// because another export of the same output name is being made (by another process, here or
// on another machine sharing the folder) exits 4, naming that process on the error output.
// SIGTERM or SIGINT cancels the run (exit 5): the statement that runs is broken off, and
// nothing it painted is left.
#include "annexes/annex_database_message.h"
#include "annexes/annex_error.h"
#include "annexes/annex_report.h"
#include "bench_common.h"
#include "core/qt_translations.h"
#include "core/system_reason.h"
#include "database/db_transaction.h"
#include "database/product_records.h"
#include "report/report_export.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <limits>

namespace
{

// Prints why the options are refused, when there is a reason, and the usage.
int usage(const QString &why = {})
{
    if (!why.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(why));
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

int refuse(const QString &why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why));
    return 2;
}

// The help line of an annex's own option ("--conta <conta> ..."); empty when the annex has
// no option of that name.
QString optionHelp(const AnnexReport &annex, const QString &name)
{
    const QString option = QStringLiteral("--") + name;
    for (const QString &line : annex.optionHelp())
        if (line == option || line.startsWith(option + QLatin1Char(' ')))
            return line.simplified();
    return {};
}

// A run ended by SIGTERM or SIGINT: said, with exit code 5.
int cancelled()
{
    bench::sayCancelled();
    std::printf("cancelled\n");
    return 5;
}

// Writes the report as the window's "Salvar" puts it in place (ReportExport::write: one set
// with its record beside the output, under the lock of that name), which puts it in place
// only when the run was not cancelled before its files began to be put in place (a signal
// after that is said, and the files stay written): a cancelled run leaves the earlier output
// as it was and no file of its own, and a run killed meanwhile leaves what the next export of
// that name clears. Returns the exit code: 0 written, 1 not written (the reason on the error
// output), 4 another export of that name is being made (who makes it on the error output), 5
// cancelled.
int writeOutput(const ReportDocument &document, const QString &out)
{
    const QString path = QFileInfo(out).absoluteFilePath();
    const auto stillWanted = [] { return !bench::terminationRequested(); };
    QString error;
    QStringList notes;
    bool inUse = false;
    const bool written = ReportExport::write(document, ReportExport::deviceForFile(out), path,
                                             &error, nullptr, &notes, stillWanted, &inUse);
    // What the recovery of an export of that name killed in the middle left alone, and why.
    for (const QString &note : std::as_const(notes))
        std::fprintf(stderr, "%s\n", qPrintable(note));
    // A signal that came once the set was being put in place did not stop it: the files are
    // the new ones, and the run is not said as cancelled.
    if (written && bench::terminationRequested())
        bench::sayNotCancelledWhilePutInPlace();
    else if (bench::terminationRequested())
        return cancelled();
    if (!written) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(out), qPrintable(error));
        return inUse ? 4 : 1;
    }
    return 0;
}

// Whether the statement returns a row.
bool found(DbConnection &connection, const AnnexQuery &query)
{
    return query.fetchBare(connection) > 0;
}

double seconds(qint64 nanoseconds)
{
    return nanoseconds / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    bench::watchTermination();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Qt's texts (an XML parser's error in a court table) in Portuguese, as in the window.
    qt_translations::install();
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
    if (list.size() <= 1)
        return usage();
    if ((!args.contains("--install") && !args.contains("--db")) || !args.contains("--annex") ||
        !args.contains("--month") || !args.contains("--out"))
        return usage(QStringLiteral("--install or --db, --annex, --month and --out are required"));
    std::unique_ptr<AnnexReport> annex = annex_catalog::make(args.value("--annex"));
    if (!annex)
        return usage(QStringLiteral("--annex: no annex \"%1\"").arg(args.value("--annex")));
    for (const auto &[name, value] : annexOptions)
        if (!annex->setOption(name, value)) {
            const QString help = optionHelp(*annex, name);
            if (help.isEmpty())
                std::fprintf(stderr, "unknown option --%s %s\n", qPrintable(name), qPrintable(value));
            else
                std::fprintf(stderr, "--%s does not take \"%s\": %s\n", qPrintable(name),
                             qPrintable(value), qPrintable(help));
            return usage();
        }
    bool monthOk = false;
    const int month = args.value("--month").toInt(&monthOk);
    if (!monthOk || month < 1 || month > 12)
        return usage(QStringLiteral("--month: \"%1\" is not a month (1 to 12)").arg(args.value("--month")));
    const QString entity = args.value("--entity", QStringLiteral("00"));
    if (!QRegularExpression(QStringLiteral("^[0-9]{1,2}$")).match(entity).hasMatch())
        return refuse(QStringLiteral("--entity takes 00 (consolidated) or an entity's number, not \"%1\"")
                          .arg(entity));
    bool repeatOk = false;
    const int repeat = args.value("--repeat", QStringLiteral("3")).toInt(&repeatOk);
    if (!repeatOk || repeat < 1)
        return usage(QStringLiteral("--repeat takes a number from 1, not \"%1\"").arg(args.value("--repeat")));
    // An ending that names no device would otherwise be written as a PDF under that name.
    const QString out = args.value("--out");
    using Device = ReportExport::Device;
    if (ReportExport::deviceForFile(out, Device::Pdf) != ReportExport::deviceForFile(out, Device::Text))
        return refuse(QStringLiteral("--out must end in .pdf, .xlsx, .html, .rtf, .txt, .png or "
                                     ".jpg, not \"%1\"")
                          .arg(out));

    try {
        DbConnection connection;
        bench::attachYearDatabase(connection, args, "cancelled");
        const bench::CancelStatementsOnTermination cancellable(connection);
        const AnnexClient client = AnnexClient::read(connection);

        // The request the selector hands to the annex: its month, entity and link.
        AnnexRequest request;
        request.fiscalYear = client.mexer.toInt();
        request.month = month;
        request.codEmp = QStringLiteral("%1").arg(entity.toInt(), 2, 10, QLatin1Char('0'));
        if (!request.consolidated()) {
            // The entities the selector's entity list offers.
            const QList<product_records::Entity> entities = product_records::entities(connection);
            const auto chosen = std::find_if(entities.cbegin(), entities.cend(), [&](const auto &e) {
                return e.number == request.entity();
            });
            if (chosen == entities.cend())
                return refuse(QStringLiteral("no entity %1 in TABEMPRESA").arg(request.codEmp));
            request.entityName = chosen->name;
        }
        const QStringList link = args.value("--link").split(QLatin1Char('/'));
        request.vinGrupo = link.value(0).trimmed();
        request.vinCodigo = link.value(1).trimmed();
        // The window's link edits take up to three digits each.
        const QRegularExpression linkPart(QStringLiteral("^[0-9]{0,3}$"));
        if (link.size() > 2 || !linkPart.match(request.vinGrupo).hasMatch() ||
            !linkPart.match(request.vinCodigo).hasMatch())
            return refuse(QStringLiteral("--link takes <group>[/<code>] of up to 3 digits each, "
                                         "not \"%1\"")
                              .arg(args.value("--link")));
        if (!request.vinCodigo.isEmpty()
                ? !found(connection, AnnexRequest::linksLike(request.vinGrupo, request.vinCodigo))
                : !request.vinGrupo.isEmpty() &&
                      !found(connection, AnnexRequest::groupsLike(request.vinGrupo)))
            return refuse(QStringLiteral("no application link %1 in VINGRUPO/VINCODIGO")
                              .arg(args.value("--link")));
        request.resolution = AnnexRequest::resolutionTitle(request.fiscalYear);
        const QString wrong = annex->completeOptions(connection, request);
        if (!wrong.isEmpty())
            return refuse(wrong);

        // The statements alone: executed and every value fetched, in one snapshot.
        qint64 bare = std::numeric_limits<qint64>::max();
        int rows = 0;
        const QVector<AnnexQuery> statements = annex->queries(request);
        for (int i = 0; i < repeat; ++i) {
            QElapsedTimer clock;
            clock.start();
            DbTransaction snapshot(connection, DbTransaction::Policy::New,
                                   DbTransaction::Isolation::Snapshot);
            rows = 0;
            for (const AnnexQuery &statement : statements) {
                if (bench::terminationRequested())
                    return cancelled();
                rows += statement.fetchBare(connection);
            }
            snapshot.commit();
            bare = std::min(bare, clock.nsecsElapsed());
        }
        const long peakBare = bench::peakKilobytes();

        // The report data, made as the window makes it: the annex's preparation and the
        // same statements into rows, then the annex's own building.
        qint64 fetch = std::numeric_limits<qint64>::max();
        qint64 build = std::numeric_limits<qint64>::max();
        AnnexContent content;
        for (int i = 0; i < repeat; ++i) {
            if (bench::terminationRequested())
                return cancelled();
            AnnexReport::MakeTimes times;
            content = annex->make(connection, request, &times);
            fetch = std::min(fetch, times.fetch);
            build = std::min(build, times.build);
        }
        const int dataRows = content.data.rowCount();
        const long peakData = bench::peakKilobytes();

        if (bench::terminationRequested())
            return cancelled();
        QElapsedTimer clock;
        clock.start();
        const ReportDocument document = annex->document(std::move(content), request, client);
        const int pages = document.pageCount();
        const qint64 layout = clock.nsecsElapsed();
        if (bench::terminationRequested())
            return cancelled();
        clock.restart();
        if (const int written = writeOutput(document, out); written != 0)
            return written;
        const qint64 paint = clock.nsecsElapsed();

        const double made = seconds(fetch + build + layout + paint);
        std::printf("annex %s, %02d/%d, entity %s, link %s\n", qPrintable(annex->frame().number),
                    request.month, request.fiscalYear, qPrintable(request.codEmp),
                    request.vinGrupo.isEmpty() && request.vinCodigo.isEmpty()
                        ? "none"
                        : qPrintable(args.value("--link")));
        std::printf("  statements alone : %8.3f s  (%d rows, best of %d)\n", seconds(bare), rows, repeat);
        if (annex->rowsStreamed() >= 0)
            std::printf("  fetch into data  : %8.3f s  (%lld rows streamed)\n", seconds(fetch),
                        static_cast<long long>(annex->rowsStreamed()));
        else
            std::printf("  fetch into data  : %8.3f s\n", seconds(fetch));
        std::printf("  build report data: %8.3f s  (%d report rows)\n", seconds(build), dataRows);
        std::printf("  layout           : %8.3f s  (%d pages)\n", seconds(layout), pages);
        std::printf("  painting / file  : %8.3f s  -> %s\n", seconds(paint), qPrintable(out));
        std::printf("  annex in all     : %8.3f s  = %.2f x the statements alone\n", made,
                    bare > 0 ? made / seconds(bare) : 0.0);
        std::printf("  peak memory      : %ld MB (after bare statements %ld MB, after data %ld MB)\n",
                    bench::peakKilobytes() / 1024, peakBare / 1024, peakData / 1024);
    } catch (const bench::DatabaseNotOpened &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    } catch (const DbError &e) {
        // A statement that the end of the program broke off is the run cancelled.
        if (bench::terminationRequested())
            return cancelled();
        // Said as the window says it: the reason in Portuguese, the server's words below.
        std::fprintf(stderr, "%s\n", qPrintable(annexDatabaseMessage(e, annex->frame().number)));
        return 1;
    } catch (const AnnexError &e) {
        if (bench::terminationRequested())
            return cancelled();
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
