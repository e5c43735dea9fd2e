#include "support/qstring_print.h"
#include "support/report_demo_fixture.h"
#include "support/test_database.h"
#include "support/xlsx_reader.h"

#include "annexes/annex_client.h"
#include "annexes/annex_report.h"
#include "demo/demo_data_generator.h"
#include "report/report_export.h"
#include "report/report_text_writer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>

// The annexes of the demo year saved in every device an accountant opens in another
// program: the spreadsheet holds what the page shows on the report's paper, the document
// laid out by a word processor (LibreOffice) has the report's pages with their lines, boxes
// and pictures, and the text keeps every amount in its column.
namespace
{

const QStringList kAnnexes = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XII"};
const QRegularExpression kAmount(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*,\\d+$"));
const QRegularExpression kAmountInText(QStringLiteral("-?\\d{1,3}(?:\\.\\d{3})*,\\d{2}(?![\\d,.])"));

class AnnexExportTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_db = new TestDatabase;
        DemoDataGenerator(s_db->connection(), DemoDataGenerator::Size::Small).generate();
    }
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }
    void SetUp() override { qputenv("TCEPI_HOME", m_dir.path().toUtf8()); }

    // An annex of the demo year for a month, consolidated.
    static ReportDocument annex(const QString &number, int month)
    {
        DbConnection &db = s_db->connection();
        std::unique_ptr<AnnexReport> report = annex_catalog::make(number);
        AnnexRequest request;
        request.fiscalYear = 2012;
        request.month = month;
        request.codEmp = QStringLiteral("00");
        request.resolution = AnnexRequest::resolutionTitle(2012);
        return report->document(report->make(db, request), request, AnnexClient::read(db));
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Converts the files with LibreOffice in one run (a profile of the test's own, so that
    // tests running side by side never share one); the results go to the folder.
    bool convert(const QStringList &files, const QString &format, const QString &folder)
    {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            return false;
        QProcess process;
        process.start(soffice, QStringList{QStringLiteral("-env:UserInstallation=file://") +
                                               path(QStringLiteral("profile")),
                                           QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                           format, QStringLiteral("--outdir"), folder} +
                                   files);
        return process.waitForFinished(600000) && process.exitCode() == 0;
    }

    static QString output(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    static TestDatabase *s_db;
    QTemporaryDir m_dir;
};

TestDatabase *AnnexExportTest::s_db = nullptr;

// A Brazilian number as the page prints it ("1.234,56", "450", "-3").
bool brazilianNumber(const QString &text, double *value)
{
    static const QRegularExpression number(QStringLiteral("^-?[\\d.]*\\d(,\\d+)?$"));
    if (!number.match(text).hasMatch())
        return false;
    QString plain = text;
    plain.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    *value = plain.toDouble();
    return true;
}

// A date as a spreadsheet keeps it: days since 30 December 1899.
double serial(const QDate &date)
{
    return double(QDate(1899, 12, 30).daysTo(date));
}

int rowOf(const QString &reference)
{
    return reference.mid(reference.indexOf(QRegularExpression(QStringLiteral("\\d")))).toInt();
}

int columnOf(const QString &reference)
{
    int column = 0;
    for (QChar c : reference) {
        if (!c.isLetter())
            break;
        column = column * 26 + (c.unicode() - 'A' + 1);
    }
    return column;
}

// The page's texts that the sheet does not hold: as text (a cell may hold two texts of one
// column), as the number or date it shows, or as its label beside its amount. The sheet
// reads as one table: the heading and foot every page repeats are there once.
QStringList missingFromSheet(const ReportLayout &layout, const XlsxSheet &sheet)
{
    QStringList texts;
    std::multiset<qint64> numbers;
    for (const XlsxSheet::Cell &cell : sheet.cells) {
        if (cell.isNumber)
            numbers.insert(qRound64(cell.number * 100));
        else
            texts << cell.text;
    }
    const auto holdsNumber = [&](double value) { return numbers.count(qRound64(value * 100)) > 0; };
    const auto holdsText = [&](const QString &text) {
        return std::any_of(texts.begin(), texts.end(), [&](const QString &t) { return t.contains(text); });
    };
    static const QRegularExpression labelled(QStringLiteral("^(.*:)\\s*(\\S+)$"));
    QStringList missing;
    for (int p = 0; p < layout.pageCount(); ++p)
        for (const ReportDrawItem &item : layout.pages().at(p).items) {
            using Band = ReportDrawItem::Band;
            if (item.kind != ReportDrawItem::Kind::Text ||
                (p > 0 && (item.band == Band::PageHeader || item.band == Band::ColumnHeader ||
                           item.band == Band::PageFooter)))
                continue;
            const QString text = item.text.trimmed();
            double value = 0;
            const QDate date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
            if (holdsText(text) || (brazilianNumber(text, &value) && holdsNumber(value)) ||
                (date.isValid() && holdsNumber(serial(date))))
                continue;
            const QRegularExpressionMatch parts = labelled.match(text);
            if (parts.hasMatch() && texts.contains(parts.captured(1)) &&
                brazilianNumber(parts.captured(2), &value) && holdsNumber(value))
                continue;
            missing << text;
        }
    missing.removeDuplicates();
    return missing;
}

} // namespace

TEST_F(AnnexExportTest, TheSheetHoldsTheTextsThePageShows)
{
    for (const QString &number : kAnnexes) {
        for (int month : {3, 12}) {
            const ReportDocument doc = annex(number, month);
            const QString file = path(QStringLiteral("anexo%1-%2.xlsx").arg(number).arg(month));
            QString error;
            ASSERT_TRUE(ReportExport::write(doc, ReportExport::Device::Xlsx, file, &error)) << error.toStdString();
            const XlsxSheet sheet = XlsxSheet::read(file);
            EXPECT_EQ(missingFromSheet(doc.layout(), sheet).join(" | ").toStdString(), "")
                << "annex " << number.toStdString() << " month " << month;
            // A label and its amount printed as one text: the amount is a number beside it.
            std::map<int, int> labels, amounts;
            for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it) {
                if (!it->isNumber && (it->text == "SALDO INICIAL:" || it->text == "SALDO FINAL:"))
                    labels[rowOf(it.key())] = columnOf(it.key());
                else if (it->isNumber)
                    amounts[rowOf(it.key())] = std::max(amounts[rowOf(it.key())], columnOf(it.key()));
            }
            for (const auto &[row, column] : labels)
                EXPECT_GT(amounts[row], column) << "annex " << number.toStdString() << " row " << row;
            if (number == "I") {
                EXPECT_FALSE(labels.empty());
                EXPECT_TRUE(sheet.texts().contains("Cheques Emitidos e ainda não debitados pelo Banco"))
                    << "month " << month;
            }
            if (number == "X") {
                // The budget law's date is a date cell on the law's line.
                const QDate law = QDate::fromString(doc.text("pDATALEI"), "dd/MM/yyyy");
                ASSERT_TRUE(law.isValid()) << doc.text("pDATALEI").toStdString();
                int lawRow = 0;
                for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it)
                    if (it->text == "LEI ORÇAMENTÁRIA Nº")
                        lawRow = rowOf(it.key());
                bool dated = false;
                for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it)
                    dated = dated || (rowOf(it.key()) == lawRow && it->isNumber &&
                                      it->number == serial(law));
                EXPECT_TRUE(dated) << "month " << month;
            }
        }
    }
}

// Each sheet prints on the report's paper, in its orientation and margins, its columns
// fitted to the page's width; a centred or right-aligned text (the client's name, the
// title, a total's label) spans the columns its box covers, wide enough to show it whole.
TEST_F(AnnexExportTest, TheSheetPrintsOnTheReportsPaperWithEverySpanningTextWhole)
{
    static const QRegularExpression column(
        QStringLiteral("<col min=\"(\\d+)\" max=\"(\\d+)\" width=\"([\\d.]+)\""));
    static const QRegularExpression merge(QStringLiteral("<mergeCell ref=\"([A-Z]+)(\\d+):([A-Z]+)\\d+\"/>"));
    for (const QString &number : kAnnexes) {
        const ReportDocument doc = annex(number, 3);
        const QString file = path(QStringLiteral("anexo%1.xlsx").arg(number));
        ASSERT_TRUE(ReportExport::write(doc, ReportExport::Device::Xlsx, file));
        const QString xml = XlsxSheet::unzip(file, "xl/worksheets/sheet1.xml");
        const ReportPageSetup &setup = doc.definition().page;
        const bool a4 = setup.paper == ReportPageSetup::Paper::A4;
        const bool landscape = setup.orientation == QPageLayout::Landscape;
        EXPECT_TRUE(xml.contains(QStringLiteral("paperSize=\"%1\"").arg(a4 ? 9 : 1))) << number.toStdString();
        EXPECT_TRUE(xml.contains(landscape ? "orientation=\"landscape\"" : "orientation=\"portrait\""))
            << number.toStdString();
        EXPECT_TRUE(xml.contains("<pageSetUpPr fitToPage=\"1\"/>")) << number.toStdString();
        EXPECT_TRUE(xml.contains("fitToHeight=\"0\"")) << number.toStdString();
        EXPECT_TRUE(xml.contains("<pageMargins left=\"0.25\" right=\"0.25\" top=\"0.25\" bottom=\"0.25\""))
            << number.toStdString();

        std::map<int, double> widths;
        for (auto m = column.globalMatch(xml); m.hasNext();) {
            const auto c = m.next();
            for (int i = c.captured(1).toInt(); i <= c.captured(2).toInt(); ++i)
                widths[i] = c.captured(3).toDouble();
        }
        // The characters a cell (or its merged range) shows, by its first cell.
        std::map<std::pair<int, int>, double> shown;
        const XlsxSheet sheet = XlsxSheet::read(file);
        for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it)
            shown[{rowOf(it.key()), columnOf(it.key())}] = widths[columnOf(it.key())];
        for (auto m = merge.globalMatch(xml); m.hasNext();) {
            const auto range = m.next();
            double sum = 0;
            for (int i = columnOf(range.captured(1)); i <= columnOf(range.captured(3)); ++i)
                sum += widths[i];
            shown[{range.captured(2).toInt(), columnOf(range.captured(1))}] = sum;
        }
        int checked = 0;
        for (const ReportDrawItem &item : doc.layout().pages().first().items) {
            if (item.kind != ReportDrawItem::Kind::Text || item.value.isValid() ||
                !(item.alignment & (Qt::AlignHCenter | Qt::AlignRight)) ||
                item.text.contains(kAmountInText))
                continue;
            for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it) {
                if (it->isNumber || it->text != item.text)
                    continue;
                // Columns count characters of about 1.9 mm.
                const double needed = ReportLayout::textWidthMm(item.text, item.font) / 1.9;
                const double width = shown[{rowOf(it.key()), columnOf(it.key())}];
                EXPECT_GE(width, needed)
                    << "annex " << number.toStdString() << ": " << item.text.toStdString() << " at " << it.key().toStdString();
                ++checked;
                break;
            }
        }
        EXPECT_GE(checked, 3) << number.toStdString();
    }
}

// Laid out by a word processor, the document has the report's pages, each with its own page
// number and its lines and boxes; the pictures of a report are there too.
TEST_F(AnnexExportTest, TheDocumentHasTheReportsPagesWithTheirLinesBoxesAndPictures)
{
    QStringList files;
    std::vector<ReportDocument> docs;
    for (const QString &number : kAnnexes)
        for (int month : {3, 12}) {
            docs.push_back(annex(number, month));
            files << path(QStringLiteral("anexo%1-%2.rtf").arg(number).arg(month));
        }
    // A report with a picture (the client's logo) on every page.
    docs.push_back(report_demo::document(report_demo::definition(), report_demo::data(3, 3)));
    files << path("demonstrativo.rtf");
    for (size_t i = 0; i < docs.size(); ++i)
        ASSERT_TRUE(ReportExport::write(docs.at(i), ReportExport::Device::Rtf, files.at(int(i))));
    const QString pdfs = path("pdf"), odts = path("odt");
    QDir().mkpath(pdfs);
    QDir().mkpath(odts);
    ASSERT_TRUE(convert(files, "pdf", pdfs)) << "LibreOffice (scripts/setup installs it)";
    ASSERT_TRUE(convert(files, "fodt", odts));
    for (size_t i = 0; i < docs.size(); ++i) {
        const ReportLayout &layout = docs.at(i).layout();
        const QString base = QFileInfo(files.at(int(i))).completeBaseName();
        const QString pdf = pdfs + "/" + base + ".pdf";
        const QString info = output("pdfinfo", {pdf});
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(layout.pageCount()))))
            << base.toStdString() << ": " << info.toStdString();
        for (int p = 1; p <= layout.pageCount(); ++p) {
            const QString page = output("pdftotext", {"-f", QString::number(p), "-l", QString::number(p), pdf, "-"});
            EXPECT_TRUE(page.contains(QStringLiteral("Página %1 de %2").arg(p).arg(layout.pageCount())))
                << base.toStdString() << " page " << p;
        }
        int lines = 0, boxes = 0, pictures = 0;
        for (const ReportPage &page : layout.pages())
            for (const ReportDrawItem &item : page.items) {
                lines += item.kind == ReportDrawItem::Kind::Line;
                boxes += item.kind == ReportDrawItem::Kind::Box;
                pictures += item.kind == ReportDrawItem::Kind::Image;
            }
        QFile odt(odts + "/" + base + ".fodt");
        ASSERT_TRUE(odt.open(QIODevice::ReadOnly)) << base.toStdString();
        const QString xml = QString::fromUtf8(odt.readAll());
        EXPECT_GT(lines + boxes, 0) << base.toStdString();
        EXPECT_EQ(xml.count("<draw:line "), lines) << base.toStdString();
        EXPECT_EQ(xml.count("draw:type=\"rectangle\""), boxes) << base.toStdString();
        EXPECT_EQ(xml.count("<draw:image"), pictures) << base.toStdString();
    }
}

// In the text export every amount stands at the right of its column as on the page: the
// amounts of the whole report end at as many places as the page has amount columns, however
// long the titles beside them.
TEST_F(AnnexExportTest, TheTextsAmountsEndWhereThePagesColumnsDo)
{
    for (const QString number : {"V", "VI", "VII", "VIII", "IX", "XII"}) {
        for (int month : {3, 12}) {
            const ReportDocument doc = annex(number, month);
            std::set<int> columns; // the right edges of the page's amounts, in tenths of a mm
            for (const ReportPage &page : doc.layout().pages())
                for (const ReportDrawItem &item : page.items)
                    if (item.kind == ReportDrawItem::Kind::Text && item.text.contains(kAmount))
                        columns.insert(qRound(item.rectMm.right() * 10));
            std::set<int> ends;
            const QStringList lines = ReportTextWriter::toText(doc.layout()).split('\n');
            for (const QString &line : lines)
                for (auto m = kAmountInText.globalMatch(line); m.hasNext();)
                    ends.insert(int(m.next().capturedEnd()));
            EXPECT_FALSE(columns.empty()) << number.toStdString();
            EXPECT_LE(ends.size(), columns.size()) << "annex " << number.toStdString() << " month " << month;
        }
    }
    // A title longer than its box keeps its start beside its amounts.
    const QString revenue = ReportTextWriter::toText(annex("V", 3).layout());
    EXPECT_TRUE(revenue.contains(QRegularExpression(
        QStringLiteral("1112\\.02 +IMPOSTO SOBRE A PROPRIEDADE.* 86\\.000,00 +5\\.769,39"))))
        << revenue.toStdString();
}

// Every word the page prints on a line of amounts is on the text's line of the same
// amounts: the text export widens its line or lets a name run into the free space beside
// it rather than cut what the page shows (a word the page itself cuts may stand longer).
// Lines that only repeat a page's heading on the pages after the first are not in the text.
TEST_F(AnnexExportTest, TheTextsLineOfAmountsHoldsEveryWordThePagePrintsBesideThem)
{
    const auto amountsOf = [](const QString &line) {
        QStringList found;
        for (auto m = kAmountInText.globalMatch(line); m.hasNext();)
            found << m.next().captured();
        found.sort();
        return found;
    };
    const auto missingWords = [](const QString &pdfLine, const QString &textLine) {
        const QStringList have = textLine.split(' ', Qt::SkipEmptyParts);
        QStringList missing;
        for (const QString &word : pdfLine.split(' ', Qt::SkipEmptyParts))
            if (std::none_of(have.begin(), have.end(), [&](const QString &t) { return t.startsWith(word); }))
                missing << word;
        return missing;
    };
    int checked = 0;
    for (const QString &number : kAnnexes) {
        for (int month : {3, 12}) {
            const ReportDocument doc = annex(number, month);
            const QString pdf = path(QStringLiteral("anexo%1-%2.pdf").arg(number).arg(month));
            ASSERT_TRUE(ReportExport::write(doc, ReportExport::Device::Pdf, pdf));
            const QStringList pages = output("pdftotext", {"-layout", pdf, "-"}).split('\f');
            ASSERT_GE(pages.size(), doc.layout().pageCount()) << "pdftotext (poppler-utils)";
            const QStringList text = ReportTextWriter::toText(doc.layout()).split('\n');
            for (int p = 0; p < doc.layout().pageCount(); ++p) {
                // The amounts that only the headings and feet repeated on this page print.
                QStringList repeated;
                for (const ReportDrawItem &item : doc.layout().pages().at(p).items) {
                    using Band = ReportDrawItem::Band;
                    if (p > 0 && (item.band == Band::PageHeader || item.band == Band::ColumnHeader ||
                                  item.band == Band::PageFooter))
                        repeated << amountsOf(item.text);
                }
                for (const QString &line : pages.at(p).split('\n')) {
                    const QStringList amounts = amountsOf(line);
                    if (amounts.isEmpty() ||
                        std::all_of(amounts.begin(), amounts.end(),
                                    [&](const QString &a) { return repeated.contains(a); }))
                        continue;
                    ++checked;
                    QStringList best;
                    QString bestLine;
                    for (const QString &candidate : text) {
                        if (amountsOf(candidate) != amounts)
                            continue;
                        const QStringList missing = missingWords(line, candidate);
                        if (bestLine.isNull() || missing.size() < best.size()) {
                            best = missing;
                            bestLine = candidate;
                        }
                    }
                    EXPECT_FALSE(bestLine.isNull())
                        << "annex " << number.toStdString() << " month " << month
                        << ": no text line of the amounts of\n" << line.toStdString();
                    EXPECT_TRUE(best.isEmpty())
                        << "annex " << number.toStdString() << " month " << month << " lacks \""
                        << best.join(' ').toStdString() << "\"\npage: " << line.trimmed().toStdString()
                        << "\ntext: " << bestLine.trimmed().toStdString();
                }
            }
        }
    }
    EXPECT_GT(checked, 400);
}
