#pragma once

#include <QDialog>
#include <QPixmap>

class QLabel;
class QPushButton;

// The cash-account help window shown after a January run: it tells the user to link the
// court's pre-registered cash account "1 - Caixa" to the ledger account "31110199 - CAIXA
// SAGRES" in the court's system, with a picture of that link.
class TFrmHelp : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmHelp(QWidget *parent = nullptr);

    static const QString kTitulo;
    static const QString kInstrucao;

    // The picture of the court system's bank-account register with the link made, drawn
    // at run time so the program carries no screen image.
    static QPixmap desenhaFigura();

    QLabel *lblTitulo;
    QLabel *lblInstrucao;
    QLabel *Image1;
    QPushButton *btnVoltar;
};
