/*
 * Builds annex VI, the spending execution per budget line, grouped by unit. queries() gives five
 * statements in a fixed order: the budget lines, their budget changes, commitments and annulments,
 * direct payments, and instalment payments. Each amount statement is filtered by the same link and
 * entity pieces and by dates within the fiscal year up to the month's end. build() merges the four
 * amount statements into one table keyed by FICHA. It then appends the ten amountFields() columns
 * to each budget-line row and computes them. addBands() lays out those columns with per-unit sums
 * and grand totals.
 */
#include "annexes/annex_vi.h"

#include "report/report_decimal.h"
#include "report/report_format.h"

#include <QHash>

using Item = ReportItem;

namespace
{

// The per-line amounts of one statement, by budget line and column.
using Amounts = QHash<int, QHash<QString, Decimal>>;

// Merges one statement's rows into the per-line table, keyed by FICHA as an integer. Each column
// is stored under its own name, so statements with different columns fill the same line without
// clashing. A FICHA repeated within one statement keeps its last row's values.
void collect(Amounts &amounts, const ReportData &rows, const QStringList &columns)
{
    for (int r = 0; r < rows.rowCount(); ++r) {
        QHash<QString, Decimal> &line = amounts[rows.value(r, QStringLiteral("FICHA")).toInt()];
        for (const QString &c : columns)
            line[c] = report_decimal::fromVariant(rows.value(r, c));
    }
}

// Every computed amount is stored at two decimals, whatever scale the sums came back with.
QVariant money(const Decimal &value)
{
    return QVariant::fromValue(value.rescaled(2));
}

} // namespace

// The ten computed columns, in print order. addBands() places them in columns 6 to 15, and build()
// appends them to the main rows and fills them.
const QStringList &AnnexVI::amountFields()
{
    static const QStringList fields = {
        QStringLiteral("DOTACAOATU"),  QStringLiteral("SUPLEMENTACAO"), QStringLiteral("EMPMES"),
        QStringLiteral("EMPACU"),      QStringLiteral("EMPANUMES"),     QStringLiteral("EMPANUACU"),
        QStringLiteral("SALDODISPONIVEL"), QStringLiteral("REALIZADAMES"),
        QStringLiteral("REALIZADAACU"), QStringLiteral("RESTOSPAGAR")};
    return fields;
}

AnnexReport::Frame AnnexVI::frame() const
{
    Frame f;
    f.number = QStringLiteral("VI");
    f.title = QStringLiteral("DEMONSTRATIVO DA EXECUÇÃO DA DESPESA ORÇAMENTÁRIA");
    f.orientation = QPageLayout::Landscape;
    f.corners = Frame::Corners::ResolutionRight;
    return f;
}

QVector<AnnexQuery> AnnexVI::queries(const AnnexRequest &request) const
{
    // Months as real dates of the fiscal year: "before the month", "the month" and "up to
    // the month".
    const QDate yearStart(request.fiscalYear, 1, 1);
    const QDate monthStart = request.monthStart();
    const QDate next = monthStart.addMonths(1);
    // For March 2012, ANOINI is 1 January 2012, MESINI is 1 March 2012 and SEGUINTE is 1 April
    // 2012. Each amount statement takes dates from ANOINI up to, but not including, SEGUINTE, and
    // MESINI splits the time before the month from the month itself.
    QVariantMap params{{QStringLiteral("ANOINI"), yearStart},
                       {QStringLiteral("MESINI"), monthStart},
                       {QStringLiteral("SEGUINTE"), next}};
    // The link and the entity, each only when chosen, on the budget line X.
    SqlCondition chosen = request.linkCondition(QStringLiteral("X"));
    chosen += request.entityCondition(QStringLiteral("X"));
    const QString &lines = chosen.sql;
    // The amount statements get the dates plus the link and entity parameters. The main statement
    // uses no dates and takes only the link and entity parameters.
    params.insert(chosen.params);

    // Returns one row per budget line that has a CFPRO. The rows are sorted by CODLO first, so the
    // unit group in addBands() breaks once per unit. The unit's name is the first TABUNIDADE row
    // for that CODLO, ordered by power, organ and unit.
    AnnexQuery main{
        QStringLiteral(
            "SELECT X.CODLO, X.PODER, TP.NOME AS NOMEPODER, X.PODER || X.ORGAO AS ORGAO, "
            "TG.NOME AS NOMEORGAO, "
            "(SELECT FIRST 1 TU.NOME FROM TABUNIDADE TU WHERE TU.CODLO = X.CODLO "
            "ORDER BY TU.PODER, TU.ORGAO, TU.UNIDADE) AS NOMEUNIDADE, "
            "X.FUNCAO, X.PROJATIV, X.FICHA, X.CFPRO, X.SUBFUNCAO, X.PROGRAMA, X.CATEC, X.DOTAC "
            "FROM DESDIS X "
            "LEFT JOIN TABPODER TP ON TP.PODER = X.PODER "
            "LEFT JOIN TABORGAO TG ON TG.ORGAO = X.ORGAO AND TG.PODER = X.PODER "
            "WHERE X.CFPRO IS NOT NULL") +
            lines + QStringLiteral(" ORDER BY X.CODLO, X.CFPRO, X.CATEC, X.FICHA"),
        chosen.params};
    // Budget changes per line, split by sign and by whether they fall before the month or within
    // it. All four are signed sums, so the negative ones stay negative.
    AnnexQuery changes{
        QStringLiteral(
            "SELECT D.FICHA, "
            "SUM(IIF(D.VALOR > 0 AND D.DTLAN < :MESINI, D.VALOR, 0)) AS SUPLEPOSANT, "
            "SUM(IIF(D.VALOR < 0 AND D.DTLAN < :MESINI, D.VALOR, 0)) AS SUPLENEGANT, "
            "SUM(IIF(D.VALOR > 0 AND D.DTLAN >= :MESINI, D.VALOR, 0)) AS SUPLEPOSMES, "
            "SUM(IIF(D.VALOR < 0 AND D.DTLAN >= :MESINI, D.VALOR, 0)) AS SUPLENEGMES "
            "FROM DESALD D INNER JOIN DESDIS X ON X.FICHA = D.FICHA "
            "WHERE D.DTLAN >= :ANOINI AND D.DTLAN < :SEGUINTE") +
            lines + QStringLiteral(" GROUP BY D.FICHA"),
        params};
    // Positive VADEM values count as commitments and negative ones as annulments. Each is summed
    // both for the month and for the year up to it.
    AnnexQuery commitments{
        QStringLiteral(
            "SELECT E.FICHA, "
            "SUM(IIF(E.VADEM > 0 AND E.DATAE >= :MESINI, E.VADEM, 0)) AS EMPMES, "
            "SUM(IIF(E.VADEM > 0, E.VADEM, 0)) AS EMPACU, "
            "SUM(IIF(E.VADEM < 0 AND E.DATAE >= :MESINI, E.VADEM, 0)) AS EMPANUMES, "
            "SUM(IIF(E.VADEM < 0, E.VADEM, 0)) AS EMPANUACU "
            "FROM DESPES E INNER JOIN DESDIS X ON X.FICHA = E.FICHA "
            "WHERE E.DATAE >= :ANOINI AND E.DATAE < :SEGUINTE") +
            lines + QStringLiteral(" GROUP BY E.FICHA"),
        params};
    // Payments of budget lines of organ "99" count nowhere.
    AnnexQuery paid{
        QStringLiteral(
            "SELECT E.FICHA, "
            "SUM(IIF(E.DTPAG >= :MESINI, E.VAPAG, 0)) AS EMPPAGMES, "
            "SUM(E.VAPAG) AS EMPPAGACU "
            "FROM DESPES E INNER JOIN DESDIS X ON X.FICHA = E.FICHA "
            "WHERE E.SUBEM = 0 AND X.ORGAO <> '99' "
            "AND E.DTPAG >= :ANOINI AND E.DTPAG < :SEGUINTE") +
            lines + QStringLiteral(" GROUP BY E.FICHA"),
        params};
    // Instalment payments reach their budget line through their commitment, joined on PKEMP.
    // build() adds them to the SUBEM = 0 payments of the statement above to fill the paid columns.
    AnnexQuery instalments{
        QStringLiteral(
            "SELECT E.FICHA, "
            "SUM(IIF(S.DTPAG >= :MESINI, S.VAPAG, 0)) AS SUBPAGMES, "
            "SUM(S.VAPAG) AS SUBPAGACU "
            "FROM DESSUB S INNER JOIN DESPES E ON E.PKEMP = S.PKEMP "
            "INNER JOIN DESDIS X ON X.FICHA = E.FICHA "
            "WHERE X.ORGAO <> '99' AND S.DTPAG >= :ANOINI AND S.DTPAG < :SEGUINTE") +
            lines + QStringLiteral(" GROUP BY E.FICHA"),
        params};
    // This order is fixed: build() reads the main rows at index 0 and the four amount statements
    // at 1 to 4.
    return {main, changes, commitments, paid, instalments};
}

AnnexContent AnnexVI::build(QVector<ReportData> results, const AnnexRequest &) const
{
    // All four amount statements are merged into one table keyed by budget line before any row is
    // filled.
    Amounts amounts;
    collect(amounts, results.at(1),
            {QStringLiteral("SUPLEPOSANT"), QStringLiteral("SUPLENEGANT"),
             QStringLiteral("SUPLEPOSMES"), QStringLiteral("SUPLENEGMES")});
    collect(amounts, results.at(2),
            {QStringLiteral("EMPMES"), QStringLiteral("EMPACU"), QStringLiteral("EMPANUMES"),
             QStringLiteral("EMPANUACU")});
    collect(amounts, results.at(3), {QStringLiteral("EMPPAGMES"), QStringLiteral("EMPPAGACU")});
    collect(amounts, results.at(4), {QStringLiteral("SUBPAGMES"), QStringLiteral("SUBPAGACU")});

    AnnexContent content;
    // The main rows gain the ten amount fields as columns, which the loop below fills row by row.
    content.data = ReportData::sideBySide(results.at(0), ReportData(amountFields()), QString(),
                                          QString());
    ReportData &data = content.data;
    const Decimal zero(0, 2);
    for (int row = 0; row < data.rowCount(); ++row) {
        // A budget line that none of the amount statements returned gets an empty table, so every
        // v() reads 0,00.
        const QHash<QString, Decimal> line = amounts.value(data.value(row, QStringLiteral("FICHA")).toInt());
        const auto v = [&](const char *name) { return line.value(QLatin1String(name), zero); };
        const Decimal dotacao = report_decimal::fromVariant(data.value(row, QStringLiteral("DOTAC")));
        // The current allocation is the line's DOTAC plus the net changes before the month. The
        // month's own net changes go to SUPLEMENTACAO instead.
        const Decimal atual = dotacao + v("SUPLEPOSANT") + v("SUPLENEGANT");
        const Decimal suplementacao = v("SUPLEPOSMES") + v("SUPLENEGMES");
        const Decimal anuladoAcu = v("EMPANUACU");
        // The accumulated annulments are made positive only for the last column; SALDODISPONIVEL
        // uses them with their sign.
        const Decimal absAnulado = anuladoAcu < zero ? zero - anuladoAcu : anuladoAcu;
        data.setValue(row, QStringLiteral("DOTACAOATU"), money(atual));
        data.setValue(row, QStringLiteral("SUPLEMENTACAO"), money(suplementacao));
        data.setValue(row, QStringLiteral("EMPMES"), money(v("EMPMES")));
        data.setValue(row, QStringLiteral("EMPACU"), money(v("EMPACU")));
        data.setValue(row, QStringLiteral("EMPANUMES"), money(v("EMPANUMES")));
        data.setValue(row, QStringLiteral("EMPANUACU"), money(anuladoAcu));
        // Annulments are negative: they give credit back.
        data.setValue(row, QStringLiteral("SALDODISPONIVEL"),
                      money(atual + suplementacao - v("EMPACU") - anuladoAcu));
        // What was paid: instalments and commitments without instalments alike, as the
        // last column subtracts both.
        data.setValue(row, QStringLiteral("REALIZADAMES"), money(v("SUBPAGMES") + v("EMPPAGMES")));
        // Accumulated payments add both sources, as the month's payments do, and RESTOSPAGAR
        // subtracts the same two.
        data.setValue(row, QStringLiteral("REALIZADAACU"), money(v("SUBPAGACU") + v("EMPPAGACU")));
        // Example: with EMPACU 500, EMPANUACU -50, EMPPAGACU 300 and SUBPAGACU 100, the amount
        // left to pay is 500 - 50 - 300 - 100 = 50. For the same line with DOTACAOATU 1000 and
        // SUPLEMENTACAO 200, the available balance is 1000 + 200 - 500 + 50 = 750.
        data.setValue(row, QStringLiteral("RESTOSPAGAR"),
                      money(v("EMPACU") - absAnulado - v("EMPPAGACU") - v("SUBPAGACU")));
    }
    return content;
}

void AnnexVI::addBands(ReportDefinition &d, double width) const
{
    // FR, function, subfunction, program, action, element, then ten amounts. Each amount
    // column holds -9.999.999.999,99 whole at 6.5 points; the codes and their titles take
    // what is left, the element (twelve characters) the rest of it.
    const double amountWidth = 20.2;
    // Six fixed code edges in millimetres come first, then ten amount columns of 20.2 mm that end
    // at the width. For a width of 260, the amounts start at 58, and the element column runs from
    // 47.6 to 58.
    QVector<double> x = {0, 5, 14.5, 24, 36, 47.6, width - 10 * amountWidth};
    for (int i = 1; i <= 10; ++i)
        x << x[6] + i * amountWidth;
    // The final edge is pinned to the width exactly, whatever the repeated additions gave.
    x.last() = width;
    const auto col = [&](int i, double top, double height) { return column(x, i, top, height); };

    // The page header's reference is the fixed caption alone: each unit's heading prints
    // the month.
    for (Item &item : d.pageHeader.items)
        if (item.kind == Item::Kind::Label && item.name == QLatin1String("LReferencia")) {
            // The label becomes plain text holding only the caption, so no month prints in the
            // page header. The LReferencia label in each unit's heading takes the month instead.
            item.kind = Item::Kind::Text;
            item.text = QStringLiteral("Referência : ");
        }

    ReportGroup unit;
    // Rows break into units on CODLO, which the main statement sorts by first.
    unit.field = QStringLiteral("CODLO");
    unit.keepTogether = true;
    ReportBand &h = unit.header;
    h.add(Item::makeText(QRectF(0, 1, 14, 4.5), QStringLiteral("Código")).size(8).bold());
    h.add(Item::makeField(QRectF(14, 1, 20, 4.5), QStringLiteral("CODLO")).size(8));
    h.add(Item::makeText(QRectF(36, 1, 40, 4.5), QStringLiteral("Unidade Orçamentária")).size(8).bold());
    // The unit's name takes the line up to the reference, which needs 46 mm for its longest
    // month ("Referência : FEVEREIRO DE 2012").
    const double referenceWidth = 50;
    // With the reference taking 50 mm at the right, the unit's name runs from 76 mm to width - 50
    // and may be cut.
    h.add(Item::makeField(QRectF(76, 1, width - 76 - referenceWidth, 4.5), QStringLiteral("NOMEUNIDADE")).size(8).cuttable());
    h.add(Item::makeLabel(QRectF(width - referenceWidth, 1, referenceWidth, 4.5), QStringLiteral("LReferencia"))
              .size(8)
              .right());
    const double top = 6.5;
    // The title box starts 6.5 mm down, under the unit line. Each title line is 4 mm tall and
    // starts 0.5 mm inside the box.
    h.add(Item::makeBox(QRectF(0, top, width, 13)));
    const auto title = [&](double left, double right, double line, const QString &text) {
        h.add(Item::makeText(QRectF(left + 0.3, top + 0.5 + line * 4, right - left - 0.6, 4), text)
                  .size(6.5)
                  .bold()
                  .centre());
    };
    // A title of one, two or three lines, centred in the box's three lines.
    const auto titles = [&](int i, const QStringList &lines) {
        const double first = (3 - lines.size()) / 2.0;
        for (int l = 0; l < lines.size(); ++l)
            title(x[i], x[i + 1], first + l, lines.at(l));
    };
    titles(0, {QStringLiteral("FR")});
    titles(1, {QStringLiteral("Função")});
    titles(2, {QStringLiteral("Sub-"), QStringLiteral("Função")});
    titles(3, {QStringLiteral("Programa")});
    titles(4, {QStringLiteral("Projeto/"), QStringLiteral("Atividade")});
    titles(5, {QStringLiteral("Elemento"), QStringLiteral("de Despesa")});
    titles(6, {QStringLiteral("Total de"), QStringLiteral("Créditos"), QStringLiteral("Disponíveis")});
    titles(7, {QStringLiteral("Suplemen"), QStringLiteral("-tação ou"), QStringLiteral("Anulação")});
    // Paired columns share a group title on the first line, and each takes its own title on the
    // third line.
    title(x[8], x[10], 0, QStringLiteral("Despesa Empenhada"));
    title(x[8], x[9], 2, QStringLiteral("No Mês"));
    title(x[9], x[10], 2, QStringLiteral("Até o Mês"));
    title(x[10], x[12], 0, QStringLiteral("Despesa Anulada"));
    title(x[10], x[11], 2, QStringLiteral("No Mês"));
    title(x[11], x[12], 2, QStringLiteral("Até o Mês"));
    titles(12, {QStringLiteral("Saldo dos"), QStringLiteral("Créditos"), QStringLiteral("Disponíveis")});
    title(x[13], x[15], 0, QStringLiteral("Despesa Realizada"));
    title(x[13], x[14], 2, QStringLiteral("No Mês"));
    title(x[14], x[15], 2, QStringLiteral("Até o Mês"));
    titles(15, {QStringLiteral("Saldo do"), QStringLiteral("Empenho ou"), QStringLiteral("Restos à Pagar")});
    // The box is 13 mm tall, and the header ends 1 mm below it, at 20.5 mm.
    h.heightMm = top + 14;

    const QString money = report_format::kMoney;
    d.detail.heightMm = 4;
    // The five codes fill columns 1 to 5, and the ten amounts fill columns 6 to 15 in
    // amountFields() order.
    const char *codes[] = {"FUNCAO", "SUBFUNCAO", "PROGRAMA", "PROJATIV", "CATEC"};
    for (int i = 0; i < 5; ++i)
        d.detail.add(Item::makeField(col(1 + i, 0, 4), QLatin1String(codes[i])).size(6.5).centre());
    const QStringList &amounts = amountFields();
    for (int i = 0; i < amounts.size(); ++i)
        d.detail.add(Item::makeField(col(6 + i, 0, 4), amounts.at(i), money).size(6.5).right());

    unit.footer.heightMm = 6;
    unit.footer.add(Item::makeLine(QPointF(0, 0.5), QPointF(width, 0.5)));
    // The caption ends 1 mm before the first amount column, and the unit's sums follow in the
    // amount columns.
    unit.footer.add(Item::makeText(QRectF(0, 1, x[6] - 1, 4.5), QStringLiteral("TOTAL DA UNIDADE"))
                        .size(7)
                        .bold()
                        .right());
    for (int i = 0; i < amounts.size(); ++i)
        unit.footer.add(Item::makeSum(col(6 + i, 1, 4.5), amounts.at(i), money).size(6.5).bold().right());
    d.groups = {unit};

    d.summary.heightMm = 7;
    d.summary.add(Item::makeLine(QPointF(0, 0.5), QPointF(width, 0.5)));
    d.summary.add(Item::makeText(QRectF(0, 1.5, x[6] - 1, 4.5), QStringLiteral("TOTAL GERAL"))
                      .size(7.5)
                      .bold()
                      .right());
    // The grand totals sum the same ten fields over every row, printed after the last unit's
    // footer.
    for (int i = 0; i < amounts.size(); ++i)
        d.summary.add(Item::makeSum(col(6 + i, 1.5, 4.5), amounts.at(i), money).size(6.5).bold().right());
}
