// Printing as an office prints: through a print system (CUPS) of the test's own, whose
// queues keep what the printer would get, from the print dialog as a user answers it.
#include "support/message_recorder.h"
#include "support/private_print_system.h"
#include "support/report_demo_fixture.h"

#include "core/lock_file.h"
#include "report/print_spooler.h"
#include "report/report_export.h"
#include "report/report_page_file.h"
#include "report_ui/report_preview.h"
#include "report_ui/report_viewer.h"
#include "widgets/frmaguarde.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSysInfo>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <optional>

namespace
{

// What a user does in the print dialog before pressing "Imprimir".
struct DialogAnswer {
    QString printer{}; // another queue than the default one
    QString file{};    // printed to this file (the list's last choice) instead
    QString pages{};   // typed in "Páginas"
    int from = 0;      // "Páginas de … a …"
    int to = 0;
    int pageSet = 0; // 0 all, 1 odd, 2 even pages
    int copies = 1;
    bool collate = true;
    bool lastFirst = false;
    // Chosen in "Propriedades", which is opened only when one of these is set.
    std::optional<QPageSize::PageSizeId> paper{};
    std::optional<QPageLayout::Orientation> orientation{};
    bool openProperties = false;
    // Done after the choices and before pressing "Imprimir".
    std::function<void()> beforePrinting{};
};

// The paper and orientation "Propriedades" showed when it opened.
struct PaperShown {
    QString paper;
    bool landscape = false;
};

QDialogButtonBox *ownButtons(QWidget &dialog)
{
    return dialog.findChild<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly);
}

int answerPrintDialog(QDialog &dialog, const DialogAnswer &a, PaperShown *shown = nullptr)
{
    dialog.show();
    if (!a.printer.isEmpty()) {
        auto *printers = dialog.findChild<QComboBox *>("printers");
        printers->setCurrentIndex(printers->findText(a.printer));
    }
    if (!a.file.isEmpty()) {
        auto *printers = dialog.findChild<QComboBox *>("printers");
        printers->setCurrentIndex(printers->count() - 1);
        dialog.findChild<QLineEdit *>("filename")->setText(a.file);
    }
    if (!a.pages.isEmpty()) {
        dialog.findChild<QRadioButton *>("pagesRadioButton")->click();
        dialog.findChild<QLineEdit *>("pagesLineEdit")->setText(a.pages);
    } else if (a.from > 0) {
        dialog.findChild<QRadioButton *>("printRange")->click();
        dialog.findChild<QSpinBox *>("from")->setValue(a.from);
        dialog.findChild<QSpinBox *>("to")->setValue(a.to);
    }
    dialog.findChild<QComboBox *>("pageSetCombo")->setCurrentIndex(a.pageSet);
    dialog.findChild<QSpinBox *>("copies")->setValue(a.copies);
    dialog.findChild<QCheckBox *>("collate")->setChecked(a.collate);
    dialog.findChild<QCheckBox *>("reverse")->setChecked(a.lastFirst);
    if (a.paper || a.orientation || a.openProperties) {
        // "Propriedades" runs its own modal loop: it is answered from inside it.
        QTimer::singleShot(0, [&] {
            QWidget *properties = QApplication::activeModalWidget();
            auto *papers =
                properties ? properties->findChild<QComboBox *>("pageSizeCombo") : nullptr;
            if (papers == nullptr) {
                ADD_FAILURE() << "no paper choice";
                if (properties)
                    properties->close();
                return;
            }
            if (shown)
                *shown = {papers->currentText(),
                          properties->findChild<QRadioButton *>("landscape")->isChecked()};
            if (a.paper)
                for (int i = 0; i < papers->count(); ++i)
                    if (papers->itemData(i).value<QPageSize>().id() == *a.paper)
                        papers->setCurrentIndex(i);
            if (a.orientation)
                properties
                    ->findChild<QRadioButton *>(
                        *a.orientation == QPageLayout::Landscape ? "landscape" : "portrait")
                    ->click();
            ownButtons(*properties)->button(QDialogButtonBox::Ok)->click();
        });
        dialog.findChild<QPushButton *>("properties")->click();
    }
    if (a.beforePrinting)
        a.beforePrinting();
    ownButtons(dialog)->button(QDialogButtonBox::Ok)->click();
    return dialog.result();
}

QString pdfText(const QString &pdf)
{
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    text.waitForFinished(30000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

// The report's page number of each printed page, read from its "Página N de M" line.
QList<int> printedPages(const QString &pdf)
{
    static const QRegularExpression number(QStringLiteral("Página (\\d+) de \\d+"));
    QList<int> pages;
    QStringList sheets = pdfText(pdf).split(QLatin1Char('\f'));
    if (!sheets.isEmpty() && sheets.constLast().trimmed().isEmpty())
        sheets.removeLast();
    for (const QString &sheet : sheets) {
        const QRegularExpressionMatch m = number.match(sheet);
        pages << (m.hasMatch() ? m.captured(1).toInt() : 0);
    }
    return pages;
}

struct Sheet {
    QSizeF paperMm;
    // The ink's distance from each edge of the paper, in millimetres.
    double left = 0, top = 0, right = 0, bottom = 0;
};

// Each page of the PDF as printed: its paper and where its ink lies on it.
QList<Sheet> sheets(const QString &pdf, const QString &folder)
{
    constexpr int dpi = 100;
    QProcess raster;
    raster.start("pdftoppm", {"-r", QString::number(dpi), "-gray", pdf, folder + "/sheet"});
    raster.waitForFinished(60000);
    QList<Sheet> result;
    QStringList files = QDir(folder).entryList({"sheet*.pgm"}, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        const QImage image(folder + '/' + name);
        int left = image.width(), top = image.height(), right = -1, bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            const uchar *line = image.constScanLine(y);
            for (int x = 0; x < image.width(); ++x)
                if (line[x] < 200) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        }
        const double mm = 25.4 / dpi;
        result << Sheet{QSizeF(image.width() * mm, image.height() * mm), left * mm, top * mm,
                        (image.width() - 1 - right) * mm, (image.height() - 1 - bottom) * mm};
        QFile::remove(folder + '/' + name);
    }
    return result;
}

class ReportPrinting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (PrivatePrintSystem::scheduler().isEmpty())
            GTEST_SKIP() << "CUPS's scheduler (cupsd) is not installed: no print system to "
                            "print through";
        QString why;
        ASSERT_TRUE(m_cups.start(&why)) << why.toStdString();
        // The office's printer holds A4, the usual paper in Brazil.
        ASSERT_TRUE(m_cups.addQueue("Escritorio", "A4", &why)) << why.toStdString();
    }

    // Prints through the viewer with the dialog answered so, and returns the one job kept.
    QString printed(const ReportDocument &doc, const DialogAnswer &answer,
                    PaperShown *shown = nullptr)
    {
        m_recorder.clear();
        m_recorder.setDialogHook(
            [&](QDialog &dialog) { return answerPrintDialog(dialog, answer, shown); });
        EXPECT_TRUE(ReportViewer::print(doc));
        EXPECT_TRUE(m_recorder.texts().isEmpty()) << m_recorder.texts().join('|').toStdString();
        const QStringList jobs = m_cups.newJobs();
        EXPECT_EQ(jobs.size(), 1);
        return jobs.value(0);
    }

    PrivatePrintSystem m_cups;
    MessageRecorder m_recorder;
};

ReportDocument sixPages()
{
    return report_demo::document(report_demo::definition({.accountOnNewPage = true}),
                                 report_demo::data(6, 2));
}

} // namespace

// The pages typed in the print dialog are the pages that come out, each once, in every form
// the dialog takes, with the copies, collation, page set and order chosen: the print system
// must not pick among the pages again.
TEST_F(ReportPrinting, PrintsExactlyThePagesAskedOnceEach)
{
    const ReportDocument doc = sixPages();
    ASSERT_EQ(doc.pageCount(), 6);
    const struct {
        const char *name;
        DialogAnswer answer;
        QList<int> pages;
    } cases[] = {
        {"every page", {}, {1, 2, 3, 4, 5, 6}},
        {"pages 2-4", {.pages = "2-4"}, {2, 3, 4}},
        {"page 3 alone", {.pages = "3"}, {3}},
        {"pages 2,4-5", {.pages = "2,4-5"}, {2, 4, 5}},
        {"pages 1,3-4", {.pages = "1,3-4"}, {1, 3, 4}},
        {"from 2 to 4, two copies collated", {.from = 2, .to = 4, .copies = 2}, {2, 3, 4, 2, 3, 4}},
        {"from 2 to 4, two copies not collated",
         {.from = 2, .to = 4, .copies = 2, .collate = false},
         {2, 2, 3, 3, 4, 4}},
        {"odd pages from 2 to 6", {.from = 2, .to = 6, .pageSet = 1}, {3, 5}},
        {"even pages from 1 to 5", {.from = 1, .to = 5, .pageSet = 2}, {2, 4}},
        {"odd pages of 2-5", {.pages = "2-5", .pageSet = 1}, {3, 5}},
        {"even pages of all", {.pageSet = 2}, {2, 4, 6}},
        {"pages 2-4, last first", {.pages = "2-4", .lastFirst = true}, {4, 3, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString job = printed(doc, c.answer);
        EXPECT_EQ(printedPages(job), c.pages);
    }
}

// The preview's "Imprimir" goes through the same dialog and prints the pages typed.
TEST_F(ReportPrinting, PreviewsPrintButtonPrintsThePagesTyped)
{
    const ReportDocument doc = sixPages();
    m_recorder.setDialogHook([&](QDialog &dialog) {
        if (auto *preview = qobject_cast<ReportPreview *>(&dialog)) {
            preview->show();
            preview->findChild<QToolButton *>("btnImprimir")->click();
            preview->findChild<QToolButton *>("btnFechar")->click();
            return int(QDialog::Rejected);
        }
        return answerPrintDialog(dialog, {.pages = "2,4-5"});
    });
    ReportViewer::preview(doc);
    EXPECT_TRUE(m_recorder.texts().isEmpty()) << m_recorder.texts().join('|').toStdString();
    const QStringList jobs = m_cups.newJobs();
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(printedPages(jobs.first()), (QList<int>{2, 4, 5}));
}

// The dialog starts on the report's own paper and orientation whatever the queue's paper,
// and a page printed on another paper or orientation is fitted to it whole: its margins
// stay on the paper (an office printer cannot print the outer 4-5 mm) and nothing is cut.
TEST_F(ReportPrinting, PagesKeepTheirMarginsOnThePaperChosen)
{
    using P = QPageSize::PageSizeId;
    ReportDefinition wide = report_demo::definition();
    wide.page.paper = ReportPageSetup::Paper::A4;
    wide.page.orientation = QPageLayout::Landscape;
    const ReportDocument letter =
        report_demo::document(report_demo::definition(), report_demo::data(1, 2));
    const ReportDocument a4Landscape = report_demo::document(wide, report_demo::data(1, 2));
    ReportDefinition across = report_demo::definition();
    across.page.orientation = QPageLayout::Landscape;
    const ReportDocument letterLandscape = report_demo::document(across, report_demo::data(1, 2));
    const struct {
        const char *name;
        const ReportDocument &doc;
        DialogAnswer answer;
        PaperShown shown; // what "Propriedades" shows on opening (when opened)
        QSizeF paperMm;   // the paper printed on, as the page stands
    } cases[] = {
        {"Letter report, dialog as it opens", letter, {}, {}, {215.9, 279.4}},
        {"Letter report, paper choice confirmed as it opens",
         letter,
         {.openProperties = true},
         {"US Letter", false},
         {215.9, 279.4}},
        {"Letter report on A4", letter, {.paper = P::A4}, {"US Letter", false}, {210, 297}},
        {"Letter report on A4 landscape",
         letter,
         {.paper = P::A4, .orientation = QPageLayout::Landscape},
         {"US Letter", false},
         {297, 210}},
        {"Letter landscape report on A4",
         letterLandscape,
         {.paper = P::A4},
         {"US Letter", true},
         {297, 210}},
        {"A4 landscape report, dialog as it opens",
         a4Landscape,
         {.openProperties = true},
         {"A4", true},
         {297, 210}},
        {"A4 landscape report on Letter portrait",
         a4Landscape,
         {.paper = P::Letter, .orientation = QPageLayout::Portrait},
         {"A4", true},
         {215.9, 279.4}},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PaperShown shown;
        const QString job = printed(c.doc, c.answer, &shown);
        if (c.answer.openProperties || c.answer.paper) {
            EXPECT_EQ(shown.paper, c.shown.paper);
            EXPECT_EQ(shown.landscape, c.shown.landscape);
        }
        const QString text = pdfText(job);
        for (const char *whole : {"Página 1 de 1", "TOTAL GERAL", "CRC-PI 1234", "SALDO FINAL"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(whole))) << whole;
        const QList<Sheet> printedSheets = sheets(job, dir.path());
        ASSERT_EQ(printedSheets.size(), 1);
        const Sheet &s = printedSheets.first();
        // The print system may turn a sheet to feed it; the page is whole either way.
        const QSizeF paper =
            (s.paperMm.width() > s.paperMm.height()) == (c.paperMm.width() > c.paperMm.height())
                ? s.paperMm
                : s.paperMm.transposed();
        EXPECT_NEAR(paper.width(), c.paperMm.width(), 0.6);
        EXPECT_NEAR(paper.height(), c.paperMm.height(), 0.6);
        // 6.35 mm less the half of a line's width and a pixel of the picture.
        for (double margin : {s.left, s.top, s.right, s.bottom})
            EXPECT_GE(margin, 6.0) << s.left << " " << s.top << " " << s.right << " " << s.bottom;
    }
}

// A print to a file on another paper than the report's is fitted the same way.
TEST(ReportPrintToFile, APageOnAnotherPaperIsFittedWhole)
{
    const ReportDocument doc =
        report_demo::document(report_demo::definition(), report_demo::data(1, 2));
    QTemporaryDir dir;
    const QString file = dir.filePath("anexo.pdf");
    QPrinter printer(QPrinter::HighResolution);
    ReportExport::setUpPrinter(doc, printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
    ASSERT_TRUE(ReportExport::print(doc, printer));
    const QList<Sheet> printedSheets = sheets(file, dir.path());
    ASSERT_EQ(printedSheets.size(), 1);
    const Sheet &s = printedSheets.first();
    EXPECT_NEAR(s.paperMm.width(), 210, 0.6);
    for (double margin : {s.left, s.top, s.right, s.bottom})
        EXPECT_GE(margin, 6.0) << s.left << " " << s.top << " " << s.right << " " << s.bottom;
}

// A print to a file is an export of that name: while another export of the name holds its
// lock (another window's "Salvar", annex_benchmark, another workstation), it is refused
// naming the holder and the earlier file stays; once the lock is free it replaces the file
// whole and leaves no lock and nothing hidden behind.
TEST(ReportPrintToFile, IsRefusedWhileAnotherExportOfTheNameIsAtWork)
{
    const ReportDocument doc =
        report_demo::document(report_demo::definition(), report_demo::data(1, 2));
    QTemporaryDir dir;
    const QString file = dir.filePath("anexo.pdf");
    {
        QFile earlier(file);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("the earlier export");
    }
    QPrinter printer(QPrinter::HighResolution);
    ReportExport::setUpPrinter(doc, printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    LockFile other(report_page_file::lockPath(file));
    ASSERT_EQ(other.take(), LockFile::State::Taken);
    QString error;
    EXPECT_FALSE(ReportExport::print(doc, printer, &error));
    EXPECT_EQ(error, report_page_file::kExportInProgress.arg(
                         file,
                         QStringLiteral(" (processo %1 em %2)")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QSysInfo::machineHostName()),
                         report_page_file::lockPath(file)));
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "the earlier export");
    kept.close();

    other.release();
    ASSERT_TRUE(ReportExport::print(doc, printer, &error)) << error.toStdString();
    EXPECT_EQ(sheets(file, dir.path()).size(), 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden |
                                         QDir::NoDotAndDotDot),
              QStringList{"anexo.pdf"});
}

// A print to a file holds every copy asked, in the order chosen: no print system makes the
// copies from the file.
TEST(ReportPrintToFile, TheFileHoldsTheCopiesAsked)
{
    const ReportDocument doc = sixPages();
    QTemporaryDir dir;
    MessageRecorder recorder;
    const struct {
        const char *name;
        DialogAnswer answer;
        QList<int> pages;
    } cases[] = {
        {"from 2 to 4, one copy", {.from = 2, .to = 4}, {2, 3, 4}},
        {"from 2 to 4, two copies collated", {.from = 2, .to = 4, .copies = 2}, {2, 3, 4, 2, 3, 4}},
        {"from 2 to 4, two copies not collated",
         {.from = 2, .to = 4, .copies = 2, .collate = false},
         {2, 2, 3, 3, 4, 4}},
        {"from 2 to 4, two copies, last first",
         {.from = 2, .to = 4, .copies = 2, .lastFirst = true},
         {4, 3, 2, 4, 3, 2}},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new file each time: the dialog asks before it replaces a file.
        DialogAnswer answer = c.answer;
        answer.file = dir.filePath(QStringLiteral("anexo-%1.pdf").arg(++n));
        recorder.clear();
        recorder.setDialogHook([&](QDialog &dialog) { return answerPrintDialog(dialog, answer); });
        EXPECT_TRUE(ReportViewer::print(doc));
        EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('|').toStdString();
        EXPECT_EQ(printedPages(answer.file), c.pages);
    }
}

// A job the print system does not take is said, with the printer's name and the system's
// reason, and nothing is taken for printed.
TEST_F(ReportPrinting, AJobThePrintSystemDoesNotTakeIsSaid)
{
    QString why;
    ASSERT_TRUE(m_cups.addQueue("Rejeita", "A4", &why)) << why.toStdString();
    ASSERT_TRUE(m_cups.rejectJobs("Rejeita", "Sem papel", &why)) << why.toStdString();
    ASSERT_TRUE(m_cups.addQueue("Recusa", "A4", &why)) << why.toStdString();
    ASSERT_TRUE(m_cups.rejectJobs("Recusa", "", &why)) << why.toStdString();
    ASSERT_TRUE(m_cups.addQueue("Removida", "A4", &why)) << why.toStdString();
    ASSERT_TRUE(m_cups.addQueue("Parada", "A4", &why)) << why.toStdString();
    ASSERT_TRUE(m_cups.addQueue("Braille", "A4", &why, "application/vnd.test-braille"))
        << why.toStdString();
    const ReportDocument doc = sixPages();
    const struct {
        const char *name;
        QString printer;
        std::function<void()> meanwhile; // after the choices, before "Imprimir"
        QString said;
        QString pages{};
    } cases[] = {
        {"pages the report does not have",
         "Escritorio",
         {},
         "Nenhuma página deste relatório de 6 páginas corresponde às páginas pedidas.",
         "7-9"},
        {"a queue that rejects jobs",
         "Rejeita",
         {},
         "A impressora Rejeita não aceitou o trabalho de impressão.\nMotivo: Destino "
         "\"Rejeita\" não está aceitando trabalhos. (Sem papel)"},
        {"a queue that rejects jobs without a reason",
         "Recusa",
         {},
         "A impressora Recusa não aceitou o trabalho de impressão.\nMotivo: Destino "
         "\"Recusa\" não está aceitando trabalhos."},
        {"a printer removed while the dialog is open", "Removida",
         [&] { ASSERT_TRUE(m_cups.removeQueue("Removida", &why)) << why.toStdString(); },
         "A impressora Removida não aceitou o trabalho de impressão.\nMotivo: A impressora ou "
         "classe não existe."},
        {"a queue that cannot print a PDF",
         "Braille",
         {},
         "A impressora Braille não aceitou o trabalho de impressão.\nMotivo: Não há suporte ao "
         "document-format \"application/pdf\"."},
        {"a print system that is gone when \"Imprimir\" is pressed", "Parada",
         [&] { m_cups.stop(); },
         "Nenhum serviço de impressão responde neste computador (CUPS, em " + m_cups.socket() +
             "): não há impressoras a que enviar o relatório."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_recorder.clear();
        m_recorder.setDialogHook([&](QDialog &dialog) {
            return answerPrintDialog(
                dialog, {.printer = c.printer, .pages = c.pages, .beforePrinting = c.meanwhile});
        });
        EXPECT_FALSE(ReportViewer::print(doc));
        EXPECT_EQ(m_recorder.texts().join('|').toStdString(),
                  ("Não foi possível imprimir o relatório.\n" + c.said).toStdString());
        EXPECT_TRUE(m_cups.newJobs(2).isEmpty());
        EXPECT_LE(m_cups.activeJobs(), 0); // no job left waiting for its document
    }
}

namespace
{

// The ink's box on each page of a PDF, in millimetres, as a page stands (the width the
// longer side when the sheet is landscape).
QList<QSizeF> inkBoxes(const QString &pdf, const QString &folder)
{
    QList<QSizeF> boxes;
    for (const Sheet &s : sheets(pdf, folder))
        boxes << QSizeF(s.paperMm.width() - s.left - s.right, s.paperMm.height() - s.top - s.bottom);
    return boxes;
}

QSizeF standing(const QSizeF &size, bool landscape)
{
    return (size.width() > size.height()) == landscape ? size : size.transposed();
}

// The paper of each page of a PDF as the job lays it (its media box, before any turn the
// page asks of a viewer), in millimetres.
QList<QSizeF> mediaBoxes(const QString &pdf)
{
    QProcess info;
    info.start("pdfinfo", {"-f", "1", "-l", "9999", pdf});
    info.waitForFinished(30000);
    static const QRegularExpression size(QStringLiteral("Page +\\d+ size: +([\\d.]+) x ([\\d.]+) pts"));
    QList<QSizeF> boxes;
    for (auto m = size.globalMatch(QString::fromUtf8(info.readAllStandardOutput())); m.hasNext();) {
        const QRegularExpressionMatch one = m.next();
        boxes << QSizeF(one.captured(1).toDouble(), one.captured(2).toDouble()) * (25.4 / 72);
    }
    return boxes;
}

} // namespace

// A landscape report printed with the dialog as it opens (the default queue, its paper A4,
// "Imprimir" at once) is a landscape job on the report's own paper: the print system is told
// the orientation (a job that names only the paper is laid on it standing up, which some
// print systems' filters print as the landscape page shrunk into the sheet's top part), and
// the page is whole at its size on the sheet.
TEST_F(ReportPrinting, ALandscapeReportPrintsLandscapeWithTheDialogAsItOpens)
{
    ReportDefinition letterLandscape = report_demo::definition();
    letterLandscape.page.orientation = QPageLayout::Landscape;
    ReportDefinition a4Landscape = letterLandscape;
    a4Landscape.page.paper = ReportPageSetup::Paper::A4;
    const struct {
        const char *name;
        ReportDefinition definition;
        QSizeF paperMm;
    } cases[] = {
        {"Letter landscape", letterLandscape, {279.4, 215.9}},
        {"A4 landscape", a4Landscape, {297, 210}},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ReportDocument doc = report_demo::document(c.definition, report_demo::data(1, 2));
        const QString own = dir.filePath("own.pdf");
        ASSERT_TRUE(ReportExport::write(doc, ReportExport::Device::Pdf, own));
        const QList<QSizeF> ownInk = inkBoxes(own, dir.path());
        const QString job = printed(doc, {});
        const QList<Sheet> printedSheets = sheets(job, dir.path());
        ASSERT_EQ(printedSheets.size(), 1);
        ASSERT_EQ(ownInk.size(), 1);
        // The job lays the page landscape, on the report's paper.
        const QList<QSizeF> laid = mediaBoxes(job);
        ASSERT_EQ(laid.size(), 1);
        EXPECT_NEAR(laid.first().width(), c.paperMm.width(), 0.6);
        EXPECT_NEAR(laid.first().height(), c.paperMm.height(), 0.6);
        // The sheet is the report's paper; a printer may be fed it either way round.
        const QSizeF paper = standing(printedSheets.first().paperMm, true);
        EXPECT_NEAR(paper.width(), c.paperMm.width(), 0.6);
        EXPECT_NEAR(paper.height(), c.paperMm.height(), 0.6);
        // The page at its own size: its ink as wide and as tall as on the report's own PDF.
        const QSizeF ink = standing(inkBoxes(job, dir.path()).value(0),
                                    ownInk.first().width() > ownInk.first().height());
        EXPECT_NEAR(ink.width(), ownInk.first().width(), 1.0);
        EXPECT_NEAR(ink.height(), ownInk.first().height(), 1.0);
    }
}

// The pages typed in "Páginas" as the print reads them: an open range runs to the last page
// or from the first; what cannot be read (a range written backwards, page 0, numbers apart
// by spaces, words) is said, naming what was typed, and nothing is printed: never every
// page because the text was not understood.
TEST_F(ReportPrinting, PagesTypedAreReadAsTypedOrRefused)
{
    const ReportDocument doc = sixPages();
    const struct {
        const char *typed;
        QList<int> pages; // printed; none when refused
        const char *said; // the message, with %1 for what was typed
    } cases[] = {
        {"4-", {4, 5, 6}, ""},
        {"-2", {1, 2}, ""},
        {" 2 - 3 , 5- ", {2, 3, 5, 6}, ""},
        {"1,-2,6-", {1, 2, 6}, ""},
        {"400-", {},
         "Não foi possível imprimir o relatório.\nNenhuma página deste relatório de 6 páginas "
         "corresponde às páginas pedidas."},
        {"5-3", {},
         "As páginas pedidas (\"5-3\") têm o intervalo 5-3 escrito do fim para o começo: "
         "escreva a primeira página antes, como em 3-5."},
        {"0-2", {},
         "As páginas pedidas (\"0-2\") incluem a página 0; as páginas do relatório começam na 1."},
        {"1,0", {},
         "As páginas pedidas (\"1,0\") incluem a página 0; as páginas do relatório começam na 1."},
        {"1 3", {}, "unreadable"},
        {"2,,4", {}, "unreadable"},
        {"1-2-3", {}, "unreadable"},
        {"um", {}, "unreadable"},
        {"-", {}, "unreadable"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        m_recorder.clear();
        m_recorder.setDialogHook([&](QDialog &dialog) {
            return answerPrintDialog(dialog, {.pages = QString::fromUtf8(c.typed)});
        });
        const bool printedAny = ReportViewer::print(doc);
        const QStringList jobs = m_cups.newJobs(c.pages.isEmpty() ? 2 : 30);
        if (!c.pages.isEmpty()) {
            EXPECT_TRUE(printedAny);
            EXPECT_TRUE(m_recorder.texts().isEmpty()) << m_recorder.texts().join('|').toStdString();
            ASSERT_EQ(jobs.size(), 1);
            EXPECT_EQ(printedPages(jobs.first()), c.pages);
            continue;
        }
        EXPECT_FALSE(printedAny);
        EXPECT_TRUE(jobs.isEmpty());
        const QString said = m_recorder.texts().join('|');
        if (QByteArray(c.said) == "unreadable")
            EXPECT_TRUE(said.startsWith(QStringLiteral("As páginas pedidas (\"%1\") não foram "
                                                       "entendidas.")
                                            .arg(QString::fromUtf8(c.typed))))
                << said.toStdString();
        else
            EXPECT_EQ(said.toStdString(), c.said);
    }
}

namespace
{

// Counts how long the window's thread went without handling its events: a timer of the
// window's thread that notes the longest gap between its turns.
class EventGap : public QObject
{
public:
    EventGap()
    {
        m_clock.start();
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longest = std::max(m_longest, m_clock.restart());
            ++m_turns;
            m_waitWindowShown = m_waitWindowShown || Tfrmaguarde::shownCount() > 0;
        });
        m_timer.start();
    }
    qint64 longestMs() const { return m_longest; }
    int turns() const { return m_turns; }
    bool waitWindowShown() const { return m_waitWindowShown; }
    // Not counted: the test's own steps before the window waits.
    void restart() { m_clock.restart(); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
    int m_turns = 0;
    bool m_waitWindowShown = false;
};

} // namespace

// A print system that stalls (its scheduler stopped where it stands) before the dialog
// opens, while it is open, or as the job is handed over: the window goes on handling its
// events (a timer of its own turns at least once a second) under the wait window, and the
// user is told in Portuguese that the service does not answer, instead of a window frozen
// as long as the service is.
TEST_F(ReportPrinting, AStalledPrintSystemNeverFreezesTheWindow)
{
    const ReportDocument doc = sixPages();
    const QString notAnswering =
        "Não foi possível imprimir o relatório.\nO serviço de impressão do sistema (CUPS, em " +
        m_cups.socket() +
        ") não está respondendo. Tente de novo em alguns instantes; se continuar assim, peça "
        "ajuda ao responsável pelas impressoras.";
    const struct {
        const char *name;
        bool beforeOpening;
        bool whileOpen;
        bool asHandedOver;
        QString said;
        bool dialogShown;
    } cases[] = {
        {"stalled before the print", true, false, false, notAnswering, false},
        {"stalled while the dialog is open", false, true, false, notAnswering, true},
        {"stalled as the job is handed over", false, false, true,
         "Não foi possível imprimir o relatório.\nA impressora Escritorio não aceitou o trabalho "
         "de impressão.\nMotivo: o serviço de impressão do sistema (CUPS, em " +
             m_cups.socket() + ") não respondeu",
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.beforeOpening) {
            ASSERT_TRUE(m_cups.pause());
        }
        m_recorder.clear();
        bool shown = false;
        std::optional<EventGap> gap;
        gap.emplace();
        m_recorder.setDialogHook([&](QDialog &dialog) {
            shown = true;
            if (c.asHandedOver)
                QObject::connect(&dialog, &QDialog::accepted, [&] { m_cups.pause(); });
            const int result = answerPrintDialog(
                dialog, {.beforePrinting = [&] {
                             if (c.whileOpen)
                                 m_cups.pause();
                         }});
            gap->restart();
            return result;
        });
        EXPECT_FALSE(ReportViewer::print(doc));
        const qint64 longest = gap->longestMs();
        const int turns = gap->turns();
        const bool waited = gap->waitWindowShown();
        gap.reset();
        m_cups.resume();
        EXPECT_EQ(shown, c.dialogShown);
        EXPECT_LT(longest, 1000) << "the window's thread stood still";
        EXPECT_GT(turns, 10);
        EXPECT_TRUE(waited);
        EXPECT_EQ(Tfrmaguarde::shownCount(), 0);
        EXPECT_EQ(m_recorder.texts().join('|').toStdString(), c.said.toStdString());
        m_cups.newJobs(10);
    }
}

// With no print service at all, "Imprimir" says so at once (it said that no printer was
// chosen) for a report that cannot be printed to a file; one that can opens the dialog,
// which offers the file alone.
TEST_F(ReportPrinting, NoPrintServiceAtAllIsSaid)
{
    m_cups.stop();
    for (const bool toFileAllowed : {false, true}) {
        SCOPED_TRACE(toFileAllowed ? "a report that may be printed to a file" : "one that may not");
        ReportDefinition definition = report_demo::definition();
        definition.allowPrintToFile = toFileAllowed;
        const ReportDocument doc = report_demo::document(definition, report_demo::data(1, 2));
        m_recorder.clear();
        bool shown = false;
        m_recorder.setDialogHook([&](QDialog &dialog) {
            shown = true;
            dialog.show();
            EXPECT_TRUE(dialog.findChild<QLineEdit *>("filename")->isEnabled());
            return int(QDialog::Rejected);
        });
        EXPECT_FALSE(ReportViewer::print(doc));
        EXPECT_EQ(shown, toFileAllowed);
        EXPECT_EQ(m_recorder.texts().join('|').toStdString(),
                  toFileAllowed
                      ? std::string()
                      : ("Não foi possível imprimir o relatório.\nNenhum serviço de impressão "
                         "responde neste computador (CUPS, em " +
                         m_cups.socket() + "): não há impressoras a que enviar o relatório.")
                            .toStdString());
    }
}

// A print server that asks for a user and password (HTTP 401): the program answers libcups'
// request itself (never its prompt on the terminal, which holds a program started from one
// for good) and says that the server asks for a password, not that it did not answer.
TEST(ReportPrintPassword, APrintServerAskingForAPasswordIsSaid)
{
    PrivatePrintSystem server;
    QString why;
    ASSERT_TRUE(server.startAskingPassword(&why)) << why.toStdString();
    const QString asks = QStringLiteral("pede usuário e senha");
    const ReportDocument doc = sixPages();
    MessageRecorder recorder;
    bool shown = false;
    recorder.setDialogHook([&](QDialog &) {
        shown = true;
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(ReportViewer::print(doc));
    EXPECT_FALSE(shown);
    ASSERT_EQ(recorder.texts().size(), 1);
    EXPECT_TRUE(recorder.texts().first().startsWith(
        "Não foi possível imprimir o relatório.\nO servidor de impressão (CUPS, em 127.0.0.1:"))
        << recorder.texts().first().toStdString();
    EXPECT_TRUE(recorder.texts().first().contains(asks)) << recorder.texts().first().toStdString();
    EXPECT_GE(server.passwordRequests(), 1);

    // The job itself, where the server asks only then.
    QString message;
    EXPECT_FALSE(print_spooler::submit("Escritorio", "Anexo", "%PDF-1.4\n", {}, &message));
    EXPECT_TRUE(message.startsWith("A impressora Escritorio não aceitou o trabalho de impressão."))
        << message.toStdString();
    EXPECT_TRUE(message.contains(asks)) << message.toStdString();
}
