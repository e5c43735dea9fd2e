/*
 * Renders five precondition reports from datasets that repeat long values, then checks each
 * written PDF for words printed over one another. longName fills a name to an exact length, money
 * turns cents into a two-place Decimal, and rows repeats one row a given number of times. Each
 * document is saved in a temporary folder under its definition's name. The second loop reads those
 * same files back, so it depends on the first loop having written them.
 */
#include "support/pdf_word_boxes.h"

#include "report/report_decimal.h"
#include "sagres/precondition_reports.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The generator's reports with the longest values their datasets hold: names cut or wrapped
// in their columns, no word printed over another.
namespace
{

// Repeats a long name until it reaches length and cuts it there. If trimmed drops a space left at
// the cut, W pads it back, so every value is exactly length characters.
QString longName(int length)
{
    QString text;
    while (text.size() < length)
        text += QStringLiteral("FUNDO MUNICIPAL DE MANUTENÇÃO E DESENVOLVIMENTO DA EDUCAÇÃO BÁSICA ");
    text.truncate(length);
    return text.trimmed().leftJustified(length, QLatin1Char('W'));
}

QVariant money(qint64 cents)
{
    // Scale 2 reads the count as cents, so 99999999999999 gives 999999999999.99.
    return QVariant::fromValue(Decimal(cents, 2));
}

// Thirty copies of the row by default; the ficha dataset asks for 80.
ReportData rows(const QStringList &fields, const QVariantList &row, int count = 30)
{
    ReportData data(fields);
    for (int i = 0; i < count; ++i)
        data.addRow(row);
    return data;
}

} // namespace

TEST(PreconditionReports, NoWordPrintsOverAnotherWithTheLongestValues)
{
    precondition_reports::Client client{"2012", longName(35), longName(30), "06553564/0001-38"};
    const QDate date(2012, 12, 31);
    const QList<ReportDocument> documents = {
        precondition_reports::cheques(rows({"CODLO", "ORDPG", "EMPRESA", "NEMPG", "NUMSUB", "EXTRACT", "COUNT"},
                                           {"02001010", 999999999, 99, 999999999, 999, 2012, 99999})),
        precondition_reports::restos(rows({"EMPRESA", "NEMPG", "DATAE", "VADEM", "ANO_RESTO"},
                                          {99, 999999999, date, money(99999999999999), "2011"}),
                                     client),
        precondition_reports::unidade(
            rows({"CODLO", "UNIDADE", "EMPENHO", "DATA", "ENTIDADE", "NOME_ENTIDADE", "CPF", "ACAO"},
                 {"02001010", "02001010", 999999999, date, 99, longName(80), "999.999.999-99", "OK"}),
            client),
        precondition_reports::ficha(rows({"SAGRE", "CODLO", "EMPRESA", "FICHA", "ENTIDADE"},
                                         {99999, "02001010", 99, 999999, longName(80)}, 80),
                                    client),
        precondition_reports::erro(rows({"EMPRESA", "TIPO", "CHAVE", "VALOR", "ERRO", "SOLUCAO"},
                                        {99, longName(20), longName(20), longName(40), longName(200),
                                         longName(200)}),
                                   client),
    };
    QTemporaryDir dir;
    for (const ReportDocument &doc : documents) {
        const QString name = doc.definition().documentName;
        EXPECT_EQ(pdf_word_boxes::overprinted(doc, dir.filePath(name + ".pdf")), "") << name.toStdString();
    }
    // A title over a narrow number column and the untitled name column beside it prints whole.
    for (const QString &name : {QStringLiteral("RelUNIDADE"), QStringLiteral("RelFICHA")}) {
        QStringList words;
        for (const pdf_word_boxes::Word &w : pdf_word_boxes::read(dir.filePath(name + ".pdf")))
            words << w.text;
        EXPECT_TRUE(words.contains(QStringLiteral("Entidade"))) << name.toStdString();
    }
}
