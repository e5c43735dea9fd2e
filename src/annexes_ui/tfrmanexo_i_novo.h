#pragma once

#include "annexes_ui/annex_dialog.h"

class QLineEdit;

// The options of annex I, the bank reconciliation: optionally one bank account, typed or
// chosen in the bank-account lookup; "&OK" previews the reconciliation and closes the form.
class TfrmAnexo_I_Novo : public AnnexDialog
{
    Q_OBJECT
public:
    explicit TfrmAnexo_I_Novo(TfrmAnexosTCE &selector, QWidget *parent = nullptr);

    void edContaExit();
    void BitBtn2Click();
    void Imprime();

    QLineEdit *edConta;
    QPushButton *BitBtn2;
    QPushButton *btnOK;
    QPushButton *btncancelar;
};

// Annex VIII, the commitments issued: no form of its own. Asks whether to hide the
// annulments and previews the list.
namespace TFAnexo_VIII_novo
{
void Imprime(TfrmAnexosTCE &selector);
}
