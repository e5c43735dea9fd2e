/*
 * Lists the commitments issued in one calendar month, with what was paid on each in that month and
 * what is left to pay. queries returns two statements in a fixed order: first the month's payments
 * summed per commitment key, then the commitments themselves. build reads the results by that
 * position. It puts the payment sums in a hash by PKEMP, appends a paid and a to-pay column to
 * every commitment row and fills them. addBands lays the rows out in ten landscape columns under a
 * grand total, and the hide-annulments option only narrows the commitments statement.
 */
#include "annexes/annex_viii.h"

#include "report/report_decimal.h"
#include "report/report_format.h"

#include <QHash>

using Item = ReportItem;

AnnexReport::Frame AnnexVIII::frame() const
{
    Frame f;
    f.number = QStringLiteral("VIII");
    f.title = QStringLiteral("RELAÇÃO DE EMPENHOS EMITIDOS");
    f.orientation = QPageLayout::Landscape;
    return f;
}

// Any other name returns false and leaves the options untouched; for this name the result of
// yesNoOption, given the flag's address, is returned.
bool AnnexVIII::setOption(const QString &name, const QString &value)
{
    if (name != QLatin1String("ocultar-anulacoes"))
        return false;
    return yesNoOption(value, &m_options.hideAnnulments);
}

QStringList AnnexVIII::optionHelp() const
{
    return {QStringLiteral("--ocultar-anulacoes  answer \"Sim\" to hiding the annulments (-)")};
}

QVector<AnnexQuery> AnnexVIII::queries(const AnnexRequest &request) const
{
    // The month as real dates: a commitment issued in the same month of an earlier year
    // (restos a pagar) was not issued in this reference month.
    const QDate first = request.monthStart();
    const QDate next = first.addMonths(1);

    // Grouping by commitment key gives one summed row per commitment, however many times it was
    // paid in the month; a payment dated in another month is left out even when its commitment is
    // listed.
    AnnexQuery payments{QStringLiteral("SELECT V.PKEMP, SUM(V.VAPAG) AS VAPAG FROM VIEWVAPAG V "
                                       "WHERE V.DTPAG >= :INI AND V.DTPAG < :SEGUINTE "
                                       "GROUP BY V.PKEMP"),
                        {{QStringLiteral("INI"), first}, {QStringLiteral("SEGUINTE"), next}}};

    QVariantMap params{{QStringLiteral("INI"), first}, {QStringLiteral("SEGUINTE"), next}};
    // A row passes when its own type is OR, ES or GL, or when the commitment its PKEMPA points at
    // has one of these types, so a row of another type that refers to such a commitment is still
    // listed.
    QString where = QStringLiteral(
        " WHERE (E.TPEM IN ('OR','ES','GL') OR EXISTS (SELECT 1 FROM DESPES A "
        "WHERE A.PKEMP = E.PKEMPA AND A.TPEM IN ('OR','ES','GL')))"
        " AND E.DATAE >= :INI AND E.DATAE < :SEGUINTE");
    const SqlCondition link = request.linkCondition(QStringLiteral("E"));
    where += link.sql;
    // Keeping only VADEM > 0 drops the negative rows, the annulments marked (-), and drops a
    // commitment of value zero as well.
    if (m_options.hideAnnulments)
        where += QStringLiteral(" AND E.VADEM > 0");
    const SqlCondition entity = request.entityCondition(QStringLiteral("D"));
    where += entity.sql;
    params.insert(link.params);
    params.insert(entity.params);
    // Ordered by number, with the key as tie-break, so rows that share a number come out in the
    // same order on every run; a commitment with no supplier row still lists, with an empty name.
    AnnexQuery commitments{
        QStringLiteral("SELECT E.PKEMP, E.NEMPG, E.DATAE, "
                       "D.PODER || '.' || D.ORGAO || '.' || D.UNIDADE AS UND, D.FUNCAO, "
                       "D.PROJATIV, E.CATEC, E.VADEM, F.NOME "
                       "FROM DESPES E LEFT JOIN DESFOR F ON F.CODIF = E.CODIF "
                       "LEFT JOIN DESDIS D ON D.FICHA = E.FICHA") +
            where + QStringLiteral(" ORDER BY E.NEMPG, E.PKEMP"),
        params};
    return {payments, commitments};
}

AnnexContent AnnexVIII::build(QVector<ReportData> results, const AnnexRequest &) const
{
    // Commitment key to its summed payment; keys go through toInt, so a key that does not convert
    // lands on 0.
    QHash<int, QVariant> paid;
    const ReportData &payments = results.at(0);
    for (int row = 0; row < payments.rowCount(); ++row)
        paid.insert(payments.value(row, QStringLiteral("PKEMP")).toInt(),
                    payments.value(row, QStringLiteral("VAPAG")));

    AnnexContent content;
    content.data = std::move(results[1]);
    ReportData &data = content.data;
    // An empty table holding the two computed columns: sideBySide appends them to the commitment
    // columns, and the loop below sets both on every row.
    const ReportData extra({QStringLiteral("VAPAG"), QStringLiteral("APAGAR")});
    data = ReportData::sideBySide(data, extra, QString(), QString());
    for (int row = 0; row < data.rowCount(); ++row) {
        // A commitment with no payment in the month has no key in the hash and gets a
        // default-constructed QVariant, which is stored as its VAPAG.
        const QVariant vapag = paid.value(data.value(row, QStringLiteral("PKEMP")).toInt());
        const Decimal vadem = report_decimal::fromVariant(data.value(row, QStringLiteral("VADEM")));
        // Worked: VADEM 1000.00 with payments of 300.00 gives APAGAR 700.00, rescaled so it keeps
        // two decimals.
        const Decimal pago = report_decimal::fromVariant(vapag);
        data.setValue(row, QStringLiteral("VAPAG"), vapag);
        // Only a positive payment reduces what is left; a net negative one leaves the value.
        data.setValue(row, QStringLiteral("APAGAR"),
                      QVariant::fromValue(pago > Decimal(0, 2) ? (vadem - pago).rescaled(2) : vadem));
    }
    return content;
}

void AnnexVIII::addBands(ReportDefinition &d, double width) const
{
    // Eleven boundaries for ten columns; the last is the band width, so the creditor's name takes
    // whatever is left after 188.
    const QVector<double> x = {0, 18, 36, 53, 65, 81, 104, 132, 160, 188, width};
    const auto col = [&](int i, double top, double height) { return column(x, i, top, height); };
    ReportBand &header = d.pageHeader;
    const QStringList first = {QStringLiteral("Nº do"),      QStringLiteral("Data do"),
                               QStringLiteral("Unid. Orç."), QStringLiteral("Função"),
                               QStringLiteral("Proj./Ativ."), QStringLiteral("Elem. de"),
                               QStringLiteral("Valor"),      QStringLiteral("Valor Pago"),
                               QStringLiteral("Valor a Pagar"), QStringLiteral("Nome do Credor")};
    const QStringList second = {QStringLiteral("Empenho"), QStringLiteral("Empenho"), QString(),
                                QString(), QString(), QStringLiteral("Despesa"),
                                QStringLiteral("Empenhado"), QString(), QString(), QString()};
    addColumnTitles(header, x, first, second);

    const QString money = report_format::kMoney;
    d.detail.heightMm = 4;
    d.detail.add(Item::makeField(col(0, 0, 4), QStringLiteral("NEMPG")).size(8).centre());
    d.detail.add(Item::makeField(col(1, 0, 4), QStringLiteral("DATAE"), report_format::kDate).size(8).centre());
    d.detail.add(Item::makeField(col(2, 0, 4), QStringLiteral("UND")).size(8).centre());
    d.detail.add(Item::makeField(col(3, 0, 4), QStringLiteral("FUNCAO")).size(8).centre());
    d.detail.add(Item::makeField(col(4, 0, 4), QStringLiteral("PROJATIV")).size(8).centre());
    d.detail.add(Item::makeField(col(5, 0, 4), QStringLiteral("CATEC")).size(8).centre());
    d.detail.add(Item::makeField(col(6, 0, 4), QStringLiteral("VADEM"), money).size(8).right());
    d.detail.add(Item::makeField(col(7, 0, 4), QStringLiteral("VAPAG"), money).size(8).right());
    d.detail.add(Item::makeField(col(8, 0, 4), QStringLiteral("APAGAR"), money).size(8).right());
    // The name starts 2 units right of its column line and is cut when it is too long.
    d.detail.add(Item::makeField(col(9, 0, 4).adjusted(2, 0, 0, 0), QStringLiteral("NOME")).size(8).cuttable());

    d.keepSummaryWithRows = true;
    d.summary.heightMm = 8;
    d.summary.add(Item::makeLine(QPointF(0, 1), QPointF(width, 1)));
    // The label spans the project and element columns, ends one unit short of the value column and
    // is right-aligned against the first total.
    d.summary.add(Item::makeText(QRectF(x[4], 2, x[6] - x[4] - 1, 5), QStringLiteral("Total Geral")).size(8).bold().right());
    // The totals add the listed rows, so annulments, when they are shown, lower the committed and
    // to-pay totals.
    d.summary.add(Item::makeSum(col(6, 2, 5), QStringLiteral("VADEM"), money).size(8).bold().right());
    d.summary.add(Item::makeSum(col(7, 2, 5), QStringLiteral("VAPAG"), money).size(8).bold().right());
    d.summary.add(Item::makeSum(col(8, 2, 5), QStringLiteral("APAGAR"), money).size(8).bold().right());
}
