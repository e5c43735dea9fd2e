/*
 * Builds and runs the political-agent register on top of RecordEditorForm. The constructor creates
 * the agent dataset, binds one control per field on the " Cadastro " page, and lays out the search
 * strip and grid on " Visualizar ". The base form calls back the overrides here: podeSalvar before
 * a store, podeExcluir before a delete, and registroCarregadoDaLista after a row is picked from
 * the list. A search fills cdsLista's parameters, opens the list with a WHERE condition, and shows
 * the record count through the rowsReset connection.
 */
#include "registers_ui/frmagpolitico.h"

#include "core/cpf_cnpj.h"
#include "database/cached_dataset.h"
#include "database/database.h"
#include "registers/agent_queries.h"
#include "registers/register_datasets.h"
#include "registers_ui/register_errors.h"
#include "registers_ui/register_save.h"
#include "registers_ui/register_widgets.h"
#include "widgets/dataset_table_model.h"
#include "widgets/db_combo_box.h"
#include "widgets/db_date_edit.h"
#include "widgets/db_line_edit.h"
#include "widgets/focus_navigator.h"
#include "widgets/grid_column_fitter.h"
#include "widgets/messages.h"
#include "widgets/radio_group.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace
{

// Built in a free function because the base constructor takes the configured dataset as an
// argument, so it has to exist before the constructor body runs.
CachedDataset *novoCdsAgente(DbConnection &conexao)
{
    auto *ds = new CachedDataset;
    register_datasets::configuraAgente(*ds, conexao);
    return ds;
}

// Page heading in the parent's font, bold and two points larger, so an 8-point font becomes 10.
QLabel *titulo(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 2);
    label->setFont(font);
    return label;
}

// Works for any control type that has setField(CachedDataset*, QString): it creates the control,
// gives it its object name and ties it to one field of ds.
template <typename Control>
Control *bound(QWidget *parent, const QString &name, CachedDataset *ds, const QString &field)
{
    auto *c = new Control(parent);
    c->setObjectName(name);
    c->setField(ds, field);
    return c;
}

} // namespace

TFrmAgPolitico::TFrmAgPolitico(DbConnection &conexao, QWidget *parent)
    : RecordEditorForm(conexao, novoCdsAgente(conexao), QStringLiteral("::/IDH_Topic2200.htm"),
                       parent)
{
    setObjectName(QStringLiteral("FrmAgPolitico"));
    setWindowTitle(QStringLiteral("Cadastro de Agente Político"));
    resize(720, 520);
    // The dataset handed to the base; every control below is bound to one of its fields.
    CachedDataset *ds = registro();

    PagMan = new QTabWidget(this);
    PagMan->setObjectName(QStringLiteral("PagMan"));
    TabCad = new QWidget;
    TabCad->setObjectName(QStringLiteral("TabCad"));
    TabVis = new QWidget;
    TabVis->setObjectName(QStringLiteral("TabVis"));
    PagMan->addTab(TabCad, QStringLiteral(" Cadastro "));
    PagMan->addTab(TabVis, QStringLiteral(" Visualizar "));
    body()->addWidget(PagMan);

    DBDateEdit1 =
        bound<DbDateEdit>(TabCad, QStringLiteral("DBDateEdit1"), ds, QStringLiteral("DATA"));
    DBDateEdit1->setAccessibleName(QStringLiteral("Data Cadastro"));
    DBEdit9 = bound<DbLineEdit>(TabCad, QStringLiteral("DBEdit9"), ds, QStringLiteral("CPF"));
    DBEdit3 = bound<DbLineEdit>(TabCad, QStringLiteral("DBEdit3"), ds, QStringLiteral("RG"));
    DBEdit4 = bound<DbLineEdit>(TabCad, QStringLiteral("DBEdit4"), ds, QStringLiteral("ORGAO"));
    DBEdit2 = bound<DbLineEdit>(TabCad, QStringLiteral("DBEdit2"), ds, QStringLiteral("NOME"));
    DBEdit10 =
        bound<DbLineEdit>(TabCad, QStringLiteral("DBEdit10"), ds, QStringLiteral("MUNICIPIO"));
    DBEdit5 = bound<DbLineEdit>(TabCad, QStringLiteral("DBEdit5"), ds, QStringLiteral("UF"));
    DBEdit6 = bound<DbLineEdit>(TabCad, QStringLiteral("DBEdit6"), ds, QStringLiteral("EMAIL"));
    DBComboBox1 =
        bound<DbComboBox>(TabCad, QStringLiteral("DBComboBox1"), ds, QStringLiteral("TIPO"));
    // TIPO takes one of five entries, each a shown label paired with a code from "1" to "5".
    DBComboBox1->setItems({{QStringLiteral("PREFEITO"), QStringLiteral("1")},
                           {QStringLiteral("VICE-PREFEITO"), QStringLiteral("2")},
                           {QStringLiteral("VEREADOR"), QStringLiteral("3")},
                           {QStringLiteral("VEREADOR-PRESIDENTE"), QStringLiteral("4")},
                           {QStringLiteral("SECRETÁRIO MUNICIPAL"), QStringLiteral("5")}});
    // CODIGO is the key: it is shown, but it cannot be typed into or reached by Tab.
    DBEdit1 = bound<DbLineEdit>(TabCad, QStringLiteral("DBEdit1"), ds, QStringLiteral("CODIGO"));
    DBEdit1->setReadOnly(true);
    DBEdit1->setFocusPolicy(Qt::NoFocus);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Data Cadastro:"), DBDateEdit1);
    form->addRow(QStringLiteral("CPF do Agente:"), DBEdit9);
    form->addRow(QStringLiteral("RG do Agente:"), DBEdit3);
    form->addRow(QStringLiteral("Órgão Expeditor:"), DBEdit4);
    form->addRow(QStringLiteral("Nome do Agente:"), DBEdit2);
    form->addRow(QStringLiteral("Cidade:"), DBEdit10);
    form->addRow(QStringLiteral("UF:"), DBEdit5);
    form->addRow(QStringLiteral("e-mail:"), DBEdit6);
    form->addRow(QStringLiteral("Tipo de Agente Político"), DBComboBox1);
    form->addRow(QStringLiteral("Código:"), DBEdit1);
    auto *aviso = new QLabel(
        QStringLiteral("Atenção! A Data de Cadastro será Usada para que o sistema Exporte as "
                       "Informações do \nCadastro do Agente Político portanto se quiser que os "
                       "Cadastros sejam exportados em \njaneiro de 2010, preencha esse campo "
                       "com uma Data dentro da mesma Referência \nex.: 01/01/2010."),
        TabCad);
    aviso->setObjectName(QStringLiteral("lblAviso"));
    aviso->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    auto *cad = new QVBoxLayout(TabCad);
    cad->addWidget(titulo(QStringLiteral("Cadastro de Agente Político"), TabCad));
    cad->addLayout(form);
    cad->addWidget(aviso);
    cad->addStretch();
    // Tab follows the form's top-down order; DBEdit1 is left out because it takes no focus.
    QWidget::setTabOrder(DBDateEdit1, DBEdit9);
    QWidget::setTabOrder(DBEdit9, DBEdit3);
    QWidget::setTabOrder(DBEdit3, DBEdit4);
    QWidget::setTabOrder(DBEdit4, DBEdit2);
    QWidget::setTabOrder(DBEdit2, DBEdit10);
    QWidget::setTabOrder(DBEdit10, DBEdit5);
    QWidget::setTabOrder(DBEdit5, DBEdit6);
    QWidget::setTabOrder(DBEdit6, DBComboBox1);

    edPesquisar = new QLineEdit(TabVis);
    edPesquisar->setObjectName(QStringLiteral("edPesquisar"));
    edPesquisar->setMaxLength(60);
    rdOpcao = new RadioGroup(QStringLiteral("rdOpcao"), QString(),
                             {QStringLiteral("&Código"), QStringLiteral("&Descrição")}, 2, TabVis);
    // Index 1, "&Descrição", makes a name search the default; index 0 is the code search that
    // BitPesquisarClick tests for.
    rdOpcao->setItemIndex(1);
    BitPesquisar =
        register_widgets::button(TabVis, QStringLiteral("BitPesquisar"),
                                 QStringLiteral("Pesquisar"), picture_painter::Picture::Search);
    listModel->setColumns({{QStringLiteral("CODIGO"), {}},
                           {QStringLiteral("CPF"), {}},
                           {QStringLiteral("NOME"), {}},
                           {QStringLiteral("TIPO"), {}}});
    // Column 2, counted from 0 over CODIGO, CPF, NOME and TIPO, is NOME.
    GridColumnFitter::install(*DBGrid1, 2); // the name takes the room left
    pnMsg = new QLabel(QStringLiteral(".: 0 Registros encontrados."), TabVis);
    pnMsg->setObjectName(QStringLiteral("pnMsg"));
    auto *strip = new QHBoxLayout;
    strip->addWidget(new QLabel(QStringLiteral("Compo para Pesquisa:"), TabVis));
    strip->addWidget(edPesquisar, 1);
    strip->addWidget(rdOpcao);
    strip->addWidget(BitPesquisar);
    auto *footer = new QHBoxLayout;
    footer->addWidget(pnMsg);
    footer->addStretch();
    footer->addWidget(
        new QLabel(QStringLiteral("Clique no título da coluna para ordenar"), TabVis));
    auto *vis = new QVBoxLayout(TabVis);
    vis->addWidget(titulo(QStringLiteral("Visualizar Cadastros"), TabVis));
    vis->addLayout(strip);
    vis->addWidget(DBGrid1, 1);
    vis->addLayout(footer);

    // The navigator works only inside TabCad; the check set on DBEdit9 runs cpfAceito, which shows
    // its own message when it rejects the CPF.
    auto *navigator = new FocusNavigator(this);
    navigator->install(TabCad);
    navigator->setCheck(DBEdit9, [this] { return cpfAceito(); });

    connect(BitPesquisar, &QPushButton::clicked, this, &TFrmAgPolitico::BitPesquisarClick);
    // The count is rewritten only while the list is open; a reset of a closed list leaves the last
    // text in place.
    connect(cdsLista, &CachedDataset::rowsReset, this, [this] {
        if (cdsLista->isActive())
            pnMsg->setText(
                QStringLiteral(".: %1 Registros encontrados.").arg(cdsLista->recordCount()));
    });
}

QString TFrmAgPolitico::listQuery() const
{
    return agent_queries::kSqlLista;
}

QWidget *TFrmAgPolitico::firstEditControl() const
{
    return DBEdit9;
}

// Trims the typed CPF before testing it and shows the message itself on a rejection, so a caller
// only has to decide where focus goes.
bool TFrmAgPolitico::cpfAceito()
{
    if (isAcceptableCpfEntry(DBEdit9->text().trimmed()))
        return true;
    messages::plain(QStringLiteral("CPF do Agente Político Inválido!"));
    return false;
}

bool TFrmAgPolitico::podeSalvar()
{
    // A deletion has nothing to check. The agents' file needs the agent's CPF, name and
    // registration date (the month it is sent in); an agent is never stored without them or
    // with a wrong CPF.
    if (registro()->state() == CachedDataset::State::Browse)
        return true;
    // Shows the Cadastro page first, so the controls the checks point at are visible. The checks
    // run in order: dates, then the required CPF, name and date, then the CPF's validity; the
    // first failure stops the rest.
    PagMan->setCurrentWidget(TabCad);
    if (!register_save::datasConfirmadas(*TabCad) ||
        !register_save::registroAceito(
            *registro(), {{QStringLiteral("CPF"), QStringLiteral("CPF do Agente"), DBEdit9},
                          {QStringLiteral("NOME"), QStringLiteral("Nome do Agente"), DBEdit2},
                          {QStringLiteral("DATA"), QStringLiteral("Data Cadastro"), DBDateEdit1}}))
        return false;
    // cpfAceito has already shown its message, so only the focus move is left.
    if (cpfAceito())
        return true;
    DBEdit9->setFocus();
    return false;
}

// Counts the rows of TCEPI_GESTOR and TCEPI_ORDENADOR that point at this agent's CODIGO. With 2
// and 0, the warning reads "2 registro(s) de Gestores e 0 registro(s)…" and the answer is false. A
// database error is reported and also answers false, so a failed check never lets the deletion go
// on.
bool TFrmAgPolitico::podeExcluir()
{
    try {
        const QVariant codigo = registro()->value(QStringLiteral("CODIGO"));
        const int gestores = conexao()
                                 .scalar(QStringLiteral("SELECT COUNT(*) FROM TCEPI_GESTOR "
                                                        "WHERE CODIGO_AG = ?"),
                                         {codigo})
                                 .toInt();
        const int ordenadores = conexao()
                                    .scalar(QStringLiteral("SELECT COUNT(*) FROM TCEPI_ORDENADOR "
                                                           "WHERE CODIGO_AG = ?"),
                                            {codigo})
                                    .toInt();
        if (gestores + ordenadores == 0)
            return true;
        messages::warning(QStringLiteral("Este Agente Político não pode ser excluído: ele está "
                                         "cadastrado em %1 registro(s) de Gestores e %2 "
                                         "registro(s) de Ordenadores de Despesa.")
                              .arg(gestores)
                              .arg(ordenadores));
    } catch (const DbError &e) {
        registers::reportDbError(e);
    }
    return false;
}

// A row picked on the list is shown for editing on the Cadastro page.
void TFrmAgPolitico::registroCarregadoDaLista()
{
    PagMan->setCurrentWidget(TabCad);
}

void TFrmAgPolitico::BitPesquisarClick()
{
    const QString texto = edPesquisar->text();
    QString condicao;
    // Cleared first, so a parameter from the previous search, such as CODIGO after a code search,
    // is not sent with a name search.
    cdsLista->clearParams();
    if (rdOpcao->itemIndex() == 0) {
        int codigo = 0;
        // An empty code search adds no condition and lists every agent; a non-numeric code stops
        // with a message before the list is reopened.
        if (!texto.trimmed().isEmpty()) {
            if (!agent_queries::codigoNumerico(texto, &codigo)) {
                messages::information(
                    QStringLiteral("Informe um Código numérico para a Pesquisa!"));
                return;
            }
            condicao = QStringLiteral(" WHERE CODIGO = :CODIGO");
            cdsLista->setParam(QStringLiteral("CODIGO"), codigo);
        }
    } else {
        // The typed text goes in as a parameter with '%' on both sides, so it matches anywhere in
        // NOME; an empty text gives '%%', which matches every non-null name.
        condicao = QStringLiteral(" WHERE NOME LIKE '%' || CAST(:NOME AS VARCHAR(100)) || '%'");
        cdsLista->setParam(QStringLiteral("NOME"), texto);
    }
    // A failed query is reported and ends the search.
    try {
        abreLista(condicao);
        acompanhaLista();
    } catch (const DbError &e) {
        registers::reportDbError(e);
    }
}
