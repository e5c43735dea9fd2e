/*
 * Builds the options form for annex IX: two kind boxes, with the budgetary one checked at start,
 * and an OK and back pair. OK first checks, behind a wait window, whether the request has payments
 * not allocated and warns if it does. It then builds the annex from the two boxes and previews it
 * inside the same wait window's scope, and closes the form only after that scope ends. A database
 * error during the check shows a message and leaves the form open.
 */
#include "annexes_ui/tfanexo_ix.h"

#include "annexes/annex_database_message.h"
#include "annexes/annex_ix.h"
#include "annexes_ui/annex_preview.h"
#include "annexes_ui/tfrmanexostce.h"
#include "database/database.h"
#include "widgets/frmaguarde.h"
#include "widgets/messages.h"
#include "widgets/picture_painter.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using picture_painter::Picture;

TFAnexo_IX::TFAnexo_IX(TfrmAnexosTCE &selector, QWidget *parent)
    : AnnexDialog(selector, QStringLiteral("FAnexo_IX"), QStringLiteral("  Pagamentos Realizados"),
                  parent)
{
    setWindowTitle(entityCaption(QStringLiteral("Pagementos Realizados")));
    ckOrca = new QCheckBox(QStringLiteral("ORÇAMENTÁRIA"), this);
    ckOrca->setObjectName(QStringLiteral("ckOrca"));
    ckOrca->setChecked(true);
    ckExtra = new QCheckBox(QStringLiteral("EXTRA-ORÇAMENTÁRIA"), this);
    ckExtra->setObjectName(QStringLiteral("ckExtra"));
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(ckOrca);
    kinds->addWidget(ckExtra);
    body()->addLayout(kinds);
    btnOk = new QPushButton(QIcon(picture_painter::paint(Picture::Ok, 16)), QStringLiteral("&OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancelar = new QPushButton(QIcon(picture_painter::paint(Picture::Cancel, 16)),
                                  QStringLiteral("&Voltar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    addButtons(btnOk, btnCancelar);
    // Only OK gets a handler here; the form closes through the accept() at the end of btnOkClick.
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
}

void TFAnexo_IX::btnOkClick()
{
    {
        // The check of the month's payments already reads the database: the wait window
        // comes before it, and again after the warning that hides it.
        Tfrmaguarde wait(this);
        wait.showNow();
        try {
            if (AnnexIX::hasUnallocatedPayments(m_selector.connection(), m_selector.request())) {
                messages::information(AnnexIX::kUnallocatedWarning);
                wait.showNow();
            }
        } catch (const DbError &e) {
            messages::error(annexDatabaseMessage(e, QStringLiteral("IX")));
            // Returning here skips both the preview and accept(), so the form stays open for
            // another try.
            return;
        }
        Imprime();
    }
    // accept() comes after the inner block, so the wait window is destroyed before the form
    // closes.
    accept();
}

void TFAnexo_IX::Imprime()
{
    // The boxes are read only when OK is clicked. The first option field is the budgetary box and
    // the second the extra-budgetary one.
    const AnnexIX annex(AnnexIX::Options{ckOrca->isChecked(), ckExtra->isChecked()});
    annex_preview::show(annex, m_selector.request(), m_selector.connection(), this);
}
