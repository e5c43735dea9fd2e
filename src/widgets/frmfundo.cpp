/*
 * Keeps at most one backdrop per level in a fixed table of slots, indexed by level minus one. A
 * backdrop claims its level's slot when built and clears it when destroyed, and slot() and
 * firstFreeLevel() read that table. coverDialog() makes the backdrop's native window the transient
 * parent of the dialog's window.
 */
#include "widgets/frmfundo.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QWindow>
#include <QPalette>
#include <QScreen>
#include <array>

namespace {

std::array<TFrmFundo *, TFrmFundo::kLevels> backdropSlots{};

} // namespace

TFrmFundo::TFrmFundo(int level, QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      level_(level)
{
    Q_ASSERT(level >= 1 && level <= kLevels && backdropSlots[level - 1] == nullptr);
    backdropSlots[level - 1] = this;
    setObjectName(level == 1 ? QStringLiteral("FrmFundo")
                             : QStringLiteral("FrmFundo%1").arg(level));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // With 200 of 255, the backdrop is about 78 percent opaque.
    setWindowOpacity(kAlpha / 255.0);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(kColour));
    setPalette(pal);
    setAutoFillBackground(true);
    setGeometry(coveredArea(QGuiApplication::primaryScreen()));
}

TFrmFundo::~TFrmFundo()
{
    // The slot is cleared only while it still holds this backdrop, so a slot another backdrop
    // holds is kept.
    if (backdropSlots[level_ - 1] == this)
        backdropSlots[level_ - 1] = nullptr;
}

void TFrmFundo::coverDialog(QDialog &dialog)
{
    X = &dialog;
    // The native windows must exist before the transient parent is set, so windowHandle() is not
    // null there.
    winId(); // the native windows exist from here on
    dialog.winId();
    if (QWindow *over = dialog.windowHandle())
        over->setTransientParent(windowHandle());
}

QWidget *TFrmFundo::ownerOf(const QDialog &dialog)
{
    if (QWidget *parent = dialog.parentWidget())
        return parent->window();
    QWidget *active = QApplication::activeWindow();
    // The dialog may already be the active window, and a dialog never darkens itself.
    return active != &dialog ? active : nullptr;
}

TFrmFundo *TFrmFundo::slot(int level)
{
    return level >= 1 && level <= kLevels ? backdropSlots[level - 1] : nullptr;
}

int TFrmFundo::firstFreeLevel()
{
    for (int level = 1; level <= kLevels; ++level)
        if (backdropSlots[level - 1] == nullptr)
            return level;
    return 0;
}

QRect TFrmFundo::coveredArea(const QScreen *screen)
{
    if (screen == nullptr)
        return QRect(0, 0, 800, 600);
    const QRect work = screen->availableGeometry();
    if (!work.isValid())
        return screen->geometry();
    // For example, a work area ending at (1919, 1039) gives 1920 by 1040 pixels from the origin.
    return QRect(QPoint(0, 0), work.bottomRight());
}
