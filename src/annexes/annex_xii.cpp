/*
 * Lists the commitments that still have an amount to pay, as Annex XII. queries() builds one
 * parameterised select over CALCULA_APAGAR at the request's end date. build() takes that single
 * result and adds the reference year. addBands() lays out a two-row column title, the detail row,
 * a subtotal per link code and a grand total. The allYears option, set through setOption or the
 * constructor, only widens the query's filter. The query's sort and the two report groups use the
 * same leading fields, so the rows of each subtotal stand together.
 */
#include "annexes/annex_xii.h"

#include "report/report_format.h"

using Item = ReportItem;

// Landscape A4; the column edges in addBands run out to the body width passed to it.
AnnexReport::Frame AnnexXII::frame() const
{
    Frame f;
    f.number = QStringLiteral("XII");
    f.title = QStringLiteral("RELAÇÃO DE RESTOS A PAGAR");
    f.paper = ReportPageSetup::Paper::A4;
    f.orientation = QPageLayout::Landscape;
    return f;
}

bool AnnexXII::setOption(const QString &name, const QString &value)
{
    if (name != QLatin1String("todos-exercicios"))
        return false;
    return yesNoOption(value, &m_options.allYears);
}

QStringList AnnexXII::optionHelp() const
{
    return {QStringLiteral("--todos-exercicios  answer \"Sim\" to listing the commitments of every year")};
}

QVector<AnnexQuery> AnnexXII::queries(const AnnexRequest &request) const
{
    // Without the option only budgetary lines (EXTRA = 'N') are listed; with it, extra-budgetary
    // lines whose BALCO starts with 3211 are listed too. FIM, the request's end date, is the
    // argument of CALCULA_APAGAR.
    SqlCondition lines{m_options.allYears
                           ? QStringLiteral(" WHERE ((F.EXTRA = 'N') OR (F.EXTRA = 'S' "
                                            "AND F.BALCO LIKE '3211%'))")
                           : QStringLiteral(" WHERE (F.EXTRA = 'N')"),
                       {{QStringLiteral("FIM"), request.dtFim()}}};
    // The link's group is the budget line's, its code the commitment's; each applies only
    // when chosen, so commitments without a link are listed when none is.
    lines += request.linkCondition(QStringLiteral("F.VINGRUPO"), QStringLiteral("E.VINCODIGO"));
    // The entity condition is ANDed onto the same parameter map, so every bound value travels with
    // the one query.
    lines += request.entityCondition(QStringLiteral("F"));
    const QString &where = lines.sql;
    const QVariantMap &params = lines.params;
    // The inner joins drop rows whose FICHA or PKEMP has no DESDIS or DESPES row, while the left
    // join keeps a commitment with no creditor row, with NOME null. ORDER BY 1, 2, 4, 3 sorts by
    // VINGRUPO, VINCODIGO, DATAE, then NEMPG, matching the groups in addBands and dating the rows
    // within each link.
    return {{QStringLiteral("SELECT F.VINGRUPO, F.VINCODIGO, V.NEMPG, E.DATAE, F.CODLO, F.FUNCAO, "
                            "F.PROJATIV, V.CATEC, V.VADEM, V.APAGAR, D.NOME "
                            "FROM CALCULA_APAGAR(:FIM) V "
                            "INNER JOIN DESDIS F ON F.FICHA = V.FICHA "
                            "INNER JOIN DESPES E ON E.PKEMP = V.PKEMP "
                            "LEFT JOIN DESFOR D ON D.CODIF = E.CODIF") +
                 where + QStringLiteral(" ORDER BY 1, 2, 4, 3"),
             params}};
}

AnnexContent AnnexXII::build(QVector<ReportData> results, const AnnexRequest &request) const
{
    AnnexContent content;
    // results holds the rows of the one query, so index 0 is all there is; it is moved, not
    // copied.
    content.data = std::move(results[0]);
    content.texts.insert(QStringLiteral("LReferencia"),
                         QStringLiteral("Exercício : ") + QString::number(request.fiscalYear));
    // ppVinc is given an empty text, so nothing prints under that name.
    content.texts.insert(QStringLiteral("ppVinc"), QString());
    return content;
}

void AnnexXII::addBands(ReportDefinition &d, double width) const
{
    // Column edges in mm: column i spans x[i] to x[i+1], so ten titles need eleven edges, the last
    // being the body width; e.g. "Valor Empenhado" runs from 204 to 234, 30 mm.
    const QVector<double> x = {0, 18, 36, 56, 136, 152, 166, 180, 204, 234, width};
    const auto col = [&](int i, double top, double height) { return column(x, i, top, height); };
    addColumnTitles(d.pageHeader, x,
                    {QStringLiteral("Fonte de "), QStringLiteral("Nº do"), QStringLiteral("Data do"),
                     QStringLiteral("Nome do Credor"), QStringLiteral("Unid."),
                     QStringLiteral("Função"), QStringLiteral("Proj./"), QStringLiteral("Elem. de"),
                     QStringLiteral("Valor"), QStringLiteral("Valor a Pagar")},
                    {QStringLiteral("Recurso"), QStringLiteral("Empenho"), QStringLiteral("Empenho"),
                     QString(), QStringLiteral("Orç."), QString(), QStringLiteral("Ativ."),
                     QStringLiteral("Despesa"), QStringLiteral("Empenhado"), QString()});

    const QString money = report_format::kMoney;
    d.detail.heightMm = 4;
    // The first column (0 to 18 mm) holds two fields side by side under the one "Fonte de Recurso"
    // title: VINGRUPO in 0.5–8.5 and VINCODIGO in 9–17.5.
    d.detail.add(Item::makeField(QRectF(0.5, 0, 8, 4), QStringLiteral("VINGRUPO")).size(7).centre());
    d.detail.add(Item::makeField(QRectF(9, 0, 8.5, 4), QStringLiteral("VINCODIGO")).size(7).centre());
    d.detail.add(Item::makeField(col(1, 0, 4), QStringLiteral("NEMPG")).size(7).centre());
    d.detail.add(Item::makeField(col(2, 0, 4), QStringLiteral("DATAE"), report_format::kDate).size(7).centre());
    // The creditor's name is cut to its 80 mm box (56 to 136) so it does not spill into the next
    // column.
    d.detail.add(Item::makeField(col(3, 0, 4), QStringLiteral("NOME")).size(7).cuttable());
    d.detail.add(Item::makeField(col(4, 0, 4), QStringLiteral("CODLO")).size(7).centre());
    d.detail.add(Item::makeField(col(5, 0, 4), QStringLiteral("FUNCAO")).size(7).centre());
    d.detail.add(Item::makeField(col(6, 0, 4), QStringLiteral("PROJATIV")).size(7).centre());
    d.detail.add(Item::makeField(col(7, 0, 4), QStringLiteral("CATEC")).size(7).centre());
    d.detail.add(Item::makeField(col(8, 0, 4), QStringLiteral("VADEM"), money).size(7).right());
    d.detail.add(Item::makeField(col(9, 0, 4), QStringLiteral("APAGAR"), money).size(7).right());

    // VINGRUPO is the outer group and VINCODIGO the inner one; only the inner group has a footer,
    // so totals are printed per link code and not per group.
    ReportGroup group;
    group.field = QStringLiteral("VINGRUPO");
    group.keepTogether = true;
    ReportGroup code;
    code.field = QStringLiteral("VINCODIGO");
    code.keepTogether = true;
    code.footer.heightMm = 7;
    // The subtotal box starts at x[7] (180 mm) and runs to the right edge, framing the "Total"
    // label and both sums.
    code.footer.add(Item::makeBox(QRectF(x[7], 0.5, width - x[7], 5.5)));
    code.footer.add(Item::makeText(col(7, 1, 4.5), QStringLiteral("Total")).size(7).bold().right());
    code.footer.add(Item::makeSum(col(8, 1, 4.5), QStringLiteral("VADEM"), money).size(7).bold().right());
    code.footer.add(Item::makeSum(col(9, 1, 4.5), QStringLiteral("APAGAR"), money).size(7).bold().right());
    d.groups = {group, code};

    d.keepSummaryWithRows = true;
    d.summary.heightMm = 7;
    // The grand total sums VADEM and APAGAR over every row, under a rule drawn across the full
    // width.
    d.summary.add(Item::makeLine(QPointF(0, 0.5), QPointF(width, 0.5)));
    d.summary.add(Item::makeText(col(7, 1.5, 4.5), QStringLiteral("Total Geral")).size(8).bold().right());
    d.summary.add(Item::makeSum(col(8, 1.5, 4.5), QStringLiteral("VADEM"), money).size(7.5).bold().right());
    d.summary.add(Item::makeSum(col(9, 1.5, 4.5), QStringLiteral("APAGAR"), money).size(7.5).bold().right());
}
