/*
 * Produces the additional-credits statement for a period: one row per decree of the period, each
 * with its credit movements summed into seven kinds. A header shows the budget law, the revenue
 * forecast, the share allowed for supplementation and the period; a summary shows the totals,
 * three signatures and the total supplemented. prepare rewrites the ESPECIAL flag of the budget
 * lines from their CREDITO kind, and in the queries that flag decides whether a line's movements
 * count as supplementary or as special. queries returns seven statements that build reads by
 * position: the first five feed texts, the sixth gives the sums per decree and the seventh the
 * rows. amountFields keeps the sums, the row columns and the printed columns in one order.
 */
#include "annexes/annex_x.h"

#include "database/database.h"
#include "database/db_transaction.h"
#include "report/report_decimal.h"
#include "report/report_format.h"

#include <QHash>

using Item = ReportItem;

namespace
{

// The first row's value as trimmed text. With no rows the text is empty, so a missing client or
// parameter row prints blank.
QString text(const ReportData &rows, const QString &field)
{
    return rows.rowCount() ? rows.value(0, field).toString().trimmed() : QString();
}

// The first row's value at two decimals, or zero when there are no rows, so the later arithmetic
// always sees money scale.
Decimal amount(const ReportData &rows, const QString &field)
{
    return rows.rowCount() ? report_decimal::fromVariant(rows.value(0, field)).rescaled(2)
                           : Decimal(0, 2);
}

// numerator / denominator, both in units, rounded half away from zero.
std::int64_t divided(__int128 numerator, __int128 denominator)
{
    // The sign is worked out apart and the division is done on magnitudes, so negative amounts
    // round the same way as positive ones.
    const bool negative = (numerator < 0) != (denominator < 0);
    const __int128 n = numerator < 0 ? -numerator : numerator;
    const __int128 d = denominator < 0 ? -denominator : denominator;
    // Adding half the divisor before dividing rounds halves away from zero: 7/2 gives (14 + 2) / 4
    // = 4, 5/3 gives (10 + 3) / 6 = 2, and -7/2 gives -4 once the sign is restored.
    const __int128 q = (2 * n + d) / (2 * d);
    return std::int64_t(negative ? -q : q);
}

// percent% of value, both with two decimals, exactly.
Decimal percentOf(const Decimal &percent, const Decimal &value)
{
    // Both operands have two decimals, so the product has four and still carries the factor 100 of
    // the percent; dividing by 10000 brings it back to cents. Worked: 25.00 (2500 units) of
    // 1000.00 (100000 units) is 250000000 / 10000 = 25000 units, that is 250.00. The product is
    // taken in 128 bits, so two 64-bit unit counts cannot overflow before the division.
    return Decimal(divided(__int128(percent.units()) * value.units(), 10000), 2);
}

// part as a percentage of whole, with three decimals; 0 when whole is 0.
Decimal shareOf(const Decimal &part, const Decimal &whole)
{
    if (whole.isZero())
        return Decimal(0, 3);
    // The two scales cancel, 100 turns the ratio into a percentage and 1000 gives three decimals.
    // Worked: 150000.00 of 3000000.00 is 15000000 * 100000 / 300000000 = 5000 units, that is
    // 5.000%.
    return Decimal(divided(__int128(part.units()) * 100000, whole.units()), 3);
}

} // namespace

const QStringList &AnnexX::amountFields()
{
    // Order matters: build copies the per-decree sums into these columns by index, and addBands
    // puts field i under column 4 + i. The headings there place the supplementation block over the
    // first three, the special block over the next three and reallocation over the last.
    static const QStringList fields = {
        QStringLiteral("ANULACAO"),       QStringLiteral("EXCESSO"),
        QStringLiteral("CREDITO"),        QStringLiteral("EXTRA_ANULACAO"),
        QStringLiteral("EXTRA_EXCESSO"),  QStringLiteral("EXTRA_CREDITO"),
        QStringLiteral("REMANEJAMENTO")};
    return fields;
}

const QStringList &AnnexX::flagUpdates()
{
    // Run in this order: blank flags become NULL, lines whose CREDITO is ES are marked S, lines
    // whose CREDITO is OR are marked N, and lines with no credit kind lose their flag.
    static const QStringList statements = {
        QStringLiteral("UPDATE DESDIS SET ESPECIAL=NULL WHERE ESPECIAL=''"),
        QStringLiteral("UPDATE DESDIS SET ESPECIAL='S' WHERE CREDITO='ES' and ESPECIAL<>'S' "),
        QStringLiteral("UPDATE DESDIS SET ESPECIAL='N' WHERE CREDITO='OR' AND  ESPECIAL<>'N' "),
        QStringLiteral(
            "UPDATE DESDIS SET ESPECIAL=NULL WHERE CREDITO IS NULL AND  ESPECIAL IS NOT NULL ")};
    return statements;
}

AnnexReport::Frame AnnexX::frame() const
{
    // Printing to a file, saving, the frame's signatures and the second signer are all off; the
    // summary band draws its own three signature blocks from the client row.
    Frame f;
    f.number = QStringLiteral("X");
    f.title = QStringLiteral("DEMOSNTRATIVO DOS CRÉDITOS ADICIONAIS");
    f.paper = ReportPageSetup::Paper::A4;
    f.orientation = QPageLayout::Landscape;
    f.allowPrintToFile = false;
    f.allowSaveToFile = false;
    f.signatures = false;
    f.secondSigner = SecondSigner::None;
    return f;
}

void AnnexX::prepare(DbConnection &connection, const AnnexRequest &) const
{
    // The four statements stand or fall together.
    DbTransaction transaction(connection);
    // Every statement runs on the same connection inside the transaction, and the commit comes
    // only after the last one has returned.
    for (const QString &sql : flagUpdates())
        connection.execute(sql);
    transaction.commit();
}

QVector<AnnexQuery> AnnexX::queries(const AnnexRequest &request) const
{
    // DESALD dates are compared with INI and FIM inclusive, while decree time stamps use SEGUINTE.
    // The maps below differ in which of these and of the entity's parameters they carry, to match
    // the placeholders of each statement.
    const QVariantMap period{{QStringLiteral("INI"), request.dtIni()},
                             {QStringLiteral("FIM"), request.dtFim()}};
    const SqlCondition lineEntity = request.entityCondition(QStringLiteral("DESDIS"));
    const QString &entity = lineEntity.sql;
    const QVariantMap &entityParams = lineEntity.params;
    QVariantMap withEntity = period;
    withEntity.insert(entityParams);
    // The decrees' dates are time stamps: their period runs to the end of its last day.
    const QDate dayAfter = request.dtFim().addDays(1);
    const QVariantMap decreePeriod{{QStringLiteral("INI"), request.dtIni()},
                                   {QStringLiteral("SEGUINTE"), dayAfter}};
    QVariantMap decreeEntity = withEntity;
    decreeEntity.insert(QStringLiteral("SEGUINTE"), dayAfter);
    const QString revenueEntity = request.entityCondition(QStringLiteral("RECDIS")).sql;

    // Only its first row is read, for the three signature titles and names.
    AnnexQuery client{QStringLiteral("SELECT PRE, PREN, CON, CONN, TES, TESN FROM CADCLI"), {}};
    AnnexQuery forecast{QStringLiteral("SELECT SUM(RECDIS.TOTOR) AS TOTOR FROM RECDIS WHERE 1 = 1") +
                            revenueEntity,
                        entityParams};
    // Only the first row is read: the law's number, its date and the percentage allowed for
    // supplementation.
    AnnexQuery law{QStringLiteral("SELECT PARAMORC.LEI, PARAMORC.DTLEI, PARAMORC.PERCE FROM PARAMORC"),
                   {}};
    // The total appropriation the percentage is taken of: that of every entity, whichever
    // is chosen (the total supplemented follows the choice).
    AnnexQuery appropriation{QStringLiteral("SELECT SUM(DESDIS.DOTAC) AS DOTAC FROM DESDIS"), {}};
    // Supplementary credits of the period under decrees of the budget law. The budget
    // parameters keep the law's number as text ("0450") and the decrees as a number (450):
    // they are compared as numbers; a law that is no number ("450/2011") is compared as
    // the trimmed text instead of failing the statement.
    AnnexQuery supplemented{
        QStringLiteral(
            "SELECT SUM(DESALD.VALOR) AS SUPLEMENTADO FROM DESALD "
            "INNER JOIN DESDIS ON DESDIS.FICHA = DESALD.FICHA "
            "WHERE DESALD.DTLAN >= :INI AND DESALD.DTLAN <= :FIM "
            "AND DESALD.IE IN (1, 2, 3, 4, 5) "
            "AND (DESDIS.DOTAC <> 0 OR DESDIS.ESPECIAL = 'N') "
            "AND DESALD.DECRETO IN (SELECT C.DECRETO FROM CADDECRETO C "
            "CROSS JOIN (SELECT FIRST 1 TRIM(P.LEI) AS LEI FROM PARAMORC P) L "
            "WHERE C.DTLAN >= :INI AND C.DTLAN < :SEGUINTE "
            "AND (C.LEI = CASE WHEN L.LEI SIMILAR TO '[0-9]{1,18}' "
            "THEN CAST(L.LEI AS BIGINT) END "
            "OR (L.LEI NOT SIMILAR TO '[0-9]{1,18}' "
            "AND CAST(C.LEI AS VARCHAR(20)) = L.LEI)))") +
            entity,
        decreeEntity};
    // The two conditions split every line that has a DOTAC value. A line with an appropriation, or
    // one flagged N, is supplementary; a line with no appropriation and any other flag, or none,
    // is special. For example, DOTAC 5000 flagged S is supplementary, and DOTAC 0 flagged S is
    // special.
    const QString supplementary = QStringLiteral("(DESDIS.DOTAC <> 0 OR DESDIS.ESPECIAL = 'N')");
    const QString special = QStringLiteral(
        "(DESDIS.DOTAC = 0 AND (DESDIS.ESPECIAL <> 'N' OR DESDIS.ESPECIAL IS NULL))");
    const auto sum = [](const QString &condition, const QString &name) {
        // IIF yields NULL for rows outside the kind, so SUM skips them, and a decree with no
        // movement of a kind gets NULL in that column rather than 0.
        return QStringLiteral("SUM(IIF(%1, DESALD.VALOR, NULL)) AS %2").arg(condition, name);
    };
    // Per decree: annulments count only their positive side (IE 1 with VALOR > 0), excess is IE 2,
    // and the other sources are IE 3 to 5, each split by line kind. A positive IE above 5 counts
    // as reallocation whatever the line's kind. Unlike the total supplemented, these sums are not
    // limited to the budget law's decrees.
    AnnexQuery perDecree{
        QStringLiteral("SELECT DESALD.DECRETO, ") +
            QStringList{sum(QStringLiteral("DESALD.IE = 1 AND DESALD.VALOR > 0 AND ") + supplementary,
                            QStringLiteral("ANULACAO")),
                        sum(QStringLiteral("DESALD.IE = 2 AND ") + supplementary,
                            QStringLiteral("EXCESSO")),
                        sum(QStringLiteral("DESALD.IE IN (3, 4, 5) AND ") + supplementary,
                            QStringLiteral("CREDITO")),
                        sum(QStringLiteral("DESALD.IE = 1 AND DESALD.VALOR > 0 AND ") + special,
                            QStringLiteral("EXTRA_ANULACAO")),
                        sum(QStringLiteral("DESALD.IE = 2 AND ") + special,
                            QStringLiteral("EXTRA_EXCESSO")),
                        sum(QStringLiteral("DESALD.IE IN (3, 4, 5) AND ") + special,
                            QStringLiteral("EXTRA_CREDITO")),
                        sum(QStringLiteral("DESALD.IE > 5 AND DESALD.VALOR > 0"),
                            QStringLiteral("REMANEJAMENTO"))}
                .join(QStringLiteral(", ")) +
            QStringLiteral(" FROM DESALD INNER JOIN DESDIS ON DESDIS.FICHA = DESALD.FICHA "
                           "WHERE DESALD.DTLAN >= :INI AND DESALD.DTLAN <= :FIM") +
            entity + QStringLiteral(" GROUP BY DESALD.DECRETO"),
        withEntity};
    // Every decree of the period, whatever its law or entity, ordered by date and then number.
    // These are the printed rows, so a decree with no movement still prints, with no sums.
    AnnexQuery decrees{QStringLiteral("SELECT CADDECRETO.LEI, CADDECRETO.DTLEI, CADDECRETO.DECRETO, "
                                      "CADDECRETO.DTLAN FROM CADDECRETO "
                                      "WHERE CADDECRETO.DTLAN >= :INI "
                                      "AND CADDECRETO.DTLAN < :SEGUINTE "
                                      "ORDER BY CADDECRETO.DTLAN, CADDECRETO.DECRETO"),
                       decreePeriod};
    // build reads the results by this position.
    return {client, forecast, law, appropriation, supplemented, perDecree, decrees};
}

AnnexContent AnnexX::build(QVector<ReportData> results, const AnnexRequest &request) const
{
    const ReportData &client = results.at(0);
    const ReportData &law = results.at(2);
    AnnexContent content;
    QHash<QString, QString> &t = content.texts;
    const QString money = report_format::kMoney;

    t.insert(QStringLiteral("ppPERIODO"),
             QStringLiteral("PERIODO: ") + request.dtIni().toString(QStringLiteral("dd/MM/yyyy")) +
                 QStringLiteral("  até  ") + request.dtFim().toString(QStringLiteral("dd/MM/yyyy")));
    // Signatures as stored: the mayor, the accountant and the treasurer.
    const char *pairs[][3] = {{"cargo1", "PRE", "PREN"}, {"cargo2", "CON", "CONN"},
                              {"cargo3", "TES", "TESN"}};
    // Each of the three blocks gets a title cargoN and a name nomeN, which match the labels
    // addBands places in the summary.
    for (int i = 0; i < 3; ++i) {
        t.insert(QLatin1String(pairs[i][0]), text(client, QLatin1String(pairs[i][1])));
        t.insert(QStringLiteral("nome%1").arg(i + 1), text(client, QLatin1String(pairs[i][2])));
    }

    const Decimal forecast = amount(results.at(1), QStringLiteral("TOTOR"));
    t.insert(QStringLiteral("pRECEITA"), report_format::formatNumber(forecast, money));
    t.insert(QStringLiteral("pLEI"), text(law, QStringLiteral("LEI")));
    // DTLEI is read as a date-time and only its date is printed; with no parameter row the date
    // stays empty.
    const QVariant dtlei = law.rowCount() ? law.value(0, QStringLiteral("DTLEI")) : QVariant();
    t.insert(QStringLiteral("pDATALEI"),
             dtlei.isValid() ? dtlei.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"))
                             : QString());
    const Decimal perce = amount(law, QStringLiteral("PERCE"));
    // Without a law row PERCE is zero, so the allowed amount is zero and the percent before it is
    // blank. Worked: PERCE 25.00 on a forecast of 1000000.00 allows 250000.00.
    const Decimal allowed = percentOf(perce, forecast);
    t.insert(QStringLiteral("pSUPLEM"),
             (law.rowCount() ? report_format::formatNumber(perce, QStringLiteral("0.##")) : QString()) +
                 QStringLiteral("%   ( ") + report_format::formatNumber(allowed, money) +
                 QStringLiteral(" )"));

    // The total supplemented and its share of the appropriation of every entity; 0 without
    // one.
    const ReportData &supplemented = results.at(4);
    const QVariant total = supplemented.rowCount()
                               ? supplemented.value(0, QStringLiteral("SUPLEMENTADO"))
                               : QVariant();
    const Decimal appropriation = amount(results.at(3), QStringLiteral("DOTAC"));
    QString totalText = QStringLiteral("0,00");
    QString percentText = QStringLiteral("0,00");
    // With no row both texts stay 0,00. Otherwise the total is brought to two decimals and its
    // share is given with three.
    if (total.isValid()) {
        const Decimal value = report_decimal::fromVariant(total).rescaled(2);
        totalText = report_format::formatNumber(value, money);
        percentText = report_format::formatNumber(shareOf(value, appropriation),
                                                  QStringLiteral("0.000"));
    }
    t.insert(QStringLiteral("ppSuplementado"),
             QStringLiteral("TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: ") + totalText +
                 QStringLiteral("  ( ") + percentText + QStringLiteral("% )"));
    // The frame's reference and link lines are not part of this annex.
    t.insert(QStringLiteral("LReferencia"), QString());
    t.insert(QStringLiteral("ppVinc"), QString());

    QHash<int, QVariantList> perDecree;
    const ReportData &sums = results.at(5);
    // Keyed by decree number as an integer; each entry holds the seven sums in amountFields order.
    for (int r = 0; r < sums.rowCount(); ++r) {
        QVariantList values;
        for (const QString &f : amountFields())
            values << sums.value(r, f);
        perDecree.insert(sums.value(r, QStringLiteral("DECRETO")).toInt(), values);
    }
    // The decree rows with the seven amount columns appended empty; the loop below fills them from
    // the hash.
    content.data = ReportData::sideBySide(results.at(6), ReportData(amountFields()), QString(), QString());
    for (int row = 0; row < content.data.rowCount(); ++row) {
        // A decree missing from the hash gets an empty list, and value(i) on it yields a default
        // QVariant for every amount.
        const QVariantList values = perDecree.value(content.data.value(row, QStringLiteral("DECRETO")).toInt());
        for (int i = 0; i < amountFields().size(); ++i)
            content.data.setValue(row, amountFields().at(i), values.value(i));
    }
    return content;
}

void AnnexX::addBands(ReportDefinition &d, double width) const
{
    ReportBand &h = d.pageHeader;
    // Starts below what the header already holds; two information lines, 5 and 6 units tall, come
    // before the column headings.
    double y = h.heightMm;
    h.add(Item::makeText(QRectF(0, y, 36, 4.5), QStringLiteral("LEI ORÇAMENTÁRIA Nº")).size(8).bold());
    h.add(Item::makeLabel(QRectF(36, y, 20, 4.5), QStringLiteral("pLEI")).size(8));
    h.add(Item::makeText(QRectF(56, y, 8, 4.5), QStringLiteral("DE")).size(8).bold());
    h.add(Item::makeLabel(QRectF(64, y, 24, 4.5), QStringLiteral("pDATALEI")).size(8));
    h.add(Item::makeText(QRectF(width / 2, y, 40, 4.5), QStringLiteral("RECEITA PREVISTA:  R$")).size(8).bold());
    h.add(Item::makeLabel(QRectF(width / 2 + 40, y, 40, 4.5), QStringLiteral("pRECEITA")).size(8));
    y += 5;
    h.add(Item::makeText(QRectF(0, y, 90, 4.5),
                         QStringLiteral("PERCENTUAL AUTORIZADO NA LEI ORÇAMENTÁRIA PARA"))
              .size(8)
              .bold());
    h.add(Item::makeText(QRectF(90, y, 28, 4.5), QStringLiteral("SUPLEMENTAÇÃO:")).size(8).bold());
    h.add(Item::makeLabel(QRectF(118, y, 60, 4.5), QStringLiteral("pSUPLEM")).size(8));
    // The period spans the right half of the line and is right-aligned.
    h.add(Item::makeLabel(QRectF(width / 2, y, width / 2, 4.5), QStringLiteral("ppPERIODO")).size(8).bold().right());
    y += 6;

    // Law number and date, decree number and date, then the seven amounts.
    QVector<double> x = {0, 16, 36, 52, 72};
    // After the four fixed authorisation columns, the rest is split into seven equal amount
    // columns; with a width of 282 each is 30 wide. The last boundary is reset to width so that
    // rounding leaves no gap.
    const double amountWidth = (width - 72) / 7;
    for (int i = 1; i <= 7; ++i)
        x << 72 + i * amountWidth;
    x.last() = width;
    const auto col = [&](int i, double top, double height) { return column(x, i, top, height); };
    h.add(Item::makeBox(QRectF(0, y, width, 13)));
    const auto title = [&](double left, double right, double line, const QString &text) {
        h.add(Item::makeText(QRectF(left + 0.3, y + 0.5 + line * 4, right - left - 0.6, 4), text)
                  .size(7)
                  .bold()
                  .centre());
    };
    title(x[0], x[4], 0, QStringLiteral("AUTORIZAÇÃO"));
    title(x[0], x[2], 1, QStringLiteral("LEI"));
    title(x[2], x[4], 1, QStringLiteral("DECRETO"));
    title(x[0], x[1], 2, QStringLiteral("Nº"));
    title(x[1], x[2], 2, QStringLiteral("DATA"));
    title(x[2], x[3], 2, QStringLiteral("Nº"));
    title(x[3], x[4], 2, QStringLiteral("DATA"));
    title(x[4], x[7], 0, QStringLiteral("SUPLEMENTAÇÃO"));
    title(x[7], x[10], 0, QStringLiteral("ESPECIAL / EXTRAORDINARIO"));
    // The supplementation block starts at column 4 and the special block at column 7. Each holds
    // annulment, excess and a two-line surplus/credit-operation heading, matching the first six
    // amount fields.
    for (int block : {4, 7}) {
        title(x[block], x[block + 1], 1.5, QStringLiteral("ANULAÇÃO"));
        title(x[block + 1], x[block + 2], 1.5, QStringLiteral("EXCESSO"));
        title(x[block + 2], x[block + 3], 1, QStringLiteral("SUPERAVIT"));
        title(x[block + 2], x[block + 3], 2, QStringLiteral("OP. DE CREDITO"));
    }
    title(x[10], x[11], 1, QStringLiteral("REMANEJAMENTO"));
    // The 13-unit heading box plus one unit of space.
    h.heightMm = y + 14;

    const QString money = report_format::kMoney;
    d.detail.heightMm = 4;
    d.detail.add(Item::makeField(col(0, 0, 4), QStringLiteral("LEI")).size(7).centre());
    d.detail.add(Item::makeField(col(1, 0, 4), QStringLiteral("DTLEI"), report_format::kDate).size(7).centre());
    d.detail.add(Item::makeField(col(2, 0, 4), QStringLiteral("DECRETO")).size(7).centre());
    d.detail.add(Item::makeField(col(3, 0, 4), QStringLiteral("DTLAN"), report_format::kDate).size(7).centre());
    for (int i = 0; i < amountFields().size(); ++i)
        d.detail.add(Item::makeField(col(4 + i, 0, 4), amountFields().at(i), money).size(7).right());

    ReportBand &s = d.summary;
    s.add(Item::makeLine(QPointF(0, 0.5), QPointF(width, 0.5)));
    // TOTAIS ends one unit short of the first amount column and is right-aligned against it.
    s.add(Item::makeText(QRectF(0, 1.5, x[4] - 1, 4.5), QStringLiteral("TOTAIS")).size(8).bold().right());
    for (int i = 0; i < amountFields().size(); ++i)
        s.add(Item::makeSum(col(4 + i, 1.5, 4.5), amountFields().at(i), money).size(7).bold().right());
    // Three signatures, the title over the name; a long title or name wraps under its line
    // and the band grows with it.
    const double blockWidth = (width - 40) / 3;
    for (int i = 0; i < 3; ++i) {
        // Each block is (width - 40) / 3 wide, with outer margins and gaps of 10; the third block
        // ends at 10 + 2 * (b + 10) + b = width - 10.
        const double left = 10 + i * (blockWidth + 10);
        s.add(Item::makeLine(QPointF(left, 22), QPointF(left + blockWidth, 22)));
        s.add(Item::makeLabel(QRectF(left, 22.5, blockWidth, 4.5), QStringLiteral("cargo%1").arg(i + 1))
                  .size(8)
                  .bold()
                  .centre()
                  .wrap()
                  .cuttable());
        s.add(Item::makeLabel(QRectF(left, 27, blockWidth, 4.5), QStringLiteral("nome%1").arg(i + 1))
                  .size(8)
                  .centre()
                  .wrap()
                  .cuttable());
    }
    // The supplemented total sits below the signature names, inside the band's 40 units.
    s.add(Item::makeLabel(QRectF(0, 34, width, 5), QStringLiteral("ppSuplementado")).size(8).bold());
    s.heightMm = 40;
}
