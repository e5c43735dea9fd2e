#pragma once

#include "annexes/annex_request.h"
#include "annexes_ui/annex_dialog.h"
#include "widgets/month_combo_box.h"

class QGroupBox;
class QLineEdit;
class QRadioButton;

// The options of annex II, the stock flow: the month, and one unit or sector (typed or
// chosen in the lookup) or the entity of the units; "&Imprimir" previews the flow and the
// form stays open for further prints until "Voltar".
class TFAnexo_II_Novo : public AnnexDialog
{
    Q_OBJECT
public:
    explicit TFAnexo_II_Novo(TfrmAnexosTCE &selector, QWidget *parent = nullptr);

    void EditCodDestinoExit();
    void BtnCoDestinoClick();
    void Imprime();
    // The request of a print: the selector's, with this form's month and no link.
    AnnexRequest request() const;

    MonthComboBox *cbMes;
    QGroupBox *GbDestino;
    QLineEdit *EditCodDestino;
    QLineEdit *EditDestino;
    QPushButton *BtnCoDestino;
    QGroupBox *RadioGroup1;
    QRadioButton *rbUnidade;  // "Unidade / Setor" (item 0)
    QRadioButton *rbEntidade; // "Entidade Contábil (Cadastro de Unidade / Setor)" (item 1)
    QPushButton *BtnImprimir;
    QPushButton *btncancel;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_inExit = false;
};
