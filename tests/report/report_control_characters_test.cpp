#include "support/qstring_print.h"

#include "report/report_document.h"
#include "report/report_text_writer.h"

#include <gtest/gtest.h>

namespace
{

// A report of names, a title label holding a name too, laid out for every device.
ReportDocument namesReport(const QStringList &names, const QString &client)
{
    using I = ReportItem;
    ReportDefinition definition;
    definition.pageHeader.heightMm = 6;
    definition.pageHeader.add(I::makeLabel({0, 0, 120, 5}, "CLNT1"));
    definition.detail.heightMm = 5;
    definition.detail.add(I::makeField({0, 0, 60, 5}, "NOME").cuttable())
        .add(I::makeField({60, 0, 30, 5}, "DOC"));
    ReportData data({"NOME", "DOC"});
    for (const QString &name : names)
        data.addRow({name, "123"});
    ReportDocument doc(definition, data);
    doc.setText("CLNT1", client);
    return doc;
}

QStringList pageTexts(const ReportDocument &doc)
{
    QStringList texts;
    for (const ReportPage &page : doc.layout().pages())
        for (const ReportDrawItem &item : page.items)
            if (item.kind == ReportDrawItem::Kind::Text)
                texts << item.text << item.lines;
    return texts;
}

} // namespace

// A tab or a line break inside a name is a blank in what every device draws or writes: the
// pages (PDF, printer, preview, pictures) and the text, spreadsheet, RTF and HTML exports
// that read the same texts.
TEST(ReportControlCharacters, ANameWithATabOrLineBreakPrintsOnItsLine)
{
    const ReportDocument typed =
        namesReport({"JOSÉ\tDA\r\nSILVA", "MARIA\nSOUZA"}, "PREFEITURA\r\nDE TESTE");
    const ReportDocument blanks =
        namesReport({"JOSÉ DA  SILVA", "MARIA SOUZA"}, "PREFEITURA  DE TESTE");
    EXPECT_EQ(pageTexts(typed), pageTexts(blanks));
    const QString text = ReportTextWriter::toText(typed.layout());
    EXPECT_EQ(text, ReportTextWriter::toText(blanks.layout()));
    EXPECT_TRUE(text.contains("JOSÉ DA  SILVA")) << text.toStdString();
    EXPECT_TRUE(text.contains("PREFEITURA  DE TESTE")) << text.toStdString();
    for (const QString &t : pageTexts(typed))
        for (const QChar c : t)
            EXPECT_GE(c.unicode(), 0x20) << t.toStdString();
}
