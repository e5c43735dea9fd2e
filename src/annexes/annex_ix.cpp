/*
 * Builds Annex IX, the list of payments made in the month. frame() fixes a landscape header
 * without the authoriser's title, and queries() returns one statement over the payment
 * allocations, filtered by the month, the request's link and entity conditions and the budgetary
 * kind. build() passes that statement's rows through and adds the kind text, and addBands() lays
 * them out in eight columns with two totals. The options set through setOption("tipo", ...) steer
 * both the statement's filter and the header's kind line. hasUnallocatedPayments is a separate
 * check across all entities and links.
 */
#include "annexes/annex_ix.h"

#include "database/database.h"
#include "report/report_format.h"

using Item = ReportItem;

namespace
{

// Used by both the listing and the unallocated check, so both bind :INI and :FIM to the same
// period.
QVariantMap monthParams(const AnnexRequest &request)
{
    // This annex takes the whole month, also in January.
    return {{QStringLiteral("INI"), request.monthStart()}, {QStringLiteral("FIM"), request.dtFim()}};
}

} // namespace

AnnexReport::Frame AnnexIX::frame() const
{
    Frame f;
    f.number = QStringLiteral("IX");
    f.title = QStringLiteral("RELAÇÃO DE PAGAMENTOS REALIZADOS");
    f.orientation = QPageLayout::Landscape;
    f.authoriserTitle = false;
    return f;
}

// Only the "tipo" name is recognised. Any other name or value returns false and keeps the current
// options, so a bad value never resets an earlier choice. Each accepted value sets both flags; for
// example, "extra" gives budgetary false and extraBudgetary true.
bool AnnexIX::setOption(const QString &name, const QString &value)
{
    if (name != QLatin1String("tipo"))
        return false;
    if (value == QLatin1String("orcamentaria"))
        m_options = {true, false};
    else if (value == QLatin1String("extra"))
        m_options = {false, true};
    else if (value == QLatin1String("ambas"))
        m_options = {true, true};
    else
        return false;
    return true;
}

QStringList AnnexIX::optionHelp() const
{
    return {QStringLiteral("--tipo orcamentaria|extra|ambas  kind of lines (orcamentaria by default)")};
}

// Equal flags (both set, or neither) mean both kinds are listed, so no kind is named. Otherwise
// the one flag that is set picks the name.
QString AnnexIX::kindText() const
{
    if (m_options.budgetary == m_options.extraBudgetary)
        return QString();
    return m_options.budgetary ? QStringLiteral("ORÇAMENTÁRIA") : QStringLiteral("EXTRA ORÇAMENTÁRIA");
}

// FIRST 1 keeps at most one row, and the statement has no entity or link filter. An instalment
// counts as covered when an allocation row matches both its commitment key and its instalment
// number.
AnnexQuery AnnexIX::unallocatedQuery(const AnnexRequest &request)
{
    return {QStringLiteral("SELECT FIRST 1 DS.PKEMP FROM DESSUB DS "
                           "INNER JOIN DESPES DP ON DP.PKEMP = DS.PKEMP "
                           "WHERE NOT EXISTS (SELECT 1 FROM RATEIO_PAGAMENTO RP "
                           "WHERE RP.PKEMP = DS.PKEMP AND RP.NUMSUB = DS.NUMSUB) "
                           "AND DS.DTPAG >= :INI AND DS.DTPAG <= :FIM"),
            monthParams(request)};
}

bool AnnexIX::hasUnallocatedPayments(DbConnection &connection, const AnnexRequest &request)
{
    // fetchBare returns the row count, which FIRST 1 limits to 0 or 1.
    return unallocatedQuery(request).fetchBare(connection) > 0;
}

QVector<AnnexQuery> AnnexIX::queries(const AnnexRequest &request) const
{
    QVariantMap params = monthParams(request);
    // The period tests the allocation date RP.DTLAN, not the instalment's DTPAG used by
    // unallocatedQuery. That allocation date is then reported under the name DTPAG.
    QString where = QStringLiteral(" WHERE DD.FICHA IS NOT NULL AND RP.DTLAN BETWEEN :INI AND :FIM");
    const SqlCondition link = request.linkCondition(QStringLiteral("DP"));
    where += link.sql;
    // Neither box ticked lists both kinds, as both ticked does.
    if (m_options.budgetary != m_options.extraBudgetary)
        where += m_options.budgetary ? QStringLiteral(" AND DD.EXTRA = 'N'")
                                     : QStringLiteral(" AND DD.EXTRA = 'S'");
    const SqlCondition entity = request.entityCondition(QStringLiteral("DD"));
    where += entity.sql;
    // The link and entity parameters join the month's only after their SQL fragments have been
    // appended, so the text and its bindings match.
    params.insert(link.params);
    params.insert(entity.params);
    // Grouping by the first seven columns merges allocations that share the same commitment, date,
    // account, document, process and creditor into one line with summed amounts. Documents whose
    // number starts with "DESCON" in any case report no discount, and a group with no discounts
    // gives 0 rather than null.
    return {{QStringLiteral("SELECT DP.NEMPG, DP.DATAE, RP.DTLAN AS DTPAG, RP.CONTA, "
                            "RP.CHEQN AS NROCHEQUE, DP.PROC, DF.NOME, SUM(RP.VALOR) AS VAPAG, "
                            "CASE WHEN UPPER(RP.CHEQN) LIKE 'DESCON%' THEN 0 "
                            "ELSE COALESCE(SUM(RP.DESCO), 0) END AS DESCO "
                            "FROM RATEIO_PAGAMENTO RP "
                            "INNER JOIN DESPES DP ON DP.PKEMP = RP.PKEMP "
                            "INNER JOIN DESDIS DD ON DD.FICHA = DP.FICHA "
                            "LEFT JOIN DESFOR DF ON DF.CODIF = DP.CODIF") +
                 where +
                 QStringLiteral(" GROUP BY 1, 2, 3, 4, 5, 6, 7 ORDER BY 1, 5, 3, 4"),
             params}};
}

AnnexContent AnnexIX::build(QVector<ReportData> results, const AnnexRequest &) const
{
    AnnexContent content;
    // queries() returns a single statement, so results[0] is the whole listing.
    content.data = std::move(results[0]);
    // Stays empty when both kinds are listed, which leaves the TIPO label blank.
    content.texts.insert(QStringLiteral("TIPO"), kindText());
    return content;
}

void AnnexIX::addBands(ReportDefinition &d, double width) const
{
    // The document column holds the 20 characters of a payment's cheque number.
    const QVector<double> x = {0, 20, 40, 70, 98, 120, 148, 181, width};
    const auto col = [&](int i, double top, double height) { return column(x, i, top, height); };
    ReportBand &header = d.pageHeader;
    // The kind of lines listed, beside the link line.
    header.add(Item::makeLabel(QRectF(0, 29, width * 0.3, 4), QStringLiteral("TIPO")).size(8).bold());
    const QStringList first = {QStringLiteral("Nº do"),      QStringLiteral("Data do"),
                               QStringLiteral("Valor Pago"), QStringLiteral("Descontos"),
                               QStringLiteral("Data do"),    QStringLiteral("Conta"),
                               QStringLiteral("Nº do"),      QStringLiteral("Credor")};
    const QStringList second = {QStringLiteral("Empenho"),   QStringLiteral("Empenho"),
                                QString(),                   QString(),
                                QStringLiteral("Pagamento"), QStringLiteral("Pagadora"),
                                QStringLiteral("Documento"), QString()};
    // An empty second entry keeps the first title alone, centred in the box.
    addColumnTitles(header, x, first, second);

    const QString money = report_format::kMoney;
    d.detail.heightMm = 4;
    d.detail.add(Item::makeField(col(0, 0, 4), QStringLiteral("NEMPG")).size(8).centre());
    d.detail.add(Item::makeField(col(1, 0, 4), QStringLiteral("DATAE"), report_format::kDate).size(8).centre());
    d.detail.add(Item::makeField(col(2, 0, 4), QStringLiteral("VAPAG"), money).size(8).right());
    d.detail.add(Item::makeField(col(3, 0, 4), QStringLiteral("DESCO"), money).size(8).right());
    d.detail.add(Item::makeField(col(4, 0, 4), QStringLiteral("DTPAG"), report_format::kDate).size(8).centre());
    d.detail.add(Item::makeField(col(5, 0, 4), QStringLiteral("CONTA")).size(8).centre());
    d.detail.add(Item::makeField(col(6, 0, 4), QStringLiteral("NROCHEQUE")).size(8).centre());
    d.detail.add(Item::makeField(col(7, 0, 4), QStringLiteral("NOME")).size(8).cuttable());

    d.summary.heightMm = 8;
    d.summary.add(Item::makeLine(QPointF(0, 1), QPointF(width, 1)));
    // Sits under the date column, labelling the sums under the paid and discount columns.
    d.summary.add(Item::makeText(col(1, 2, 5), QStringLiteral("Total Geral")).size(8).bold().right());
    d.summary.add(Item::makeSum(col(2, 2, 5), QStringLiteral("VAPAG"), money).size(8).bold().right());
    d.summary.add(Item::makeSum(col(3, 2, 5), QStringLiteral("DESCO"), money).size(8).bold().right());
}
