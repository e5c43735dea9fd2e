/*
 * Lays out the printed report of the error log. definition() builds an A4 page with a header band,
 * groups by TIPO and then by ID with a shaded box heading each ID, and a detail band with the
 * error and its solution. data() turns log rows into the four columns those bands read by name.
 * document() joins both and fills the header labels from a Client, which Client::read takes from
 * the first row of CADCLI.
 */
#include "sagres/error_report.h"

#include "database/database.h"

namespace
{

using Item = ReportItem;

// The shaded group box: colour 14211288 in blue-green-red order.
const QColor kGroupShade(0xD8, 0xD8, 0xD8);

ReportBand pageHeader(double width)
{
    ReportBand band;
    band.heightMm = 26;
    band.add(Item::makeBox(QRectF(0, 0, width, 24)));
    band.add(Item::makeText(QRectF(2, 1, width - 4, 7),
                            QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES"))
                 .size(12)
                 .bold()
                 .centre());
    // The labels EXERCICIO, CLNT1, ENDERE and CGC are empty here; document() sets their text by
    // these names.
    band.add(Item::makeLabel(QRectF(2, 8, 60, 5), QStringLiteral("EXERCICIO")).size(9).bold());
    band.add(Item::makePageNumber(QRectF(width - 52, 8, 50, 5)).size(8).right());
    band.add(Item::makeLabel(QRectF(2, 13, width - 4, 5), QStringLiteral("CLNT1")).size(9).bold().cuttable());
    // Address and CNPJ share one line: the address takes the left 65% of the width, and the CNPJ
    // takes the rest less 2 mm, right aligned. With a 190 mm body the CNPJ starts at 123.5 mm and
    // is 64.5 mm wide.
    band.add(Item::makeLabel(QRectF(2, 18, width * 0.65, 5), QStringLiteral("ENDERE")).size(8));
    band.add(Item::makeLabel(QRectF(width * 0.65, 18, width * 0.35 - 2, 5), QStringLiteral("CGC"))
                 .size(8)
                 .right());
    return band;
}

ReportBand keyHeader(double width)
{
    ReportBand band;
    band.heightMm = 13;
    band.add(Item::makeBox(QRectF(0, 1, width, 11), kGroupShade));
    band.add(Item::makeText(QRectF(2, 1.5, 12, 5), QStringLiteral("Tipo:")).bold());
    band.add(Item::makeField(QRectF(14, 1.5, width - 16, 5), QStringLiteral("TIPO")));
    band.add(Item::makeText(QRectF(2, 6.5, 12, 5), QStringLiteral("ID:")).bold());
    band.add(Item::makeField(QRectF(14, 6.5, width - 16, 5), QStringLiteral("ID")));
    band.add(Item::makeLine(QPointF(0, 12), QPointF(width, 12)));
    return band;
}

ReportBand detail(double width)
{
    ReportBand band;
    band.heightMm = 11;
    band.add(Item::makeText(QRectF(2, 0.5, 18, 5), QStringLiteral("Erro:")).bold());
    band.add(Item::makeField(QRectF(20, 0.5, width - 22, 5), QStringLiteral("ERRO")).wrap());
    band.add(Item::makeText(QRectF(2, 5.5, 18, 5), QStringLiteral("Solução:")).bold());
    band.add(Item::makeField(QRectF(20, 5.5, width - 22, 5), QStringLiteral("SOLUCAO")).wrap());
    return band;
}

} // namespace

ReportDefinition ErrorReport::definition()
{
    ReportDefinition d;
    d.documentName = QStringLiteral("Relatorio");
    d.caption = QStringLiteral("Relatório de Erros da Exportação SAGRES");
    d.page.paper = ReportPageSetup::Paper::A4;
    d.page.marginsMm = QMarginsF(10, 10, 10, 10);
    // Every band is laid out against this body width in millimetres, so changing the margins above
    // moves the items.
    const double width = d.page.bodyMm().width();
    d.pageHeader = pageHeader(width);
    ReportGroup byKind;
    byKind.field = QStringLiteral("TIPO");
    byKind.keepTogether = true;
    ReportGroup byKey;
    byKey.field = QStringLiteral("ID");
    byKey.keepTogether = true;
    byKey.header = keyHeader(width);
    // TIPO is the outer group, so all rows of one kind print together and each ID within it gets
    // its own shaded heading. The TIPO group itself has no header band.
    d.groups = {byKind, byKey};
    d.detail = detail(width);
    d.pageFooter.heightMm = 3;
    d.pageFooter.add(Item::makeLine(QPointF(0, 1), QPointF(width, 1)));
    d.noDataText.clear(); // an empty log prints a blank report
    return d;
}

ReportData ErrorReport::data(const QList<ErrorLogRow> &rows)
{
    // These names are the fields the bands read: TIPO and ID for grouping, ERRO and SOLUCAO for
    // the detail.
    ReportData data({QStringLiteral("TIPO"), QStringLiteral("ID"), QStringLiteral("ERRO"),
                     QStringLiteral("SOLUCAO")});
    for (const ErrorLogRow &r : rows)
        data.addRow(QVariantList{r.tipo, r.id, r.erro, r.solucao});
    return data;
}

ReportDocument ErrorReport::document(const QList<ErrorLogRow> &rows, const Client &client)
{
    ReportDocument doc(definition(), data(rows));
    doc.setText(QStringLiteral("EXERCICIO"), QStringLiteral("Exercício: ") + client.fiscalYear);
    doc.setText(QStringLiteral("CLNT1"), client.name);
    doc.setText(QStringLiteral("ENDERE"), client.address);
    doc.setText(QStringLiteral("CGC"), client.cnpj);
    return doc;
}

ErrorReport::Client ErrorReport::Client::read(DbConnection &connection, const QString &fiscalYear)
{
    Client client;
    client.fiscalYear = fiscalYear;
    DbQuery q(connection, QStringLiteral("SELECT FIRST 1 CLNT1, ENDERE, CGC FROM CADCLI"));
    q.open();
    // With no row in CADCLI, the name, address and CNPJ stay empty and the header shows only the
    // fiscal year.
    if (q.next()) {
        client.name = q.value(0).toString();
        client.address = q.value(1).toString();
        client.cnpj = q.value(2).toString();
    }
    return client;
}
