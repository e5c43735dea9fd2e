/*
 * Base of the annex reports. make() runs prepare, then fetch, which reads every statement of
 * queries() inside one snapshot transaction, then hands the results to the subclass's build,
 * timing both phases when asked. definition() builds the printed layout from the subclass's
 * frame(): a common page header, the subclass's own bands, and signature blocks appended to the
 * summary. document() joins that layout with the data and fills its labels, first with texts from
 * the request and client and then with the annex's own texts. The remaining helpers place columns,
 * two-line titles and decimal amounts for subclasses.
 */
#include "annexes/annex_report.h"

#include "database/database.h"
#include "database/db_transaction.h"
#include "report/report_decimal.h"

#include <QElapsedTimer>

using Item = ReportItem;

// The base accepts no option at all.
bool AnnexReport::setOption(const QString &, const QString &)
{
    return false;
}

// An empty value, "1" or "sim" means yes, and "0", "nao" or "não" means no; the words match in any
// case. Any other value returns false and leaves *yes untouched, so "SIM" gives true but "2" is
// rejected.
bool AnnexReport::yesNoOption(const QString &value, bool *yes)
{
    if (value.isEmpty() || value == QLatin1String("1") ||
        value.compare(QLatin1String("sim"), Qt::CaseInsensitive) == 0) {
        *yes = true;
        return true;
    }
    if (value == QLatin1String("0") || value.compare(QLatin1String("nao"), Qt::CaseInsensitive) == 0 ||
        value.compare(QStringLiteral("não"), Qt::CaseInsensitive) == 0) {
        *yes = false;
        return true;
    }
    return false;
}

QVector<ReportData> AnnexReport::fetchRows(DbConnection &connection, const AnnexRequest &request) const
{
    QVector<ReportData> results;
    // Results follow the order of queries(), so build can index them by position.
    for (const AnnexQuery &statement : queries(request))
        results << statement.fetch(connection);
    return results;
}

QVector<ReportData> AnnexReport::fetch(DbConnection &connection, const AnnexRequest &request) const
{
    // Snapshot isolation lets every statement of the annex see the same committed state.
    DbTransaction transaction(connection, DbTransaction::Policy::Own,
                              DbTransaction::Isolation::Snapshot);
    QVector<ReportData> results = fetchRows(connection, request);
    transaction.commit();
    return results;
}

QString AnnexReport::completeOptions(DbConnection &, const AnnexRequest &)
{
    return {};
}

void AnnexReport::prepare(DbConnection &, const AnnexRequest &) const {}

AnnexContent AnnexReport::make(DbConnection &connection, const AnnexRequest &request,
                               MakeTimes *times) const
{
    QElapsedTimer clock;
    clock.start();
    prepare(connection, request);
    QVector<ReportData> results = fetch(connection, request);
    if (times)
        times->fetch = clock.nsecsElapsed();
    clock.restart();
    AnnexContent content = build(std::move(results), request);
    if (times)
        times->build = clock.nsecsElapsed();
    return content;
}

ReportBand AnnexReport::pageHeader(double width) const
{
    const Frame f = frame();
    ReportBand band;
    band.heightMm = kHeaderHeight;
    const QRectF left(0, 0, width * 0.6, 4);
    const QRectF right(width * 0.6, 0, width * 0.4, 4);
    Item resolution = Item::makeLabel(left, QStringLiteral("ppresolucao")).size(7);
    Item pageNumber = Item::makePageNumber(right).size(7).right();
    // ResolutionLeft keeps the defaults: the resolution in the left 60% and the page number
    // right-aligned in the right 40%.
    switch (f.corners) {
    case Frame::Corners::ResolutionLeft:
        break;
    case Frame::Corners::ResolutionRight:
        resolution.rect = QRectF(width * 0.4, 0, width * 0.6, 4);
        resolution.right();
        pageNumber.rect = QRectF(0, 0, width * 0.4, 4);
        pageNumber.align(Qt::AlignLeft);
        break;
    // The page number moves down beside the title line, into its right fifth.
    case Frame::Corners::PageNumberBesideTitle:
        resolution.rect = QRectF(width * 0.4, 0, width * 0.6, 4);
        resolution.right();
        pageNumber.rect = QRectF(width * 0.8, 24.5, width * 0.2, 4);
        break;
    }
    band.add(resolution);
    band.add(pageNumber);
    // Names and titles may be cut to their boxes; the address line holds the CNPJ and the
    // reference line the month, which print whole.
    band.add(Item::makeLabel(QRectF(0, 4, width, 7), QStringLiteral("CLNT1")).size(14).bold().centre().cuttable());
    band.add(Item::makeLabel(QRectF(0, 11, width, 4), QStringLiteral("END_CGC")).size(8).centre());
    band.add(Item::makeText(QRectF(0, 16, width, 7), QStringLiteral("ANEXO ") + f.number)
                 .size(14)
                 .bold()
                 .centre());
    // The title leaves the page number its corner of the title's line, centred as ever.
    const double titleMargin = f.corners == Frame::Corners::PageNumberBesideTitle ? width * 0.2 : 0;
    band.add(Item::makeLabel(QRectF(titleMargin, 23, width - 2 * titleMargin, 6), QStringLiteral("lblPeriodo"))
                 .size(12)
                 .bold()
                 .centre()
                 .cuttable());
    // The link line has the header's whole width.
    band.add(Item::makeLabel(QRectF(0, 29, width, 5.5), QStringLiteral("ppVinc"))
                 .size(f.linkPoints)
                 .centre()
                 .cuttable());
    // The entity's name takes what the reference line leaves.
    band.add(Item::makeLabel(QRectF(0, 35, width * 0.64, 5), QStringLiteral("ppEntidade")).size(9).bold().cuttable());
    band.add(Item::makeLabel(QRectF(width * 0.64, 35, width * 0.36, 5), QStringLiteral("LReferencia"))
                 .size(9)
                 .bold()
                 .right());
    band.add(Item::makeLine(QPointF(0, 41), QPointF(width, 41)));
    return band;
}

void AnnexReport::addSignatures(ReportBand &band, double width) const
{
    const Frame f = frame();
    if (!f.signatures && f.secondSigner == SecondSigner::None)
        return;
    // Signatures start 16 mm below whatever the band already holds. Each block is at most 90 wide,
    // so a width of 180 gives 80.
    const double top = band.heightMm + 16;
    const double blockWidth = std::min(90.0, width / 2 - 10);
    const auto block = [&](double left, const QString &name, const QString &title) {
        band.add(Item::makeLine(QPointF(left, top), QPointF(left + blockWidth, top)));
        // Long names and titles wrap under their line; the band grows with them.
        band.add(Item::makeLabel(QRectF(left, top + 0.5, blockWidth, 4.5), name).size(8).bold().centre().wrap().cuttable());
        if (!title.isEmpty())
            band.add(Item::makeLabel(QRectF(left, top + 5, blockWidth, 4.5), title).size(8).centre().wrap().cuttable());
    };
    if (f.signatures)
        block(10, QStringLiteral("ppLGestor"), f.authoriserTitle ? QStringLiteral("ppLCGestor") : QString());
    if (f.secondSigner != SecondSigner::None)
        block(width - 10 - blockWidth, QStringLiteral("ppLContabilista"), QStringLiteral("ppLCRC"));
    // The band grows to 10 mm past the signature line, covering the name and the title.
    band.heightMm = top + 10;
}

ReportDefinition AnnexReport::definition() const
{
    const Frame f = frame();
    ReportDefinition d;
    d.caption = QStringLiteral("ANEXO %1 - %2").arg(f.number, f.title);
    d.page.paper = f.paper;
    d.page.orientation = f.orientation;
    d.allowPrintToFile = f.allowPrintToFile;
    d.allowSaveToFile = f.allowSaveToFile;
    // Every band, the header included, is laid out across the page body's width.
    const double width = d.page.bodyMm().width();
    d.pageHeader = pageHeader(width);
    addBands(d, width);
    addSignatures(d.summary, width);
    return d;
}

QHash<QString, QString> AnnexReport::frameTexts(const AnnexRequest &request,
                                                const AnnexClient &client) const
{
    const Frame f = frame();
    QHash<QString, QString> texts;
    texts.insert(QStringLiteral("CLNT1"), client.name);
    texts.insert(QStringLiteral("END_CGC"), client.addressWithCnpj);
    texts.insert(QStringLiteral("ppresolucao"), request.resolution);
    texts.insert(QStringLiteral("lblPeriodo"), f.title);
    AnnexRequest withYear = request;
    // A non-empty mexer replaces the fiscal year, but only in the reference line. A text that is
    // not a number becomes 0 through toInt.
    if (!client.mexer.isEmpty())
        withYear.fiscalYear = client.mexer.toInt();
    texts.insert(QStringLiteral("LReferencia"), withYear.referenceLine());
    texts.insert(QStringLiteral("ppEntidade"), request.entityLine());
    texts.insert(QStringLiteral("ppVinc"), request.linkLine());
    if (f.signatures) {
        texts.insert(QStringLiteral("ppLGestor"), client.signature(QStringLiteral("AUTORIZN")));
        if (f.authoriserTitle)
            texts.insert(QStringLiteral("ppLCGestor"), client.signature(QStringLiteral("AUTORIZC")));
    }
    // Accountant and Treasurer fill the same two labels from different signature keys.
    if (f.secondSigner == SecondSigner::Accountant) {
        texts.insert(QStringLiteral("ppLContabilista"), client.signature(QStringLiteral("CONN")));
        texts.insert(QStringLiteral("ppLCRC"), client.signature(QStringLiteral("CON")));
    } else if (f.secondSigner == SecondSigner::Treasurer) {
        texts.insert(QStringLiteral("ppLContabilista"), client.signature(QStringLiteral("TESN")));
        texts.insert(QStringLiteral("ppLCRC"), client.signature(QStringLiteral("TES")));
    }
    return texts;
}

ReportDocument AnnexReport::document(AnnexContent content, const AnnexRequest &request,
                                     const AnnexClient &client) const
{
    ReportDocument doc(definition(), std::move(content.data));
    const QHash<QString, QString> texts = frameTexts(request, client);
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        doc.setText(it.key(), it.value());
    // The annex's own texts are set after the frame texts.
    for (auto it = content.texts.cbegin(); it != content.texts.cend(); ++it)
        doc.setText(it.key(), it.value());
    return doc;
}

QRectF AnnexReport::column(const QVector<double> &edges, int i, double top, double height)
{
    // Insets the column by 0.5 mm on each side, so edges 20 and 40 give x 20.5 and width 19. i+1
    // must be a valid edge index.
    return QRectF(edges.at(i) + 0.5, top, edges.at(i + 1) - edges.at(i) - 1, height);
}

void AnnexReport::addColumnTitles(ReportBand &band, const QVector<double> &edges,
                                  const QStringList &first, const QStringList &second)
{
    const double top = band.heightMm;
    // The box spans to the last edge and is 9 mm tall; the band grows by 10 mm to leave a gap
    // below it.
    band.add(Item::makeBox(QRectF(0, top, edges.last(), 9)));
    for (int i = 0; i < first.size(); ++i) {
        // value(i) gives an empty string past the end, so second may be shorter than first.
        const bool twoLines = !second.value(i).isEmpty();
        // A single line at 2.5 mm sits centred in the 9 mm box, while two lines sit at 0.5 and 4.5
        // mm.
        band.add(Item::makeText(column(edges, i, top + (twoLines ? 0.5 : 2.5), 4), first.at(i))
                     .size(8)
                     .bold()
                     .centre());
        if (twoLines)
            band.add(Item::makeText(column(edges, i, top + 4.5, 4), second.at(i)).size(8).bold().centre());
    }
    band.heightMm = top + 10;
}

// A value that does not convert becomes zero at minScale. Otherwise the scale is raised to
// minScale but never lowered: 1.5 with minScale 2 becomes 1.50, while 1.234 keeps three places.
Decimal annexAmount(const QVariant &value, int minScale)
{
    bool ok = false;
    const Decimal d = report_decimal::fromVariant(value, &ok);
    return ok ? d.rescaled(std::max(minScale, d.scale())) : Decimal(0, minScale);
}
