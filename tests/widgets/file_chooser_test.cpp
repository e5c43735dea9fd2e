#include "support/file_chooser_check.h"
#include "support/message_recorder.h"
#include "widgets/file_chooser.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// A folder as the user keeps reports in: a subfolder and a saved annex of 17,5 KiB last
// changed on 12/12/2012 at 23:26.
void fillFolder(const QTemporaryDir &dir,
                const QString &report = QStringLiteral("Anexo VII - Demonstrativo da Dívida.pdf"))
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Dezembro")));
    QFile file(dir.filePath(report));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n" + QByteArray(17920 - 9, 'x'));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2012, 12, 12), QTime(23, 26)),
                                   QFileDevice::FileModificationTime));
}

} // namespace

// On a 1024 x 768 screen the save and the open dialogs show the name, size, kind and date
// of each file and the names of the places whole, within the screen; on a wider screen
// they take no more than they need.
TEST(FileChooser, OpensWideEnoughForEveryColumnWithinTheScreen)
{
    QTemporaryDir dir;
    fillFolder(dir);
    const struct {
        const char *name;
        QFileDialog::AcceptMode mode;
        QRect screen;
    } cases[] = {
        {"save at 1024 x 768", QFileDialog::AcceptSave, QRect(0, 0, 1024, 768)},
        {"open at 1024 x 768", QFileDialog::AcceptOpen, QRect(0, 0, 1024, 768)},
        {"save at 1920 x 1080", QFileDialog::AcceptSave, QRect(0, 0, 1920, 1080)},
    };
    int narrowWidth = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFileDialog dialog(nullptr, QStringLiteral("Salvar relatório"), dir.path());
        dialog.setAcceptMode(c.mode);
        file_chooser::prepare(dialog, c.screen);
        EXPECT_LE(dialog.width(), c.screen.width() - 2 * 16);
        EXPECT_LE(dialog.height(), c.screen.height() - 2 * 32);
        EXPECT_TRUE(file_chooser_check::shownWhole(dialog, 2));
        if (c.screen.width() == 1024)
            narrowWidth = dialog.width();
        else
            EXPECT_LE(dialog.width(), narrowWidth + 200); // no more than its columns need
    }
}

// The chooser goes through the message service, as every dialog does, already prepared for
// the screen it is on (the test screen is narrower than 1024: the names are short).
TEST(FileChooser, RunsThroughTheMessageServicePrepared)
{
    MessageRecorder recorder;
    QTemporaryDir dir;
    fillFolder(dir, QStringLiteral("Anexo VII.pdf"));
    QFileDialog dialog(nullptr, QStringLiteral("Selecione o Aplicativo"), dir.path());
    bool whole = false;
    recorder.setDialogHook([&](QDialog &shown) {
        whole = &shown == &dialog && dialog.testOption(QFileDialog::DontUseNativeDialog) &&
                dialog.viewMode() == QFileDialog::Detail &&
                file_chooser_check::shownWhole(dialog, 2);
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(file_chooser::exec(dialog), messages::mrCancel);
    EXPECT_TRUE(whole);
}
