/*
 * Builds a sample report in three steps that tests combine: definition() lays out the bands and
 * the two group levels, data() makes rows for the columns those bands read, and document() joins
 * the two and sets the text of the named labels. Every field name and the groups' CONTA and GRUPO
 * must be among the columns data() declares. Labels such as "lblTitulo" or "ppLGestor" get their
 * text only from document()'s setText calls, so a label added to the definition needs a matching
 * call there. Options change only how the two group levels break across pages.
 */
#pragma once

// An annex-like report used by the engine's tests: the client heading, two group levels
// (bank account, then kind of row), totals, a stretching memo, shaded group headings and
// the signature block, on Letter paper with the annexes' 6.35 mm margins.
#include "report/report_definition.h"
#include "report/report_document.h"
#include "report/report_format.h"

#include <QDate>

namespace report_demo {

// Amounts are Decimals with two places, so money(123456) stands for 1234.56.
inline QVariant money(std::int64_t cents)
{
    return QVariant::fromValue(Decimal(cents, 2));
}

// Both flags go straight into definition(): the first sets the account group's newPage, the second
// the kind group's keepTogether.
struct Options
{
    bool accountOnNewPage = false;
    bool keepKindsTogether = true;
};

inline ReportDefinition definition(const Options &options = {})
{
    using I = ReportItem;
    const QString m = report_format::kMoney;
    ReportDefinition d;
    d.documentName = "Anexo Demonstrativo";
    d.pageHeader.heightMm = 38;
    // Widths run to 203.2 mm, Letter's 215.9 mm less two 6.35 mm margins; the page number, for
    // one, starts at 150 and is 53.2 wide, ending there. The header's 38 mm holds everything down
    // to its rule at 36.5 mm.
    d.pageHeader.add(I::makeImage({0, 0, 18, 18}, "logo"))
        .add(I::makePageNumber({150, 0, 53.2, 4}).right())
        .add(I::makeLabel({20, 4, 163.2, 7}, "CLNT1").size(14).bold().centre())
        .add(I::makeLabel({20, 11, 163.2, 5}, "END_CGC").centre())
        .add(I::makeText({20, 16, 163.2, 7}, "ANEXO I").size(14).bold().centre())
        .add(I::makeLabel({20, 23, 163.2, 6}, "lblTitulo").size(12).bold().centre())
        .add(I::makeLabel({0, 30, 100, 5}, "ppEntidade"))
        .add(I::makeLabel({103.2, 30, 100, 5}, "LReferencia").right())
        .add(I::makeLine({0, 36.5}, {203.2, 36.5}));
    d.columnHeader.heightMm = 6;
    d.columnHeader.add(I::makeText({0, 0.5, 90, 5}, "DESCRIÇÃO").bold())
        .add(I::makeText({92, 0.5, 30, 5}, "DOCUMENTO").bold().centre())
        .add(I::makeText({124, 0.5, 25, 5}, "DATA").bold().centre())
        .add(I::makeText({151, 0.5, 52.2, 5}, "Valor").bold().right());

    ReportGroup account;
    account.field = "CONTA";
    account.newPage = options.accountOnNewPage;
    account.header.heightMm = 8;
    account.header.add(I::makeBox({0, 1, 203.2, 6}, QColor(216, 216, 216)))
        .add(I::makeText({1, 1.5, 40, 5}, "Nº DA CONTA:").bold())
        .add(I::makeField({42, 1.5, 60, 5}, "CONTA").bold())
        .add(I::makeText({110, 1.5, 40, 5}, "SALDO INICIAL:").bold())
        .add(I::makeAggregate({151, 1.5, 51, 5}, I::Aggregate::First, "SALDO", m).right());
    account.footer.heightMm = 8;
    account.footer.add(I::makeBox({110, 1, 93.2, 6}))
        .add(I::makeText({111, 1.5, 40, 5}, "SALDO FINAL:").bold())
        .add(I::makeAggregate({151, 1.5, 51, 5}, I::Aggregate::Last, "SALDO", m).right().bold());

    ReportGroup kind;
    kind.field = "GRUPO";
    kind.keepTogether = options.keepKindsTogether;
    // Kinds 1 and 6 are the opening and closing rows data() adds to each account. They are hidden,
    // yet they still feed the account group's First and Last aggregates of SALDO, which print the
    // opening and closing balances.
    const auto printsRows = [](const ReportContext &c) {
        const int g = c.value("GRUPO").toInt();
        return g != 1 && g != 6;
    };
    kind.header.heightMm = 6;
    kind.header.visibleWhen = printsRows;
    // Only kinds 2 and 3 get a heading text; any other value prints as it is.
    kind.header.add(I::makeField({0, 0.5, 120, 5}, "GRUPO").bold().replace(
        [](const ReportContext &, const QString &text) {
            return text == "2" ? QString("Depósitos Contabilizados e não Creditados em Banco")
                   : text == "3" ? QString("Cheques Emitidos e ainda não debitados pelo Banco")
                                 : text;
        }));
    kind.footer.heightMm = 7;
    kind.footer.visibleWhen = printsRows;
    kind.footer.add(I::makeLine({120, 0.5}, {203.2, 0.5}))
        .add(I::makeText({120, 1, 30, 5}, "TOTAL").bold())
        .add(I::makeSum({151, 1, 52.2, 5}, "DEBIT", m).bold());
    d.groups = {account, kind};

    d.detail.heightMm = 5;
    d.detail.visibleWhen = printsRows;
    d.detail.alternateShade = QColor(238, 238, 238);
    d.detail.add(I::makeField({2, 0, 88, 5}, "HISTORICO").wrap())
        .add(I::makeField({92, 0, 30, 5}, "CHEQUE").centre())
        .add(I::makeField({124, 0, 25, 5}, "DATA").centre())
        .add(I::makeField({151, 0, 52.2, 5}, "DEBIT", m).right().blankZero());

    d.summary.heightMm = 34;
    d.summary.add(I::makeText({0, 2, 80, 5}, "TOTAL GERAL").bold())
        .add(I::makeSum({151, 2, 52.2, 5}, "DEBIT", m).bold())
        .add(I::makeLine({10, 22}, {90, 22}))
        .add(I::makeLabel({10, 23, 80, 5}, "ppLGestor").centre())
        .add(I::makeLabel({10, 28, 80, 5}, "ppLCGestor").centre())
        .add(I::makeLine({113.2, 22}, {193.2, 22}))
        .add(I::makeLabel({113.2, 23, 80, 5}, "ppLContabilista").centre())
        .add(I::makeLabel({113.2, 28, 80, 5}, "ppLCRC").centre());
    d.pageFooter.heightMm = 3;
    d.pageFooter.add(I::makeLine({0, 1}, {203.2, 1}));
    return d;
}

// accounts × (opening row, rowsPerKind deposits, rowsPerKind cheques, closing row).
inline ReportData data(int accounts, int rowsPerKind, const QString &longHistory = {})
{
    // addRow values are given in this column order.
    ReportData d({"CONTA", "GRUPO", "HISTORICO", "CHEQUE", "DATA", "DEBIT", "SALDO"});
    for (int a = 1; a <= accounts; ++a) {
        // Account 1 becomes "1001-X", account 2 "1002-X".
        const QString account = QString("%1-X").arg(1000 + a);
        // Opening balance money(100000 * a) is 1000.00 for account 1, and the closing row below
        // adds 0.99 to it.
        d.addRow({account, 1, "", "", QDate(2012, 3, 1), money(0), money(100000 * a)});
        for (int kind = 2; kind <= 3; ++kind)
            for (int r = 1; r <= rowsPerKind; ++r)
                d.addRow({account, kind,
                          r == 1 && !longHistory.isEmpty() ? longHistory : QString("Lançamento %1").arg(r),
                          QString::number(5000 + r), QDate(2012, 3, r % 28 + 1), money(123456 * r),
                          QVariant()});
        d.addRow({account, 6, "", "", QDate(2012, 3, 31), money(0), money(100000 * a + 99)});
    }
    return d;
}

inline ReportDocument document(const ReportDefinition &def, const ReportData &rows)
{
    ReportDocument doc(def, rows);
    doc.setClientHeader({"PREFEITURA MUNICIPAL DE EXEMPLO", "Rua Central, 100  -  CNPJ: 06.553.564/0001-38",
                         "Orçamento Programa     -     Exercício de  2012", QImage()});
    // These keys are the label names placed in the page header and summary above.
    doc.setText("lblTitulo", "CONCILIAÇÃO BANCÁRIA");
    doc.setText("ppEntidade", "Entidade: Consolidado");
    doc.setText("LReferencia", "Referência : MARÇO DE 2012");
    doc.setText("ppLGestor", "JOSÉ DA SILVA");
    doc.setText("ppLCGestor", "PREFEITO MUNICIPAL");
    doc.setText("ppLContabilista", "MARIA SOUZA");
    doc.setText("ppLCRC", "CRC-PI 1234");
    return doc;
}

} // namespace report_demo
