/*
 * Checks the cash-account help dialog: its frameless window, its title and instruction texts, and
 * that its picture is drawn. Leaving through btnVoltar or Escape must close it as a cancel. The
 * modal path runs through the message recorder's dialog hook, which shows the dialog and presses
 * its button.
 */
#include "widgets/modal_presenter.h"
#include "sagres_ui/frmhelp.h"
#include "support/message_recorder.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(FrmHelp, ShowsItsCaptionTextsAndPictureAndGoesBackWithCancel)
{
    MessageRecorder recorder;
    TFrmHelp help;
    EXPECT_EQ(help.windowTitle(), QStringLiteral("HELP"));
    EXPECT_TRUE(help.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(help.lblTitulo->text(), QStringLiteral("Configurando Conta Caixa no SAGRES"));
    EXPECT_TRUE(help.lblInstrucao->text().contains(QStringLiteral("\"1 - Caixa\"")));
    EXPECT_TRUE(help.lblInstrucao->text().contains(QStringLiteral("\"31110199 - CAIXA SAGRES\"")));
    EXPECT_FALSE(help.Image1->pixmap().isNull());

    bool shown = false;
    // The hook stands in for the modal loop: it shows the dialog, notes that it became visible,
    // presses btnVoltar and hands back the dialog's result.
    recorder.setDialogHook([&](QDialog &d) {
        d.show();
        shown = d.isVisible();
        d.findChild<QPushButton *>(QStringLiteral("btnVoltar"))->click();
        return d.result();
    });
    EXPECT_EQ(MostraModalComFundo(help), messages::mrCancel);
    EXPECT_TRUE(shown);
    ASSERT_EQ(recorder.dialogs().size(), 1);
    EXPECT_EQ(recorder.dialogs().first().title, QStringLiteral("HELP"));
    EXPECT_FALSE(help.isVisible());
}

TEST(FrmHelp, EscapeClosesWithCancel)
{
    TFrmHelp help;
    help.show();
    // Escape must close the dialog as rejected, just like btnVoltar.
    QTest::keyClick(&help, Qt::Key_Escape);
    EXPECT_FALSE(help.isVisible());
    EXPECT_EQ(help.result(), int(QDialog::Rejected));
}

TEST(FrmHelp, PictureShowsTheLinkOfTheCashAccount)
{
    // The picture is drawn, not blank: some pixels carry the link's red.
    const QImage image = TFrmHelp::desenhaFigura().toImage();
    ASSERT_FALSE(image.isNull());
    int red = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            // Samples every second pixel in each direction, so the threshold of 50 counts sampled
            // points, roughly a quarter of the picture's pixels.
            red += c.red() > 150 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_GT(red, 50);
}
