/*
 * Builds the layouts of the checks' reports from a few shared pieces. a4 sets the page, and
 * clientHeader and pageNumberFooter build the page bands. columnTitles and detailRow turn one
 * Column list into a title band and a detail band, so titles and fields share the same x
 * positions. Each public function fills a ReportDefinition and pairs it with its rows; every one
 * but cheques goes through withClient, which fills the four labels that clientHeader places by
 * key.
 */
#include "sagres/precondition_reports.h"

#include "report/report_format.h"

namespace precondition_reports
{

namespace
{

using Item = ReportItem;

// Shades of the product's layouts (blue-green-red 14211288 and 15987699).
const QColor kShade(0xD8, 0xD8, 0xD8);
const QColor kLightShade(0xF3, 0xF3, 0xF3);

// The layouts' own names.
const char kCheques[] = "ppReport";
const char kRestos[] = "RelRestos";
const char kUnidade[] = "RelUNIDADE";
const char kFicha[] = "RelFICHA";
const char kErro[] = "RelErro";

// name: the layout's own name; title: the report's title as the user knows it.
ReportDefinition a4(const char *name, const QString &title)
{
    // A4 paper with 10 mm margins on every side; the callers size their bands from page.bodyMm()
    // of this setup.
    ReportDefinition d;
    d.documentName = QString::fromLatin1(name);
    d.caption = title;
    d.page.paper = ReportPageSetup::Paper::A4;
    d.page.marginsMm = QMarginsF(10, 10, 10, 10);
    return d;
}

// The client's heading of the checks' reports, with the report's title lines under it.
ReportBand clientHeader(double width, const QStringList &titles)
{
    ReportBand band;
    // The 18 mm box, plus 5.5 mm for each title line: two titles give 20 + 11 = 31 mm, with the
    // titles at 19.5 and 25 mm.
    band.heightMm = 20 + 5.5 * titles.size();
    band.add(Item::makeBox(QRectF(0, 0, width, 18)));
    // The client's name takes the line but for the year ("Exercício: 2012").
    const double year = 36;
    // The name ends 2 mm before the year's 36 mm on the right; its text CLNT1 is only the key that
    // withClient sets the client's name under.
    band.add(Item::makeLabel(QRectF(2, 1, width - 4 - year, 5), QStringLiteral("CLNT1")).size(10).bold().cuttable());
    band.add(Item::makeLabel(QRectF(width - 2 - year, 1, year, 5), QStringLiteral("EXERCICIO"))
                 .size(9)
                 .bold()
                 .right());
    // ENDERE and CGC, like CLNT1 and EXERCICIO, are keys filled by withClient, so they must match
    // the keys used there.
    band.add(Item::makeLabel(QRectF(2, 6.5, width - 4, 5), QStringLiteral("ENDERE")).size(8));
    band.add(Item::makeLabel(QRectF(2, 11.5, width * 0.6, 5), QStringLiteral("CGC")).size(8));
    // The page number takes the right 40% of the CGC line, less a 2 mm margin.
    band.add(Item::makePageNumber(QRectF(width * 0.6, 11.5, width * 0.4 - 2, 5)).size(8).right());
    for (int i = 0; i < titles.size(); ++i)
        band.add(Item::makeText(QRectF(0, 19.5 + 5.5 * i, width, 5), titles.at(i))
                     .size(10)
                     .bold()
                     .centre());
    return band;
}

// One column of a table report: its title, the dataset field, its width in mm, an optional display
// format, right alignment and name wrapping. An empty title lets the titled column before it
// stretch over this one.
struct Column {
    const char *title;
    const char *field;
    double widthMm;
    QString format;
    bool right = false;
    bool name = false; // a name: wraps in its column (the row grows) and may break anywhere
};

// Column titles over a line, and the detail row of the same columns. A title stretches over
// the untitled columns that follow it (the entity's number and name share "Entidade"), starting
// at its own column's left edge, so that it is never cut to its narrow first column.
ReportBand columnTitles(const QList<Column> &columns, double width)
{
    ReportBand band;
    band.heightMm = 6;
    double x = 0;
    // x is the running left edge; each column advances it by its own width, whether or not it has
    // a title.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const Column &c = columns[i];
        double span = c.widthMm;
        // In unidade, "Entidade" (12 mm) is followed by the untitled name column (72 mm), so its
        // span is 84 mm and its title box starts at x = 62 + 1.
        for (qsizetype j = i + 1; j < columns.size() && !*columns[j].title; ++j)
            span += columns[j].widthMm;
        if (*c.title) {
            Item title = Item::makeText(QRectF(x + 1, 0.5, span - 2, 5), QString::fromUtf8(c.title))
                             .bold();
            // Only a title over its own column alone is right-aligned; a stretched title stays on
            // the left, above its first column's left edge.
            band.add(c.right && span == c.widthMm ? title.right() : title);
        }
        x += c.widthMm;
    }
    // The rule under the titles sits at 5.8 mm, just inside the 6 mm band.
    band.add(Item::makeLine(QPointF(0, 5.8), QPointF(width, 5.8)));
    return band;
}

ReportBand detailRow(const QList<Column> &columns)
{
    ReportBand band;
    band.heightMm = 5;
    double x = 0;
    for (const Column &c : columns) {
        // Each field is inset 1 mm on both sides of its column, as the titles are, so a 25 mm
        // column holds a 23 mm field.
        Item field = Item::makeField(QRectF(x + 1, 0, c.widthMm - 2, 5),
                                     QString::fromLatin1(c.field), c.format);
        if (c.name)
            field.wrap().cuttable();
        band.add(c.right ? field.right() : field);
        x += c.widthMm;
    }
    return band;
}

ReportBand pageNumberFooter(double width, const QString &text = QString())
{
    ReportBand band;
    band.heightMm = 6;
    band.add(Item::makeLine(QPointF(0, 0.5), QPointF(width, 0.5)));
    // Only cheques passes a text; the other reports show just the line and the page number.
    if (!text.isEmpty())
        band.add(Item::makeText(QRectF(0, 1, width * 0.7, 5), text).size(7));
    band.add(Item::makePageNumber(QRectF(width * 0.7, 1, width * 0.3, 5)).size(7).right());
    return band;
}

ReportDocument withClient(ReportDefinition definition, const ReportData &rows, const Client &client)
{
    // The four keys match the texts of clientHeader's labels; a report whose layout lacks those
    // labels is not given a client.
    ReportDocument doc(std::move(definition), rows);
    doc.setText(QStringLiteral("EXERCICIO"), QStringLiteral("Exercício: ") + client.fiscalYear);
    doc.setText(QStringLiteral("CLNT1"), client.name);
    doc.setText(QStringLiteral("ENDERE"), client.address);
    doc.setText(QStringLiteral("CGC"), client.cnpj);
    return doc;
}

} // namespace

ReportDocument cheques(const ReportData &rows)
{
    // The only report without a client: a one-line heading band, no withClient, and a footer text
    // naming the export.
    ReportDefinition d = a4(kCheques, QStringLiteral("Ordens de Pagamento com mais de um Cheque"));
    const double width = d.page.bodyMm().width();
    const QList<Column> columns = {
        {"Entidade", "EMPRESA", 25, {}, true},  {"Ordem Pag.", "ORDPG", 30, {}, true},
        {"Ano", "EXTRACT", 20, {}, true},       {"Empenho", "NEMPG", 35, {}, true},
        {"Parcela", "NUMSUB", 25, {}, true},    {"Qtd. de Cheques", "COUNT", 40, {}, true},
    };
    d.pageHeader.heightMm = 10;
    d.pageHeader.add(
        Item::makeText(QRectF(0, 1, width, 7),
                       QStringLiteral("Relação de Ordens de Pagamentos com mais de um CHEQUE "
                                      "cadastrado"))
            .size(11)
            .bold()
            .centre());
    d.columnHeader = columnTitles(columns, width);
    d.detail = detailRow(columns);
    d.pageFooter = pageNumberFooter(
        width, QStringLiteral("Inconsistencias para Exportação de Arquivos para o SAGRES"));
    return ReportDocument(d, rows);
}

ReportDocument restos(const ReportData &rows, const Client &client)
{
    // Date and money columns take their display formats from report_format; the other columns
    // print as the dataset gives them.
    ReportDefinition d = a4(kRestos, QStringLiteral("Restos a Pagar com Data de Empenho no Exercício"));
    const double width = d.page.bodyMm().width();
    const QList<Column> columns = {
        {"Entidade", "EMPRESA", 25, {}, true},
        {"Empenho", "NEMPG", 35, {}, true},
        {"Data do Emp.", "DATAE", 35, report_format::kDate, true},
        {"Valor Emp.", "VADEM", 45, report_format::kMoney, true},
        {"Ano do Restos", "ANO_RESTO", 35, {}, true},
    };
    d.pageHeader = clientHeader(
        width, {QStringLiteral(
                   "RELAÇÃO DE RESTOS A PAGAR COM DATA DE EMPENHO IGUAL A DATA DO EXERCÍCIO")});
    d.columnHeader = columnTitles(columns, width);
    d.detail = detailRow(columns);
    // Every row stands on the shaded band.
    d.detail.items.prepend(Item::makeBox(QRectF(0, 0, 175, 5), kLightShade).unframed());
    d.pageFooter = pageNumberFooter(width);
    return withClient(d, rows, client);
}

ReportDocument unidade(const ReportData &rows, const Client &client)
{
    ReportDefinition d = a4(kUnidade, QStringLiteral("Empenhos com Unidade Orçamentária Diferente"));
    const double width = d.page.bodyMm().width();
    // The entity number (12 mm) and its name (72 mm) share the "Entidade" title; the name wraps
    // and grows the row.
    const QList<Column> columns = {
        {"Unidade", "CODLO", 20, {}},
        {"Empenho", "EMPENHO", 20, {}, true},
        {"Data do Emp.", "DATA", 22, report_format::kDate},
        {"Entidade", "ENTIDADE", 12, {}, true},
        {"", "NOME_ENTIDADE", 72, {}, false, true},
        {"TIPO", "ACAO", 18, {}},
        {"Gestor", "CPF", 26, {}},
    };
    d.pageHeader = clientHeader(
        width, {QStringLiteral("RELAÇÃO DE EMPENHO COM UNIDADE ORÇAMENTÁRIA DIFERENTE"),
                QStringLiteral("OU GESTORES / ORDENADORES IGUAIS COM DUAS OU MAIS UNIDADES "
                               "ORÇAMENTÁRIAS")});
    d.columnHeader = columnTitles(columns, width);
    d.detail = detailRow(columns);
    d.detail.alternateShade = kShade; // the shading alternates from row to row
    d.pageFooter = pageNumberFooter(width);
    return withClient(d, rows, client);
}

ReportDocument ficha(const ReportData &rows, const Client &client)
{
    ReportDefinition d = a4(kFicha,
                            QStringLiteral("Unidades Orçamentárias em mais de uma Entidade"));
    const double width = d.page.bodyMm().width();
    // Two columns of detail, each width / 2 − 2 mm wide; the group header and the columns are laid
    // out for one of them.
    d.columns = 2;
    const double column = width / 2 - 2;
    d.pageHeader = clientHeader(
        width, {QStringLiteral("RELAÇÃO DE UNIDADES ORÇAMENTÁRIAS QUE CONSTAM EM MAIS DE UMA "
                               "ENTIDADE")});
    d.title.heightMm = 22;
    const QStringList note = {
        QStringLiteral("O erro indica que  a mesma unidade orçamentária (CODLO) está sendo "
                       "utilizada por mais de uma Entidade"),
        QString(),
        QStringLiteral("Para corrigir esse problema altere as fichas no módulo contas, garantindo "
                       "que a unidade orçamentária seja"),
        QStringLiteral("utilizada apenas para uma empresa."),
    };
    // Four note lines, 5 mm apart from 1 mm, end at 21 mm, inside the 22 mm title band; the empty
    // string leaves a blank line.
    for (int i = 0; i < note.size(); ++i)
        d.title.add(Item::makeText(QRectF(0, 1 + 5 * i, width, 5), note.at(i)).size(8));

    // A new header for each CODLO: a shaded 6 mm box with the unit, and below it the column
    // titles, moved down 7 mm, for a header of 13 mm.
    ReportGroup byUnit;
    byUnit.field = QStringLiteral("CODLO");
    byUnit.header.heightMm = 13;
    byUnit.header.add(Item::makeBox(QRectF(0, 0.5, column, 6), kShade).unframed());
    byUnit.header.add(
        Item::makeText(QRectF(1, 1, 52, 5), QStringLiteral("LISTA DE FICHAS PARA UNIDADE:")).bold());
    byUnit.header.add(Item::makeField(QRectF(54, 1, column - 55, 5), QStringLiteral("CODLO")).bold());
    // The fixed widths add up to 50 mm, so ENTIDADE's column − 50 makes each row fill exactly one
    // column.
    const QList<Column> columns = {
        {"Sagres", "SAGRE", 14, {}, true},
        {"Unidade", "CODLO", 16, {}},
        {"Ficha", "FICHA", 12, {}, true},
        {"Entidade", "EMPRESA", 8, {}, true},
        {"", "ENTIDADE", column - 50, {}, false, true},
    };
    ReportBand titles = columnTitles(columns, column);
    // Items are copied, so the titles band itself keeps its positions; only the copies added to
    // the header are shifted.
    for (Item item : titles.items) {
        item.rect.translate(0, 7);
        byUnit.header.add(item);
    }
    d.groups = {byUnit};
    d.detail = detailRow(columns);
    // Every detail field is set to 7 points, the title band's items are not.
    for (Item &item : d.detail.items)
        item.font.points = 7;
    d.pageFooter = pageNumberFooter(width);
    return withClient(d, rows, client);
}

ReportDocument erro(const ReportData &rows, const Client &client)
{
    ReportDefinition d = a4(kErro, QStringLiteral("Problemas Encontrados"));
    const double width = d.page.bodyMm().width();
    d.pageHeader = clientHeader(width, {QStringLiteral("RELAÇÃO DE PROBLEMAS ENCONTRADOS")});
    // Rows are grouped by TIPO and, inside it, by CHAVE. Only the CHAVE group has a header, kept
    // together, showing the type, key and field value once per key.
    ReportGroup byKind;
    byKind.field = QStringLiteral("TIPO");
    ReportGroup byKey;
    byKey.field = QStringLiteral("CHAVE");
    byKey.keepTogether = true;
    byKey.header.heightMm = 8;
    byKey.header.add(Item::makeBox(QRectF(0, 0.5, width, 6.5), kShade));
    byKey.header.add(Item::makeText(QRectF(2, 1, 12, 5), QStringLiteral("Tipo:")).bold());
    byKey.header.add(Item::makeField(QRectF(14, 1, 40, 5), QStringLiteral("TIPO")));
    byKey.header.add(Item::makeText(QRectF(58, 1, 8, 5), QStringLiteral("ID:")).bold());
    byKey.header.add(Item::makeField(QRectF(66, 1, 40, 5), QStringLiteral("CHAVE")));
    byKey.header.add(Item::makeText(QRectF(110, 1, 18, 5), QStringLiteral("CAMPO:")).bold());
    // The VALOR field runs from 128 mm to 2 mm short of the body's right edge.
    byKey.header.add(Item::makeField(QRectF(128, 1, width - 130, 5), QStringLiteral("VALOR")));
    d.groups = {byKind, byKey};
    // Two lines, 5 mm each, at 0.5 and 5.5 mm: the error and its solution, each wrapping in the
    // width less 22 mm.
    d.detail.heightMm = 11;
    d.detail.add(Item::makeText(QRectF(2, 0.5, 18, 5), QStringLiteral("Erro:")).bold());
    d.detail.add(Item::makeField(QRectF(20, 0.5, width - 22, 5), QStringLiteral("ERRO")).wrap());
    d.detail.add(Item::makeText(QRectF(2, 5.5, 18, 5), QStringLiteral("Solução:")).bold());
    d.detail.add(Item::makeField(QRectF(20, 5.5, width - 22, 5), QStringLiteral("SOLUCAO")).wrap());
    d.pageFooter = pageNumberFooter(width);
    d.noDataText.clear(); // nothing found prints a blank report
    return withClient(d, rows, client);
}

QStringList names()
{
    QStringList all;
    // The order is that of the public functions, from cheques to erro; each name is the one a4
    // gave its definition.
    for (const char *name : {kCheques, kRestos, kUnidade, kFicha, kErro})
        all.append(QString::fromLatin1(name));
    return all;
}

} // namespace precondition_reports
