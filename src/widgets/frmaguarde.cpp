#include "widgets/frmaguarde.h"

#include "widgets/picture_painter.h"
#include "widgets/window_compositing.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QList>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QWindow>

namespace {

constexpr QSize kClientSize(402, 103);

QList<Tfrmaguarde *> &liveWindows()
{
    static QList<Tfrmaguarde *> windows;
    return windows;
}

// The frame: rounded where the desktop shows what lies outside its corners, a plain
// rectangle otherwise (outside the rounding would paint black there).
QPixmap frame(bool rounded, QSize size)
{
    const QColor background(235, 240, 225);
    QPixmap pixmap(size);
    pixmap.fill(rounded ? QColor(Qt::transparent) : background);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 90, 60), 3));
    p.setBrush(background);
    const QRectF border(1.5, 1.5, size.width() - 3, size.height() - 3);
    if (rounded)
        p.drawRoundedRect(border, 14, 14);
    else
        p.drawRect(border);
    return pixmap;
}

} // namespace

Tfrmaguarde::Tfrmaguarde(QWidget *owner)
    // A window of its owner's (the window manager keeps it above that window alone), not
    // one that stays above every window of the desktop.
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint)
{
    liveWindows().append(this);
    setObjectName(QStringLiteral("frmaguarde"));
    setWindowTitle(QStringLiteral("Aguarde..."));
    setFixedSize(kClientSize);
    // The corners outside the rounded frame show what lies behind the window, where the
    // desktop composes its windows; elsewhere the window is an opaque rectangle.
    const bool rounded = window_compositing::seeThroughWindows();
    if (rounded) {
        setWindowOpacity(230 / 255.0);
        setAttribute(Qt::WA_TranslucentBackground);
    }

    Img = new QLabel(this);
    Img->setObjectName(QStringLiteral("Img"));
    Img->setGeometry(rect());
    Img->setPixmap(frame(rounded, kClientSize));
    Img->installEventFilter(this);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(4, (kClientSize.height() - 96) / 2, 96, 96);
    Image1->setPixmap(picture_painter::paint(picture_painter::Picture::Hourglass, 80));
    Image1->setAlignment(Qt::AlignCenter);

    pST = new QLabel(QStringLiteral("Aguarde..."), this);
    pST->setObjectName(QStringLiteral("pST"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(22); // 16 points
    font.setBold(true);
    pST->setFont(font);
    pST->setAlignment(Qt::AlignCenter);
    pST->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    pST->setGeometry(100, 0, kClientSize.width() - 104, kClientSize.height());

    const QScreen *screen = owner != nullptr && owner->screen() != nullptr
                                ? owner->screen()
                                : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        QRect area = frameGeometry();
        area.moveCenter(screen->geometry().center());
        move(area.topLeft());
    }
}

Tfrmaguarde::~Tfrmaguarde()
{
    liveWindows().removeAll(this);
    if (!isVisible())
        return;
    // The work that follows (a run's first file, a report's layout) may hold the event loop
    // a while longer: the windows the wait window stood over are painted at once where it
    // stood, instead of showing its image until the next events are handled.
    const QRect stood = frameGeometry();
    hide();
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top == this || !top->isVisible() || top->isMinimized())
            continue;
        const QRect under = stood.intersected(top->frameGeometry());
        if (!under.isEmpty())
            top->repaint(QRect(top->mapFromGlobal(under.topLeft()), under.size()));
    }
    window_compositing::syncWithDisplay();
}

void Tfrmaguarde::hideAll()
{
    for (Tfrmaguarde *wait : std::as_const(liveWindows())) {
        if (wait->isVisible())
            wait->m_hiddenByBox = true;
        wait->hide();
    }
}

void Tfrmaguarde::showHiddenAgain()
{
    // Each window's wait hands on events, and an owner may delete its window meanwhile.
    QList<QPointer<Tfrmaguarde>> hidden;
    for (Tfrmaguarde *wait : std::as_const(liveWindows()))
        if (wait->m_hiddenByBox)
            hidden.append(wait);
    for (const QPointer<Tfrmaguarde> &wait : std::as_const(hidden))
        if (wait && wait->m_hiddenByBox)
            wait->showNow();
}

int Tfrmaguarde::shownCount()
{
    int shown = 0;
    for (const Tfrmaguarde *wait : std::as_const(liveWindows()))
        shown += wait->isVisible();
    return shown;
}

void Tfrmaguarde::showNow()
{
    m_painted = false;
    m_hiddenByBox = false;
    show();
    raise();
    // The events handed on below may delete this window (its owner ends the work).
    const QPointer<Tfrmaguarde> self(this);
    QElapsedTimer clock;
    clock.start();
    // The display is synchronised directly rather than through QGuiApplication::sync(),
    // which hands the user's clicks and keys on as well: a click meanwhile could start the
    // same work again under the wait window.
    for (;;) {
        window_compositing::syncWithDisplay();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!self)
            return;
        const QWindow *window = windowHandle();
        if (m_painted && window != nullptr && window->isExposed())
            break;
        if (!isVisible() || clock.elapsed() >= kPaintWaitMs)
            break;
        QThread::msleep(2); // the window system's events come from a thread of their own
    }
    // The painted picture on the screen before the caller's task holds the event loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    window_compositing::syncWithDisplay();
}

QPushButton *Tfrmaguarde::addCancelButton(std::function<void()> onCancel)
{
    constexpr int buttonRow = 40;
    const QSize grown(kClientSize.width(), kClientSize.height() + buttonRow);
    const QPoint centre = frameGeometry().center();
    setFixedSize(grown);
    Img->setGeometry(rect());
    Img->setPixmap(frame(window_compositing::seeThroughWindows(), grown));
    auto *button = new QPushButton(QStringLiteral("Cancelar"), this);
    button->setObjectName(QStringLiteral("btnCancelar"));
    button->resize(100, 28);
    button->move((grown.width() - button->width()) / 2,
                 kClientSize.height() + (buttonRow - button->height()) / 2 - 6);
    connect(button, &QPushButton::clicked, this, [onCancel = std::move(onCancel)] { onCancel(); });
    QRect area = frameGeometry();
    area.moveCenter(centre);
    move(area.topLeft());
    return button;
}

bool Tfrmaguarde::eventFilter(QObject *watched, QEvent *event)
{
    // The frame covers the whole window: once it has painted, so has the window.
    if (watched == Img && event->type() == QEvent::Paint)
        m_painted = true;
    return QWidget::eventFilter(watched, event);
}
