/*
 * Builds the shared frame of an annex's options form: a coloured title label on top, an options
 * layout that subclasses fill through body(), and a button row that addButtons adds last. The form
 * keeps a reference to the selector, so the selector must outlive it.
 */
#include "annexes_ui/annex_dialog.h"

#include "annexes_ui/tfrmanexostce.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AnnexDialog::AnnexDialog(TfrmAnexosTCE &selector, const QString &objectName,
                         const QString &title, QWidget *parent)
    : QDialog(parent), m_selector(selector)
{
    setObjectName(objectName);
    PnTitulo = new QLabel(title, this);
    PnTitulo->setObjectName(QStringLiteral("PnTitulo"));
    PnTitulo->setStyleSheet(QStringLiteral("background: #336273; color: white; font-weight: bold; padding: 6px;"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PnTitulo);
    m_body = new QVBoxLayout;
    layout->addLayout(m_body, 1);
}

QString AnnexDialog::entityCaption(const QString &what) const
{
    // Company code "00" stands for the consolidated view; any other code is named, so CodEmp "03"
    // gives "<what> - (Empresa: 03)".
    return m_selector.CodEmp != QLatin1String("00")
               ? what + QStringLiteral(" - (Empresa: ") + m_selector.CodEmp + QLatin1Char(')')
               : what + QStringLiteral(" - (Consolidado)");
}

void AnnexDialog::addButtons(QPushButton *action, QPushButton *back)
{
    back->setAutoDefault(false);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(action);
    row->addWidget(back);
    // The constructor set a QVBoxLayout on the dialog, so this cast holds and the button row lands
    // below the options area.
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
}
