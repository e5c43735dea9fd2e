#pragma once

#include <QString>

// Whether the desktop shows what lies behind a window where the window paints nothing (its
// rounded corners, a translucent frame). That takes a compositor: Wayland, Windows and macOS
// always compose their windows; on X11 only a compositing manager does, when one runs;
// framebuffers and the offscreen platform never do. Without one such parts paint black.
// Also the one way the widgets wait for the display itself.
namespace window_compositing
{

// For the platform the program runs on, asked of the display each time.
bool seeThroughWindows();
// The rule: the platform's name (QGuiApplication::platformName()) and, on X11, whether a
// compositing manager runs.
bool seeThroughWindows(const QString &platform, bool x11CompositorRunning);

// Sends the display what the program asked of it and waits until it has carried it out
// (on X11 a round trip, handling no event; nothing elsewhere): a window shown is on its way
// to the window manager, a picture painted is on the screen.
void syncWithDisplay();

} // namespace window_compositing
