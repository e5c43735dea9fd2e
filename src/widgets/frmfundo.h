#pragma once

#include <QWidget>

class QDialog;
class QScreen;

// The dimmed, borderless, half-transparent backdrop that covers the desktop's work area
// behind a modal dialog. There is one slot per nesting level (five in all); a backdrop
// takes its level's slot when created and frees it when destroyed.
class TFrmFundo : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLevels = 5;
    static constexpr QRgb kColour = 0x535353; // grey: red, green and blue 83
    static constexpr int kAlpha = 200;        // of 255

    // level is 1 to 5 and its slot must be free.
    explicit TFrmFundo(int level);
    ~TFrmFundo() override;

    int level() const { return level_; }

    // The backdrop of a level (1 to 5), or nullptr when the slot is free.
    static TFrmFundo *slot(int level);
    // The first free level, or 0 when all five are busy.
    static int firstFreeLevel();
    // From the top-left corner of the screen to the bottom-right corner of its work area
    // (so it stops above a taskbar), or the whole screen when the work area is unknown.
    static QRect coveredArea(const QScreen *screen);

    // The dialog shown over this backdrop.
    QDialog *X = nullptr;

private:
    int level_;
};
