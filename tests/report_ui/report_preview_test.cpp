/*
 * Drives the report preview window and the viewer's print and save paths with report_demo
 * documents, checking page count, navigation, zoom, emitted signals, captions, offered file names
 * and the Portuguese messages shown. Each dialog the viewer would run is handed to the function
 * given to MessageRecorder::setDialogHook, which sets it up as a user would and returns the result
 * to use, while the recorder keeps the texts and boxes shown. Faults are made in temporary folders
 * (no write permission, a file where a folder should be, a size limit, a lock held by another
 * process, a rename killed midway), and the folder's entries are compared before and after. The
 * viewer's last folder is shared between tests, so tests that set it clear it again with
 * setLastFolder(QString()).
 */
#include "support/report_demo_fixture.h"

#include "report/report_export.h"
#include "report/report_page_file.h"
#include "report_ui/report_preview.h"
#include "report_ui/report_viewer.h"
#include "support/file_chooser_check.h"
#include "support/file_size_limit.h"
#include "support/killed_at_rename.h"
#include "support/message_recorder.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <cstdio>
#include <functional>
#include <optional>
#include <unistd.h>

TEST(ReportPreview, OpensAtFullSizeNavigatesAndCloses)
{
    // data(3, 3) lays out as two pages, which the navigation below relies on.
    const ReportDocument doc = report_demo::document(report_demo::definition(), report_demo::data(3, 3));
    ReportPreview preview(doc);
    // The place is taken before showing, so without a window manager too it covers the
    // available area instead of a small default.
    EXPECT_EQ(preview.geometry(), preview.screen()->availableGeometry());
    preview.show();
    EXPECT_TRUE(preview.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(preview.pageCount(), 2);
    // The label beside the page spin box shows the total as "de N".
    EXPECT_EQ(preview.findChild<QLabel *>("lblPaginas")->text(), "de 2");
    EXPECT_EQ(preview.zoom(), 100);
    // 100 % is the paper's real size on the screen.
    const double width = 215.9 / 25.4 * preview.logicalDpiX();
    // Letter is 215.9 mm wide, or 8.5 in; at 96 logical dpi that is 8.5 × 96 = 816 px, allowed one
    // pixel of rounding.
    EXPECT_NEAR(preview.pagePixmap().width(), width, 1.0);

    preview.findChild<QToolButton *>("btnProxima")->click();
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_EQ(preview.findChild<QSpinBox *>("spnPagina")->value(), 2);
    preview.findChild<QToolButton *>("btnProxima")->click(); // stays on the last page
    EXPECT_EQ(preview.currentPage(), 2);
    preview.findChild<QToolButton *>("btnPrimeira")->click();
    EXPECT_EQ(preview.currentPage(), 1);
    preview.findChild<QSpinBox *>("spnPagina")->setValue(2);
    EXPECT_EQ(preview.currentPage(), 2);

    preview.setZoom(200);
    // At 200 % the same page is twice as wide (1632 px at 96 dpi); two pixels are allowed for
    // rounding at both zooms.
    EXPECT_NEAR(preview.pagePixmap().width(), 2 * width, 2.0);
    // Zoom values that are not percentages go through setZoom as ints; WholePage fits the whole
    // page's height into the window, so the pixmap is shorter than it.
    preview.setZoom(int(ReportPreview::Zoom::WholePage));
    EXPECT_LT(preview.pagePixmap().height(), preview.height());

    // The buttons are checked only for the signals they emit; each spy must count exactly one
    // emission.
    QSignalSpy printed(&preview, &ReportPreview::printRequested);
    QSignalSpy saved(&preview, &ReportPreview::saveRequested);
    preview.findChild<QToolButton *>("btnImprimir")->click();
    preview.findChild<QToolButton *>("btnSalvar")->click();
    EXPECT_EQ(printed.size(), 1);
    EXPECT_EQ(saved.size(), 1);

    preview.findChild<QToolButton *>("btnFechar")->click();
    EXPECT_FALSE(preview.isVisible());
    // Closing through btnFechar hides the dialog and leaves its result Rejected.
    EXPECT_EQ(preview.result(), QDialog::Rejected);
}

TEST(ReportPreview, RunsModallyUntilClosed)
{
    const ReportDocument doc = report_demo::document(report_demo::definition(), report_demo::data(1, 1));
    ReportPreview preview(doc);
    // A zero-delay timer fires only once exec's own event loop runs, so the click happens inside
    // the modal loop; clicking before exec would leave exec waiting for ever.
    QTimer::singleShot(0, &preview, [&] { preview.findChild<QToolButton *>("btnFechar")->click(); });
    EXPECT_EQ(preview.exec(), QDialog::Rejected);
}

TEST(ReportPreview, AReportWithoutRowsShowsTheNoDataPage)
{
    // No rows at all: the layout must still give one page, carrying the definition's noDataText.
    const ReportDocument doc = report_demo::document(report_demo::definition(), report_demo::data(0, 0));
    ReportPreview preview(doc);
    preview.show();
    EXPECT_EQ(preview.pageCount(), 1);
    const QImage page = preview.pagePixmap().toImage();
    ASSERT_FALSE(page.isNull());
    // The message prints on the page: some dark pixels in the band under the header.
    const double pxPerMm = preview.logicalDpiX() / 25.4;
    int dark = 0;
    for (int y = int(52 * pxPerMm); y < int(64 * pxPerMm); ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(dark, 50);
    bool message = false;
    // The layout is checked as well, so that ink from other items in the band cannot pass for the
    // message alone.
    for (const ReportDrawItem &item : doc.layout().pages().first().items)
        message = message || item.text == doc.definition().noDataText;
    EXPECT_TRUE(message);
}

TEST(ReportPreview, SaveIsHiddenWhereTheReportForbidsIt)
{
    ReportDefinition definition = report_demo::definition();
    // Forbidding saving hides only Salvar; Imprimir stays.
    definition.allowSaveToFile = false;
    const ReportDocument doc = report_demo::document(definition, report_demo::data(1, 1));
    ReportPreview preview(doc);
    preview.show();
    EXPECT_FALSE(preview.findChild<QToolButton *>("btnSalvar")->isVisible());
    EXPECT_TRUE(preview.findChild<QToolButton *>("btnImprimir")->isVisible());
}

TEST(ReportPreview, PrintingToAFileGivesEveryPageOrTheRangeAsked)
{
    QTemporaryDir dir;
    const ReportDocument doc = report_demo::document(report_demo::definition(), report_demo::data(3, 3));
    // from 0 leaves the printer's default range, so both pages print; from 2 to 2 prints page 2
    // alone. The file name carries from, giving print0.pdf and print2.pdf.
    for (const auto &[from, to, pages] : {std::tuple{0, 0, 2}, std::tuple{2, 2, 1}}) {
        QPrinter printer(QPrinter::HighResolution);
        // setUpPrinter runs first, so the paper is the report's Letter: 612 × 792 pt at 72 pt per
        // inch is 8.5 × 11 in.
        ReportExport::setUpPrinter(doc, printer);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString file = dir.filePath(QStringLiteral("print%1.pdf").arg(from));
        printer.setOutputFileName(file);
        if (from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(from, to);
        }
        ASSERT_TRUE(ReportExport::print(doc, printer));
        QProcess info;
        // pdfinfo must be on the PATH; if it cannot start, waitForFinished returns false and the
        // case fails.
        info.start("pdfinfo", {file});
        ASSERT_TRUE(info.waitForFinished());
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        // pdfinfo pads "Pages:" with spaces to align its columns, so the spacing here must match
        // it exactly.
        EXPECT_TRUE(out.contains(QStringLiteral("Pages:           %1").arg(pages))) << out.toStdString();
        EXPECT_TRUE(out.contains("612 x 792 pts")) << out.toStdString();
    }
}

// Printing to a file (the print dialog's "Imprimir em arquivo") replaces an earlier file of
// that name only with a complete PDF: a print that fails leaves the earlier file byte for
// byte and no temporary file beside it, and says why in Portuguese.
TEST(ReportViewer, PrintingToAFileKeepsTheEarlierFileWhenItFails)
{
    const ReportDocument doc =
        report_demo::document(report_demo::definition(), report_demo::data(3, 3));
    // Not a real PDF: distinct bytes that the failing cases compare byte for byte afterwards.
    const QByteArray earlier("%PDF-1.4 relatório de novembro, impresso antes\n%%EOF\n");
    const struct {
        const char *name;
        bool earlierFile;
        // Makes the fault in the folder and returns the path printed to.
        std::function<QString(const QString &folder)> prepare;
        bool limitSize; // the process may write only small files, as on a full disk
        QString reason; // empty: the print succeeds
    } cases[] = {
        {"a new file", false, [](const QString &f) { return f + "/Anexo.pdf"; }, false, {}},
        {"over an earlier file", true, [](const QString &f) { return f + "/Anexo.pdf"; }, false,
         {}},
        {"a file in place of the folder", false,
         [](const QString &f) {
             // An empty file named Dezembro makes the target's folder a file; its name is returned
             // as the path printed to.
             QFile blocker(f + "/Dezembro");
             EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
             return f + "/Dezembro/Anexo.pdf";
         },
         false, "uma parte do caminho não é uma pasta"},
        {"a folder this user may not write", true,
         [](const QString &f) {
             EXPECT_TRUE(QFile::setPermissions(f, QFile::ReadOwner | QFile::ExeOwner));
             return f + "/Anexo.pdf";
         },
         false, "o usuário deste programa não tem permissão de acesso ao arquivo ou à pasta"},
        {"a size limit", true, [](const QString &f) { return f + "/Anexo.pdf"; }, true,
         "o arquivo ultrapassou o tamanho máximo permitido"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The superuser writes into any folder: that case needs an ordinary user.
        if (::geteuid() == 0 && QString(c.name).contains("may not write")) {
            // The skip is printed so a run as root shows which case it left out.
            std::printf("run as the superuser: \"%s\" is left out\n", c.name);
            continue;
        }
        MessageRecorder recorder;
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("Anexo.pdf");
        if (c.earlierFile) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(earlier), earlier.size());
        }
        const QString target = c.prepare(dir.path());
        // The listing is taken after prepare, so the blocker file counts as already there; hidden
        // entries are included so that a leftover dot-file would show.
        const QStringList before =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // Only the print dialog is accepted, set to PDF output at the case's target; any other
        // dialog is rejected.
        recorder.setDialogHook([&](QDialog &dialog) {
            auto *print = qobject_cast<QPrintDialog *>(&dialog);
            if (print == nullptr)
                return int(QDialog::Rejected);
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(target);
            return int(QDialog::Accepted);
        });
        std::optional<FileSizeLimit> limit;
        if (c.limitSize) {
            // A successful print is over 2048 bytes (checked at 270), so this limit makes writing
            // fail partway.
            limit.emplace(2048);
            ASSERT_TRUE(limit->set());
        }
        const bool printed = ReportViewer::print(doc);
        // The limit is lifted at once, so no later write of this process is held to it.
        limit.reset();
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(printed, c.reason.isEmpty());
        const QStringList after =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QFile result(target);
        if (c.reason.isEmpty()) {
            EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('|').toStdString();
            // A success leaves only the final file in the folder, with nothing beside it.
            EXPECT_EQ(after, QStringList{"Anexo.pdf"});
            ASSERT_TRUE(result.open(QIODevice::ReadOnly));
            const QByteArray pdf = result.readAll();
            EXPECT_TRUE(pdf.startsWith("%PDF-"));
            // trimmed() drops a trailing newline after the %%EOF marker.
            EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
            EXPECT_GT(pdf.size(), 2048);
            continue;
        }
        EXPECT_EQ(after, before); // no temporary file left
        if (c.earlierFile) {
            ASSERT_TRUE(result.open(QIODevice::ReadOnly));
            EXPECT_EQ(result.readAll(), earlier);
        }
        // Each failure shows exactly one message: a fixed first line, then a "Motivo:" line with
        // the case's reason.
        ASSERT_EQ(recorder.texts().size(), 1);
        const QString text = recorder.texts().constFirst();
        EXPECT_TRUE(text.startsWith("Não foi possível imprimir o relatório.\n"))
            << text.toStdString();
        EXPECT_TRUE(text.contains("\nMotivo: " + c.reason)) << text.toStdString();
    }
}

TEST(ReportPreview, OpensAtThePageWidthWhereTheReportAsks)
{
    ReportDefinition definition = report_demo::definition();
    // The preview zoom is stored as an int, so named zoom modes are cast.
    definition.previewZoom = int(ReportPreview::Zoom::PageWidth);
    const ReportDocument doc = report_demo::document(definition, report_demo::data(1, 1));
    ReportPreview preview(doc);
    // With the window 1000 px wide, fitting the page's width must give a pixmap narrower than the
    // window but wider than 900 px.
    preview.resize(1000, 700);
    preview.show();
    EXPECT_EQ(preview.findChild<QComboBox *>("cboZoom")->currentText(), "Largura da página");
    EXPECT_LT(preview.pagePixmap().width(), 1000);
    EXPECT_GT(preview.pagePixmap().width(), 900);
}

TEST(ReportPreview, CaptionAndOfferedFileNameAreTheReportsTitle)
{
    const struct {
        QString title, caption, fileName;
    } cases[] = {
        {"ANEXO VII - DEMONSTRATIVO DA CONTA CAIXA",
         "Visualização - ANEXO VII - DEMONSTRATIVO DA CONTA CAIXA",
         "ANEXO VII - DEMONSTRATIVO DA CONTA CAIXA.pdf"},
        // Characters a file name cannot hold give way to blanks.
        {"Receita/Despesa: 03*2012?", "Visualização - Receita/Despesa: 03*2012?",
         "Receita Despesa 03 2012.pdf"},
        // A report without a title never shows its internal name.
        {"", "Visualização - Relatório", "Relatório.pdf"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        ReportDefinition definition = report_demo::definition();
        // A fixed internal name, so the untitled case can show that it is never used in the
        // caption or file name.
        definition.documentName = "ppReport";
        definition.caption = c.title;
        const ReportDocument doc = report_demo::document(definition, report_demo::data(1, 1));
        ReportPreview preview(doc);
        EXPECT_EQ(preview.windowTitle(), c.caption);
        EXPECT_EQ(ReportViewer::defaultFileName(doc), c.fileName);
    }
}

// The save dialog opens wide enough for the name, size, kind and date of the files already
// saved in its folder to show whole.
TEST(ReportViewer, SaveDialogShowsItsFolderWhole)
{
    MessageRecorder recorder;
    QTemporaryDir dir;
    // The folder holds a subfolder and a 17920-byte file, so the dialog lists both kinds of entry
    // for shownWhole to check.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Dezembro"));
    {
        QFile saved(dir.filePath("Anexo I.pdf"));
        ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
        saved.write(QByteArray(17920, 'x'));
    }
    const ReportDocument doc = report_demo::document(report_demo::definition(),
                                                     report_demo::data(1, 1));
    ReportViewer::setLastFolder(dir.path());
    ::testing::AssertionResult whole = ::testing::AssertionFailure() << "no file dialog";
    recorder.setDialogHook([&](QDialog &dialog) {
        if (auto *files = qobject_cast<QFileDialog *>(&dialog))
            whole = file_chooser_check::shownWhole(*files, 2);
        return int(QDialog::Rejected);
    });
    // The dialog is rejected, so save returns false; only the dialog's width is under test.
    EXPECT_FALSE(ReportViewer::save(doc));
    EXPECT_TRUE(whole);
    ReportViewer::setLastFolder(QString());
}

// A save of one file per page over what a save of that name killed in the middle left (its
// earlier first page aside), where a file the killed save did not write has since taken the
// name: the earlier page stays aside, and the window says where and why, in words that stay
// true once the new pages are in place.
TEST(ReportViewer, ASaveSaysWhatAKilledSaveLeftAside)
{
    MessageRecorder recorder;
    QTemporaryDir dir;
    const QString path = dir.filePath("anexo.png");
    const ReportDocument doc = report_demo::document(report_demo::definition(),
                                                     report_demo::data(1, 1));
    ASSERT_TRUE(ReportExport::write(doc, ReportExport::Device::Png, path));
    // Killed at its second rename: the first page aside, the new one not yet in.
    ASSERT_TRUE(killedAtRename(2, [&] {
        // The set's working name is a hidden file beside the target.
        SafeFileSet set(dir.filePath(".anexo.png.troca"));
        set.replaces(path);
        set.write(path, "new");
        set.putInPlace();
    }));
    // The killed save left exactly one earlier page aside under a hidden name matching this
    // pattern.
    const QStringList aside = QDir(dir.path()).entryList({".anexo.png.*.anterior"},
                                                         QDir::Files | QDir::Hidden);
    ASSERT_EQ(aside.size(), 1);
    {
        // A file the killed save never wrote now takes the name, so the earlier page must not be
        // put back over it.
        QFile user(path);
        ASSERT_TRUE(user.open(QIODevice::WriteOnly));
        user.write("the user's");
    }
    recorder.setDialogHook([&](QDialog &dialog) {
        auto *files = qobject_cast<QFileDialog *>(&dialog);
        if (files == nullptr)
            return int(QDialog::Rejected);
        // Choosing the PNG filter makes this a save of one file per page.
        files->selectNameFilter(ReportExport::filter(ReportExport::Device::Png));
        files->selectFile(path);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(ReportViewer::save(doc));
    ASSERT_EQ(recorder.boxes().size(), 1);
    const QString said = recorder.boxes().first().text;
    // Only the first line of the box is compared, with the target's path and the aside file's
    // path.
    EXPECT_EQ(said.split('\n').first(),
              QStringLiteral("O arquivo anterior %1 ficou guardado como %2: outro arquivo, que a "
                             "gravação interrompida não tinha gravado, já estava com esse nome, "
                             "e o anterior não foi reposto sobre ele.")
                  .arg(path, dir.filePath(aside.first())))
        << said.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(aside.first())));
    ReportViewer::setLastFolder(QString());
}

// "Salvar" while another process (another window, a colleague's workstation on the shared
// folder) is saving a report of the same name: the save is refused before it touches
// anything, and the box names that process; the earlier file stays as it was.
TEST(ReportViewer, ASaveOfANameAnotherProcessIsSavingIsRefusedNamingIt)
{
    const ReportDocument doc = report_demo::document(report_demo::definition(),
                                                     report_demo::data(1, 1));
    // Both devices are tried, so the refusal holds for a single PDF and for one PNG file per page.
    for (const ReportExport::Device device : {ReportExport::Device::Pdf, ReportExport::Device::Png}) {
        SCOPED_TRACE(ReportExport::extension(device).toStdString());
        MessageRecorder recorder;
        QTemporaryDir dir;
        const QString path = dir.filePath("anexo." + ReportExport::extension(device));
        {
            QFile earlier(path);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("the earlier save");
        }
        // The other save: a process that holds the export's lock until its input closes.
        QProcess other;
        // TCEPI_RUN_LOCK_TAKER gives the helper program's path; it is handed the lock path of the
        // export's target.
        other.start(QStringLiteral(TCEPI_RUN_LOCK_TAKER), {report_page_file::lockPath(path)});
        // Reads one line, waiting up to 60 s each time for more output; on a timeout it returns an
        // empty line and the assert below fails.
        const auto said = [&other] {
            while (!other.canReadLine() && other.waitForReadyRead(60000)) {
            }
            return other.readLine();
        };
        ASSERT_EQ(said(), "ready\n");
        // After "ready" the helper is sent a line and answers "taken" once it holds the lock.
        other.write("0\n");
        ASSERT_EQ(said(), "taken\n");
        recorder.setDialogHook([&](QDialog &dialog) {
            auto *files = qobject_cast<QFileDialog *>(&dialog);
            if (files == nullptr)
                return int(QDialog::Rejected);
            files->selectNameFilter(ReportExport::filter(device));
            files->selectFile(path);
            return int(QDialog::Accepted);
        });
        const bool saved = ReportViewer::save(doc);
        // The pid is read before stdin is closed, since QProcess reports 0 once the process has
        // ended.
        const qint64 holder = other.processId();
        // Closing the helper's input makes it let the lock go and exit.
        other.closeWriteChannel();
        EXPECT_TRUE(other.waitForFinished(60000));
        EXPECT_FALSE(saved);
        ASSERT_EQ(recorder.boxes().size(), 1);
        // The expected text uses %1 twice for the path, then the holder's pid, this machine's host
        // name and the lock path.
        EXPECT_EQ(recorder.boxes().first().text,
                  QStringLiteral("Não foi possível salvar o relatório em %1.\nO arquivo %1 já está "
                                 "sendo gravado por outra exportação com esse nome (processo %2 "
                                 "em %3).\nAguarde o fim dela e grave de novo.\nArquivo de "
                                 "trava: %4")
                      .arg(path)
                      .arg(holder)
                      .arg(QSysInfo::machineHostName(), report_page_file::lockPath(path)));
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), "the earlier save");
        // The folder holds only the earlier file: the refused save wrote nothing beside it.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QFileInfo(path).fileName()});
    }
    ReportViewer::setLastFolder(QString());
}

TEST(ReportViewer, SaveDialogOpensInTheLastFolderOrTheHomeFolder)
{
    MessageRecorder recorder;
    QTemporaryDir dir;
    ReportDefinition definition = report_demo::definition();
    definition.caption = "ANEXO I - CONCILIAÇÃO BANCÁRIA";
    const ReportDocument doc = report_demo::document(definition, report_demo::data(1, 1));
    // With no last folder, the first dialog must open in the home folder.
    ReportViewer::setLastFolder(QString());
    QStringList opened;
    QString saveAs;
    recorder.setDialogHook([&](QDialog &dialog) {
        auto *files = qobject_cast<QFileDialog *>(&dialog);
        if (files == nullptr)
            return int(QDialog::Rejected);
        // Each opening records the dialog's folder and the name offered in its fileNameEdit field.
        opened << files->directory().absolutePath() + " | " +
                      files->findChild<QLineEdit *>("fileNameEdit")->text();
        if (saveAs.isEmpty())
            return int(QDialog::Rejected);
        files->selectFile(saveAs);
        return int(QDialog::Accepted);
    });

    // First call: saveAs is empty, so it is cancelled. Second: the file is saved into dir. Third:
    // cancelled again, after the dialog opened in dir.
    EXPECT_FALSE(ReportViewer::save(doc)); // cancelled
    saveAs = dir.filePath("conciliacao.pdf");
    EXPECT_TRUE(ReportViewer::save(doc));
    EXPECT_TRUE(QFileInfo::exists(saveAs));
    QProcess info;
    info.start("pdfinfo", {saveAs});
    ASSERT_TRUE(info.waitForFinished());
    // The saved PDF's Title is the report's caption.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression("Title:\\s+ANEXO I - CONCILIAÇÃO BANCÁRIA\\n")));
    saveAs.clear();
    EXPECT_FALSE(ReportViewer::save(doc));
    const QString offered = " | ANEXO I - CONCILIAÇÃO BANCÁRIA.pdf";
    // Home twice, because a cancelled save does not set the folder; then dir, remembered from the
    // successful save.
    EXPECT_EQ(opened, (QStringList{QDir::homePath() + offered, QDir::homePath() + offered,
                                   QDir(dir.path()).absolutePath() + offered}));
    EXPECT_TRUE(recorder.boxes().isEmpty());

    // The print dialog's printer carries the title too (the job's name and the name a print
    // to a file is offered).
    QString printed;
    // The hook is replaced to read the job name from the print dialog's printer, then cancel.
    recorder.setDialogHook([&](QDialog &dialog) {
        if (auto *print = qobject_cast<QPrintDialog *>(&dialog))
            printed = print->printer()->docName();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(ReportViewer::print(doc));
    EXPECT_EQ(printed, "ANEXO I - CONCILIAÇÃO BANCÁRIA");

    // A folder that went away gives the home folder again.
    dir.remove();
    EXPECT_EQ(ReportViewer::lastFolder(), QDir::homePath());
    ReportViewer::setLastFolder(QString());
}
