/*
 * Builds the error report from ErrorLog rows and checks both its data model and its laid-out first
 * page. The checks cover grouping by TIPO and then ID, the solution kept at full length, the
 * header texts, A4 paper and the empty log. pageTexts pulls the text items out of a page, so
 * expectations can ignore lines, boxes and positions.
 */
#include "support/qstring_print.h"
#include "sagres/error_report.h"

#include <gtest/gtest.h>

namespace
{

// Collects only Text items, in layout order; page must be below the document's page count, which
// the caller asserts first.
QStringList pageTexts(const ReportDocument &doc, int page)
{
    QStringList out;
    for (const ReportDrawItem &item : doc.layout().pages().at(page).items)
        if (item.kind == ReportDrawItem::Kind::Text)
            out.append(item.text);
    return out;
}

} // namespace

TEST(ErrorReport, GroupsByKindThenKeyAndPrintsTheWholeSolution)
{
    ErrorLog log;
    // A 300-character solution guards against the solution column being cut; the check below reads
    // it back from row 0.
    log.ESCREVE_ERRO(2, "UNIDADE ORCAMENTARIA", "01", "GESTOR NÃO ENCONTRADO", QString(300, 'S'));
    log.ESCREVE_ERRO(2, "UNIDADE ORCAMENTARIA", "02", "X", "Y");
    log.ESCREVE_ERRO(3, "PROGRAMAS", "12", "DENOMINACAO DO PROGRAMA INVALIDO", "Z");
    const ReportDocument doc = ErrorReport::document(
        log.rows(), {"2012", "PREFEITURA MUNICIPAL", "RUA A, 1", "00.000.000/0001-00"});
    // Kinds 2 and 3 make two TIPO groups; the first holds keys 01 and 02, so it has two ID groups.
    EXPECT_EQ(doc.data().groups("TIPO").size(), 2);
    EXPECT_EQ(doc.data().groups("ID", doc.data().groups("TIPO").at(0)).size(), 2);
    EXPECT_EQ(doc.data().value(0, "SOLUCAO").toString().size(), 300);
    ASSERT_GE(doc.pageCount(), 1);
    const QStringList texts = pageTexts(doc, 0);
    for (const char *expected :
         {"RELATORIO DE ERROS EXPORTAÇÃO SAGRES", "Exercício: 2012", "PREFEITURA MUNICIPAL",
          "00.000.000/0001-00", "Tipo:", "UNIDADE ORCAMENTARIA", "Solução:", "Página 1 de 1"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_EQ(doc.definition().page.paper, ReportPageSetup::Paper::A4);
}

TEST(ErrorReport, AnEmptyLogGivesABlankReport)
{
    // A log with no rows still yields a document, with zero data rows and at most one page, so the
    // report prints blank instead of failing.
    const ReportDocument doc = ErrorReport::document({}, {"2012", "P", "R", "C"});
    EXPECT_EQ(doc.data().rowCount(), 0);
    EXPECT_LE(doc.pageCount(), 1);
}
