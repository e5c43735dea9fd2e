#pragma once

#include <QWidget>

class QLabel;

// The wait window that long runs show: a borderless "Aguarde..." box centred on the
// screen. The caller creates it, calls showNow(), runs its task and deletes it.
// It stays above its owner's window only (never above other programs or the program's own
// dialogs), and every message box, question, dialog and preview of the program hides the
// wait windows still shown before it appears (messages::show and messages::execDialog call
// hideAll()), so nothing the user must read or answer is ever covered by it.
class Tfrmaguarde : public QWidget
{
    Q_OBJECT
public:
    explicit Tfrmaguarde(QWidget *owner = nullptr);
    ~Tfrmaguarde() override;

    // Hides every wait window that is shown; each stays hidden until its owner deletes it.
    static void hideAll();
    // How many wait windows are shown now.
    static int shownCount();

    // Shows the window and paints it at once, before the caller's long task blocks the
    // event loop.
    void showNow();

    QLabel *Img;    // the frame
    QLabel *Image1; // the picture at the left
    QLabel *pST;    // the text
};
