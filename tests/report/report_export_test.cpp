#include "support/file_size_limit.h"
#include "support/killed_at_rename.h"
#include "support/pdf_word_boxes.h"
#include "support/qstring_print.h"
#include "support/report_demo_fixture.h"
#include "support/unwritable_file.h"

#include "core/lock_file.h"
#include "core/safe_file.h"
#include "core/safe_file_set.h"
#include "report/report_export.h"
#include "report/report_layout.h"
#include "report/report_page_file.h"
#include "report/report_painter.h"
#include "report/report_rtf_writer.h"
#include "report/report_text_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMap>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ReportExportTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
};

} // namespace

TEST_F(ReportExportTest, PdfHasThePagesPaperHeaderMoneyAndPageNumbers)
{
    const ReportDocument doc = report_demo::document(report_demo::definition(), report_demo::data(3, 3));
    QString error;
    ASSERT_TRUE(ReportExport::write(doc, ReportExport::Device::Pdf, path("Report.pdf"), &error))
        << error.toStdString();
    const QString info = run("pdfinfo", {path("Report.pdf")});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains("612 x 792 pts")) << info.toStdString();
    const QString text = run("pdftotext", {"-layout", path("Report.pdf"), "-"});
    EXPECT_TRUE(text.contains("PREFEITURA MUNICIPAL DE EXEMPLO"));
    EXPECT_TRUE(text.contains("CNPJ: 06.553.564/0001-38"));
    EXPECT_TRUE(text.contains("CONCILIAÇÃO BANCÁRIA"));
    EXPECT_TRUE(text.contains("1.234,56"));
    EXPECT_TRUE(text.contains("Página 1 de 2"));
    EXPECT_TRUE(text.contains("Página 2 de 2"));
    EXPECT_TRUE(text.contains("JOSÉ DA SILVA"));
    const QString fonts = run("pdffonts", {path("Report.pdf")});
    EXPECT_TRUE(fonts.contains("LiberationSans")) << fonts.toStdString();
    // pdffonts' columns end with "emb sub uni object-id generation".
    for (const QString &line : fonts.split('\n')) {
        const QStringList columns = line.split(' ', Qt::SkipEmptyParts);
        if (line.startsWith("Liberation") && columns.size() >= 5) {
            EXPECT_EQ(columns.at(columns.size() - 5), "yes") << line.toStdString();
        }
    }
}

TEST_F(ReportExportTest, PdfOfA4Landscape)
{
    ReportDefinition definition = report_demo::definition();
    definition.page.paper = ReportPageSetup::Paper::A4;
    definition.page.orientation = QPageLayout::Landscape;
    const ReportDocument doc = report_demo::document(definition, report_demo::data(1, 1));
    ASSERT_TRUE(ReportExport::write(doc, ReportExport::Device::Pdf, path("a4.pdf")));
    const QString info = run("pdfinfo", {path("a4.pdf")});
    EXPECT_TRUE(info.contains("842 x 595 pts")) << info.toStdString();
}

TEST_F(ReportExportTest, SpreadsheetHoldsTitlesHeadingsAndNumbersAsNumbers)
{
    ReportDefinition definition = report_demo::definition();
    definition.summary.add(ReportItem::makeLabel({0, 8, 30, 5}, "pprecmes").right())
        .add(ReportItem::makeText({40, 8, 20, 5}, "0101"));
    ReportDocument doc = report_demo::document(definition, report_demo::data(2, 2));
    doc.setText("pprecmes", "-4.321,50");
    QString error;
    ASSERT_TRUE(ReportExport::write(doc, ReportExport::Device::Xlsx, path("Anexo.xlsx"), &error))
        << error.toStdString();
    ASSERT_FALSE(QStandardPaths::findExecutable("unzip").isEmpty());
    const QString strings = run("unzip", {"-p", path("Anexo.xlsx"), "xl/sharedStrings.xml"});
    for (const char *text : {"PREFEITURA MUNICIPAL DE EXEMPLO", "CONCILIAÇÃO BANCÁRIA", "DESCRIÇÃO",
                             "DOCUMENTO", "Valor", "Lançamento 1", "TOTAL GERAL"})
        EXPECT_TRUE(strings.contains(text)) << text;
    // Formatted money never reaches the sheet as text: it is a number cell.
    EXPECT_FALSE(strings.contains("1.234,56"));
    const QString sheet = run("unzip", {"-p", path("Anexo.xlsx"), "xl/worksheets/sheet1.xml"});
    EXPECT_TRUE(sheet.contains("<v>1234.56</v>")) << sheet.left(2000).toStdString();
    EXPECT_TRUE(sheet.contains("<v>14814.72</v>")); // the grand total
    EXPECT_TRUE(sheet.contains("<v>-4321.5</v>")); // an amount set as text into a label
    EXPECT_TRUE(strings.contains("<t>0101</t>"));  // a code stays text
    // Headings repeat on every page of paper, but once in the sheet.
    EXPECT_EQ(strings.count("DESCRIÇÃO"), 1);
}

// A row of large text (the title, 14 points) is as tall as its text, so the title does not
// stand over the row above it; rows of the usual 8 points keep the sheet's height.
TEST_F(ReportExportTest, SpreadsheetRowsAreAsTallAsTheirText)
{
    const ReportDocument doc =
        report_demo::document(report_demo::definition(), report_demo::data(2, 2));
    QString error;
    ASSERT_TRUE(ReportExport::write(doc, ReportExport::Device::Xlsx, path("Anexo.xlsx"), &error))
        << error.toStdString();
    const QStringList strings =
        run("unzip", {"-p", path("Anexo.xlsx"), "xl/sharedStrings.xml"}).split("<si>");
    const QString sheet = run("unzip", {"-p", path("Anexo.xlsx"), "xl/worksheets/sheet1.xml"});
    // The height of the row holding a text, 0 where the row keeps the sheet's own.
    const auto rowHeight = [&](const QString &text) {
        const qsizetype index = strings.indexOf("<t>" + text + "</t></si>") - 1;
        const QRegularExpression cell(
            QStringLiteral("<c r=\"[A-Z]+(\\d+)\"[^>]*t=\"s\"><v>%1</v>").arg(index));
        const QString row = cell.match(sheet).captured(1);
        const QRegularExpression element(QStringLiteral("<row r=\"%1\"[^>]*>").arg(row));
        const QString tag = element.match(sheet).captured(0);
        EXPECT_FALSE(tag.isEmpty()) << text.toStdString();
        const QRegularExpression height(QStringLiteral("ht=\"([0-9.]+)\""));
        return height.match(tag).captured(1).toDouble();
    };
    EXPECT_GE(rowHeight("ANEXO I"), 18.5);
    EXPECT_EQ(rowHeight("DESCRIÇÃO"), 0);
}

TEST_F(ReportExportTest, HtmlOneFilePerPageWithLinks)
{
    const ReportDocument doc = report_demo::document(report_demo::definition(), report_demo::data(3, 3));
    QStringList files;
    ASSERT_TRUE(ReportExport::write(doc, ReportExport::Device::Html, path("Report.html"), nullptr, &files));
    ASSERT_EQ(files, QStringList({path("Report.html"), path("Report_2.html")}));
    const QString first = readFile(files.at(0));
    const QString second = readFile(files.at(1));
    EXPECT_TRUE(first.contains("&lt;&lt; <a href=\"Report_2.html\">&gt;&gt;</a>"));
    EXPECT_TRUE(second.contains("<a href=\"Report.html\">&lt;&lt;</a> &gt;&gt;"));
    EXPECT_TRUE(first.contains("PREFEITURA MUNICIPAL DE EXEMPLO"));
    EXPECT_TRUE(first.contains("1.234,56"));
    EXPECT_TRUE(second.contains("Página 2 de 2"));

    // A name with characters a URL gives a meaning to links to the pages all the same.
    ASSERT_TRUE(ReportExport::write(doc, ReportExport::Device::Html,
                                    path("Relatório #3: 100%?.html"), nullptr, &files));
    EXPECT_TRUE(
        readFile(files.at(0))
            .contains("<a href=\"Relat%C3%B3rio%20%233%3A%20100%25%3F_2.html\">&gt;&gt;</a>"));
    EXPECT_TRUE(
        readFile(files.at(1))
            .contains("<a href=\"Relat%C3%B3rio%20%233%3A%20100%25%3F.html\">&lt;&lt;</a>"));
}

TEST_F(ReportExportTest, RtfTextAndPictures)
{
    const ReportDocument doc = report_demo::document(report_demo::definition(), report_demo::data(3, 3));
    ASSERT_TRUE(ReportExport::write(doc, ReportExport::Device::Rtf, path("Report.rtf")));
    const QString rtf = readFile(path("Report.rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
    EXPECT_TRUE(rtf.contains("\\paperw12240\\paperh15840"));
    EXPECT_TRUE(rtf.contains("CONCILIA\\u199?\\u195?O BANC\\u193?RIA"));
    EXPECT_TRUE(rtf.contains("1.234,56"));
    EXPECT_EQ(rtf.count("\\page\\par"), 1);
    EXPECT_EQ(rtf.count('{') , rtf.count('}'));

    const QString text = ReportTextWriter::toText(doc.layout());
    EXPECT_TRUE(text.contains(QRegularExpression("TOTAL GERAL +44.444,16")));

    QStringList files;
    ASSERT_TRUE(ReportExport::write(doc, ReportExport::Device::Png, path("page.png"), nullptr, &files));
    ASSERT_EQ(files.size(), 2);
    const QImage page(files.at(1));
    EXPECT_EQ(page.size(), QSize(816, 1056)); // Letter at 96 dpi
    ASSERT_TRUE(ReportExport::write(doc, ReportExport::Device::Jpeg, path("page.jpg"), nullptr, &files));
    EXPECT_EQ(files.last(), path("page_2.jpg"));
    EXPECT_FALSE(QImage(files.last()).isNull());
}

// Each page after the first begins after a page break that every word processor honours
// (AbiWord ignores a paragraph's "page break before"), in a paragraph of its own at the foot
// of the page before and without space before it (a break that ended a line's paragraph
// would be split there, and its part on the new page take the line's space again). The
// new page's first line stands that paragraph's line less below the top, and a page's
// paragraphs, the break's included, are never taller than the page's body.
TEST_F(ReportExportTest, RtfPagesBeginAfterAPageBreakEveryReaderHonours)
{
    const ReportDocument doc = report_demo::document(report_demo::definition(), report_demo::data(3, 3));
    ASSERT_GE(doc.layout().pageCount(), 2);
    const QString rtf = QString::fromLatin1(ReportRtfWriter::toRtf(doc.layout()));
    EXPECT_FALSE(rtf.contains("\\pagebb"));
    const QString breakParagraph = "\\pard\\plain\\f0\\sb0\\sa0\\sl-20\\slmult0\\page\\par\n";
    QStringList pages = rtf.mid(rtf.indexOf("\\pard")).split(breakParagraph);
    ASSERT_EQ(pages.size(), doc.layout().pageCount());
    static const QRegularExpression paragraph("\\\\pard\\\\plain\\\\f0\\\\sb(\\d+)\\\\sa0\\\\sl-20\\\\slmult0");
    const int body = qRound(doc.layout().pageSetup().bodyMm().height() * 1440 / 25.4);
    int firstSpace = -1;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        int height = p > 0 ? 20 : 0;
        int first = -1;
        for (auto m = paragraph.globalMatch(pages.at(p)); m.hasNext();) {
            const int space = m.next().captured(1).toInt();
            if (first < 0)
                first = space;
            height += space + 20;
        }
        if (p + 1 < pages.size())
            height += 20;
        EXPECT_LE(height, body) << "page " << p + 1;
        if (p == 0) {
            firstSpace = first;
            ASSERT_GE(firstSpace, 20);
        } else {
            // Every page of the report starts with the same heading.
            EXPECT_EQ(first, firstSpace - 20) << "page " << p + 1;
        }
    }
}

TEST_F(ReportExportTest, DevicesByFileNameAndFailures)
{
    EXPECT_EQ(ReportExport::deviceForFile("x/Anexo.XLSX"), ReportExport::Device::Xlsx);
    EXPECT_EQ(ReportExport::deviceForFile("a.htm"), ReportExport::Device::Html);
    EXPECT_EQ(ReportExport::deviceForFile("a.jpeg"), ReportExport::Device::Jpeg);
    EXPECT_EQ(ReportExport::deviceForFile("a.doc"), ReportExport::Device::Pdf);
    EXPECT_EQ(report_page_file::pageFileName("/t/Report.html", 3), "/t/Report_3.html");
    const ReportDocument doc = report_demo::document(report_demo::definition(), report_demo::data(1, 1));
    for (ReportExport::Device device : ReportExport::devices()) {
        QString error;
        EXPECT_FALSE(ReportExport::write(doc, device, path("missing/folder/x." +
                                                           ReportExport::extension(device)), &error))
            << ReportExport::extension(device).toStdString();
        EXPECT_FALSE(error.isEmpty()) << ReportExport::extension(device).toStdString();
    }
}

// An export into a folder that is a file (one file or a set of one per page), and a
// spreadsheet the system refuses to let grow (a full disk): the message gives the system's
// reason in Portuguese.
TEST_F(ReportExportTest, ARefusedExportSaysTheSystemsReasonInPortuguese)
{
    const ReportDocument doc =
        report_demo::document(report_demo::definition(), report_demo::data(1, 1));
    const QString plain = path("pasta");
    {
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    for (ReportExport::Device device :
         {ReportExport::Device::Text, ReportExport::Device::Pdf, ReportExport::Device::Xlsx,
          ReportExport::Device::Html, ReportExport::Device::Png, ReportExport::Device::Jpeg}) {
        const QString file = plain + "/Anexo." + ReportExport::extension(device);
        SCOPED_TRACE(file.toStdString());
        QString error;
        EXPECT_FALSE(ReportExport::write(doc, device, file, &error));
        EXPECT_EQ(error, "Não foi possível gravar o arquivo " + file +
                             "\nMotivo: uma parte do caminho não é uma pasta");
    }
    QString error;
    {
        const FileSizeLimit limit(512);
        ASSERT_TRUE(limit.set());
        EXPECT_FALSE(
            ReportExport::write(doc, ReportExport::Device::Xlsx, path("Anexo.xlsx"), &error));
    }
    EXPECT_EQ(error, "Não foi possível gravar o arquivo " + path("Anexo.xlsx") +
                         "\nMotivo: o arquivo ultrapassou o tamanho máximo permitido");
}

// An export over an earlier one that fails half-way (a full disk) reports the failure
// and leaves the earlier file whole.
TEST_F(ReportExportTest, AFailedExportKeepsTheEarlierFile)
{
    const ReportDocument doc = report_demo::document(report_demo::definition(), report_demo::data(1, 1));
    for (ReportExport::Device device :
         {ReportExport::Device::Text, ReportExport::Device::Rtf, ReportExport::Device::Html,
          ReportExport::Device::Pdf, ReportExport::Device::Xlsx, ReportExport::Device::Png,
          ReportExport::Device::Jpeg}) {
        const QString file = path("Anexo." + ReportExport::extension(device));
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(ReportExport::write(doc, device, file));
        const QByteArray earlier = readBytes(file);
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden |
                                                              QDir::NoDotAndDotDot);
        safe_file::setFault([](const QString &) { return QStringLiteral("No space left on device"); });
        QString error;
        EXPECT_FALSE(ReportExport::write(doc, device, file, &error));
        safe_file::setFault({});
        EXPECT_TRUE(error.contains("No space left on device")) << error.toStdString();
        EXPECT_TRUE(error.contains(file)) << error.toStdString();
        EXPECT_EQ(readBytes(file), earlier);
        // No staging file is left behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  before);
    }
}

namespace
{

// The demo report laid out on exactly the pages asked for.
ReportDocument documentOfPages(int pages)
{
    for (int rows = 1; rows <= 60; ++rows) {
        ReportDocument doc =
            report_demo::document(report_demo::definition(), report_demo::data(3, rows));
        if (doc.pageCount() == pages)
            return doc;
    }
    ADD_FAILURE() << "no demo report of " << pages << " pages";
    return report_demo::document(report_demo::definition(), report_demo::data(1, 1));
}

// Every entry of a folder (hidden ones too) with its bytes, a folder as "<folder>".
QMap<QString, QByteArray> contentsOf(const QString &folder)
{
    QMap<QString, QByteArray> contents;
    const QDir dir(folder);
    for (const QFileInfo &entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        contents.insert(entry.fileName(),
                        entry.isDir() ? QByteArray("<folder>") : readBytes(entry.filePath()));
    return contents;
}

} // namespace

// A report saved one file per page over an earlier set of the same name replaces that set
// whole or not at all: the earlier pages beyond the new count go (only names of the form
// "name_N.ext"), and a set that cannot be written whole (a folder at a page's name, a folder
// that takes no file, a full disk, a page that cannot take its name) leaves the earlier set
// byte for byte and no file of its own.
TEST_F(ReportExportTest, APageSetReplacesTheEarlierSetWholeOrNotAtAll)
{
    enum class Obstacle { None, FolderAtPage3, UnwritableFolder, FullDiskOnPage3, RenameOfPage2 };
    const struct {
        const char *name;
        int earlierPages;
        int newPages;
        Obstacle obstacle;
    } cases[] = {
        {"5 pages, then 1", 5, 1, Obstacle::None},
        {"1 page, then 3", 1, 3, Obstacle::None},
        {"3 pages, then 3", 3, 3, Obstacle::None},
        {"a folder at the name of page 3", 2, 5, Obstacle::FolderAtPage3},
        {"a folder that takes no file", 2, 3, Obstacle::UnwritableFolder},
        {"a full disk at page 3", 5, 4, Obstacle::FullDiskOnPage3},
        {"page 2 cannot take its name", 5, 3, Obstacle::RenameOfPage2},
    };
    // Names beside the set that are no page of it: they stay whatever happens.
    const QStringList strangers = {"Anexo_02.%1",    "Anexo_3a.%1", "Anexo_.%1",  "Anexo_9.bak.%1",
                                   "Anexo_3.%1.bak", "AnexoX_3.%1", "Outro_3.%1", "Anexo.%1_4"};
    for (const ReportExport::Device device :
         {ReportExport::Device::Png, ReportExport::Device::Jpeg, ReportExport::Device::Html}) {
        const QString ext = ReportExport::extension(device);
        // What a set of n pages holds, written into a folder of its own.
        const auto setOf = [&](int pages) {
            QTemporaryDir clean;
            EXPECT_TRUE(ReportExport::write(documentOfPages(pages), device,
                                            clean.filePath("Anexo." + ext)));
            return contentsOf(clean.path());
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(ext.toStdString() + ": " + c.name);
            QTemporaryDir folder;
            const QString out = folder.filePath("Anexo." + ext);
            ASSERT_TRUE(ReportExport::write(documentOfPages(c.earlierPages), device, out));
            for (const QString &stranger : strangers) {
                QFile file(folder.filePath(stranger.arg(ext)));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("not a page");
            }
            if (c.obstacle == Obstacle::FolderAtPage3) {
                ASSERT_TRUE(QDir(folder.path()).mkdir("Anexo_3." + ext));
            }
            const QMap<QString, QByteArray> before = contentsOf(folder.path());
            std::unique_ptr<UnwritableFile> locked;
            if (c.obstacle == Obstacle::UnwritableFolder) {
                locked = std::make_unique<UnwritableFile>(folder.path());
                // Only this case cannot run here; the others still do.
                if (!locked->made()) {
                    std::printf("skipped (no folder can be made unwritable here): %s\n",
                                c.name);
                    continue;
                }
            }
            if (c.obstacle == Obstacle::FullDiskOnPage3)
                safe_file::setFault([](const QString &path) {
                    return QFileInfo(path).fileName().startsWith(".Anexo_3.")
                               ? QStringLiteral("No space left on device")
                               : QString();
                });
            if (c.obstacle == Obstacle::RenameOfPage2)
                SafeFileSet::setFault([](const QString &from, const QString &to) {
                    return QFileInfo(to).fileName().startsWith("Anexo_2.") &&
                                   from.endsWith(".novo")
                               ? EACCES
                               : 0;
                });
            QString error;
            QStringList written;
            const bool ok =
                ReportExport::write(documentOfPages(c.newPages), device, out, &error, &written);
            safe_file::setFault({});
            SafeFileSet::setFault({});
            locked.reset();
            if (c.obstacle == Obstacle::None) {
                EXPECT_TRUE(ok) << error.toStdString();
                EXPECT_EQ(written, report_page_file::pageFileNames(out, c.newPages));
                QMap<QString, QByteArray> expected = setOf(c.newPages);
                for (const QString &stranger : strangers)
                    expected.insert(stranger.arg(ext), "not a page");
                // The list of the pages written names each page by its file's identity.
                QMap<QString, QByteArray> now = contentsOf(folder.path());
                const QString list = ".Anexo." + ext + ".paginas";
                EXPECT_EQ(now.take(list).count('\n'), c.newPages);
                expected.remove(list);
                EXPECT_EQ(now.keys(), expected.keys());
                EXPECT_TRUE(now == expected);
            } else {
                EXPECT_FALSE(ok);
                EXPECT_TRUE(written.isEmpty());
                EXPECT_FALSE(error.isEmpty());
                EXPECT_EQ(contentsOf(folder.path()).keys(), before.keys());
                EXPECT_TRUE(contentsOf(folder.path()) == before);
            }
        }
    }
}

namespace
{

// The files of a folder that are no part of an export at `out`: neither a page of it, nor
// its list of pages, nor anything hidden of its own.
QMap<QString, QByteArray> exportFiles(const QString &folder, const QString &out)
{
    QMap<QString, QByteArray> files = contentsOf(folder);
    files.remove("." + QFileInfo(out).fileName() + ".paginas");
    return files;
}

// An export of `pages` pages at out, in a process killed (ended at once) at its rename
// number `killedAt`, or after its last rename before its set is kept: true when it ended so.
bool killedExport(const QString &out, int pages, int killedAt)
{
    return killedAtRename(killedAt, [&] {
        report_page_file::replaceExport(
            out, true,
            [&](SafeFileSet &set, QString *) {
                const QStringList files = report_page_file::pageFileNames(out, pages);
                for (int p = 0; p < pages; ++p)
                    set.write(files.at(p), "killed export page " + QByteArray::number(p + 1));
                return files;
            },
            nullptr);
        ::_exit(3); // kept: the kill came too late
    });
}

} // namespace

// A page export deletes only the pages an earlier export of its name wrote and that are still
// as it left them: the user's own files named like pages ("Anexo_2013.html", "Anexo_9.html"),
// a page the user changed since, and every page when no earlier export is known, stay byte
// for byte. An export killed at any rename of its swap is resolved by the next export of that
// name, which then leaves exactly its pages beside the user's files and nothing hidden but
// its list of pages.
TEST_F(ReportExportTest, APageExportTouchesOnlyThePagesAnEarlierExportWrote)
{
    const ReportExport::Device device = ReportExport::Device::Html;
    const struct {
        const char *name;
        int earlierPages; // 0: no earlier export (the pages were copied in)
        bool userChangesPage3;
        int killedPages;  // an export of so many pages killed...
        int killedAt;     // ...at this rename (0: none)
        int newPages;
    } cases[] = {
        {"the user's files beside a first export", 0, false, 0, 0, 2},
        {"pages copied in, no earlier export known", 0, false, 0, 0, 1},
        {"a shorter export over a longer one", 4, false, 0, 0, 1},
        {"a page the user changed since the earlier export", 4, true, 0, 0, 1},
        {"1 page over 3, killed at the 2nd rename", 3, false, 1, 2, 2},
        {"1 page over 3, killed at the 4th rename", 3, false, 1, 4, 1},
        {"1 page over 5, killed at its last rename (no page in place)", 5, false, 1, 6, 2},
        {"3 pages over 1, killed at the 3rd rename", 1, false, 3, 3, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString out = folder.filePath("Anexo.html");
        QMap<QString, QByteArray> users;
        users.insert("Anexo_2013.html", "the user's report of 2013");
        users.insert("Anexo_9.html", "the user's ninth");
        users.insert("anexo_3.html", "another name");
        if (c.earlierPages == 0 && c.newPages == 1) {
            users.insert("Anexo_2.html", "a copy the user made");
            users.insert("Anexo_3.html", "another copy");
        }
        for (auto it = users.cbegin(); it != users.cend(); ++it) {
            QFile file(folder.filePath(it.key()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(it.value());
        }
        if (c.earlierPages > 0) {
            ASSERT_TRUE(ReportExport::write(documentOfPages(c.earlierPages), device, out));
        }
        if (c.userChangesPage3) {
            QFile page(folder.filePath("Anexo_3.html"));
            ASSERT_TRUE(page.open(QIODevice::Append));
            page.write("<!-- the user's note -->");
            page.close();
            users.insert("Anexo_3.html", readBytes(page.fileName()));
        }
        if (c.killedAt > 0) {
            ASSERT_TRUE(killedExport(out, c.killedPages, c.killedAt));
        }
        QString error;
        ASSERT_TRUE(ReportExport::write(documentOfPages(c.newPages), device, out, &error))
            << error.toStdString();
        // What the export alone makes, in a folder of its own.
        QTemporaryDir clean;
        ASSERT_TRUE(
            ReportExport::write(documentOfPages(c.newPages), device, clean.filePath("Anexo.html")));
        QMap<QString, QByteArray> expected = exportFiles(clean.path(), out);
        for (auto it = users.cbegin(); it != users.cend(); ++it)
            if (!expected.contains(it.key()))
                expected.insert(it.key(), it.value());
        const QMap<QString, QByteArray> now = exportFiles(folder.path(), out);
        EXPECT_EQ(now.keys(), expected.keys());
        EXPECT_TRUE(now == expected);
    }
}

// The list of an export's pages names them escaped, so that a name holding a tab, a line
// break or a backslash is read back: a shorter export over a longer one leaves no page of the
// longer one beside its own.
TEST_F(ReportExportTest, AShorterExportRemovesTheEarlierPagesOfANameWithATabOrALineBreak)
{
    for (const char *name : {"Anexo\tI.html", "Anexo\nI.html", "Anexo\\I.html", "Anexo\\tI.html"}) {
        SCOPED_TRACE(QByteArray(name).toPercentEncoding().toStdString());
        QTemporaryDir folder;
        const QString out = folder.filePath(QString::fromUtf8(name));
        ASSERT_TRUE(ReportExport::write(documentOfPages(4), ReportExport::Device::Html, out));
        QString error;
        ASSERT_TRUE(
            ReportExport::write(documentOfPages(1), ReportExport::Device::Html, out, &error))
            << error.toStdString();
        EXPECT_EQ(exportFiles(folder.path(), out).keys(), QStringList{QString::fromUtf8(name)});
    }
}

// Links planted beside the spreadsheet, under any name a staging file could be given,
// are never written through: their targets stay as they were.
TEST_F(ReportExportTest, ASpreadsheetNeverWritesThroughALinkBesideIt)
{
    const ReportDocument doc = report_demo::document(report_demo::definition(), report_demo::data(1, 1));
    const QString victim = path("victim.txt");
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    QTemporaryDir folder;
    const QString out = folder.filePath("Anexo.xlsx");
    const QStringList links = {out + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid()),
                               out + ".part", out + ".tmp", folder.filePath(".Anexo.xlsx")};
    for (const QString &link : links)
        ASSERT_TRUE(QFile::link(victim, link)) << link.toStdString();
    QString error;
    ASSERT_TRUE(ReportExport::write(doc, ReportExport::Device::Xlsx, out, &error)) << error.toStdString();
    EXPECT_EQ(readBytes(victim), QByteArray("keep me"));
    EXPECT_TRUE(readBytes(out).startsWith("PK"));
    for (const QString &link : links)
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), victim) << link.toStdString();
    QStringList expected = {"Anexo.xlsx"};
    for (const QString &link : links)
        expected << QFileInfo(link).fileName();
    expected.sort();
    QStringList entries = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden |
                                                        QDir::System | QDir::NoDotAndDotDot);
    entries.sort();
    EXPECT_EQ(entries, expected);
}

TEST_F(ReportExportTest, TextOfTheDemoReportMatchesItsReference)
{
    // The whole report as text, compared with a reference checked by eye: any change in
    // the data, the flow of bands or the formats shows up here.
    const ReportDocument doc = report_demo::document(report_demo::definition(), report_demo::data(2, 2));
    const QString reference = qEnvironmentVariable("TCEPI_SOURCE_DIR", TCEPI_SOURCE_DIR_DEFAULT) +
                              "/tests/report/report_demo_expected.txt";
    const QString actual = ReportTextWriter::toText(doc.layout());
    if (qEnvironmentVariableIsSet("TCEPI_UPDATE_REFERENCES")) {
        QFile out(reference);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(actual.toUtf8());
    }
    EXPECT_EQ(actual.toStdString(), readFile(reference).toStdString());
}

// A number wider than its box prints whole on paper (PDF; the printer, the preview and the
// pictures are painted by the same painter from the same layout), inside its box, beside
// neighbours that it never touches; the text export holds the same values.
TEST_F(ReportExportTest, ANumberWiderThanItsBoxPrintsWholeInThePdfBesideItsNeighbours)
{
    using I = ReportItem;
    ReportDefinition definition;
    definition.detail.heightMm = 5;
    const QList<QRectF> boxes{{0, 0, 30, 5}, {30, 0, 18, 5}, {48, 0, 18, 5}, {66, 0, 12, 5},
                              {78, 0, 20, 5}};
    definition.detail.add(I::makeField(boxes[0], "NOME").cuttable())
        .add(I::makeField(boxes[1], "VALOR", report_format::kMoney).right())
        .add(I::makeField(boxes[2], "SALDO", report_format::kMoney).right().bold())
        .add(I::makeField(boxes[3], "QUANT", report_format::kQuantity).right())
        .add(I::makeField(boxes[4], "DOC").centre());
    // A heading that starts inside the amounts' boxes splits their spreadsheet columns.
    definition.columnHeader.heightMm = 5;
    definition.columnHeader.add(I::makeText({36, 0, 20, 5}, "Movimento"));
    ReportData data({"NOME", "VALOR", "SALDO", "QUANT", "DOC"});
    data.addRow({"SECRETARIA MUNICIPAL DE EDUCAÇÃO", report_demo::money(1279578247197),
                 report_demo::money(-999999999999), QVariant::fromValue(Decimal(35000375, 3)),
                 "20121201000012345678"});
    data.addRow({"FUNDO MUNICIPAL DE SAÚDE", report_demo::money(391638000000),
                 report_demo::money(375409347215), QVariant::fromValue(Decimal(1000000, 0)),
                 "2012120100001"});
    const ReportDocument doc(definition, data);
    const QString pdf = path("Numbers.pdf");
    QString error;
    ASSERT_TRUE(ReportExport::write(doc, ReportExport::Device::Pdf, pdf, &error)) << error.toStdString();
    const QList<pdf_word_boxes::Word> words = pdf_word_boxes::read(pdf);
    const QList<pdf_word_boxes::Overlap> overprinted = pdf_word_boxes::overlaps(words, 0);
    EXPECT_TRUE(overprinted.isEmpty()) << pdf_word_boxes::describe(overprinted).toStdString();

    const double pt = 72 / 25.4;
    const double margin = doc.definition().page.marginsMm.left();
    const QString exported = ReportTextWriter::toText(doc.layout());
    for (int row = 0; row < data.rowCount(); ++row) {
        for (int column = 1; column < boxes.size(); ++column) {
            const ReportItem &item = definition.detail.items.at(column);
            const QString value = report_format::formatValue(data.value(row, item.field), item.format);
            SCOPED_TRACE(value.toStdString());
            const pdf_word_boxes::Word *found = nullptr;
            for (const pdf_word_boxes::Word &w : words)
                if (w.text == value)
                    found = &w;
            ASSERT_TRUE(found); // whole, never cut
            const QRectF box = boxes.at(column).translated(margin, margin + row * 5);
            const QRectF points(box.topLeft() * pt, box.size() * pt);
            EXPECT_GE(found->box.left(), points.left());
            EXPECT_LE(found->box.right(), points.right());
            EXPECT_TRUE(exported.contains(value)) << exported.toStdString();
        }
    }
    // The name alone is cut to its box.
    const QString text = run("pdftotext", {"-layout", pdf, "-"});
    EXPECT_FALSE(text.contains("SECRETARIA MUNICIPAL DE EDUCAÇÃO"));
    EXPECT_TRUE(text.contains("SECRETARIA MUNI"));
    // The HTML page sets the amount in the smaller size and hides none of it.
    ASSERT_TRUE(ReportExport::write(doc, ReportExport::Device::Html, path("Numbers.html"), &error));
    const QString html = readFile(path("Numbers.html"));
    const QRegularExpression amount("<div style=\"([^\"]*)\">12\\.795\\.782\\.471,97</div>");
    const QRegularExpressionMatch div = amount.match(html);
    ASSERT_TRUE(div.hasMatch()) << html.toStdString();
    EXPECT_FALSE(div.captured(1).contains("overflow:hidden")) << div.captured(1).toStdString();
    EXPECT_FALSE(div.captured(1).contains("font-size:8pt")) << div.captured(1).toStdString();

    // The spreadsheet's columns are wide enough for its numbers, which it would otherwise
    // show as "####": a column of n characters is 7n + 5 pixels, 7n of them for the text; a
    // number needs its characters' advances in Liberation Sans at its size (digits 0,556 em,
    // '.' and ',' 0,278 em, '-' 0,333 em) and a pixel or two to spare.
    ASSERT_TRUE(ReportExport::write(doc, ReportExport::Device::Xlsx, path("Numbers.xlsx"), &error));
    const QString sheet = run("unzip", {"-p", path("Numbers.xlsx"), "xl/worksheets/sheet1.xml"});
    QHash<int, double> columnPixels;
    const QRegularExpression col("<col min=\"(\\d+)\" max=\"(\\d+)\" width=\"([0-9.]+)\"");
    for (auto it = col.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        for (int c = m.captured(1).toInt(); c <= m.captured(2).toInt(); ++c)
            columnPixels.insert(c, 7 * m.captured(3).toDouble() + 5);
    }
    const auto pixelsOf = [](const QString &text, double points) {
        double em = 0;
        for (QChar ch : text)
            em += ch.isDigit() ? 0.556 : ch == '-' ? 0.333 : 0.278;
        return em * points * 96 / 72;
    };
    const auto columnOf = [&](const QString &value) {
        const QRegularExpression cell("<c r=\"([A-Z]+)\\d+\"[^>]*><v>" + QRegularExpression::escape(value) + "</v>");
        const QRegularExpressionMatch m = cell.match(sheet);
        int column = 0;
        for (QChar letter : m.captured(1))
            column = column * 26 + (letter.unicode() - 'A' + 1);
        return column;
    };
    const struct {
        const char *value;
        const char *shown;
    } numbers[] = {{"12795782471.97", "12.795.782.471,97"},
                   {"-9999999999.99", "-9.999.999.999,99"},
                   {"35000.375", "35.000,375"},
                   {"3754093472.15", "3.754.093.472,15"}};
    // The sheet writes each number at the size it prints.
    const auto printedPoints = [&](const QString &shown) {
        for (const ReportPage &page : doc.layout().pages())
            for (const ReportDrawItem &item : page.items)
                if (item.text == shown)
                    return item.font.points;
        return 0.0;
    };
    for (const auto &n : numbers) {
        SCOPED_TRACE(n.shown);
        const int column = columnOf(n.value);
        ASSERT_GT(column, 0) << sheet.toStdString();
        const double points = printedPoints(n.shown);
        ASSERT_GT(points, 0);
        EXPECT_GE(columnPixels.value(column) - 5, pixelsOf(n.shown, points) + 2);
    }
}

// Texts are shaped once per document and set from their characters' advances and pair
// kerning; the page must still look exactly as QPainter draws each text in its rectangle.
TEST_F(ReportExportTest, PdfTextsStandWhereThePainterDrawsEachTextInItsRectangle)
{
    struct Case
    {
        QString text;
        ReportFont font;
        Qt::Alignment alignment;
    };
    const ReportFont plain{8, false, false};
    const ReportFont bold{10, true, false};
    const QList<Case> cases{
        {"1.111.111,11", plain, Qt::AlignRight | Qt::AlignVCenter},
        {"-11.714,07", plain, Qt::AlignRight | Qt::AlignVCenter},
        {"11/11/2011", plain, Qt::AlignHCenter | Qt::AlignVCenter},
        {"02.107.10", bold, Qt::AlignLeft | Qt::AlignVCenter},
        {"3.3.90.39.00", bold, Qt::AlignRight | Qt::AlignBottom},
        {"AVENIDA TÁVORA, 1 - CENTRO", plain, Qt::AlignLeft | Qt::AlignVCenter},
        {"Página 1 de 11", bold, Qt::AlignRight | Qt::AlignTop},
        {"MÃE & FILHOS LTDA", plain, Qt::AlignHCenter | Qt::AlignVCenter},
        {"Ofício final, fluxo e saldo AV. TÁVORA  ", plain, Qt::AlignRight | Qt::AlignVCenter},
        {"Saldo Seguinte: R$ 1.071,17", bold, Qt::AlignHCenter | Qt::AlignVCenter},
        {"1.111.111,11", plain, Qt::AlignRight | Qt::AlignVCenter}, // again, from the cache
    };
    ReportPage page;
    for (qsizetype i = 0; i < cases.size(); ++i) {
        ReportDrawItem item;
        item.rectMm = QRectF(20, 20 + 8 * i, 80, 5);
        item.text = cases.at(i).text;
        item.font = cases.at(i).font;
        item.alignment = cases.at(i).alignment;
        page.items << item;
    }
    ReportDrawItem line;
    line.kind = ReportDrawItem::Kind::Line;
    line.rectMm = QRectF(QPointF(20, 120), QPointF(100, 120));
    page.items << line;

    const auto writePdf = [&](const QString &file, bool reference) {
        QPdfWriter writer(file);
        writer.setResolution(1200);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        if (!reference) {
            ReportPainter(painter).paintPage(page);
            return;
        }
        const double scale = 1200 / 25.4;
        for (const ReportDrawItem &item : page.items) {
            // Texts print in their boxes less the gap at each side.
            const QRectF box = item.kind == ReportDrawItem::Kind::Text
                                   ? ReportLayout::textArea(item.rectMm)
                                   : item.rectMm;
            const QRectF rect(box.topLeft() * scale, box.size() * scale);
            if (item.kind == ReportDrawItem::Kind::Line) {
                QPen pen(Qt::black);
                pen.setWidthF(item.penMm * scale);
                pen.setCapStyle(Qt::FlatCap);
                painter.setPen(pen);
                painter.drawLine(rect.topLeft(), rect.bottomRight());
                continue;
            }
            painter.setPen(Qt::black);
            painter.setFont(ReportLayout::font(item.font));
            painter.drawText(rect, int(item.alignment) | Qt::TextDontClip, item.text);
        }
    };
    writePdf(path("Painted.pdf"), false);
    writePdf(path("Reference.pdf"), true);
    for (const QString &name : {QStringLiteral("Painted"), QStringLiteral("Reference")})
        run("pdftoppm", {"-r", "300", "-gray", path(name + ".pdf"), path(name)});
    const QByteArray painted = readBytes(path("Painted-1.pgm"));
    ASSERT_FALSE(painted.isEmpty());
    EXPECT_TRUE(painted == readBytes(path("Reference-1.pgm")));
    const QString text = run("pdftotext", {"-layout", path("Painted.pdf"), "-"});
    for (const Case &c : cases)
        EXPECT_TRUE(text.contains(c.text.trimmed())) << c.text.toStdString();
}

namespace {

// The columns of a picture that hold ink (darker than mid grey), as [first, last]; {-1, -1}
// for a blank picture.
QPair<int, int> inkedColumns(const QImage &image)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

} // namespace

// The preview and the pictures (PNG, JPEG) draw a text as wide as the layout measured it, at
// every resolution, as the PDF and the printer do: the amount that just fits its box stays
// inside it beside a neighbour as wide, and one printed smaller keeps the size it was given
// rather than the nearest whole pixel size, which at a screen's resolution is a few per cent
// off either way.
TEST(ReportPictures, ATextKeepsTheWidthTheLayoutMeasuredAtEveryResolution)
{
    const QString amount = QStringLiteral("15.655.335.180,00");
    struct Case
    {
        double points;
        bool bold;
        double dpi;
    };
    for (const Case &c : {Case{6.25, true, 96}, Case{6.5, false, 96}, Case{7.25, false, 96},
                          Case{6.5, true, 72}, Case{5, false, 120}}) {
        SCOPED_TRACE(QStringLiteral("%1 pt%2 at %3 dpi")
                         .arg(c.points)
                         .arg(c.bold ? " bold" : "")
                         .arg(c.dpi)
                         .toStdString());
        ReportFont font;
        font.points = c.points;
        font.bold = c.bold;
        ReportDrawItem text;
        text.text = amount;
        text.font = font;
        text.alignment = Qt::AlignRight | Qt::AlignVCenter;
        text.rectMm = QRectF(2, 2, 40, 5);
        ReportPage page;
        page.items << text;
        const QImage picture = ReportPainter::render(page, QSizeF(44, 9), c.dpi);
        const auto [first, last] = inkedColumns(picture);
        ASSERT_GE(first, 0);

        // Where the layout puts the ink: the text's measured width, less the bearings of its
        // first and last characters, ending at the right of the box's text area.
        const double px = c.dpi / 25.4;
        const QImage measuring = [] {
            QImage image(1, 1, QImage::Format_RGB32);
            image.setDotsPerMeterX(qRound(ReportLayout::kMeasureDpi / 0.0254));
            image.setDotsPerMeterY(qRound(ReportLayout::kMeasureDpi / 0.0254));
            return image;
        }();
        const QFontMetricsF metrics(ReportLayout::font(font), &measuring);
        const double toPx = c.dpi / ReportLayout::kMeasureDpi;
        const double right = ReportLayout::textArea(text.rectMm).right() * px;
        const double left = right - ReportLayout::textWidthMm(amount, font) * px;
        EXPECT_NEAR(first, left + metrics.leftBearing(amount.front()) * toPx, 1.0);
        EXPECT_NEAR(last + 1, right - std::max(0.0, -metrics.rightBearing(amount.back())) * toPx,
                    1.0);
    }
}

// A name the page prints whole in a narrow font beside an amount: the text export keeps each
// of its words, on the amount's line where the narrowest character lets it, wrapped within
// what the amount leaves, or on lines of its own under the row where that is too little;
// the amount ends under its heading all the same.
TEST_F(ReportExportTest, TheTextExportNeverCutsWhatThePagePrintsOfAName)
{
    using I = ReportItem;
    const struct {
        double nameWidthMm;
        double points;
        const char *name;
        int linesOfTheRow;
    } cases[] = {
        {31, 6, "Receita de serviços prestados", 1},
        {14, 8, "iiiiii iiiiii iiiiii", 2},
        {8, 8, "lllllllllll", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ReportDefinition definition;
        definition.columnHeader.heightMm = 5;
        definition.columnHeader.add(I::makeText({c.nameWidthMm, 0, 10, 5}, "Valor").right());
        definition.detail.heightMm = 5;
        definition.detail.add(I::makeField({0, 0, c.nameWidthMm, 5}, "NOME").size(c.points).cuttable())
            .add(I::makeField({c.nameWidthMm, 0, 10, 5}, "VALOR", report_format::kMoney).right());
        ReportData data({"NOME", "VALOR"});
        data.addRow({QString::fromUtf8(c.name), report_demo::money(123456)});
        const ReportDocument doc(definition, data);
        for (const ReportDrawItem &item : doc.layout().pages().first().items) {
            if (item.text == QString::fromUtf8(c.name)) {
                ASSERT_TRUE(item.lines.isEmpty()) << "the page prints it whole";
            }
        }
        const QString text = ReportTextWriter::toText(doc.layout());
        SCOPED_TRACE(text.toStdString());
        QStringList lines = text.split('\n');
        lines.removeAll(QString());
        ASSERT_EQ(lines.size(), 1 + c.linesOfTheRow);
        EXPECT_EQ(lines.at(0).indexOf("Valor") + 5, lines.at(1).indexOf("1.234,56") + 8);
        QStringList words = lines.mid(1).join(' ').split(' ', Qt::SkipEmptyParts);
        words.removeOne("1.234,56");
        EXPECT_EQ(words, QString::fromUtf8(c.name).split(' '));
    }
}

// An export of a name that another export is making (here held by a lock of this process,
// as another process's is) is refused before it sets right what a killed export of that name
// left: the killed export's record and the pages it kept aside may be the other export's
// own, at work now, and are left as they are; the refusal names the holder and the lock.
// Once the other export has ended, the next one sets the folder right and puts its own in
// place, leaving no lock behind. Something else at the lock's path refuses the export too.
TEST_F(ReportExportTest, AnExportOfANameAnotherExportIsMakingIsRefusedBeforeItsRecovery)
{
    for (const ReportExport::Device device : {ReportExport::Device::Html, ReportExport::Device::Pdf}) {
        const QString ext = ReportExport::extension(device);
        SCOPED_TRACE(ext.toStdString());
        QTemporaryDir folder;
        const QString out = folder.filePath("Anexo." + ext);
        ASSERT_TRUE(ReportExport::write(documentOfPages(3), device, out));
        if (device == ReportExport::Device::Html) {
            // Killed with every earlier page aside and its own page not yet in.
            ASSERT_TRUE(killedExport(out, 1, 4));
        }
        LockFile other(report_page_file::lockPath(out));
        ASSERT_EQ(other.take(), LockFile::State::Taken);
        const QMap<QString, QByteArray> before = contentsOf(folder.path());
        QString error;
        QStringList written;
        bool inUse = false;
        EXPECT_FALSE(ReportExport::write(documentOfPages(2), device, out, &error, &written,
                                         nullptr, {}, &inUse));
        EXPECT_TRUE(inUse);
        EXPECT_TRUE(written.isEmpty());
        EXPECT_EQ(error, report_page_file::kExportInProgress.arg(
                             out,
                             QStringLiteral(" (processo %1 em %2)")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QSysInfo::machineHostName()),
                             report_page_file::lockPath(out)));
        EXPECT_TRUE(contentsOf(folder.path()) == before);

        other.release();
        ASSERT_TRUE(ReportExport::write(documentOfPages(2), device, out, &error, &written, nullptr,
                                        {}, &inUse))
            << error.toStdString();
        EXPECT_FALSE(inUse);
        QTemporaryDir clean;
        ASSERT_TRUE(ReportExport::write(documentOfPages(2), device, clean.filePath("Anexo." + ext)));
        QMap<QString, QByteArray> now = contentsOf(folder.path());
        QMap<QString, QByteArray> expected = contentsOf(clean.path());
        const QString list = ".Anexo." + ext + ".paginas";
        now.remove(list);
        expected.remove(list);
        EXPECT_EQ(now.keys(), expected.keys());
        EXPECT_TRUE(now == expected);

        // A folder at the lock's path.
        ASSERT_TRUE(QDir(folder.path()).mkdir(QFileInfo(report_page_file::lockPath(out)).fileName()));
        const QMap<QString, QByteArray> withFolder = contentsOf(folder.path());
        EXPECT_FALSE(ReportExport::write(documentOfPages(1), device, out, &error, nullptr, nullptr,
                                         {}, &inUse));
        EXPECT_FALSE(inUse);
        EXPECT_EQ(error, report_page_file::kNotALockFile.arg(report_page_file::lockPath(out),
                                                             "uma pasta"));
        EXPECT_TRUE(contentsOf(folder.path()) == withFolder);
    }
}
