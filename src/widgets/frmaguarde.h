#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

// The wait window that long runs show: a borderless "Aguarde..." box centred on the
// screen. The caller creates it, calls showNow(), runs its task and deletes it.
// It stays above its owner's window only (never above other programs or the program's own
// dialogs), and every message box, question, dialog and preview of the program hides the
// wait windows still shown before it appears (messages::show and messages::execDialog call
// hideAll()), so nothing the user must read or answer is ever covered by it; where the
// work goes on after such a box, showHiddenAgain() puts the wait window back.
class Tfrmaguarde : public QWidget
{
    Q_OBJECT
public:
    explicit Tfrmaguarde(QWidget *owner = nullptr);
    ~Tfrmaguarde() override;

    // Hides every wait window that is shown; each stays hidden until its owner deletes it.
    static void hideAll();
    // Shows again, painted, every wait window that hideAll() hid, for work still to come
    // after the box or dialog that hid it.
    static void showHiddenAgain();
    // How many wait windows are shown now.
    static int shownCount();

    // Shows the window and returns once it is on the screen and painted, before the
    // caller's long task blocks the event loop. A window manager that frames its windows
    // maps a window some time after it is shown, and a window painted before that shows
    // nothing: until the window is exposed and has painted once, the window system's events
    // are handled (never the user's input), for at most kPaintWaitMs.
    void showNow();
    // Gives the window the button "Cancelar" (object name "btnCancelar") below its text,
    // growing it to hold the button; a click calls onCancel.
    QPushButton *addCancelButton(std::function<void()> onCancel);

    // Whether the window has painted since it was last shown.
    bool paintedSinceShown() const { return m_painted; }

    static constexpr int kPaintWaitMs = 1500;

    QLabel *Img;    // the frame
    QLabel *Image1; // the picture at the left
    QLabel *pST;    // the text

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_painted = false;
    bool m_hiddenByBox = false;
};
