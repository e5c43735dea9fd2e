#include "registers_ui/unit_agent_register.h"

#include "database/cached_dataset.h"
#include "database/database.h"
#include "registers/register_datasets.h"
#include "registers/unit_agents.h"
#include "registers_ui/frmpesqagentepublico.h"
#include "registers_ui/frmpesqunidadeorc.h"
#include "registers_ui/register_errors.h"
#include "registers_ui/register_save.h"
#include "registers_ui/register_widgets.h"
#include "widgets/busy_cursor.h"
#include "widgets/dataset_table_model.h"
#include "widgets/db_date_edit.h"
#include "widgets/db_line_edit.h"
#include "widgets/focus_navigator.h"
#include "widgets/grid_column_fitter.h"
#include "widgets/messages.h"
#include "widgets/modal_presenter.h"
#include "widgets/widget_tag.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using picture_painter::Picture;
using register_widgets::button;

namespace
{

CachedDataset *novoRegistro(DbConnection &conexao, const UnitAgentRegister::Kind &kind)
{
    auto *ds = new CachedDataset;
    // The object name separates the two tables: TCEPI_GESTOR gets cdsGESTOR, and any other table
    // gets cdsORDENADOR.
    ds->setObjectName(kind.table == QLatin1String("TCEPI_GESTOR") ? QStringLiteral("cdsGESTOR")
                                                                  : QStringLiteral("cdsORDENADOR"));
    register_datasets::configuraRegistroUnidade(*ds, conexao, kind.table, kind.alias);
    return ds;
}

// A bold label with no text yet; mostraDescricoes fills it from the current row.
QLabel *negrito(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// Field names shared by the record dataset, the list columns and the lookups.
const QString kCodigoAg = QStringLiteral("CODIGO_AG");
const QString kCpf = QStringLiteral("CPF");
const QString kNome = QStringLiteral("NOME");
const QString kUnidade = QStringLiteral("UNIDADE");
const QString kNomeUnidade = QStringLiteral("NOME_UNIDADE");
const QString kDtIni = QStringLiteral("DTINI");
const QString kDtFim = QStringLiteral("DTFIM");

} // namespace

UnitAgentRegister::UnitAgentRegister(DbConnection &conexao, const Kind &kind, QWidget *parent)
    : RecordEditorForm(conexao, novoRegistro(conexao, kind), kind.helpTopic, parent), m_kind(kind)
{
    setObjectName(kind.objectName);
    setWindowTitle(kind.caption);
    resize(860, 560);
    CachedDataset *ds = registro();

    PnTitulo = new QLabel(kind.title, this);
    PnTitulo->setObjectName(QStringLiteral("PnTitulo"));
    QFont font = PnTitulo->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 2);
    PnTitulo->setFont(font);
    auto *notice =
        new QLabel(kind.notice + QStringLiteral("\npara a mesma unidade no mesmo período!"), this);
    notice->setObjectName(QStringLiteral("lblAviso"));
    notice->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // Index 0 places the warning ahead of whatever the bar already holds.
    topBar()->insertWidget(0, notice);
    BitExcluirTodos = button(this, QStringLiteral("BitExcluirTodos"),
                             QStringLiteral("&Excluir Todos"), Picture::Delete);
    topBar()->addWidget(BitExcluirTodos);

    DBEdit1 = new DbLineEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setField(ds, kCodigoAg);
    btnPasta =
        button(this, QStringLiteral("btnPasta"), QString(), Picture::Search, widget_tag::kEditOnly);
    lblCPF = negrito(this, QStringLiteral("lblCPF"));
    lblNome = negrito(this, QStringLiteral("lblNome"));
    DBEdit2 = new DbLineEdit(this);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->setField(ds, kUnidade);
    btnPasta1 = button(this, QStringLiteral("btnPasta1"), QString(), Picture::Search,
                       widget_tag::kEditOnly);
    lblNomeUnidade = negrito(this, QStringLiteral("lblNomeUnidade"));
    DBDateEdit1 = new DbDateEdit(this);
    DBDateEdit1->setObjectName(QStringLiteral("DBDateEdit1"));
    DBDateEdit1->setField(ds, kDtIni);
    DBDateEdit1->setAccessibleName(QStringLiteral("Data Início"));
    DBDateEdit2 = new DbDateEdit(this);
    DBDateEdit2->setObjectName(QStringLiteral("DBDateEdit2"));
    DBDateEdit2->setField(ds, kDtFim);
    DBDateEdit2->setAccessibleName(QStringLiteral("Data Final"));
    // The fill-all button's caption comes from the Kind, like its question and done message.
    btnPasta2 = button(this, QStringLiteral("btnPasta2"), kind.fillAllButton, Picture::Copy,
                       widget_tag::kEditOnly);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Selecione o Agente Político:"), this), 0, 0);
    grid->addWidget(DBEdit1, 0, 1);
    grid->addWidget(btnPasta, 0, 2);
    grid->addWidget(lblCPF, 0, 3);
    grid->addWidget(lblNome, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("Selecione a Unidade Orçamentária:"), this), 1, 0);
    grid->addWidget(DBEdit2, 1, 1);
    grid->addWidget(btnPasta1, 1, 2);
    grid->addWidget(lblNomeUnidade, 1, 3, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Data Início:"), this), 2, 0);
    grid->addWidget(DBDateEdit1, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Data Final:"), this), 3, 0);
    grid->addWidget(DBDateEdit2, 3, 1);
    // The fill-all button spans both date rows and columns 3 to 4, beside the dates it uses.
    grid->addWidget(btnPasta2, 2, 3, 2, 2);
    grid->setColumnStretch(4, 1);
    body()->addWidget(PnTitulo);
    body()->addLayout(grid);
    body()->addWidget(DBGrid1, 1);
    // Each pair is a list field and its header; CODIGO and UNIDADE both show as COD, and
    // NOME_UNIDADE shows as UNIDADE.
    listModel->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("COD")},
                           {kCpf, {}},
                           {kNome, {}},
                           {kUnidade, QStringLiteral("COD")},
                           {kNomeUnidade, QStringLiteral("UNIDADE")},
                           {kDtIni, {}},
                           {kDtFim, {}}});
    // The agent's and the unit's names share the room left.
    GridColumnFitter::install(*DBGrid1, {2, 4});

    auto *navigator = new FocusNavigator(this);
    navigator->add(DBEdit1);
    navigator->add(DBEdit2);
    navigator->add(DBDateEdit1);
    // Tab reaches each search button right after the code it fills; Enter goes from field
    // to field.
    navigator->passOver(btnPasta);
    navigator->passOver(btnPasta1);
    // The tab chain runs agent code, its search, unit code, its search, start date, end date.
    QWidget::setTabOrder(DBEdit1, btnPasta);
    QWidget::setTabOrder(btnPasta, DBEdit2);
    QWidget::setTabOrder(DBEdit2, btnPasta1);
    QWidget::setTabOrder(btnPasta1, DBDateEdit1);
    QWidget::setTabOrder(DBDateEdit1, DBDateEdit2);

    connect(btnPasta, &QPushButton::clicked, this, &UnitAgentRegister::btnPastaClick);
    connect(btnPasta1, &QPushButton::clicked, this, &UnitAgentRegister::btnPasta1Click);
    connect(btnPasta2, &QPushButton::clicked, this, &UnitAgentRegister::btnPasta2Click);
    connect(BitExcluirTodos, &QPushButton::clicked, this, &UnitAgentRegister::BitExcluirTodosClick);
    connect(DBEdit1, &QLineEdit::editingFinished, this, &UnitAgentRegister::DBEdit1Exit);
    connect(DBEdit2, &QLineEdit::editingFinished, this, &UnitAgentRegister::DBEdit2Exit);
    // Moving row, changing a field through a lookup, or changing state (such as starting or
    // cancelling an insert) all redraw the name labels.
    connect(ds, &CachedDataset::currentChanged, this, &UnitAgentRegister::mostraDescricoes);
    connect(ds, &CachedDataset::fieldChanged, this, &UnitAgentRegister::mostraDescricoes);
    connect(ds, &CachedDataset::stateChanged, this, &UnitAgentRegister::mostraDescricoes);
}

QString UnitAgentRegister::listQuery() const
{
    return register_datasets::sqlListaUnidade(m_kind.table, m_kind.alias);
}

QWidget *UnitAgentRegister::firstEditControl() const
{
    return DBEdit1;
}

bool UnitAgentRegister::podeSalvar()
{
    // The files of the authorisers and managers need the agent, the unit and the start of
    // the period, and select their rows by the period: a row without them or ending before
    // it starts is never saved. A deletion has nothing to check.
    CachedDataset *ds = registro();
    if (ds->state() == CachedDataset::State::Browse)
        return true;
    // The dates are confirmed first; each required field carries its caption and the control it
    // belongs to, and the period adds the end-not-before-start rule.
    return register_save::datasConfirmadas(*this) &&
           register_save::registroAceito(
               *ds,
               {{kCodigoAg, QStringLiteral("Agente Político"), DBEdit1},
                {kUnidade, QStringLiteral("Unidade Orçamentária"), DBEdit2},
                {kDtIni, QStringLiteral("Data Início"), DBDateEdit1}},
               {periodo()});
}

register_save::Periodo UnitAgentRegister::periodo() const
{
    return {kDtIni, QStringLiteral("Data Início"), kDtFim, QStringLiteral("Data Final"),
            DBDateEdit2};
}

void UnitAgentRegister::mostraDescricoes()
{
    CachedDataset *ds = registro();
    // A row exists when the dataset is open and has records, or when it is inserting into an empty
    // one; otherwise the labels are cleared so no stale names stay after a close or on an empty
    // list.
    const bool temLinha =
        ds->isActive() && (!ds->isEmpty() || ds->state() == CachedDataset::State::Insert);
    lblCPF->setText(temLinha ? ds->text(kCpf) : QString());
    lblNome->setText(temLinha ? ds->text(kNome) : QString());
    lblNomeUnidade->setText(temLinha ? ds->text(kNomeUnidade) : QString());
}

bool UnitAgentRegister::editavel()
{
    CachedDataset *ds = registro();
    // Lookups write only in the form's edit mode with an open dataset. From Browse the current row
    // is put in Edit, and an empty dataset in Browse has no row to write to.
    if (!emEdicao() || !ds->isActive())
        return false;
    if (ds->state() == CachedDataset::State::Browse) {
        if (ds->isEmpty())
            return false;
        ds->edit();
    }
    return true;
}

void UnitAgentRegister::setValores(const QStringList &fields, const QVariantList &values)
{
    for (int i = 0; i < fields.size(); ++i)
        registro()->setValue(fields.at(i), values.value(i));
}

void UnitAgentRegister::btnPastaClick()
{
    if (!editavel())
        return;
    TFrmPesqAgentePublico pesquisa(conexao(), this);
    if (MostraModalComFundo(pesquisa) == messages::mrOk)
        setValores({kCodigoAg, kCpf, kNome},
                   {pesquisa.Query1->value(QStringLiteral("CODIGO")), pesquisa.Query1->value(kCpf),
                    pesquisa.Query1->value(kNome)});
    else
        setValores({kCodigoAg, kCpf, kNome}, {});
    DBEdit1->setFocus();
}

void UnitAgentRegister::btnPasta1Click()
{
    if (!editavel())
        return;
    TFrmPesqUnidadeOrc pesquisa(conexao(), this);
    if (MostraModalComFundo(pesquisa) == messages::mrOk) {
        // The unit code is stored as a string, while a missing value stays null rather than
        // becoming an empty string.
        const QVariant unidade = pesquisa.Query1->value(kUnidade);
        setValores({kUnidade, kNomeUnidade},
                   {unidade.isValid() ? QVariant(unidade.toString()) : QVariant(),
                    pesquisa.Query1->value(kNome)});
    } else {
        setValores({kUnidade, kNomeUnidade}, {});
    }
    DBEdit1->setFocus();
}

void UnitAgentRegister::DBEdit1Exit()
{
    const QString texto = DBEdit1->text().trimmed();
    // A blank code starts no lookup and leaves the stored fields as they are.
    if (texto.isEmpty() || !editavel())
        return;
    bool numero = false;
    // Text that is not a whole number is never looked up and falls through to not-found: "12a"
    // clears the three fields and shows the message.
    const int codigo = texto.toInt(&numero);
    try {
        if (numero) {
            if (const auto agente = unit_agents::findAgent(conexao(), codigo)) {
                setValores({kCodigoAg, kCpf, kNome}, {agente->code, agente->cpf, agente->name});
                return;
            }
        }
    } catch (const DbError &e) {
        // On a database error the fields keep what was typed, and no not-found message follows.
        registers::reportDbError(e);
        return;
    }
    setValores({kCodigoAg, kCpf, kNome}, {});
    messages::information(QStringLiteral("Código do Agente Político não Encontrada!"));
}

void UnitAgentRegister::DBEdit2Exit()
{
    const QString texto = DBEdit2->text().trimmed();
    if (texto.isEmpty() || !editavel())
        return;
    try {
        // The unit is looked up by the trimmed text as typed, not as a number.
        if (const auto unidade = unit_agents::findUnit(conexao(), texto)) {
            setValores({kUnidade, kNomeUnidade}, {unidade->code, unidade->name});
            return;
        }
    } catch (const DbError &e) {
        registers::reportDbError(e);
        return;
    }
    setValores({kUnidade, kNomeUnidade}, {});
    messages::information(QStringLiteral("Unidade Orçamentária não Encontrada!"));
}

void UnitAgentRegister::BitExcluirTodosClick()
{
    const int resposta = messages::show({QStringLiteral("TCE-PE"), m_kind.deleteAllQuestion,
                                         messages::Icon::Question, messages::Buttons::YesNo});
    // Any answer but Yes leaves the table untouched.
    if (resposta != messages::mrYes)
        return;
    try {
        // Every row of the table is deleted, not only those in the list. Closing the record
        // dataset drops its current row before the list is reloaded.
        unit_agents::deleteAll(conexao(), m_kind.table);
        registro()->close();
    } catch (const DbError &e) {
        // One statement: nothing was deleted, and the message says so.
        registers::reportDeleteAllError(e);
        const DbError::Conflict conflito = e.conflict();
        // The list is reloaded only when a row was changed or removed meanwhile, so it shows what
        // others wrote; other errors leave it as it was.
        if (conflito == DbError::Conflict::RowChanged || conflito == DbError::Conflict::RowGone)
            recarregaLista();
        return;
    }
    // The reload shows the now-empty table.
    recarregaLista();
    messages::information(QStringLiteral("Operação Realizada com Sucesso!"));
}

std::optional<unit_agents::Unit> UnitAgentRegister::unidadeGravada(int codigo) const
{
    // The list holds each record as it was read, whatever the fields show of an edit.
    if (codigo <= 0 || !cdsLista->isActive())
        return std::nullopt;
    const int chave = cdsLista->fieldIndex(QStringLiteral("CODIGO"));
    const int unidade = cdsLista->fieldIndex(kUnidade);
    const int nome = cdsLista->fieldIndex(kNomeUnidade);
    for (int row = 0; row < cdsLista->recordCount(); ++row)
        if (cdsLista->valueAt(row, chave).toInt() == codigo)
            return unit_agents::Unit{cdsLista->valueAt(row, unidade).toString(),
                                     nome < 0 ? QString()
                                              : cdsLista->valueAt(row, nome).toString()};
    return std::nullopt;
}

void UnitAgentRegister::btnPasta2Click()
{
    CachedDataset *ds = registro();
    if (!editavel())
        return;
    // The checks run in order (agent, confirmed dates, start date, period order, then the user's
    // Yes), and each failure stops before any database work.
    if (DBEdit1->text().trimmed().isEmpty()) {
        messages::information(QStringLiteral("Selecione um Agente Político Antes de Continuar!, "
                                             "Operação Cancelada."));
        return;
    }
    if (!register_save::datasConfirmadas(*this))
        return;
    if (!DBDateEdit1->date().isValid()) {
        messages::information(
            QStringLiteral("Data Inicial não pode Ser Vázia!, Operação Cancelada."));
        return;
    }
    // periodoInvertido returns the message to show, or empty text when the end is not before the
    // start.
    if (const QString invertido = register_save::periodoInvertido(*ds, periodo());
        !invertido.isEmpty()) {
        messages::information(invertido + QStringLiteral(" Operação Cancelada."));
        DBDateEdit2->setFocus();
        return;
    }
    if (messages::show({QStringLiteral("TCE-PI"), m_kind.fillAllQuestion, messages::Icon::Question,
                        messages::Buttons::YesNo}) != messages::mrYes)
        return;

    unit_agents::UnitsInUse emUso;
    try {
        emUso = unit_agents::unitsToRegister(conexao(), m_kind.fillAllKeepsUnitless);
    } catch (const DbError &e) {
        registers::reportDbError(e);
        return;
    }
    // anyRow false means no unit was found at all. Units without a court code are only listed in
    // the warning, and the rest are still registered.
    if (!emUso.anyRow) {
        messages::information(
            QStringLiteral("Nenhuma Unidade Orçamentária Encontrada, Operação Cancelada!"));
        return;
    }
    if (!emUso.withoutCode.isEmpty())
        messages::warning(QStringLiteral("As Unidades Orçamentárias abaixo não têm o código do TCE "
                                         "(CODAUDESP) e não foram cadastradas:\n") +
                          emUso.withoutCode.join('\n'));
    const QList<unit_agents::Unit> &unidades = emUso.units;
    // When every unit lacked a code, the warning is all that happens.
    if (unidades.isEmpty())
        return;

    unit_agents::Assignment atribuicao;
    atribuicao.agent = ds->value(kCodigoAg);
    atribuicao.start = ds->value(kDtIni);
    atribuicao.end = ds->value(kDtFim);
    // In Edit, the record's key, and the unit it was read with from the list, go into the
    // assignment. In Insert the key is 0, so unidadeGravada returns no unit.
    atribuicao.changedKey =
        ds->state() == CachedDataset::State::Edit ? ds->value(QStringLiteral("CODIGO")).toInt() : 0;
    atribuicao.changedUnit = unidadeGravada(atribuicao.changedKey);
    const unit_agents::RegisterOutcome feito = [&] {
        // The save of every unit may wait for a row another user holds: the wait shows.
        BusyCursor busy;
        // The lambda limits the busy cursor to the database call, so it is restored before any
        // message appears.
        return unit_agents::registerForUnits(conexao(), m_kind.table, atribuicao, unidades);
    }();
    // Here the pending edit is kept and the list is not reloaded, so what the user sees stays as
    // it was before the attempt.
    if (feito.failed() && feito.error->commitOutcomeUnknown()) {
        // Registering every unit is not read back before it is done again: the user looks.
        messages::error(QStringLiteral("Não foi possível confirmar se o cadastro das Unidades "
                                       "Orçamentárias foi concluído: ") +
                        registers::commitInterruption(*feito.error, false) +
                        QStringLiteral(", e o servidor pode tê-lo gravado. Quando o servidor "
                                       "voltar a responder, veja na lista se as unidades foram "
                                       "cadastradas antes de cadastrá-las de novo.\n\n") +
                        feito.error->userMessage());
        return;
    }
    if (feito.failed()) {
        registers::reportSaveError(*feito.error);
        const QString nome = feito.failedUnit ? feito.failedUnit->name : QString();
        const QString codigo = feito.failedUnit ? feito.failedUnit->code : QString();
        // changedRecordFailed picks the message naming the record being changed; otherwise the
        // unit that failed is named.
        if (feito.changedRecordFailed)
            messages::error(QStringLiteral("O registro em alteração, da Unidade Orçamentária %1 "
                                           "(%2), não pôde ser gravado; nenhuma unidade foi "
                                           "cadastrada.")
                                .arg(nome, codigo));
        else
            messages::error(QStringLiteral("Não foi possível cadastrar a Unidade Orçamentária %1 "
                                           "(%2); nenhuma unidade foi cadastrada.")
                                .arg(nome, codigo));
        return;
    }
    const QVariant primeiraChave = feito.firstKey;
    // The first new key is copied before cancelUpdates drops the pending edit, because the rows
    // were already written by registerForUnits.
    ds->cancelUpdates();
    messages::information(
        m_kind.fillAllDone +
        QStringLiteral("\n%1 Unidade(s) Orçamentária(s) cadastrada(s).").arg(unidades.size()));
    try {
        // The first created row becomes current; if loading it fails, the error is reported and
        // the form still returns to browsing and reloads the list.
        carregaRegistro(primeiraChave);
    } catch (const DbError &e) {
        registers::reportDbError(e);
    }
    modoNavegacao();
    recarregaLista();
}
