#include "support/message_recorder.h"
#include "widgets/dmimg.h"
#include "widgets/focus_colourer.h"
#include "widgets/frmaguarde.h"
#include "widgets/modal_presenter.h"
#include "widgets/window_compositing.h"

#include <QApplication>
#include <QDialog>
#include <QExposeEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

TEST(TDMImg, EightListsWithTheirSizesAndCounts)
{
    struct Row
    {
        TDMImg::List list;
        const char *name;
        int size;
        int count;
    };
    const Row rows[] = {
        {TDMImg::Img16x16, "Img16x16", 16, 50},
        {TDMImg::ImgImpressao, "ImgImpressao", 24, 6},
        {TDMImg::ImgCadastro32x32, "ImgCadastro32x32", 32, 36},
        {TDMImg::Img24x24, "Img24x24", 24, 17},
        {TDMImg::ImgCadastro26x26, "ImgCadastro26x26", 24, 19},
        {TDMImg::ImgGeral32x32, "ImgGeral32x32", 32, 88},
        {TDMImg::ImgGeral26x26, "ImgGeral26x26", 24, 133},
        {TDMImg::ImgGeral48x48, "ImgGeral48x48", 48, 2},
    };
    TDMImg images;
    EXPECT_EQ(DMImg, &images);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TDMImg::listName(row.list), row.name);
        EXPECT_EQ(TDMImg::count(row.list), row.count);
        for (int index : {0, row.count - 1}) {
            const QPixmap picture = images.pixmap(row.list, index);
            EXPECT_EQ(picture.size(), QSize(row.size, row.size));
            // Something is drawn: not every pixel is transparent.
            const QImage image = picture.toImage();
            bool drawn = false;
            for (int y = 0; y < image.height() && !drawn; ++y)
                for (int x = 0; x < image.width() && !drawn; ++x)
                    drawn = qAlpha(image.pixel(x, y)) != 0;
            EXPECT_TRUE(drawn);
        }
        EXPECT_TRUE(images.pixmap(row.list, row.count).isNull());
        EXPECT_TRUE(images.icon(row.list, -1).isNull());
    }
}

TEST(TDMImg, PicturesCanBeFoundByWhatTheyShow)
{
    using picture_painter::Picture;
    const int print = TDMImg::indexOf(TDMImg::ImgImpressao, Picture::Print);
    ASSERT_GE(print, 0);
    EXPECT_EQ(TDMImg::pictureAt(TDMImg::ImgImpressao, print), Picture::Print);
    EXPECT_EQ(TDMImg::indexOf(TDMImg::ImgGeral48x48, Picture::Hourglass), -1);
    for (int p = 0; p < picture_painter::kPictureCount; ++p)
        EXPECT_GE(TDMImg::indexOf(TDMImg::ImgGeral26x26, Picture(p)), 0);
}

TEST(Tfrmaguarde, BorderlessWaitBox)
{
    Tfrmaguarde wait;
    wait.showNow();
    EXPECT_TRUE(wait.isVisible());
    EXPECT_EQ(wait.windowTitle(), "Aguarde...");
    EXPECT_EQ(wait.size(), QSize(402, 103));
    EXPECT_TRUE(wait.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(wait.pST->text(), "Aguarde...");
    EXPECT_TRUE(wait.pST->font().bold());
    EXPECT_EQ(wait.Image1->size(), QSize(96, 96));
}

// Rounded see-through corners only where the desktop composes its windows: without a
// compositor they would paint as black squares.
TEST(Tfrmaguarde, RoundedOnlyWhereTheDesktopComposesWindows)
{
    const struct {
        const char *platform;
        bool x11Compositor;
        bool seeThrough;
    } cases[] = {
        {"xcb", false, false},      {"xcb", true, true},        {"wayland", false, true},
        {"wayland-egl", false, true}, {"windows", false, true}, {"cocoa", false, true},
        {"offscreen", true, false}, {"eglfs", false, false},    {"linuxfb", false, false},
        {"vnc", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.platform);
        EXPECT_EQ(window_compositing::seeThroughWindows(QString::fromLatin1(c.platform),
                                                        c.x11Compositor),
                  c.seeThrough);
    }

    // The offscreen platform composes nothing: the window is an opaque rectangle, its
    // corners painted in the frame's colours.
    ASSERT_FALSE(window_compositing::seeThroughWindows());
    Tfrmaguarde wait;
    wait.showNow();
    EXPECT_FALSE(wait.testAttribute(Qt::WA_TranslucentBackground));
    const QImage image = wait.grab().toImage();
    for (const QPoint corner : {QPoint(0, 0), QPoint(image.width() - 1, 0),
                                QPoint(0, image.height() - 1),
                                QPoint(image.width() - 1, image.height() - 1)}) {
        const QColor colour = image.pixelColor(corner);
        EXPECT_EQ(colour.alpha(), 255) << corner.x() << "," << corner.y();
        EXPECT_GT(colour.lightness(), 40) << corner.x() << "," << corner.y(); // not black
    }
}

TEST(Tfrmaguarde, StaysAboveItsOwnerOnlyNotAboveTheDesktop)
{
    QWidget owner;
    owner.show();
    Tfrmaguarde wait(&owner);
    wait.showNow();
    EXPECT_FALSE(wait.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(wait.isWindow());
    ASSERT_NE(wait.windowHandle(), nullptr);
    EXPECT_EQ(wait.windowHandle()->transientParent(), owner.windowHandle());
    EXPECT_EQ(Tfrmaguarde::shownCount(), 1);
}

TEST(Tfrmaguarde, GoneBeforeAnyBoxDialogOrModalForm)
{
    MessageRecorder recorder;
    QWidget owner;
    owner.show();
    struct Case
    {
        const char *what;
        std::function<void()> show;
    };
    QDialog dialog(&owner);
    int shownWhenDialogRan = -1;
    recorder.setDialogHook([&](QDialog &) {
        shownWhenDialogRan = Tfrmaguarde::shownCount();
        return int(QDialog::Rejected);
    });
    const Case cases[] = {
        {"information", [] { messages::information(QStringLiteral("Arquivos Gerados Com Sucesso!")); }},
        {"question", [] { messages::ask(QStringLiteral("Deseja continuar?")); }},
        {"error", [] { messages::error(QStringLiteral("Erro")); }},
        {"dialog", [&] { messages::execDialog(dialog); }},
        {"modal form", [&] { MostraModalComFundo(dialog); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        shownWhenDialogRan = -1;
        Tfrmaguarde wait(&owner);
        wait.showNow();
        ASSERT_TRUE(wait.isVisible());
        c.show();
        EXPECT_FALSE(wait.isVisible());
        EXPECT_EQ(Tfrmaguarde::shownCount(), 0);
        if (shownWhenDialogRan != -1) {
            EXPECT_EQ(shownWhenDialogRan, 0);
        }
    }
    EXPECT_EQ(recorder.boxes().size(), 3);
    EXPECT_EQ(recorder.dialogs().size(), 2);
}

namespace
{

// A window manager that frames its windows: the window is exposed (and can paint) only some
// time after it is shown. Holds back the window's expose events until delayMs have passed,
// then exposes it.
class LateExposure : public QObject
{
public:
    LateExposure(QWindow *window, int delayMs) : m_window(window)
    {
        window->installEventFilter(this);
        QTimer::singleShot(delayMs, this, [this] {
            m_held = false;
            QExposeEvent expose(QRegion(QRect(QPoint(), m_window->size())));
            QCoreApplication::sendEvent(m_window, &expose);
        });
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return m_held && watched == m_window && event->type() == QEvent::Expose;
    }

private:
    QWindow *m_window;
    bool m_held = true;
};

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
    int paints = 0;
};

// The frame's background shows above the text: the window was painted.
bool showsTheFrame(const Tfrmaguarde &wait)
{
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(wait.winId()).toImage();
    return !image.isNull() && image.pixelColor(image.width() / 2, 8) == QColor(235, 240, 225);
}

} // namespace

// The wait window is on the screen and painted when showNow() returns, also where the window
// system exposes it only a while after it is shown: the long task that follows holds the
// event loop, and a window not painted by then shows whatever was there before.
TEST(Tfrmaguarde, PaintedBeforeShowNowReturnsEvenWhenExposedLate)
{
    QWidget owner;
    owner.show();
    for (const int delayMs : {0, 150, 600}) {
        SCOPED_TRACE(delayMs);
        Tfrmaguarde wait(&owner);
        wait.winId(); // the native window, to hold its exposure back
        PaintCounter frame(wait.Img);
        LateExposure late(wait.windowHandle(), delayMs);
        wait.showNow();
        EXPECT_TRUE(wait.isVisible());
        EXPECT_GE(frame.paints, 1);
        EXPECT_TRUE(wait.paintedSinceShown());
        EXPECT_TRUE(showsTheFrame(wait));
    }
}

// Hidden by a box while its work is still to come, the wait window comes back painted;
// one its owner already deleted, or one no box hid, is left alone.
TEST(Tfrmaguarde, ShownAndPaintedAgainAfterTheBoxThatHidIt)
{
    MessageRecorder recorder;
    QWidget owner;
    owner.show();
    Tfrmaguarde wait(&owner);
    wait.showNow();
    PaintCounter frame(wait.Img);
    messages::ask(QStringLiteral("Deseja continuar?"));
    EXPECT_FALSE(wait.isVisible());
    Tfrmaguarde::showHiddenAgain();
    EXPECT_TRUE(wait.isVisible());
    EXPECT_GE(frame.paints, 1);
    EXPECT_TRUE(showsTheFrame(wait));
    // Shown again once: a second call without a box in between changes nothing.
    wait.hide();
    Tfrmaguarde::showHiddenAgain();
    EXPECT_FALSE(wait.isVisible());
    {
        auto gone = std::make_unique<Tfrmaguarde>(&owner);
        gone->showNow();
        messages::information(QStringLiteral("Aviso"));
    }
    Tfrmaguarde::showHiddenAgain();
    EXPECT_EQ(Tfrmaguarde::shownCount(), 0);
}

// The window the wait window stood over is painted where it stood as soon as the wait
// window goes, before any event is handled: work that follows at once shows no leftover
// image of it. A window elsewhere is not painted for it.
TEST(Tfrmaguarde, TheWindowUnderItIsPaintedAsItGoes)
{
    QWidget owner;
    owner.setGeometry(QGuiApplication::primaryScreen()->geometry().adjusted(20, 20, -20, -20));
    owner.show();
    QWidget aside;
    aside.setGeometry(0, 0, 40, 40);
    aside.show();
    auto wait = std::make_unique<Tfrmaguarde>(&owner);
    wait->showNow();
    QCoreApplication::processEvents();
    PaintCounter under(&owner);
    PaintCounter elsewhere(&aside);
    wait.reset();
    EXPECT_GE(under.paints, 1);
    EXPECT_EQ(elsewhere.paints, 0);
    // A wait window that was never shown paints nothing.
    auto hidden = std::make_unique<Tfrmaguarde>(&owner);
    under.paints = 0;
    hidden.reset();
    EXPECT_EQ(under.paints, 0);
}

TEST(FocusColourer, PaintsTheFocusedEditAndRestoresIt)
{
    FocusColourer::install();
    FocusColourer::install(); // a second install changes nothing
    EXPECT_EQ(qApp->findChildren<FocusColourer *>().size(), 1);

    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *first = new QLineEdit(&form);
    auto *skipped = new QLineEdit(&form);
    skipped->setProperty("tag", 99);
    auto *spin = new QSpinBox(&form);
    for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(skipped),
                       static_cast<QWidget *>(spin)})
        layout->addWidget(w);
    const QColor normal = first->palette().color(QPalette::Base);
    ASSERT_NE(normal, FocusColourer::kMoneyGreen);
    form.show();
    QApplication::setActiveWindow(&form);

    first->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(first->hasFocus());
    EXPECT_EQ(first->palette().color(QPalette::Base), FocusColourer::kMoneyGreen);

    skipped->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(first->palette().color(QPalette::Base), normal);
    EXPECT_EQ(skipped->palette().color(QPalette::Base), normal);

    spin->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(spin->palette().color(QPalette::Base), FocusColourer::kMoneyGreen);

    // A colour set while the control has the focus (a mode switch) is kept on leaving.
    first->setFocus();
    QApplication::processEvents();
    QPalette grey = first->palette();
    grey.setColor(QPalette::Base, QColor(232, 232, 232));
    first->setPalette(grey);
    spin->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(first->palette().color(QPalette::Base), QColor(232, 232, 232));
    EXPECT_EQ(spin->palette().color(QPalette::Base), FocusColourer::kMoneyGreen);
}

TEST(TDMImg, PicturesByWhatTheyShowWithOrWithoutTheModule)
{
    using picture_painter::Picture;
    ASSERT_EQ(DMImg, nullptr);
    // Without the module the picture is drawn at the list's size all the same.
    EXPECT_EQ(TDMImg::pixmapFor(TDMImg::ImgGeral32x32, Picture::Export).size(), QSize(32, 32));
    EXPECT_TRUE(TDMImg::iconFor(TDMImg::ImgGeral48x48, Picture::Hourglass).isNull());
    TDMImg images;
    const QPixmap fromModule = TDMImg::pixmapFor(TDMImg::ImgGeral26x26, Picture::Help);
    EXPECT_EQ(fromModule.cacheKey(),
              images.pixmap(TDMImg::ImgGeral26x26,
                            TDMImg::indexOf(TDMImg::ImgGeral26x26, Picture::Help))
                  .cacheKey());
    EXPECT_FALSE(TDMImg::iconFor(TDMImg::ImgImpressao, Picture::Print).isNull());
}
