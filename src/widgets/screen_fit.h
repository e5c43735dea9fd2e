#pragma once

#include <QMargins>
#include <QObject>

class QRect;
class QScrollArea;
class QWidget;

// Keeps every window of the program inside the screen it is shown on: a form whose design
// size is larger than the screen's free area (the desktop without its panels) opens as
// large as that area allows, frame included, and inside it; one that is partly off the
// area is moved in. A form whose content cannot shrink that far puts the part that can
// wait in a scrolling box (scrollingBox), so no button or field is ever out of reach.
class ScreenFitter : public QObject
{
    Q_OBJECT
public:
    // The room a window manager's title bar and borders take around a window, counted
    // before the window is framed (the frame is known only once the window is on screen).
    static constexpr QMargins kFrameAllowance{4, 30, 4, 4};

    // Installs one fitter for the whole application (again: no effect): every window is
    // fitted each time it is shown.
    static void install();

    // Fits `window` into `area` (a screen's available geometry): no larger than the area less
    // its frame, never below its own minimum size, its centre kept where that fits.
    static void fit(QWidget &window, const QRect &area);
    // Fits `window` into the available area of the screen it is on.
    static void fit(QWidget &window);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ScreenFitter(QObject *parent);
};

// A frameless scrolling box around `content`, which keeps its own size hint and takes the
// box's width when wider: the box can shrink to little, and what does not fit scrolls.
// The focused control is scrolled into view, whether Tab or the program moved the focus.
// While the box holds controls and all of them are disabled, Tab stops at the box itself,
// where the arrows and Page Up/Down scroll it.
QScrollArea *scrollingBox(QWidget *content, QWidget *parent = nullptr);
