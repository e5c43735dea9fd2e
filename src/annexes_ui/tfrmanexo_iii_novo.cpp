/*
 * Builds annex III's options form, a two-way choice of how negative balances print. Also holds the
 * selector's entry point for row III and annex IV's print, which has no form. The entry point
 * warns that the annex is consolidated only when an entity is chosen for a year before 2007, then
 * always shows the form modally. Imprimir previews behind a wait window and leaves the form open.
 * Annex IV asks paid or committed, keeps the answer in a static flag that outlives each call, and
 * previews with it.
 */
#include "annexes_ui/tfrmanexo_iii_novo.h"

#include "annexes/annex_iii.h"
#include "annexes/annex_iv.h"
#include "annexes_ui/annex_preview.h"
#include "annexes_ui/tfrmanexostce.h"
#include "widgets/frmaguarde.h"
#include "widgets/messages.h"
#include "widgets/modal_presenter.h"
#include "widgets/picture_painter.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using picture_painter::Picture;

TFrmAnexo_III_Novo::TFrmAnexo_III_Novo(TfrmAnexosTCE &selector, QWidget *parent)
    : AnnexDialog(selector, QStringLiteral("FrmAnexo_III_Novo"),
                  QStringLiteral("  ANEXO III - Demonstrativo Analítico"), parent)
{
    setWindowTitle(QStringLiteral("FrmAnexo_III_Novo"));
    RadioGroup1 = new QGroupBox(QStringLiteral(" Opção de Impressão: "), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    rbMostrar = new QRadioButton(QStringLiteral("Demonstrar Valores Negativos"), RadioGroup1);
    rbMostrar->setObjectName(QStringLiteral("rbMostrar"));
    rbInverter = new QRadioButton(QStringLiteral("Inverter Coluna para Ocultar Valores Negativos"), RadioGroup1);
    rbInverter->setObjectName(QStringLiteral("rbInverter"));
    rbInverter->setChecked(true);
    auto *options = new QVBoxLayout(RadioGroup1);
    options->addWidget(rbMostrar);
    options->addWidget(rbInverter);
    body()->addWidget(RadioGroup1);

    BitBtn1 = new QPushButton(QIcon(picture_painter::paint(Picture::Print, 16)), QStringLiteral("&Imprimir"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    btnCancelar = new QPushButton(QIcon(picture_painter::paint(Picture::Exit, 16)), QStringLiteral("Sair"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    addButtons(BitBtn1, btnCancelar);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void TFrmAnexo_III_Novo::BitBtn1Click()
{
    Tfrmaguarde wait(this);
    // The wait window lives until BitBtn1Click returns, so it spans the whole preview.
    wait.showNow();
    Imprime();
}

bool TFrmAnexo_III_Novo::Imprime()
{
    // Invert is the default because rbInverter starts checked; only a checked rbMostrar selects
    // Show.
    const AnnexIII annex(AnnexIII::Options{rbMostrar->isChecked() ? AnnexIII::Negatives::Show
                                                                  : AnnexIII::Negatives::Invert});
    // Returns annex_preview::show's result; BitBtn1Click does not use it.
    return annex_preview::show(annex, m_selector.request(), m_selector.connection(), this);
}

void TFrmAnexo_III::open(TfrmAnexosTCE &selector)
{
    // Both conditions must hold. Entity index 2 in 2006 warns, while index 2 in 2007 or index 0 in
    // 2006 does not.
    if (selector.cboEnt->currentIndex() > 0 && selector.request().fiscalYear < 2007) {
        messages::Box box;
        box.caption = QStringLiteral("Atenção");
        box.text = kConsolidatedOnly;
        box.icon = messages::Icon::Warning;
        messages::show(box);
    }
    // The form opens whether or not the warning was shown.
    TFrmAnexo_III_Novo form(selector, &selector);
    MostraModalComFundo(form);
}

bool &TFrmAnexo_IV_novo::DespesaPaga()
{
    // A function-local static is made once, on the first call, and shared by every caller. It
    // starts false, so commitments are used until the first yes.
    static bool paid = false;
    return paid;
}

void TFrmAnexo_IV_novo::FormCreate()
{
    messages::Box box;
    box.caption = QStringLiteral("TCE/PI");
    box.text = AnnexIV::kQuestion;
    box.icon = messages::Icon::Information;
    box.buttons = messages::Buttons::YesNo;
    box.yesText = QStringLiteral("&PAGA");
    box.noText = QStringLiteral("&EMPENHADA");
    const int answer = messages::show(box);
    // Any other result, such as closing the box, leaves the flag as the previous question set it.
    if (answer == messages::mrYes)
        DespesaPaga() = true;
    else if (answer == messages::mrNo)
        DespesaPaga() = false;
}

void TFrmAnexo_IV_novo::Imprime(TfrmAnexosTCE &selector)
{
    FormCreate();
    // The question hid the selector's wait window; the annex's work is still to come.
    Tfrmaguarde::showHiddenAgain();
    // The flag is read after FormCreate, so it holds this question's answer or the kept one.
    const AnnexIV annex(AnnexIV::Options{DespesaPaga()});
    annex_preview::show(annex, selector.request(), selector.connection(), &selector);
}
