#pragma once

#include <QString>

// Whether the desktop shows what lies behind a window where the window paints nothing (its
// rounded corners, a translucent frame). That takes a compositor: Wayland, Windows and macOS
// always compose their windows; on X11 only a compositing manager does, when one runs;
// framebuffers and the offscreen platform never do. Without one such parts paint black.
namespace window_compositing
{

// For the platform the program runs on, asked of the display each time.
bool seeThroughWindows();
// The rule: the platform's name (QGuiApplication::platformName()) and, on X11, whether a
// compositing manager runs.
bool seeThroughWindows(const QString &platform, bool x11CompositorRunning);

} // namespace window_compositing
