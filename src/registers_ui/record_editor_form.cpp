#include "registers_ui/record_editor_form.h"

#include "database/cached_dataset.h"
#include "database/database.h"
#include "database/product_records.h"
#include "registers_ui/register_errors.h"
#include "registers_ui/register_save.h"
#include "registers_ui/register_widgets.h"
#include "widgets/dataset_grid.h"
#include "widgets/dataset_table_model.h"
#include "widgets/db_date_edit.h"
#include "widgets/edit_mode.h"
#include "widgets/help_opener.h"
#include "widgets/messages.h"
#include "widgets/widget_tag.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using picture_painter::Picture;
using register_widgets::button;

namespace
{
const QString kOrdem = QStringLiteral(" ORDER BY 1");
const QString kCodigo = QStringLiteral("CODIGO");

// Another user's commit changed or deleted the record: what is stored is no longer what
// the form read.
bool anotherUserSaved(DbError::Conflict conflict)
{
    return conflict == DbError::Conflict::RowChanged || conflict == DbError::Conflict::RowGone;
}
} // namespace

RecordEditorForm::RecordEditorForm(DbConnection &conexao, CachedDataset *registro,
                                   const QString &helpTopic, QWidget *parent)
    : QDialog(parent), m_conexao(conexao), m_registro(registro)
{
    m_registro->setParent(this);

    cdsLista = new CachedDataset(this);
    cdsLista->setObjectName(QStringLiteral("cdsLista"));
    cdsLista->setConnection(&conexao);
    listModel = new DatasetTableModel(this);
    listModel->setDataset(cdsLista);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setProperty("tag", widget_tag::kLeftAlone);
    dataset_grid::configure(*DBGrid1, *listModel, dataset_grid::Colours::Register);

    spHelp = register_widgets::helpButton(this);
    BitInsirir =
        button(this, QStringLiteral("BitInsirir"), QStringLiteral("&Inserir"), Picture::Add);
    BitAlterar =
        button(this, QStringLiteral("BitAlterar"), QStringLiteral("&Alterar"), Picture::Edit);
    BitExcluir =
        button(this, QStringLiteral("BitExcluir"), QStringLiteral("&Excluir"), Picture::Delete);
    BitOk = button(this, QStringLiteral("BitOk"), QStringLiteral("&Ok"), Picture::Ok,
                   widget_tag::kEditOnly);
    BitCancelar = button(this, QStringLiteral("BitCancelar"), QStringLiteral("&Cancelar"),
                         Picture::Cancel, widget_tag::kEditOnly);
    BitSair = button(this, QStringLiteral("BitSair"), QStringLiteral("&Voltar"), Picture::Exit);
    spFirst = button(this, QStringLiteral("spFirst"), QString(), Picture::First);
    spPrior = button(this, QStringLiteral("spPrior"), QString(), Picture::Prior);
    spNext = button(this, QStringLiteral("spNext"), QString(), Picture::Next);
    spLast = button(this, QStringLiteral("spLast"), QString(), Picture::Last);

    m_topBar = new QHBoxLayout;
    m_topBar->addStretch();
    m_topBar->addWidget(spHelp);
    m_topBar->addWidget(BitInsirir);
    m_topBar->addWidget(BitAlterar);
    m_topBar->addWidget(BitExcluir);
    m_body = new QVBoxLayout;
    auto *bottom = new QHBoxLayout;
    for (QPushButton *b : {spFirst, spPrior, spNext, spLast})
        bottom->addWidget(b);
    bottom->addStretch();
    bottom->addWidget(BitOk);
    bottom->addWidget(BitCancelar);
    bottom->addWidget(BitSair);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_topBar);
    layout->addLayout(m_body, 1);
    layout->addLayout(bottom);

    connect(spHelp, &QToolButton::clicked, this, [helpTopic] { AbreAjuda(helpTopic); });
    connect(BitInsirir, &QPushButton::clicked, this, &RecordEditorForm::BitInsirirClick);
    connect(BitAlterar, &QPushButton::clicked, this, &RecordEditorForm::BitAlterarClick);
    connect(BitExcluir, &QPushButton::clicked, this, &RecordEditorForm::BitExcluirClick);
    connect(BitOk, &QPushButton::clicked, this, &RecordEditorForm::BitOkClick);
    connect(BitCancelar, &QPushButton::clicked, this, &RecordEditorForm::BitCancelarClick);
    connect(BitSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(spFirst, &QPushButton::clicked, this, &RecordEditorForm::spFirstClick);
    connect(spPrior, &QPushButton::clicked, this, &RecordEditorForm::spPriorClick);
    connect(spNext, &QPushButton::clicked, this, &RecordEditorForm::spNextClick);
    connect(spLast, &QPushButton::clicked, this, &RecordEditorForm::spLastClick);
    connect(DBGrid1, &QTableView::doubleClicked, this, &RecordEditorForm::DBGrid1DblClick);
    // After the list model's own connection, which moves the list to the row.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &RecordEditorForm::segueLista);
}

RecordEditorForm::~RecordEditorForm()
{
    // The controls and the datasets are deleted after this, by the widget: a control that
    // loses the focus or a dataset that leaves its edit then must not call into a form that
    // is no longer whole (a register's own slots are already gone).
    for (QObject *child : findChildren<QObject *>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

void RecordEditorForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    try {
        cdsLista->clearParams();
        abreLista();
        // An empty date edit opens its calendar in the fiscal year being worked on.
        const int ano = product_records::fiscalYear(m_conexao);
        for (DbDateEdit *data : findChildren<DbDateEdit *>())
            data->setWorkingYear(ano);
    } catch (const DbError &e) {
        registers::reportDbError(e);
    }
    modoNavegacao();
}

void RecordEditorForm::done(int result)
{
    m_registro->close();
    cdsLista->close();
    QDialog::done(result);
}

void RecordEditorForm::reject()
{
    if (m_emEdicao &&
        !register_save::podeFechar(
            *m_registro, *this, [this] { return BitOkClick(); }, [this] { descartaEdicao(); }))
        return;
    QDialog::reject();
}

void RecordEditorForm::abreLista(const QString &condicao)
{
    const QScopedValueRollback programa(m_listaPeloPrograma, true);
    cdsLista->close();
    cdsLista->setCommandText(listQuery() + condicao + kOrdem);
    cdsLista->open();
}

void RecordEditorForm::carregaRegistro(const QVariant &codigo)
{
    m_registro->close();
    m_registro->setParam(kCodigo, codigo);
    m_registro->open();
}

void RecordEditorForm::modoNavegacao()
{
    BloqueiaEdicao(*this);
    m_emEdicao = false;
}

void RecordEditorForm::modoEdicao()
{
    LiberaEdicao(*this);
    m_emEdicao = true;
}

void RecordEditorForm::BitInsirirClick()
{
    try {
        carregaRegistro(0);
        modoEdicao();
        m_registro->append();
    } catch (const std::exception &e) {
        registers::reportDbError(e);
        modoNavegacao();
        return;
    }
    if (QWidget *w = firstEditControl())
        w->setFocus();
}

void RecordEditorForm::BitAlterarClick()
{
    if (!m_registro->isActive() || m_registro->isEmpty())
        return;
    modoEdicao();
    m_registro->edit();
    if (QWidget *w = firstEditControl())
        w->setFocus();
}

bool RecordEditorForm::salvaRegistro()
{
    DbError::Conflict conflito = DbError::Conflict::None;
    if (register_save::salva(*m_registro, m_conexao, &conflito))
        return true;
    // Another user changed or deleted the record: the list shows how it is stored now,
    // while the form keeps what was typed.
    if (anotherUserSaved(conflito))
        recarregaLista();
    return false;
}

void RecordEditorForm::recarregaLista()
{
    const QScopedValueRollback programa(m_listaPeloPrograma, true);
    try {
        // The list keeps its search condition and parameters.
        cdsLista->close();
        cdsLista->open();
        acompanhaLista();
    } catch (const DbError &e) {
        registers::reportDbError(e);
    }
}

void RecordEditorForm::acompanhaLista()
{
    const QScopedValueRollback programa(m_listaPeloPrograma, true);
    // The highlighted row is the record the fields and the buttons act on: the record shown
    // when the list holds it; otherwise, unless it is being edited, the record of the
    // list's current row is shown.
    if (m_registro->isActive() && !m_registro->isEmpty() &&
        cdsLista->locate(kCodigo, {m_registro->value(kCodigo)}))
        return;
    if (!m_emEdicao && !cdsLista->isEmpty())
        carregaRegistro(cdsLista->value(kCodigo));
}

bool RecordEditorForm::BitOkClick()
{
    if (!podeSalvar() || !salvaRegistro())
        return false;
    recarregaLista();
    modoNavegacao();
    return true;
}

void RecordEditorForm::BitCancelarClick()
{
    descartaEdicao();
    // A new record dropped leaves nothing shown: the list's highlighted record is shown
    // again, so that "Alterar" and "Excluir" act on it.
    try {
        acompanhaLista();
    } catch (const DbError &e) {
        registers::reportDbError(e);
    }
}

void RecordEditorForm::descartaEdicao()
{
    register_save::descarta(*m_registro, m_conexao);
    modoNavegacao();
}

void RecordEditorForm::BitExcluirClick()
{
    if (!m_registro->isActive() || m_registro->isEmpty() || !podeExcluir())
        return;
    const QVariant codigo = m_registro->value(kCodigo);
    m_registro->remove();
    DbError::Conflict conflito = DbError::Conflict::None;
    if (register_save::exclui(*m_registro, m_conexao, &conflito)) {
        recarregaLista();
    } else {
        // A refused deletion is undone. When another user changed or deleted the record
        // meanwhile, the list and the record show how it is stored now.
        m_registro->cancelUpdates();
        if (anotherUserSaved(conflito)) {
            try {
                carregaRegistro(codigo);
            } catch (const DbError &e) {
                registers::reportDbError(e);
            }
            recarregaLista();
        }
    }
    modoNavegacao();
}

void RecordEditorForm::navega(Move move)
{
    const QScopedValueRollback programa(m_listaPeloPrograma, true);
    try {
        if (move == Move::First || move == Move::Last || !cdsLista->isActive()) {
            // First and last drop a search condition; next and prior keep an open list's.
            cdsLista->clearParams();
            abreLista();
        }
        if (move == Move::First) {
            cdsLista->first();
        } else if (move == Move::Last) {
            cdsLista->last();
        } else {
            if (m_registro->isActive() && !m_registro->isEmpty())
                cdsLista->locate(kCodigo, {m_registro->value(kCodigo)});
            if (move == Move::Next)
                cdsLista->next();
            else
                cdsLista->prior();
        }
        if (!cdsLista->isEmpty())
            carregaRegistro(cdsLista->value(kCodigo));
        modoNavegacao();
    } catch (const std::exception &) {
        messages::show({QStringLiteral("Erro"), QStringLiteral("Erro ao Abrir o Registro!"),
                        messages::Icon::Error});
    }
}

void RecordEditorForm::spFirstClick()
{
    navega(Move::First);
}
void RecordEditorForm::spPriorClick()
{
    navega(Move::Prior);
}
void RecordEditorForm::spNextClick()
{
    navega(Move::Next);
}
void RecordEditorForm::spLastClick()
{
    navega(Move::Last);
}

void RecordEditorForm::segueLista()
{
    if (m_listaPeloPrograma || m_emEdicao || !cdsLista->isActive() || cdsLista->isEmpty())
        return;
    const QVariant codigo = cdsLista->value(kCodigo);
    if (m_registro->isActive() && !m_registro->isEmpty() && m_registro->value(kCodigo) == codigo)
        return;
    try {
        carregaRegistro(codigo);
    } catch (const DbError &e) {
        registers::reportDbError(e);
    }
}

void RecordEditorForm::DBGrid1DblClick()
{
    // Loading another row while editing would throw the user's input away.
    if (m_emEdicao || !cdsLista->isActive() || cdsLista->isEmpty())
        return;
    try {
        carregaRegistro(cdsLista->value(kCodigo));
    } catch (const DbError &e) {
        registers::reportDbError(e);
        return;
    }
    registroCarregadoDaLista();
}
