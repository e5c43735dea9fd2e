#pragma once

#include "annexes_ui/annex_dialog.h"

class QRadioButton;
class QGroupBox;

// The options of annex VII, the cash book: cash and bank accounts or cash accounts only;
// "&Imprimir" previews the book and the form stays open for further prints until "Sair".
class TFrmAnexo_VII_novo : public AnnexDialog
{
    Q_OBJECT
public:
    explicit TFrmAnexo_VII_novo(TfrmAnexosTCE &selector, QWidget *parent = nullptr);

    void Imprime();

    QGroupBox *RadioGroup1;
    QRadioButton *rbCaixaBancos; // "Caixa e Bancos" (item 0)
    QRadioButton *rbSoCaixas;    // "Só caixas" (item 1)
    QPushButton *BitBtn1;
    QPushButton *btnCancelar;
};
