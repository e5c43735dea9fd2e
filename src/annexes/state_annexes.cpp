/*
 * Prints the state annexes from a fixed list of layouts, built once, each naming its titles, its
 * column or row texts and how it is filled. document() reads the client's name and logo and
 * fetches the rows a layout needs: a bank statement for a period, or one month's commitments. It
 * then builds the report definition. A blank form gets its headings and row labels inside the page
 * header, while a filled table gets one heading over each column and a detail row.
 * writeSpreadsheet saves a finished report as an xlsx file, creating its folder first.
 */
#include "annexes/state_annexes.h"

#include "annexes/annex_request.h"
#include "core/folders.h"
#include "core/product_paths.h"
#include "database/database.h"
#include "report/report_export.h"

#include <QDir>
#include <QFileInfo>

namespace state_annexes
{

namespace
{

QStringList words(std::initializer_list<const char *> list)
{
    // Converts a layout's UTF-8 literals into a QStringList in the same order, keeping their
    // accented letters.
    QStringList out;
    for (const char *w : list)
        out << QString::fromUtf8(w);
    return out;
}

Layout blank(const char *anexo, const char *demonstrativo, const char *name, const char *file,
             std::initializer_list<const char *> title, std::initializer_list<const char *> texts)
{
    // Only these six fields are set; filling, landscape, resolutionLine and rowLabelsFrom keep the
    // Layout's defaults unless the caller changes them afterwards.
    Layout l;
    l.anexo = QString::fromUtf8(anexo);
    l.demonstrativo = QString::fromUtf8(demonstrativo);
    l.name = QString::fromUtf8(name);
    l.fileName = QString::fromUtf8(file);
    l.titleLines = words(title);
    l.texts = words(texts);
    return l;
}

QList<Layout> makeLayouts()
{
    // The order here is the order layouts() returns. Only I B and ESTADUAL set a filling, only
    // IIIA and ESTADUAL are portrait, and only VIII has row labels.
    QList<Layout> list;
    list << blank("ANEXO I", "Demonstrativo dos Contratos Celebrados", "RepAnexoI", "AnexoI.xlsx",
                  {"ANEXO I", "DEMONSTRATIVO DOS CONTRATOS CELEBRADOS"},
                  {"Nº CONVÊNIO", "Nº LICITAÇÃO", "MODALIDADE", "FR", "Nº CONTRATO",
                   "DATA ASSINATURA", "VIGÊNCIA", "PARCELAS", "QUANT", "VALOR R$", "DATA DOE",
                   "Nº DOE", "PUBLICAÇÃO DOE"});
    list << blank("ANEXO I A", "Demonstrativo dos Convênios Celebrados", "RepAnexoIA",
                  "AnexoIA.xlsx", {"ANEXO IA", "DEMONSTRATIVO DOS CONVÊNIOS CELEBRADOS"},
                  {"Nº CONV", "TERMO", "CONCEDENTE", "OBJETO", "PRAZO", "VALOR R$", "CONCEDENTE",
                   "CONVENENTE", "DATA DOE", "Nº DOE", "PUBLICAÇÃO DOE", "ADITIVO", "VIGÊNCIA",
                   "PARCELAS", "QUANT", "VALOR LIBERADO", "CONCEDENTE", "CONVENENTE", "PRESTADO",
                   "CONTAS", "Nº CONTA", "VINCULADA", "SALDO BANCO", "SALDO R$", "Nº CONTA",
                   "APLICAÇÃO", "SALDO R$"});
    // Built apart from the list so its filling can be set before it is added. Its ten texts match
    // the ten columns that document() gives this filling, one heading each.
    Layout ib = blank("ANEXO I B", "Demonstrativo da Movimentação Bancária", "RepAnexoIB",
                      "AnexoIB.xlsx", {"ANEXO IB", "REGISTRO DA MOVIMENTAÇÃO BANCÁRIA"},
                      {"DATA", "NE", "NP ou CHEQHE", "NAT. DESP.", "FR", "PROJ/ATIV.",
                       "DISCRIMINAÇÃO", "DÉBITO", "CRÉDITO", "SALDO"});
    ib.filling = Filling::BankStatement;
    list << ib;
    list << blank("ANEXO II",
                  "Demonstrativo dos Recursos Repassados ao Municípios e às Inst. Públicas",
                  "RepAnexoII", "AnexoII.xlsx",
                  {"ANEXO II", "DEMONSTRATIVO DOS RECURSOS REPASSADOS ASO MINICÍPIOS E ÁS "
                               "INSTITUIÇÕES PÚBLICAS E PRIVADAS"},
                  {"Nº CONVÊNIO", "CONVENENTE", "OBJETO", "VALOR CONVÊNIO", "PARCELAS", "FR",
                   "QUANTIDADE", "PRESTADO CONTAS", "VR. LIBERADO", "ORIGINÁRIO", "Nº CONVÊNIO",
                   "SUBCONVÊNIO", "PRAZO DE ", "VIGÊNCIA"});
    list << blank("ANEXO III", "Relação das Licitações Realizadas", "RepAnexoIII",
                  "AnexoIII.xlsx", {"ANEXO III", "RELAÇÃO DAS LICITAÇÕES REALIZADAS"},
                  {"MODALIDADE", "OBJETO", "FIRMA VENCEDORA", "DATA HOMOLOGAÇÃO", "NUMERO",
                   "PUBLICAÇÃO DO EDITAL", "DATA", "MEIO DE COMUNICAÇÃO", "VALOR (R$)"});
    Layout iiia = blank("ANEXO IIIA", "Relação das Dispensas e Inexibilidades", "RepAnexoIIIA",
                        "AnexoIIIA.xlsx", {"ANEXO IIIA", "RELAÇÃO DAS DISPENSAS E INEXIBILIDADES"},
                        {"CARACTERIZAÇÃO", "OBJETO", "CONTRATADO", "VALOR R$", "FUNDAMENTAÇÃO",
                         "NE", "LEGAL"});
    iiia.landscape = false;
    list << iiia;
    list << blank("ANEXO IV", "Demonstrativo dos Adiantamentos Concedidos", "RepAnexoIV",
                  "AnexoIV.xlsx", {"ANEXO IV", "DEMONSTRATIVO DOS ADIANTAMENTOS CONCEDIDOS"},
                  {"TOMADOR", "Nº CONTA BANCÁRIA", "DATA DA CONCESSÃO DO", "MATRÍCULA", "NE",
                   "VALOR (R$)", "NUMERÁRIO"});
    list << blank("ANEXO IVA", "Relação dos Adiantamentos Concedidos", "RepAnexoIVA",
                  "AnexoIVA.xlsx", {"ANEXO IV A", "RELAÇÃO DOS ADIANTAMENTOS CONCEDIDOS"},
                  {"DATA DA PRESTAÇÃO DE", "DATA DA CONCESSÃO", "NOME", "VALOR (R$)",
                   "CONTAS (BAIXA)"});
    list << blank("ANEXO V", "Demonstrativo dos Recursos Diretamente Arrecadados", "RepAnexoV",
                  "AnexoV.xlsx",
                  {"ANEXO V", "DEMONSTRATIVO DOS RECURSOS DIRETAMENTE ARRECADADOS"},
                  {"ESPÉCIE", "NORMA INSTITUIDORA", "Nº C/C", "UNID. ORÇAM. ARRECADADORA",
                   "DISCRIMINAÇÃO", "VALOR (R$)", "BANCO C/C"});
    list << blank("ANEXO VI", "Demonstrativo da Dívida Fundada", "RepAnexoVI", "AnexoVI.xlsx",
                  {"ANEXO VI", "DEMONSTRATIVO DA DÍVIDA FUNDADA"},
                  {"ESPECIFICAÇÃO", "DATA DA", "SALDO", "VR. PRINCIPAL", "PAGAMENTO",
                   "OUTROS (Especificar)", "INSCRIÇÕES", "ASSINATURA", "ATUALIZAÇÃO",
                   "MOVIMENTAÇÃO DO EXERCÍCIO", "COMPENSAÇÃO", "CANCELAMENTO", "TOTAL", "SALDO",
                   "DEVEDOR - FINAL DO MÊS", "DEVEDOR DO", "MÊS ANTERIOR", "TOTAL", "BAIXAS"});
    // ANEXO VII has no report name, file, titles or texts, so blankHeadings adds nothing for it.
    list << blank("ANEXO VII",
                  "Layout dos Arq. p/ Fornecimento pelos Órgãos da Admin. Estatual da Folha de "
                  "Pgto. Mensal",
                  "", "", {}, {});
    // With rowLabelsFrom = 5, the first five texts become column headings and the seventeen after
    // them become row labels down the left, ending with "TOTAL RECEITA".
    Layout viii = blank(
        "ANEXO VIII", "Demonstrativo da Movimentação Orçamentária e Financeira", "RepAnexoVIII",
        "AnexoVIII.xlsx", {"ANEXO VIII", "DEMONSTRATIVO DA MOVIMENTAÇÃO ORCAMENTÁRIA E FINANCEIRA"},
        {"RECEITA/FONTE", "INICIAL", "PREVISÃO ANUAL", "RECEITA ARRECADADA", "ATUALIZADA",
         "100 - Próprios do Estado", "- Pessoal", "- Custeio",
         "101 - Cota-Parte do Fundo de Participação",
         "103 - Recursos Diretamente Arrecadados DETRAN", "105 - Taxa de Serviços Hospitalares",
         "110 - Convênios = Admin. Direta", "114 - Cota-Parte Salário-Educação",
         "115 - Fundo Valorização do Magistério",
         "146 - Operações de Crédito Internas - Adm. Direta",
         "148 - Operações de Crédito Externas - Adm. Direta",
         "170 - Recursos Diretamente Arrecadados - Adm. Direta",
         "270 - Recursos Diretamente Arrecadados",
         "271 - Operações de Crédito Internas - Adm. Indireta",
         "273 - Operações de Crédito Externas - Adm. Indireta",
         "283 - Convênios - Adm. Indireta", "TOTAL RECEITA"});
    viii.rowLabelsFrom = 5;
    list << viii;
    list << blank("ANEXO VIIIA", "Movimentação Orçamentária e Financeira", "RepAnexoVIIIA",
                  "AnexoVIIIA.xlsx", {"ANEXO VIII A", "MOVIMENTAÇÃO ORCAMENTÁRIA E FINANCEIRA"},
                  {"FUNÇÃO", "SUPLEMENTAÇÃO", "CRÉDITOS ADICIONAIS", "ORÇAMENTO", "ANULAÇÃO",
                   "ALTERADO", "FONTE DE", "RECURSO", "PROJETO", "ATIVIDADE", "NATUREZA",
                   "DESPESA", "ORÇAMENTO", "INICIAL", "ESPEC / EXTRAORD.", "DESPESA EMPENHADA",
                   "(-) ANULADA", "DESPESA ", "PAGA", "RESTOS A", "PAGAR", "SALDO DE", "DOTAÇÃO",
                   "TOTAL RECEITA"});
    list << blank("ANEXO IX", "Relação dos Bens de Almoxarifado", "RepAnexoIX", "AnexoIX.xlsx",
                  {"ANEXO IX", "RELAÇÃO DOS BENS NO ALMOXARIFADO"},
                  {"QUANTIDADE", "UNIDADE", "VALOR UNITÁRIO (R$)", "DESCRIÇÃO",
                   "VALOR TOTAL (R$)"});
    // Its seven texts are the two-row headings that commitmentBands places; it has no resolution
    // line and its rows come from commitments().
    Layout empenhos = blank("ESTADUAL", "Relação de Empenhos", "RepEmpenhos", "Estadual.xlsx",
                            {"REGISTRO DA MOVIMENTAÇÃO BANCÁRIA",
                             "Especificação Programática e Econômica : 0206203 2.139 3390.30"},
                            {"CREDOR", "EMPENHO", "Nº", "DATA", "VALORES EMITIDOS (R$)",
                             "EMPENHADO", "ANULADOS"});
    empenhos.landscape = false;
    empenhos.resolutionLine = false;
    empenhos.filling = Filling::Commitments;
    list << empenhos;
    return list;
}

// Display format of the bank statement's debit, credit and balance columns and of the commitments'
// two sums.
const QString kAmount = QStringLiteral("#,0.00#;-#,0.00#");

// The text in points that fits a heading cell of the given width.
double headingPoints(double widthMm)
{
    // Wider cells get larger text: 18 mm or more gives 7 pt, 12 mm up to 18 mm gives 6 pt, and
    // anything narrower 5 pt; e.g. a 14 mm cell prints at 6 pt.
    return widthMm >= 18 ? 7 : widthMm >= 12 ? 6 : 5;
}

ReportItem heading(double left, double top, double width, double height, const QString &text)
{
    ReportItem item = ReportItem::makeText(QRectF(left, top, width, height), text);
    // A heading is a title: in a narrow cell it may break inside a word.
    item.size(headingPoints(width)).bold().centre().wrap().cuttable();
    return item;
}

// Headings of a blank form: one row of equal cells across the page.
void blankHeadings(ReportBand &band, const QStringList &texts, double widthMm)
{
    if (texts.isEmpty())
        return;
    // Each text gets an equal share of the width; e.g. 13 texts on a 260 mm body make 20 mm cells
    // at 7 pt. The rule at 10 mm closes the 8 mm cells that start at 1 mm, and the band is 11 mm
    // tall.
    const double cell = widthMm / texts.size();
    for (int i = 0; i < texts.size(); ++i)
        band.add(heading(i * cell, 1, cell, 8, texts.at(i)));
    band.add(ReportItem::makeLine(QPointF(0, 10), QPointF(widthMm, 10)));
    band.heightMm = 11;
}

struct Column
{
    QString field;
    double widthMm;
    QString format;
    bool right;
    bool cuttable = false; // a history, cut to its box
};

// A filled layout's headings over its columns, and the detail row printing them.
void filledBands(ReportDefinition &def, const QStringList &texts, const QList<Column> &columns,
                 double widthMm)
{
    // Column widths are relative: they are summed and scaled to fill the body. E.g. the bank
    // statement's 233 mm of widths on a 277 mm body scale by about 1.19, so HISTO's 75 becomes
    // about 89 mm.
    double total = 0;
    for (const Column &c : columns)
        total += c.widthMm;
    const double scale = widthMm / total;
    double left = 0;
    for (int i = 0; i < columns.size(); ++i) {
        const Column &c = columns.at(i);
        const double w = c.widthMm * scale;
        // texts.value(i) gives an empty heading when there are fewer texts than columns.
        def.columnHeader.add(heading(left, 1, w, 8, texts.value(i)));
        // The field sits 0.5 mm inside its column on each side, which leaves a 1 mm gap between
        // neighbouring values.
        ReportItem field = ReportItem::makeField(QRectF(left + 0.5, 0.5, w - 1, 4.5), c.field,
                                                 c.format);
        field.size(7);
        if (c.right)
            field.right();
        if (c.cuttable)
            field.cuttable();
        def.detail.add(field);
        left += w;
    }
    def.columnHeader.add(ReportItem::makeLine(QPointF(0, 10), QPointF(widthMm, 10)));
    def.columnHeader.heightMm = 11;
    def.detail.heightMm = 5.5;
}

// The commitments' two-line headings: creditor, commitment (number, date), amounts
// (committed, annulled).
void commitmentBands(ReportDefinition &def, const QStringList &t, double widthMm)
{
    // Column shares of the body width, summing to 1; x[i] and x[i+1] bound column i. On a 190 mm
    // body, for example, CREDOR takes 76 mm and each amount column 32.3 mm.
    const double w[] = {0.40, 0.12, 0.14, 0.17, 0.17};
    double x[6] = {0};
    for (int i = 0; i < 5; ++i)
        x[i + 1] = x[i] + w[i] * widthMm;
    ReportBand &h = def.columnHeader;
    // CREDOR spans both heading rows. EMPENHO and VALORES EMITIDOS each span two columns on the
    // first row, with their sub-headings on the second row at 6 mm.
    h.add(heading(x[0], 1, x[1] - x[0], 10, t.value(0)));               // CREDOR
    h.add(heading(x[1], 1, x[3] - x[1], 4.5, t.value(1)));              // EMPENHO
    h.add(heading(x[1], 6, x[2] - x[1], 4.5, t.value(2)));              // Nº
    h.add(heading(x[2], 6, x[3] - x[2], 4.5, t.value(3)));              // DATA
    h.add(heading(x[3], 1, x[5] - x[3], 4.5, t.value(4)));              // VALORES EMITIDOS
    h.add(heading(x[3], 6, x[4] - x[3], 4.5, t.value(5)));              // EMPENHADO
    h.add(heading(x[4], 6, x[5] - x[4], 4.5, t.value(6)));              // ANULADOS
    h.add(ReportItem::makeLine(QPointF(0, 11.5), QPointF(widthMm, 11.5)));
    h.heightMm = 12.5;
    // from is the column each field fills. Only the amounts get kAmount; DATAE needs no format
    // because commitments() already turns it into a date.
    const struct { const char *field; int from; bool right; QString format; } cols[] = {
        {"NOME", 0, false, {}}, {"NEMPG", 1, true, {}}, {"DATAE", 2, false, {}},
        {"EMPENHADO", 3, true, kAmount}, {"ANULADOS", 4, true, kAmount}};
    const QString creditor = QStringLiteral("NOME");
    for (const auto &c : cols) {
        ReportItem field = ReportItem::makeField(
            QRectF(x[c.from] + 0.5, 0.5, x[c.from + 1] - x[c.from] - 1, 4.5),
            QString::fromLatin1(c.field), c.format);
        field.size(7);
        if (c.right)
            field.right();
        // Only the creditor's name is cut to its box; the numbers and amounts are not.
        if (field.field == creditor)
            field.cuttable();
        def.detail.add(field);
    }
    def.detail.heightMm = 5.5;
}

} // namespace

const QList<Layout> &layouts()
{
    // Built on first use and kept for the rest of the run; every caller gets the same list by
    // reference.
    static const QList<Layout> list = makeLayouts();
    return list;
}

Period Period::forMonth(int year, int month)
{
    return {AnnexRequest::periodStart(year, month), AnnexRequest::periodEnd(year, month)};
}

Header readHeader(DbConnection &connection)
{
    Header header;
    {
        // Scoped so this query ends before the logo query opens. Only the first row's CLNT1 is
        // used; with no row the name stays empty.
        DbQuery client(connection, QStringLiteral("select * from cadcli"));
        client.open();
        if (client.next())
            header.clientName = client.value(QStringLiteral("CLNT1")).toString();
    }
    // The logo is decoded from the first row's LOGO bytes. If there is no row, or QImage cannot
    // read the bytes, the image stays null.
    DbQuery logo(connection, QStringLiteral("select * from logo"));
    logo.open();
    if (logo.next())
        header.logo = QImage::fromData(logo.value(QStringLiteral("LOGO")).toByteArray());
    return header;
}

ReportData bankStatement(DbConnection &connection, const Period &period)
{
    // A payment order that paid several commitments names the first of them, so each bank
    // movement is one line and its amounts are not repeated.
    DbQuery q(connection,
              QStringLiteral(
                  "select a.*,dp.nempg,dp.catec,d.projativ,\r\n"
                  "  COALESCE(V.FONGRUPO, '') || COALESCE(V.FONCODIGO, '') AS FONTEREC\r\n"
                  "FROM extrato('%','%',:dtINI,:dtFIM,'A','%','%') A\r\n"
                  "LEFT JOIN (SELECT ORDPG, MIN(PKEMP) AS PKEMP FROM EMPORD GROUP BY ORDPG) E\r\n"
                  "  ON E.ORDPG = A.ORDPG\r\n"
                  "LEFT JOIN DESPES DP ON DP.PKEMP = E.PKEMP\r\n"
                  "LEFT JOIN DESDIS D ON D.FICHA = DP.FICHA\r\n"
                  "LEFT JOIN VINCODIGO V ON V.VINGRUPO = DP.VINGRUPO AND V.VINCODIGO = DP.VINCODIGO\r\n"
                  "ORDER BY A.BANCO, A.CONTA, A.NLANC"));
    // The date bounds come from the Period, while the other arguments of extrato are fixed. Rows
    // come back ordered by bank, account and entry number.
    q.setParam(QStringLiteral("dtINI"), period.dtIni);
    q.setParam(QStringLiteral("dtFIM"), period.dtFim);
    q.open();
    // Columns kept, in this order. FONTEREC joins the link's group and code and is empty when the
    // commitment has no link. BANCO, CONTA, NLANC and CATEC are carried in the data, though the
    // bands document() builds print none of them.
    const QStringList fields = {"DATA",   "NEMPG",  "CHEQN",  "TIPO",  "FONTEREC", "PROJATIV",
                                "HISTO",  "DEBIT",  "CREDIT", "SALDO", "BANCO",    "CONTA",
                                "NLANC",  "CATEC"};
    ReportData data(fields);
    while (q.next()) {
        QVariantList row;
        for (const QString &f : fields)
            row << q.value(f);
        data.addRow(row);
    }
    return data;
}

ReportData commitments(DbConnection &connection, int month)
{
    // The query first takes each commitment dated in the month with VADEM above zero. For each
    // one, ANULADO sums the DESPES rows that point to it through PKEMPA and are dated in that same
    // month, or zero if there are none. The outer query then sums both amounts by number, date and
    // creditor name.
    DbQuery q(connection,
              QStringLiteral(
                  "SELECT X.NOME, X.NEMPG, X.DATAE, SUM(X.VADEM) AS EMPENHADO,\r\n"
                  "  SUM(X.ANULADO) AS ANULADOS\r\n"
                  "FROM (SELECT F.NOME, D.NEMPG, D.DATAE, D.VADEM,\r\n"
                  "        (SELECT COALESCE(SUM(A.VADEM), 0) FROM DESPES A\r\n"
                  "          WHERE A.PKEMPA = D.PKEMP\r\n"
                  "            AND EXTRACT(MONTH FROM A.DATAE) = :MES) AS ANULADO\r\n"
                  "      FROM DESPES D\r\n"
                  "      LEFT JOIN DESFOR F ON F.CODIF = D.CODIF\r\n"
                  "      WHERE D.VADEM > 0 AND EXTRACT(MONTH FROM D.DATAE) = :MES) X\r\n"
                  "GROUP BY X.NEMPG, X.DATAE, X.NOME\r\n"
                  "ORDER BY X.NEMPG, X.DATAE, X.NOME"));
    q.setParam(QStringLiteral("MES"), month);
    q.open();
    const QStringList fields = {"NOME", "NEMPG", "DATAE", "EMPENHADO", "ANULADOS"};
    ReportData data(fields);
    while (q.next()) {
        QVariantList row;
        for (const QString &f : fields)
            row << q.value(f);
        // DATAE arrives as a date-time; the third column keeps only its date part.
        row[2] = row[2].toDateTime().date();
        data.addRow(row);
    }
    return data;
}

ReportDocument document(const Layout &layout, const Header &header, ReportData data)
{
    ReportDefinition def;
    def.documentName = layout.name;
    def.caption = layout.anexo + QStringLiteral(" - ") + layout.demonstrativo;
    def.page.paper = ReportPageSetup::Paper::A4;
    def.page.orientation = layout.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    const double width = def.page.bodyMm().width();
    // Only filled layouts get a no-data text. A blank form has no rows and prints its headings
    // alone.
    def.noDataText = layout.filling == Filling::None
                         ? QString()
                         : QStringLiteral("Nenhum dado para ser impresso.");

    ReportBand &top = def.pageHeader;
    // The logo slot is 22 × 16 mm at the top left and the text starts at 25 mm, just to its right.
    // The CLNT1 label is filled from the header by setText below.
    top.add(ReportItem::makeImage(QRectF(0, 0, 22, 16), QStringLiteral("logo")));
    top.add(ReportItem::makeLabel(QRectF(25, 0, width - 25, 6), QStringLiteral("CLNT1"))
                .size(11)
                .bold()
                .cuttable());
    // Titles start under the 6 mm client-name line, 5 mm apart, followed by the optional
    // resolution line. The band is at least 17 mm tall; e.g. two titles plus the resolution line
    // end at 21 mm and give 22.5 mm.
    double y = 6.5;
    for (const QString &line : layout.titleLines) {
        top.add(ReportItem::makeText(QRectF(25, y, width - 25, 5), line).size(9).bold().wrap());
        y += 5;
    }
    if (layout.resolutionLine) {
        top.add(ReportItem::makeText(QRectF(25, y, width - 25, 4.5), kResolution).size(7.5));
        y += 4.5;
    }
    top.heightMm = qMax(17.0, y + 1.5);

    switch (layout.filling) {
    case Filling::None: {
        // A blank form prints no rows, so its headings and fixed row labels stand in the
        // page header, under the titles.
        const int split = layout.rowLabelsFrom < 0 ? int(layout.texts.size())
                                                   : layout.rowLabelsFrom;
        ReportBand headings;
        // Texts before split become headings. A negative rowLabelsFrom makes split the text count,
        // so every text becomes a heading.
        blankHeadings(headings, layout.texts.mid(0, split), width);
        const double headingsTop = top.heightMm;
        // Each item is copied, moved down below the titles and added to the page header; headings
        // serves only as a scratch band.
        for (ReportItem item : std::as_const(headings.items)) {
            item.rect.translate(0, headingsTop);
            top.add(item);
        }
        // Row labels start 1 mm under the headings and stand 5 mm apart in the left 45% of the
        // width. If the titles end at 22.5 mm, VIII's 17 labels start at 34.5 mm and give a 120.5
        // mm header.
        double rowY = headingsTop + headings.heightMm + 1;
        for (const QString &label : layout.texts.mid(split)) {
            top.add(ReportItem::makeText(QRectF(0, rowY, width * 0.45, 4.5), label).size(7.5));
            rowY += 5;
        }
        top.heightMm = rowY + 1;
        break;
    }
    case Filling::BankStatement:
        // These widths are relative and filledBands scales them to the body; HISTO, the only
        // cuttable column, takes about a third of the width.
        filledBands(def, layout.texts,
                    {{"DATA", 16, {}, false},
                     {"NEMPG", 14, {}, true},
                     {"CHEQN", 16, {}, false},
                     {"TIPO", 14, {}, false},
                     {"FONTEREC", 12, {}, false},
                     {"PROJATIV", 14, {}, false},
                     {"HISTO", 75, {}, false, true},
                     {"DEBIT", 24, kAmount, true},
                     {"CREDIT", 24, kAmount, true},
                     {"SALDO", 24, kAmount, true}},
                    width);
        break;
    case Filling::Commitments:
        commitmentBands(def, layout.texts, width);
        break;
    }

    // The definition and rows are moved into the document, and the client's name and logo are then
    // set under the names the page header uses.
    ReportDocument doc(std::move(def), std::move(data));
    doc.setText(QStringLiteral("CLNT1"), header.clientName);
    // A null logo is not set, so the image slot stays empty.
    if (!header.logo.isNull())
        doc.setImage(QStringLiteral("logo"), header.logo);
    return doc;
}

ReportDocument document(DbConnection &connection, const Layout &layout, const Period &period,
                        int month)
{
    // The header is read first, then only the rows the layout's filling needs: the period for a
    // bank statement, the month for commitments. A blank form gets no rows.
    const Header header = readHeader(connection);
    switch (layout.filling) {
    case Filling::BankStatement:
        return document(layout, header, bankStatement(connection, period));
    case Filling::Commitments:
        return document(layout, header, commitments(connection, month));
    case Filling::None:
        break;
    }
    return document(layout, header);
}

} // namespace state_annexes

namespace state_annexes
{

QString xlsFolder()
{
    // "XLS\" is appended directly to the path returned for code "D", using a backslash as
    // separator.
    return CaminhoPorCodigo(QStringLiteral("D")) + QStringLiteral("XLS\\");
}

bool writeSpreadsheet(const ReportDocument &report, const QString &localFile, QString *error)
{
    // The file's folder is created first. If that fails, the reason goes into *error when error is
    // given and false is returned without writing; otherwise the result of the xlsx export is
    // returned.
    const QString folder = QFileInfo(localFile).absolutePath();
    QString reason;
    if (!makeFolders(folder, &reason)) {
        if (error)
            *error = QStringLiteral("Não é possível criar o diretório: %1\nMotivo: %2")
                         .arg(folder, reason);
        return false;
    }
    return ReportExport::write(report, ReportExport::Device::Xlsx, localFile, error);
}

} // namespace state_annexes
