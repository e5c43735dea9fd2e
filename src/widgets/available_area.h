#pragma once

class QWidget;

// Opens a window maximised over its screen's available area (the desktop without its
// panels). Without a window manager the maximised state alone moves and sizes nothing, so
// the window also takes that area itself.
namespace available_area
{

void maximise(QWidget &window);

} // namespace available_area
