#include "widgets/screen_fit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QInputDialog>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>

namespace
{

// The windows the fitter places: ordinary windows and dialogs. Menus, tool tips and combo
// lists place themselves, and so do Qt's message and input boxes, which size themselves to
// their text and the screen as they are shown; a maximised or full-screen window already
// takes the area.
bool placedByUs(const QWidget &w)
{
    if (!w.isWindow() || qobject_cast<const QMessageBox *>(&w) ||
        qobject_cast<const QInputDialog *>(&w))
        return false;
    const Qt::WindowType type = w.windowType();
    if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool && type != Qt::Sheet)
        return false;
    return !(w.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
}

// The scrolling box is a Tab stop only while it holds controls and none of them can take
// the focus (all disabled, as a register's fields are while it is browsed): there the arrows
// and Page Up/Down scroll it, so nothing below its edge is out of the keyboard's reach.
// Looked at again whenever the focus moves (a form enables its fields as it starts an edit
// and puts the focus in one of them).
void updateScrollStop(QScrollArea &box)
{
    bool controls = false;
    bool reachable = false;
    if (box.widget())
        for (const QWidget *w : box.widget()->findChildren<QWidget *>()) {
            if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() ||
                !w->isVisibleTo(box.widget()))
                continue;
            controls = true;
            reachable = reachable || w->isEnabled();
        }
    // The viewport passes its policy on to the box, its focus proxy.
    box.viewport()->setFocusPolicy(controls && !reachable ? Qt::TabFocus : Qt::NoFocus);
}

// The frame the window has, or may get: a window manager tells its frame only once the
// window is on the screen, and may give it a taller title bar when it is shown again.
QMargins frameOf(const QWidget &w)
{
    if (w.windowFlags() & Qt::FramelessWindowHint)
        return {};
    const QRect frame = w.frameGeometry();
    const QRect inner = w.geometry();
    const QMargins known(inner.left() - frame.left(), inner.top() - frame.top(),
                         frame.right() - inner.right(), frame.bottom() - inner.bottom());
    const QMargins allowance = ScreenFitter::kFrameAllowance;
    return QMargins(qMax(known.left(), allowance.left()), qMax(known.top(), allowance.top()),
                    qMax(known.right(), allowance.right()),
                    qMax(known.bottom(), allowance.bottom()));
}

} // namespace

ScreenFitter::ScreenFitter(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("screenFitter"));
}

void ScreenFitter::install()
{
    if (qApp == nullptr || qApp->findChild<ScreenFitter *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    qApp->installEventFilter(new ScreenFitter(qApp));
}

void ScreenFitter::fit(QWidget &window, const QRect &area)
{
    if (!area.isValid())
        return;
    const QRect room = area.marginsRemoved(frameOf(window));
    const QRect before = window.geometry();
    QSize size = before.size().boundedTo(room.size()).expandedTo(window.minimumSize());
    // A layout whose lines fold (word wrap, flowing rows) needs more height as it narrows,
    // which its minimum size does not say.
    if (QLayout *layout = window.layout(); layout && layout->hasHeightForWidth())
        size.setHeight(qMax(size.height(),
                            qMin(room.height(), layout->minimumHeightForWidth(size.width()))));
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(before.center());
    // Inside the room where it fits; a window larger than the room keeps its top left
    // corner (title bar and first fields) on the screen.
    placed.moveLeft(qMax(room.left(), qMin(placed.left(), room.right() - size.width() + 1)));
    placed.moveTop(qMax(room.top(), qMin(placed.top(), room.bottom() - size.height() + 1)));
    // Set even when unchanged: a place the program gives is kept by the window manager,
    // which would otherwise put a dialog where it likes instead of centred over its owner.
    window.setGeometry(placed);
}

void ScreenFitter::fit(QWidget &window)
{
    if (QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen())
        fit(window, screen->availableGeometry());
}

bool ScreenFitter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *window = static_cast<QWidget *>(watched);
        if (placedByUs(*window)) {
            // A dialog not placed by its form opens centred over its owner (over the screen
            // without one), as it would place itself once shown: this comes before that, and
            // a place given here is its place.
            if (qobject_cast<QDialog *>(window) && !window->testAttribute(Qt::WA_Moved)) {
                const QWidget *owner = window->parentWidget() ? window->parentWidget()->window()
                                                              : QApplication::activeWindow();
                QScreen *screen = window->screen() ? window->screen()
                                                   : QGuiApplication::primaryScreen();
                QRect centred = window->geometry();
                if (owner && owner != window && owner->isVisible())
                    centred.moveCenter(owner->geometry().center());
                else if (screen)
                    centred.moveCenter(screen->availableGeometry().center());
                window->setGeometry(centred);
            }
            fit(*window);
        }
    }
    return false;
}

QScrollArea *scrollingBox(QWidget *content, QWidget *parent)
{
    auto *box = new QScrollArea(parent);
    box->setObjectName(content->objectName() + QStringLiteral("Scroll"));
    box->setFrameShape(QFrame::NoFrame);
    box->setWidgetResizable(true);
    box->setWidget(content);
    // Tab goes from control to control inside, never to the box itself; to its viewport
    // only while none of them can take the focus (updateScrollStop).
    box->setFocusPolicy(Qt::NoFocus);
    updateScrollStop(*box);
    // The content's own ground, not the scroll area's.
    box->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    // The box scrolls itself only for Tab; a control the program gives the focus to (the
    // field a refused run points at) is scrolled into view too, never left hidden.
    QObject::connect(qApp, &QApplication::focusChanged, box, [box](QWidget *, QWidget *now) {
        if (now && box->widget() && box->widget()->isAncestorOf(now))
            box->ensureWidgetVisible(now);
        updateScrollStop(*box);
    });
    return box;
}
