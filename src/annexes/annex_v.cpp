/*
 * Builds annex V from two statements over the revenue-by-level procedure. The first sums every
 * amount for the totals; the second sums the same amounts per level code for the rows. queries()
 * returns them in that order, and build() depends on it: index 1 becomes the report rows and index
 * 0 becomes the TOT_ label texts. addBands() then lays out a code column, a title column and five
 * amount columns. The amount fields are the kAmounts entries, which match the aliases both
 * statements give their sums.
 */
#include "annexes/annex_v.h"

#include "report/report_format.h"

using Item = ReportItem;

namespace
{

// The sums' aliases, in the order of the five amount columns. build() prefixes each with "TOT_" to
// name the summary's labels.
const QStringList kAmounts = {QStringLiteral("PREVISTO"), QStringLiteral("MES"),
                              QStringLiteral("ATUAL"), QStringLiteral("DIF_MAIS"),
                              QStringLiteral("DIF_MENOS")};

} // namespace

AnnexReport::Frame AnnexV::frame() const
{
    Frame f;
    f.number = QStringLiteral("V");
    f.title = QStringLiteral("DEMONSTRATIVO DA EXECUÇÃO DA RECEITA ORÇAMENTÁRIA");
    f.corners = Frame::Corners::ResolutionRight; // page number top left, resolution top right
    return f;
}

QVector<AnnexQuery> AnnexV::queries(const AnnexRequest &request) const
{
    // Every level joins the revenue line of the procedure's row, so a level sums each line
    // once, also when a link is chosen (the link then limits the lines summed).
    SqlCondition lines{
        QStringLiteral(" WHERE 1 = 1"),
        {{QStringLiteral("INI"), request.dtIni()}, {QStringLiteral("FIM"), request.dtFim()}}};
    // Starting from " WHERE 1 = 1" lets the entity and link pieces, each beginning with " AND ",
    // be appended whether or not either is chosen. The same where text and parameters serve both
    // statements.
    lines += request.entityCondition(QStringLiteral("RECDIS"));
    lines += request.linkCondition(QStringLiteral("RECDIS"));
    const QString &where = lines.sql;
    const QVariantMap &params = lines.params;
    const QString from = QStringLiteral(
        " FROM RECEITA_NIVEL(:INI, :FIM) R INNER JOIN RECDIS ON RECDIS.FICHA = R.FICHA");
    const QString sums = QStringLiteral(
        "SUM(R.ORCADA_ATUAL) AS PREVISTO, SUM(R.MES) AS MES, SUM(R.ATUAL) AS ATUAL, "
        "SUM(R.DIF_MAIS) AS DIF_MAIS, SUM(R.DIF_MENOS) AS DIF_MENOS");

    AnnexQuery totals{QStringLiteral("SELECT ") + sums + from + where, params};

    QStringList levels;
    // The statement is seven grouped selects, one per level column N1 to N7, joined by UNION;
    // UNION also drops rows that repeat exactly across levels.
    for (int k = 1; k <= 7; ++k) {
        // Levels 3 to 5 leave out lines whose code stops above them; the other levels keep
        // them under an empty code, as the product's statement does.
        const QString notNull = k >= 3 && k <= 5
                                    ? QStringLiteral(" AND R.N%1 IS NOT NULL").arg(k)
                                    : QString();
        levels << QStringLiteral("SELECT R.N%1 AS NIVEL, R.NOME%1 AS NOME, ").arg(k) + sums +
                      from + where + notNull + QStringLiteral(" GROUP BY R.N%1, R.NOME%1").arg(k);
    }
    // ORDER BY 1 NULLS LAST, 2 sorts the rows by code, with empty-code rows last, then by name.
    AnnexQuery rows{levels.join(QStringLiteral("\r\nUNION\r\n")) + QStringLiteral("\r\nORDER BY 1 NULLS LAST, 2"),
                    params};
    return {totals, rows};
}

AnnexContent AnnexV::build(QVector<ReportData> results, const AnnexRequest &) const
{
    AnnexContent content;
    // Index 1 holds the level rows, which are moved out rather than copied. Index 0 is the totals
    // statement, read only for its first row.
    content.data = std::move(results[1]);
    const ReportData &totals = results.at(0);
    // The totals row: 0 where nothing was summed.
    for (const QString &field : kAmounts) {
        // When there is no totals row, or the value is not valid, a 0 at two decimals is formatted
        // instead, so every TOT_ label gets a money text.
        const QVariant value = totals.rowCount() ? totals.value(0, field) : QVariant();
        content.texts.insert(QStringLiteral("TOT_") + field,
                             report_format::formatValue(value.isValid() ? value
                                                                         : QVariant::fromValue(Decimal(0, 2)),
                                                        report_format::kMoney));
    }
    return content;
}

void AnnexV::addBands(ReportDefinition &d, double width) const
{
    // The title takes what the codes and the amounts leave; the amounts, the totals' too,
    // hold ±9.999.999.999,99 whole.
    const double amount = 23.1;
    // The code column is 20 mm wide, the title column takes the middle, and five 23.1 mm amount
    // columns end at the width. For a width of 200, the edges are 0, 20, 84.5, 107.6, 130.7,
    // 153.8, 176.9 and 200.
    const QVector<double> x = {0, 20, width - 5 * amount, width - 4 * amount, width - 3 * amount,
                               width - 2 * amount, width - amount, width};
    const auto col = [&](int i, double top, double height) { return column(x, i, top, height); };
    ReportBand &header = d.pageHeader;
    // Column titles: two boxed rows, the groups over their columns.
    const double top = header.heightMm;
    // The header band already holds the common frame. The 13 mm box starts at the band's current
    // height, and the band then grows by 14 mm to hold it.
    header.add(Item::makeBox(QRectF(0, top, width, 13)));
    const auto title = [&](double left, double right, double y, const QString &text) {
        header.add(Item::makeText(QRectF(left + 0.5, top + y, right - left - 1, 4), text)
                       .size(7.5)
                       .bold()
                       .centre());
    };
    // Group titles sit 0.5 mm down, across the columns they cover. The titles under them sit at
    // 6.5 mm, or at 4.5 and 8.5 mm when they take two lines.
    title(x[0], x[2], 0.5, QStringLiteral("Classificação Orçamentária"));
    title(x[0], x[1], 6.5, QStringLiteral("Código"));
    title(x[1], x[2], 6.5, QStringLiteral("Título"));
    title(x[2], x[3], 0.5, QStringLiteral("Receita"));
    title(x[2], x[3], 4.5, QStringLiteral("Prevista e"));
    title(x[2], x[3], 8.5, QStringLiteral("Atualizada"));
    title(x[3], x[5], 0.5, QStringLiteral("Arrecadação"));
    title(x[3], x[4], 6.5, QStringLiteral("No Mês"));
    title(x[4], x[5], 6.5, QStringLiteral("Até o Mês"));
    title(x[5], x[7], 0.5, QStringLiteral("Diferença"));
    title(x[5], x[6], 4.5, QStringLiteral("Para"));
    title(x[5], x[6], 8.5, QStringLiteral("Mais ( + )"));
    title(x[6], x[7], 4.5, QStringLiteral("Para"));
    title(x[6], x[7], 8.5, QStringLiteral("Menos ( - )"));
    header.heightMm = top + 14;

    const QString money = report_format::kMoney;
    d.detail.heightMm = 4;
    d.detail.add(Item::makeField(col(0, 0, 4), QStringLiteral("NIVEL")).size(7));
    d.detail.add(Item::makeField(col(1, 0, 4), QStringLiteral("NOME")).size(7).cuttable());
    for (int i = 0; i < kAmounts.size(); ++i) {
        // Amount i goes in column 2 + i, so the detail's amounts line up with kAmounts and with
        // the summary's TOT_ labels.
        Item amount = Item::makeField(col(2 + i, 0, 4), kAmounts.at(i), money).size(7).right();
        // An empty forecast or revenue up to the month prints "0".
        if (i == 0 || i == 2)
            amount.replace([](const ReportContext &, const QString &text) {
                return text.isEmpty() ? QStringLiteral("0") : text;
            });
        d.detail.add(amount);
    }

    d.summary.heightMm = 7;
    d.summary.add(Item::makeLine(QPointF(0, 0.5), QPointF(width, 0.5)));
    d.summary.add(Item::makeText(col(1, 1.5, 4.5), QStringLiteral("Totais")).size(8).bold());
    // These labels print the texts that build() stored under the TOT_ names.
    for (int i = 0; i < kAmounts.size(); ++i)
        d.summary.add(Item::makeLabel(col(2 + i, 1.5, 4.5), QStringLiteral("TOT_") + kAmounts.at(i))
                          .size(7.5)
                          .bold()
                          .right());
}
