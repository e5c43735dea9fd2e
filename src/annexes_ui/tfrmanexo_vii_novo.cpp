/*
 * Builds annex VII's options form: a choice between cash with bank accounts and cash only, with
 * cash and banks checked at start, and print and exit buttons. Each click of Imprimir builds the
 * annex from the current choice and previews it behind a wait window. The form is never closed by
 * printing, so several prints can follow each other until Sair.
 */
#include "annexes_ui/tfrmanexo_vii_novo.h"

#include "annexes/annex_vii.h"
#include "annexes_ui/annex_preview.h"
#include "annexes_ui/tfrmanexostce.h"
#include "widgets/frmaguarde.h"
#include "widgets/picture_painter.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using picture_painter::Picture;

TFrmAnexo_VII_novo::TFrmAnexo_VII_novo(TfrmAnexosTCE &selector, QWidget *parent)
    : AnnexDialog(selector, QStringLiteral("FrmAnexo_VII_novo"),
                  QStringLiteral("  ANEXO VII - Demonstrativo da Conta Caixa"), parent)
{
    setWindowTitle(entityCaption(QStringLiteral(" Impressão de Livro Caixa")));
    RadioGroup1 = new QGroupBox(QStringLiteral(" Opção de Impressão: "), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    rbCaixaBancos = new QRadioButton(QStringLiteral("Caixa e Bancos"), RadioGroup1);
    rbCaixaBancos->setObjectName(QStringLiteral("rbCaixaBancos"));
    rbCaixaBancos->setChecked(true);
    rbSoCaixas = new QRadioButton(QStringLiteral("Só caixas"), RadioGroup1);
    rbSoCaixas->setObjectName(QStringLiteral("rbSoCaixas"));
    auto *options = new QHBoxLayout(RadioGroup1);
    options->addWidget(rbCaixaBancos);
    options->addWidget(rbSoCaixas);
    body()->addWidget(RadioGroup1);

    BitBtn1 = new QPushButton(QIcon(picture_painter::paint(Picture::Print, 16)),
                              QStringLiteral("&Imprimir"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    btnCancelar = new QPushButton(QIcon(picture_painter::paint(Picture::Exit, 16)),
                                  QStringLiteral("Sair"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    addButtons(BitBtn1, btnCancelar);
    // Imprimir calls Imprime directly and no accept() follows, so the form stays open after each
    // preview.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Imprime(); });
}

void TFrmAnexo_VII_novo::Imprime()
{
    // The report's data takes a while on a large year: the wait window first, painted; the
    // preview takes it away.
    Tfrmaguarde wait(this);
    wait.showNow();
    // Only rbSoCaixas is read: true means cash accounts only, false means cash and banks.
    const AnnexVII annex(AnnexVII::Options{rbSoCaixas->isChecked()});
    annex_preview::show(annex, m_selector.request(), m_selector.connection(), this);
}
