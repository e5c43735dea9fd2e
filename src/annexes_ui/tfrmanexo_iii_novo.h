#pragma once

#include "annexes_ui/annex_dialog.h"

class QGroupBox;
class QRadioButton;

// The options of annex III, the analytic trial balance: negative balances shown or moved
// to the other column; "&Imprimir" previews the balance behind the wait window and the
// form stays open for further prints until "Sair".
class TFrmAnexo_III_Novo : public AnnexDialog
{
    Q_OBJECT
public:
    explicit TFrmAnexo_III_Novo(TfrmAnexosTCE &selector, QWidget *parent = nullptr);

    void BitBtn1Click();
    // True when the balance was previewed.
    bool Imprime();

    QGroupBox *RadioGroup1;
    QRadioButton *rbMostrar;  // "Demonstrar Valores Negativos" (item 0)
    QRadioButton *rbInverter; // "Inverter Coluna para Ocultar Valores Negativos" (item 1)
    QPushButton *BitBtn1;
    QPushButton *btnCancelar;
};

// The selector's row III: the consolidated-only warning for an entity chosen before 2007,
// then the options form.
namespace TFrmAnexo_III
{
inline const QString kConsolidatedOnly = QStringLiteral("Este Anexo será Emitido apenas Consolidado!");
void open(TfrmAnexosTCE &selector);
} // namespace TFrmAnexo_III

// Annex IV, the financial statement: no form of its own. Asks whether the expenditure counts
// payments or commitments (the answer is kept for the next opening) and previews it.
namespace TFrmAnexo_IV_novo
{
// The last answer while the program runs: payments (true) or commitments (false).
bool &DespesaPaga();
void FormCreate();
void Imprime(TfrmAnexosTCE &selector);
} // namespace TFrmAnexo_IV_novo
