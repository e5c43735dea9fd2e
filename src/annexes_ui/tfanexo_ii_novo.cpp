/*
 * Builds annex II's options form and runs its print. The month starts at the selector's month. A
 * typed unit code is looked up when editing ends: a match fills the name, and an unknown code
 * opens the lookup. Imprime reads the radios and fields into AnnexII options and previews them
 * with this form's request.
 */
#include "annexes_ui/tfanexo_ii_novo.h"

#include "annexes/annex_database_message.h"
#include "annexes/annex_ii.h"
#include "annexes/destino_search.h"
#include "annexes_ui/annex_preview.h"
#include "annexes_ui/tfrmanexostce.h"
#include "annexes_ui/tfrmpesqdestino.h"
#include "database/database.h"
#include "widgets/frmaguarde.h"
#include "widgets/messages.h"
#include "widgets/modal_presenter.h"
#include "widgets/month_combo_box.h"
#include "widgets/picture_button.h"
#include "widgets/picture_painter.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using picture_painter::Picture;

TFAnexo_II_Novo::TFAnexo_II_Novo(TfrmAnexosTCE &selector, QWidget *parent)
    : AnnexDialog(selector, QStringLiteral("FAnexo_II_Novo"),
                  QStringLiteral("  Demonstivo do Fluxo do Almoxarifado"), parent)
{
    // Follows entityCaption's rule: "00" is the consolidated view, and any other code is shown as
    // the company.
    setWindowTitle(selector.CodEmp != QLatin1String("00")
                       ? QStringLiteral("Almoxarifado (Empresa: ") + selector.CodEmp + QLatin1Char(')')
                       : QStringLiteral("Almoxarifado (Consolidado)"));
    cbMes = new MonthComboBox(this);
    cbMes->setObjectName(QStringLiteral("cbMes"));
    // Copies the selector's month once; changing it here does not change the selector.
    cbMes->setCurrentIndex(selector.CBMES->currentIndex());
    auto *month = new QHBoxLayout;
    month->addWidget(new QLabel(QStringLiteral("MÊS"), this));
    month->addWidget(cbMes, 1);
    body()->addLayout(month);

    GbDestino = new QGroupBox(QStringLiteral(" Unidade / Setor "), this);
    GbDestino->setObjectName(QStringLiteral("GbDestino"));
    EditCodDestino = new QLineEdit(GbDestino);
    EditCodDestino->setObjectName(QStringLiteral("EditCodDestino"));
    // Up to nine digits or spaces, and the empty text is accepted, which clears the unit's name on
    // exit.
    EditCodDestino->setMaxLength(9);
    EditCodDestino->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]{0,9}")), EditCodDestino));
    EditCodDestino->setFixedWidth(90);
    EditCodDestino->installEventFilter(this);
    EditDestino = new QLineEdit(GbDestino);
    EditDestino->setObjectName(QStringLiteral("EditDestino"));
    EditDestino->setReadOnly(true);
    // Read-only and focused only by click, so keyboard navigation skips the name; only the code
    // lookup or the lookup form fill it.
    EditDestino->setFocusPolicy(Qt::ClickFocus);
    BtnCoDestino = pictureButton(GbDestino, QStringLiteral("BtnCoDestino"), QString(), picture_painter::Picture::Search);
    auto *unit = new QHBoxLayout(GbDestino);
    unit->addWidget(EditCodDestino);
    unit->addWidget(EditDestino, 1);
    unit->addWidget(BtnCoDestino);
    body()->addWidget(GbDestino);

    RadioGroup1 = new QGroupBox(QStringLiteral(" Opções de Filtro "), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    rbUnidade = new QRadioButton(QStringLiteral("Unidade / Setor"), RadioGroup1);
    rbUnidade->setObjectName(QStringLiteral("rbUnidade"));
    rbUnidade->setChecked(true);
    rbEntidade = new QRadioButton(QStringLiteral("Entidade Contábil (Cadastro de Unidade / Setor)"), RadioGroup1);
    rbEntidade->setObjectName(QStringLiteral("rbEntidade"));
    auto *filter = new QVBoxLayout(RadioGroup1);
    filter->addWidget(rbUnidade);
    filter->addWidget(rbEntidade);
    body()->addWidget(RadioGroup1);

    BtnImprimir = pictureButton(this, QStringLiteral("BtnImprimir"), QStringLiteral("&Imprimir"), picture_painter::Picture::Print);
    btncancel = new QPushButton(QIcon(picture_painter::paint(Picture::Exit, 16)), QStringLiteral("Voltar"), this);
    btncancel->setObjectName(QStringLiteral("btncancel"));
    addButtons(BtnImprimir, btncancel);

    // toggled also fires with false when the entity option takes the check, so the unit group is
    // hidden for the entity filter.
    connect(rbUnidade, &QRadioButton::toggled, GbDestino, &QWidget::setVisible);
    connect(EditCodDestino, &QLineEdit::editingFinished, this, [this] { EditCodDestinoExit(); });
    connect(BtnCoDestino, &QPushButton::clicked, this, [this] { BtnCoDestinoClick(); });
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { Imprime(); });
}

bool TFAnexo_II_Novo::eventFilter(QObject *watched, QEvent *event)
{
    // Return, Enter and Down move on, Up moves back, and F2 opens the lookup. These keys are
    // consumed, so Enter in the code field never reaches the dialog's default button.
    if (watched == EditCodDestino && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            focusNextChild();
            return true;
        case Qt::Key_Up:
            focusPreviousChild();
            return true;
        case Qt::Key_F2:
            BtnCoDestino->click();
            return true;
        default:
            break;
        }
    }
    return AnnexDialog::eventFilter(watched, event);
}

void TFAnexo_II_Novo::EditCodDestinoExit()
{
    // Clearing the field and opening the lookup below can finish editing again; this flag turns
    // that nested call into a no-op.
    if (m_inExit)
        return;
    const QString code = EditCodDestino->text().trimmed();
    // An empty code means no unit: the name is cleared and no lookup opens.
    if (code.isEmpty()) {
        EditDestino->clear();
        return;
    }
    try {
        const ReportData unit = DestinoSearch::byCode(code).fetch(m_selector.connection());
        if (unit.rowCount() > 0) {
            EditDestino->setText(unit.value(0, QStringLiteral("DESTI")).toString());
            return;
        }
    } catch (const DbError &e) {
        // On a database error both fields stay as typed and no lookup opens.
        messages::error(annexDatabaseMessage(e));
        return;
    }
    // A code that no unit has: the lookup opens to choose one.
    m_inExit = true;
    // Both fields are cleared first, so cancelling the lookup leaves no unit rather than the
    // unknown code.
    EditCodDestino->clear();
    EditDestino->clear();
    BtnCoDestinoClick();
    m_inExit = false;
}

void TFAnexo_II_Novo::BtnCoDestinoClick()
{
    {
        // The inner scope destroys the lookup before focus goes back to the code field.
        TFrmPesqDestino lookup(m_selector.connection(), this);
        // Only a confirmed choice with a non-empty code replaces the fields; cancelling keeps what
        // was there.
        if (MostraModalComFundo(lookup) == messages::mrOk && !lookup.codigo().isEmpty()) {
            EditCodDestino->setText(lookup.codigo());
            EditDestino->setText(lookup.descricao());
        }
    }
    EditCodDestino->setFocus();
}

AnnexRequest TFAnexo_II_Novo::request() const
{
    // Starts from the selector's request so its other choices carry over; the two link fields are
    // emptied.
    AnnexRequest r = m_selector.request();
    r.month = cbMes->month();
    r.vinGrupo.clear();
    r.vinCodigo.clear();
    return r;
}

void TFAnexo_II_Novo::Imprime()
{
    // The report's data takes a while on a large year: the wait window first, painted; the
    // preview takes it away.
    Tfrmaguarde wait(this);
    wait.showNow();
    AnnexII::Options options;
    // The code and name are passed with either filter, even while the unit group is hidden.
    options.filter = rbUnidade->isChecked() ? AnnexII::Filter::Unit : AnnexII::Filter::Entity;
    options.unitCode = EditCodDestino->text().trimmed();
    options.unitName = EditDestino->text();
    const AnnexII annex(options);
    // The result is ignored: on failure the message has already been shown and the form stays open
    // for another try.
    annex_preview::show(annex, request(), m_selector.connection(), this);
}
