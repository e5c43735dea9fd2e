#pragma once

#include <QWidget>

class QDialog;
class QScreen;

// The dimmed, borderless, half-transparent backdrop that covers the desktop's work area
// behind a modal dialog. There is one slot per nesting level (five in all); a backdrop
// takes its level's slot when created and frees it when destroyed.
// The backdrop is a window of its owner (the window the dialog is opened from), so a window
// manager keeps it above that window, and the dialog shown over it is made a window of the
// backdrop (coverDialog), so it stays above the backdrop: the order main window, backdrop,
// dialog holds whatever the window manager.
class TFrmFundo : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLevels = 5;
    static constexpr QRgb kColour = 0x535353; // grey: red, green and blue 83
    static constexpr int kAlpha = 200;        // of 255

    // level is 1 to 5 and its slot must be free; owner is the window it darkens (none:
    // the desktop alone).
    explicit TFrmFundo(int level, QWidget *owner = nullptr);
    ~TFrmFundo() override;

    int level() const { return level_; }

    // The backdrop of a level (1 to 5), or nullptr when the slot is free.
    static TFrmFundo *slot(int level);
    // The first free level, or 0 when all five are busy.
    static int firstFreeLevel();
    // From the top-left corner of the screen to the bottom-right corner of its work area
    // (so it stops above a taskbar), or the whole screen when the work area is unknown.
    static QRect coveredArea(const QScreen *screen);

    // Makes the dialog the one shown over this backdrop: X, and a window that stays above
    // the backdrop.
    void coverDialog(QDialog &dialog);
    // The window a dialog darkens: the window of its parent, or the active window when it
    // has no parent.
    static QWidget *ownerOf(const QDialog &dialog);

    // The dialog shown over this backdrop.
    QDialog *X = nullptr;

private:
    int level_;
};
