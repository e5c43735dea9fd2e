/*
 * Gives the window its screen's available area, or the primary screen's when it has none, then
 * adds the maximised state.
 */
#include "widgets/available_area.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace available_area
{

void maximise(QWidget &window)
{
    if (QScreen *where = window.screen() ? window.screen() : QGuiApplication::primaryScreen())
        window.setGeometry(where->availableGeometry());
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

} // namespace available_area
