#include "widgets/busy_cursor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

BusyCursor::BusyCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // The window system gets the cursor when the event loop runs next, which the blocking
    // work would delay to its end: its own events are handled now (never the user's input).
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

BusyCursor::~BusyCursor()
{
    QGuiApplication::restoreOverrideCursor();
}
