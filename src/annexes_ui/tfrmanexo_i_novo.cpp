/*
 * Builds annex I's options form: an account field with a lookup button, and an OK and back pair.
 * Leaving the field checks a non-empty account against the database for the selector's request. An
 * account that is not found is cleared and the lookup opens, and the lookup's chosen account fills
 * the field. OK previews the reconciliation for the trimmed account, which may be empty, behind a
 * wait window and then closes the form. Annex VIII's print, which has no form, also lives here: it
 * asks one question and previews with the answer.
 */
#include "annexes_ui/tfrmanexo_i_novo.h"

#include "annexes/annex_database_message.h"
#include "annexes/annex_i.h"
#include "annexes/annex_viii.h"
#include "annexes_ui/annex_preview.h"
#include "annexes_ui/tfrmanexostce.h"
#include "annexes_ui/tfrmpesqconta.h"
#include "database/database.h"
#include "widgets/focus_navigator.h"
#include "widgets/frmaguarde.h"
#include "widgets/messages.h"
#include "widgets/modal_presenter.h"
#include "widgets/picture_button.h"
#include "widgets/picture_painter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using picture_painter::Picture;

TfrmAnexo_I_Novo::TfrmAnexo_I_Novo(TfrmAnexosTCE &selector, QWidget *parent)
    : AnnexDialog(selector, QStringLiteral("frmAnexo_I_Novo"), QString(), parent)
{
    setWindowTitle(QStringLiteral("Anexo I"));
    // A CodEmp of "00" gives the consolidated title; any other code is shown in it, e.g. "05"
    // gives " Conciliação Bancária - (Empresa: 05)".
    PnTitulo->setText(selector.CodEmp != QLatin1String("00")
                          ? QStringLiteral(" Conciliação Bancária - (Empresa: ") + selector.CodEmp + QLatin1Char(')')
                          : QStringLiteral(" Conciliação Bancária - (Consolidado)"));
    edConta = new QLineEdit(this);
    edConta->setObjectName(QStringLiteral("edConta"));
    edConta->setMaxLength(AnnexI::kContaMaxLength);
    BitBtn2 = pictureButton(this, QStringLiteral("BitBtn2"), QString(), picture_painter::Picture::Search);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Conta"), this));
    row->addWidget(edConta, 1);
    row->addWidget(BitBtn2);
    body()->addLayout(row);
    auto *hint = new QLabel(QStringLiteral("Selecione a Conta Bancário ao Lado\ne Clique no botão "
                                           "\"OK\" para visualizar\no Relatório"),
                            this);
    hint->setAlignment(Qt::AlignCenter);
    body()->addWidget(hint);
    // No default button: Enter in the account moves on (and checks the account), it does
    // not print.
    btnOK = pictureButton(this, QStringLiteral("btnOK"), QStringLiteral("&OK"), Picture::Ok);
    btncancelar = new QPushButton(QIcon(picture_painter::paint(Picture::Cancel, 16)),
                                  QStringLiteral("&Voltar"), this);
    btncancelar->setObjectName(QStringLiteral("btncancelar"));
    addButtons(btnOK, btncancelar);
    (new FocusNavigator(this))->add(edConta);
    // editingFinished fires on Enter and when the field loses focus, so the account is checked
    // either way.
    connect(edConta, &QLineEdit::editingFinished, this, [this] { edContaExit(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    // accept() runs after Imprime returns, so the preview is over before the form closes; an empty
    // account is passed on as it is.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        Imprime();
        accept();
    });
}

void TfrmAnexo_I_Novo::edContaExit()
{
    const QString conta = edConta->text().trimmed();
    // An empty field skips the check altogether: no lookup is made and the lookup form does not
    // open.
    if (conta.isEmpty())
        return;
    try {
        if (AnnexI::accountExists(m_selector.connection(), m_selector.request(), conta))
            return;
    } catch (const DbError &e) {
        // On a database error the typed text stays and no lookup opens; only the message is shown.
        messages::error(annexDatabaseMessage(e));
        return;
    }
    // An account the entity does not keep: the lookup opens to choose one.
    edConta->clear();
    // The field is already empty when the lookup opens, so cancelling the lookup leaves no
    // account.
    BitBtn2Click();
}

void TfrmAnexo_I_Novo::BitBtn2Click()
{
    TFrmpesqconta lookup(m_selector.connection(), m_selector.CodEmp, this);
    // Only an OK result copies the chosen account; on cancel the field keeps what it had.
    if (MostraModalComFundo(lookup) == messages::mrOk)
        edConta->setText(lookup.conta());
    // Focus returns to the field whether the lookup was confirmed or cancelled.
    edConta->setFocus();
}

void TfrmAnexo_I_Novo::Imprime()
{
    // The report's data takes a while on a large year: the wait window first, painted; the
    // preview takes it away.
    Tfrmaguarde wait(this);
    wait.showNow();
    // The text is trimmed again here, so spaces around the account never reach the annex.
    const AnnexI annex(AnnexI::Options{edConta->text().trimmed()});
    annex_preview::show(annex, m_selector.request(), m_selector.connection(), this);
}

void TFAnexo_VIII_novo::Imprime(TfrmAnexosTCE &selector)
{
    // The answer becomes the hide option: true hides the annulments, false shows them.
    const bool hide = messages::ask(AnnexVIII::kQuestion, QStringLiteral("Aviso"));
    // The question hid the selector's wait window; the annex's work is still to come.
    Tfrmaguarde::showHiddenAgain();
    const AnnexVIII annex(AnnexVIII::Options{hide});
    // The selector itself parents the preview, since annex VIII has no form.
    annex_preview::show(annex, selector.request(), selector.connection(), &selector);
}
