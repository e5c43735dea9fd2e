#pragma once

#include "annexes_ui/annex_dialog.h"

class QCheckBox;

// The options of annex IX, the payments made: budgetary and/or extra-budgetary lines;
// "&OK" warns of instalment payments not allocated to commitments, previews the annex
// behind the wait window and closes the form.
class TFAnexo_IX : public AnnexDialog
{
    Q_OBJECT
public:
    explicit TFAnexo_IX(TfrmAnexosTCE &selector, QWidget *parent = nullptr);

    void btnOkClick();
    void Imprime();

    QCheckBox *ckOrca;
    QCheckBox *ckExtra;
    QPushButton *btnOk;
    QPushButton *btnCancelar;
};
