/*
 * Builds Annex II, the warehouse stock flow for one month. Two statements read the requisition
 * items, both narrowed by the unit or entity filter that setOption and completeOptions fill in.
 * The first sums each material's entries and exits before the month. The second sums the month's
 * movement per material and cost centre. build carries a running stock per material code through
 * the movement rows, so each row opens on the closing of the material's previous row, and it gives
 * costs only for rows with entries. addBands lays out nine columns and two fixed signature lines.
 */
#include "annexes/annex_ii.h"

#include "annexes/destino_search.h"
#include "report/report_format.h"

#include <QHash>

using Item = ReportItem;

namespace
{

// Quantities show up to four decimals, grouped by thousands, with a minus sign below zero.
const QString kQuantityFormat = QStringLiteral("#,0.####;-#,0.####");
// Costs show two decimals, and a third one only when it is not zero.
const QString kCostFormat = QStringLiteral("#,0.00#;-#,0.00#");

// The joins every statement shares: the requisition, its cost centre and the centre's
// unit or sector (names only, so left joins).
const QString kFrom = QStringLiteral(
    " FROM ICADREQ I INNER JOIN REQUI R ON R.REQUI = I.REQUI"
    " LEFT JOIN CENTROCUSTO C ON C.CODCCUSTO = I.CODCCUSTO"
    " LEFT JOIN DESTINO T ON T.COD = C.DESTINO");

// A requisition counts once, in the month of the earlier of its issue and payment dates:
// before a month when either date falls before it, in the month's movement when either
// date falls within it and none before it. Only requisitions with entries or exits
// flagged count, so each month opens on the previous month's closing.
const QString kFlagged = QStringLiteral("(R.ENTR = 'S' OR R.SAID = 'S')");
// A requisition with either date before the month start falls here, even when its other date lies
// inside the month.
const QString kBefore = kFlagged + QStringLiteral(" AND (R.DATAE < :INI OR R.DTPAG < :INI)");
// The last two conditions keep out any requisition that kBefore already counted; a missing date
// does not rule a row out, but a row with both dates missing matches neither statement.
const QString kInMonth = kFlagged + QStringLiteral(
    " AND ((R.DATAE >= :INI AND R.DATAE <= :FIM) OR (R.DTPAG >= :INI AND R.DTPAG <= :FIM))"
    " AND (R.DATAE IS NULL OR R.DATAE >= :INI) AND (R.DTPAG IS NULL OR R.DTPAG >= :INI)");

} // namespace

AnnexReport::Frame AnnexII::frame() const
{
    Frame f;
    f.number = QStringLiteral("II");
    f.title = QStringLiteral("DEMONSTRATIVO DO FLUXO DE ALMOXARIFADO");
    // The signature captions are fixed in the summary; nothing comes from the client.
    f.signatures = false;
    f.secondSigner = SecondSigner::None;
    f.corners = Frame::Corners::ResolutionRight; // page number top left, resolution top right
    return f;
}

// Takes "filtro" with unidade or entidade, and "unidade" with a code; any other name or value
// returns false and leaves the filter as it was.
bool AnnexII::setOption(const QString &name, const QString &value)
{
    if (name == QLatin1String("filtro")) {
        if (value == QLatin1String("unidade"))
            m_options.filter = Filter::Unit;
        else if (value == QLatin1String("entidade"))
            m_options.filter = Filter::Entity;
        else
            return false;
        return true;
    }
    if (name == QLatin1String("unidade")) {
        m_options.unitCode = value.trimmed();
        // A blank code is stored as empty, which filterCondition reads as every unit, yet the
        // option is still reported as refused.
        return !m_options.unitCode.isEmpty();
    }
    return false;
}

// Only the unit filter with a code needs a lookup; the entity filter and the every-unit case leave
// the name unset, so unitLine prints nothing for them.
QString AnnexII::completeOptions(DbConnection &connection, const AnnexRequest &)
{
    const QString code = m_options.unitCode.trimmed();
    if (m_options.filter != Filter::Unit || code.isEmpty())
        return {};
    const ReportData unit = DestinoSearch::byCode(code).fetch(connection);
    // A non-empty return is the refusal; an empty string means the options are complete.
    if (unit.rowCount() == 0)
        return QStringLiteral("no unit or sector %1 in DESTINO").arg(code);
    // The first row's DESTI becomes the name printed in the unit line.
    m_options.unitName = unit.value(0, QStringLiteral("DESTI")).toString();
    return {};
}

QStringList AnnexII::optionHelp() const
{
    return {QStringLiteral("--filtro unidade|entidade  annex II: by unit/sector (default) or by entity"),
            QStringLiteral("--unidade <code>   annex II: one unit or sector (DESTINO.COD)")};
}

QString AnnexII::unitLine() const
{
    if (m_options.filter != Filter::Unit || m_options.unitName.trimmed().isEmpty())
        return {};
    return QStringLiteral("UNIDADE/SETOR: ") + m_options.unitName.trimmed();
}

Decimal AnnexII::averageCost(const Decimal &value, const Decimal &quantity)
{
    // A zero quantity yields 0 at scale 4 instead of dividing by zero.
    if (quantity.isZero())
        return Decimal(0, 4);
    // value / quantity at scale 4: v·10^(sq+4) / (q·10^sv), rounded half away from zero.
    __int128 numerator = value.units();
    // The 128-bit operands leave room for multiplying both sides by powers of ten before the
    // division.
    __int128 denominator = quantity.units();
    for (int i = 0; i < quantity.scale() + 4; ++i)
        numerator *= 10;
    for (int i = 0; i < value.scale(); ++i)
        denominator *= 10;
    // The signs are stripped and restored afterwards, so the rounding works on magnitudes and
    // negative costs also round away from zero.
    const bool negative = (numerator < 0) != (denominator < 0);
    if (numerator < 0)
        numerator = -numerator;
    if (denominator < 0)
        denominator = -denominator;
    __int128 quotient = numerator / denominator;
    // Example: value 2.00 (units 200, scale 2) over quantity 3 (units 3, scale 0) gives numerator
    // 2 000 000 and denominator 300. The quotient is 6666 with remainder 200; 400 ≥ 300 rounds it
    // up to 6667, read as 0.6667.
    if ((numerator % denominator) * 2 >= denominator)
        ++quotient;
    return Decimal(std::int64_t(negative ? -quotient : quotient), 4);
}

// The entity filter uses the request's entity condition on DESTINO T. The unit filter adds no
// condition without a code, so every unit counts; with a code, it requires the centre's DESTINO to
// equal it.
SqlCondition AnnexII::filterCondition(const AnnexRequest &request) const
{
    if (m_options.filter != Filter::Unit)
        return request.entityCondition(QStringLiteral("T"));
    if (m_options.unitCode.trimmed().isEmpty())
        return {};
    return {QStringLiteral(" AND C.DESTINO = :DESTINO"),
            {{QStringLiteral("DESTINO"), m_options.unitCode.trimmed()}}};
}

// Both statements share the filter's SQL and parameters; INI bounds both statements, but only the
// movement statement names FIM.
QVector<AnnexQuery> AnnexII::queries(const AnnexRequest &request) const
{
    const SqlCondition filtered = filterCondition(request);
    const QString &filter = filtered.sql;
    QVariantMap params = filtered.params;
    params.insert(QStringLiteral("INI"), request.monthStart());
    params.insert(QStringLiteral("FIM"), request.dtFim());
    // The stock before the month: the requisitions of the earlier months.
    const QString beforeSql = QStringLiteral("SELECT I.CADPRO, SUM(I.QUAN1) AS QTDE, SUM(I.QUAN2) AS QTDS") +
                              kFrom + QStringLiteral(" WHERE ") + kBefore + filter +
                              QStringLiteral(" GROUP BY I.CADPRO");
    // The before statement takes its parameters through paramsUsedBy with its own SQL, while the
    // movement statement takes the full map with FIM.
    AnnexQuery before{beforeSql, paramsUsedBy(beforeSql, params)};
    // One row per material and cost centre; a material's rows stay together even when two
    // materials share a description.
    AnnexQuery movement{
        QStringLiteral("SELECT I.CADPRO, E.DISC1, E.UNID1, I.CODCCUSTO AS DESTINO, C.DESCR AS DESTI,"
                       " SUM(I.QUAN1) AS QUAN1, SUM(I.QUAN2) AS QUAN2, SUM(I.VATO1) AS VATO1") +
            kFrom + QStringLiteral(" LEFT JOIN CADEST E ON E.CADPRO = I.CADPRO WHERE ") + kInMonth +
            filter +
            QStringLiteral(" GROUP BY I.CADPRO, E.DISC1, E.UNID1, I.CODCCUSTO, C.DESCR"
                           " ORDER BY 2, 1, 7, 6, 5"),
        params};
    // The movement rows are sorted by positions 2, 1, 7, 6, 5: description, material code, summed
    // exits, summed entries, centre name. build passes each material's stock from row to row in
    // this order.
    return {before, movement};
}

// results[0] is the before statement's result and results[1] the movement's, in the order queries
// returns them.
AnnexContent AnnexII::build(QVector<ReportData> results, const AnnexRequest &) const
{
    AnnexContent content;
    // The running stock of each material, by its code.
    QHash<QString, Decimal> stock;
    // A material's opening stock for the month is its summed entries less its summed exits before
    // the month.
    const ReportData &before = results.at(0);
    for (int row = 0; row < before.rowCount(); ++row)
        stock.insert(before.value(row, QStringLiteral("CADPRO")).toString(),
                     annexAmount(before.value(row, QStringLiteral("QTDE")), 0) -
                         annexAmount(before.value(row, QStringLiteral("QTDS")), 0));

    const ReportData &movement = results.at(1);
    ReportData data({QStringLiteral("CADPRO"), QStringLiteral("DISC1"), QStringLiteral("UNID1"),
                     QStringLiteral("SALDOANT"), QStringLiteral("ENTRADAS"), QStringLiteral("SAIDAS"),
                     QStringLiteral("SALDO"), QStringLiteral("CUSTOMEDIO"), QStringLiteral("CUSTOTOTAL"),
                     QStringLiteral("DESTINO")});
    for (int row = 0; row < movement.rowCount(); ++row) {
        const QString code = movement.value(row, QStringLiteral("CADPRO")).toString();
        // A material with no earlier requisitions opens at zero.
        const Decimal opening = stock.value(code, Decimal(0, 4));
        const Decimal entries = annexAmount(movement.value(row, QStringLiteral("QUAN1")), 0);
        const Decimal exits = annexAmount(movement.value(row, QStringLiteral("QUAN2")), 0);
        const Decimal closing = opening + entries - exits;
        QVariant average, total;
        // Rows without entries leave the average and total cost null, which prints blank. Example:
        // entries of 4 worth 10.00 give an average of 2.5000.
        if (entries > Decimal(0, 0)) {
            const Decimal value = annexAmount(movement.value(row, QStringLiteral("VATO1")), 0);
            average = QVariant::fromValue(averageCost(value, entries));
            total = QVariant::fromValue(value);
        }
        // The DESTINO column receives the centre's description DESTI, not its code.
        data.addRow(QVariantList{code, movement.value(row, QStringLiteral("DISC1")),
                                 movement.value(row, QStringLiteral("UNID1")),
                                 QVariant::fromValue(opening), QVariant::fromValue(entries),
                                 QVariant::fromValue(exits), QVariant::fromValue(closing), average,
                                 total, movement.value(row, QStringLiteral("DESTI"))});
        // Example: the stock is 10 before the month; centre A enters 5 and takes out 3, closing at
        // 12; the material's next row, for centre B, opens at 12.
        stock.insert(code, closing);
    }
    content.data = std::move(data);
    content.texts.insert(QStringLiteral("ppUnidade"), unitLine());
    content.texts.insert(QStringLiteral("ppVinc"), QString()); // no application link here
    return content;
}

void AnnexII::addBands(ReportDefinition &d, double width) const
{
    // Each heading fits its column on its own line; the quantities hold 9.999.999,999 (a
    // stock below zero -999.999,999) and the costs ±9.999.999.999,99 whole.
    const QVector<double> x = {0, 38, 51, 68.5, 86, 103.5, 121, 142.8, 164.6, width};
    const auto col = [&](int i, double top, double height) { return column(x, i, top, height); };
    ReportBand &header = d.pageHeader;
    header.add(Item::makeLabel(QRectF(0, header.heightMm - 3, width, 4), QStringLiteral("ppUnidade"))
                   .size(8)
                   .bold()
                   .cuttable());
    // The unit line starts 3 mm above the header's former bottom and is 4 mm tall, so the 2 mm
    // added here put the column titles below it.
    header.heightMm += 2;
    addColumnTitles(header, x,
                    {QStringLiteral("Descrição do Material"), QStringLiteral("Unidade"),
                     QStringLiteral("Estoque"), QStringLiteral("Entradas"), QStringLiteral("Saídas"),
                     QStringLiteral("Estoque"), QStringLiteral("Custo Médio"),
                     QStringLiteral("Custo Total"), QStringLiteral("Destino")},
                    {QString(), QString(), QStringLiteral("Anterior"), QString(), QString(),
                     QStringLiteral("Atual"), QString(), QString(), QString()});

    d.detail.heightMm = 4;
    // Every other detail row is shaded light grey.
    d.detail.alternateShade = QColor(0xD6, 0xD6, 0xD6);
    // Descriptions and destinations wrap; the row grows with the longer of them.
    d.detail.add(Item::makeField(col(0, 0, 4), QStringLiteral("DISC1")).size(7).wrap().cuttable());
    d.detail.add(Item::makeField(col(1, 0, 4), QStringLiteral("UNID1")).size(7).centre().cuttable());
    d.detail.add(Item::makeField(col(2, 0, 4), QStringLiteral("SALDOANT"), kQuantityFormat).size(7).right());
    d.detail.add(Item::makeField(col(3, 0, 4), QStringLiteral("ENTRADAS"), kQuantityFormat).size(7).right());
    d.detail.add(Item::makeField(col(4, 0, 4), QStringLiteral("SAIDAS"), kQuantityFormat).size(7).right());
    d.detail.add(Item::makeField(col(5, 0, 4), QStringLiteral("SALDO"), kQuantityFormat).size(7).right());
    d.detail.add(Item::makeField(col(6, 0, 4), QStringLiteral("CUSTOMEDIO"), kCostFormat).size(7).right());
    d.detail.add(Item::makeField(col(7, 0, 4), QStringLiteral("CUSTOTOTAL"), kCostFormat).size(7).right());
    d.detail.add(Item::makeField(col(8, 0, 4), QStringLiteral("DESTINO")).size(6).wrap().cuttable());
    // The separators between columns reach the band's bottom, so they follow a row that a wrapped
    // description or destination has grown.
    for (int i = 1; i < x.size() - 1; ++i)
        d.detail.add(Item::makeLine(QPointF(x.at(i), 0), QPointF(x.at(i), 4)).toBandBottom());

    // Two signature lines with fixed captions.
    d.summary.heightMm = 30;
    const double blockWidth = 80;
    d.summary.add(Item::makeLine(QPointF(10, 20), QPointF(10 + blockWidth, 20)));
    d.summary.add(Item::makeText(QRectF(10, 21, blockWidth, 4.5), QStringLiteral("Gestor")).size(8).centre());
    // The right block ends 10 mm from the right edge, mirroring the left block's 10 mm margin.
    const double right = width - 10 - blockWidth;
    d.summary.add(Item::makeLine(QPointF(right, 20), QPointF(right + blockWidth, 20)));
    d.summary.add(Item::makeText(QRectF(right, 21, blockWidth, 4.5),
                                 QStringLiteral("Responsável p/ Almoxarifado"))
                      .size(8)
                      .centre());
    // A rule across the page closes each page.
    d.pageFooter.heightMm = 2;
    d.pageFooter.add(Item::makeLine(QPointF(0, 1), QPointF(width, 1)));
}
