#pragma once

#include <QWidget>

class QLabel;

// The wait window that long runs show: a borderless "Aguarde..." box centred on the
// screen. The caller creates it, calls showNow(), runs its task and deletes it.
class Tfrmaguarde : public QWidget
{
    Q_OBJECT
public:
    explicit Tfrmaguarde(QWidget *owner = nullptr);

    // Shows the window and paints it at once, before the caller's long task blocks the
    // event loop.
    void showNow();

    QLabel *Img;    // the frame
    QLabel *Image1; // the picture at the left
    QLabel *pST;    // the text
};
