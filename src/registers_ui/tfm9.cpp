/*
 * Drives a relation form that links revenue or extra-budgetary lines to court codes; the mode
 * chooses dataset name, columns, query, tab and court table. On show it loads the court table and
 * the entity list and opens the lines. Outside Receita08 it then saves if any line lacks a code;
 * in Receita08 it applies the opening rules and saves. BitAplicarClick reopens the list for the
 * chosen entity. F2 opens a TFLista picker and writes the chosen CODIGO into the current line's
 * COD_TCE.
 */
#include "registers_ui/tfm9.h"

#include "core/product_paths.h"
#include "core/tcepi_params.h"
#include "database/cached_dataset.h"
#include "database/database.h"
#include "registers_ui/register_errors.h"
#include "registers_ui/register_widgets.h"
#include "registers_ui/tflista.h"
#include "widgets/messages.h"
#include "widgets/modal_presenter.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using relation_lines::Mode;
using picture_painter::Picture;
using register_widgets::button;

namespace
{

// Only DespesaExtra10 uses the QRDESDIS dataset, every other mode QRRECDIS; every mode relates its
// lines through COD_TCE, the field the grid model colours by its state.
RelationDefinition definitionOf(Mode mode)
{
    const relation_lines::ModeInfo info = relation_lines::info(mode);
    RelationDefinition s;
    s.objectName = QStringLiteral("FM9");
    s.caption = info.caption;
    s.title = info.title;
    s.datasetName = mode == Mode::DespesaExtra10 ? QStringLiteral("QRDESDIS")
                                                 : QStringLiteral("QRRECDIS");
    s.gridName = info.grid;
    s.columns = relation_lines::columns(mode);
    s.codeField = QStringLiteral("COD_TCE");
    s.courtFile = info.courtFile;
    s.savedMessage = QStringLiteral("Informações Salvas Com Sucesso!");
    s.helpTopic = info.helpTopic;
    s.hints = {QStringLiteral("Setas de Direção = Navegação"),
               QStringLiteral("F2 - para Relacionar com o TCE ")};
    return s;
}

} // namespace

TFM9::TFM9(DbConnection &conexao, Mode mode, QWidget *parent)
    : RelationGridForm(conexao, definitionOf(mode), {true, false, true}, parent), m_mode(mode),
      m_info(relation_lines::info(mode))
{
    // The dataset is set up for the mode right after the base form creates it, before any query
    // opens.
    relation_lines::configure(*dataset(), mode);
    resize(900, 560);

    PAGE = new QTabWidget(this);
    PAGE->setObjectName(QStringLiteral("PAGE"));
    const QList<QPair<QString, QString>> tabs = {
        {QStringLiteral("tabOrcamentaria"), QStringLiteral("RECEITA ORÇAMENTÁRIA")},
        {QStringLiteral("tReceita"), QStringLiteral("FICHA DE RECEITA")},
        {QStringLiteral("tDespesa"), QStringLiteral("FICHA DE DESPESA")},
        {QStringLiteral("tConta"), QStringLiteral("EMPENHOS RELACIONADOS A OBRAS")},
    };
    // Every tab is added, but only the mode's tab is visible and receives the buttons, grid and
    // status strip; the others stay empty.
    for (const auto &[name, caption] : tabs) {
        auto *page = new QWidget(PAGE);
        page->setObjectName(name);
        const int index = PAGE->addTab(page, caption);
        PAGE->setTabVisible(index, name == m_info.tab);
        if (name != m_info.tab)
            continue;

        auto *strip = new QHBoxLayout;
        auto *marcar = button(page, QStringLiteral("BitMarcar"), QStringLiteral("Marcar Todos"),
                              Picture::Ok);
        auto *desmarcar = button(page, QStringLiteral("BitDesmarcar"),
                                 QStringLiteral("Desmarcar Todos"), Picture::Cancel);
        strip->addWidget(marcar);
        strip->addWidget(desmarcar);
        connect(marcar, &QPushButton::clicked, this, [this] { marcaTodos(true, false); });
        connect(desmarcar, &QPushButton::clicked, this, [this] { marcaTodos(false, false); });
        // Only Receita08 has automatic classification and the corrected-lines notice, so
        // BitClassificar and lblCorrigido exist only in that mode.
        if (mode == Mode::Receita08) {
            BitClassificar = button(page, QStringLiteral("BitClassificar"),
                                    QStringLiteral("Classificação Automática"), Picture::Ok);
            strip->addWidget(BitClassificar);
            connect(BitClassificar, &QPushButton::clicked, this, &TFM9::BitClassificarClick);
            lblCorrigido = new QLabel(QStringLiteral("Algumas Receitas foram Corrigidas "
                                                     "Automáticamente, Clique em \"Salvar\""),
                                      page);
            lblCorrigido->setObjectName(QStringLiteral("lblCorrigido"));
            QPalette red = lblCorrigido->palette();
            red.setColor(QPalette::WindowText, Qt::red);
            lblCorrigido->setPalette(red);
            // Stays hidden until FormShow's opening rules report corrections.
            lblCorrigido->hide();
            strip->addWidget(lblCorrigido);
        }
        strip->addStretch();

        // The grid and its status strip move from the form's body into the mode's tab.
        QWidget *status = lblTitulo2->parentWidget();
        // Removing them from the body before adding them to the page layout moves the grid and
        // status strip into the tab; the status label takes the mode's object name.
        body()->removeWidget(grid());
        body()->removeWidget(status);
        lblTitulo2->setObjectName(m_info.statusLabel);
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->addLayout(strip);
        pageLayout->addWidget(grid(), 1);
        pageLayout->addWidget(status);
    }
    PAGE->setCurrentIndex(
        PAGE->indexOf(PAGE->findChild<QWidget *>(m_info.tab, Qt::FindDirectChildrenOnly)));
    body()->addWidget(PAGE, 1);

    auto *marcarItens = new QAction(QStringLiteral("Marcar Todos os Itens"), this);
    auto *desmarcarItens = new QAction(QStringLiteral("Desmarcar Todos os Itens"), this);
    // The context-menu actions save right after marking, while the tab buttons leave saving to the
    // user.
    grid()->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid()->addAction(marcarItens);
    grid()->addAction(desmarcarItens);
    connect(marcarItens, &QAction::triggered, this, [this] { marcaTodos(true, true); });
    connect(desmarcarItens, &QAction::triggered, this, [this] { marcaTodos(false, true); });

    btnImportar = button(this, QStringLiteral("btnImportar"), QStringLiteral("Atualizar "),
                         Picture::Ok);
    btnImportar->hide();
}

QString TFM9::statusText() const
{
    // Empty on a closed or empty list; otherwise the court table's text for the current line's
    // COD_TCE.
    if (!dataset()->isActive() || dataset()->isEmpty())
        return {};
    return relation_lines::statusText(courtTable(), dataset()->text(QStringLiteral("COD_TCE")));
}

bool TFM9::reabre(const relation_lines::Filter *filter)
{
    // Sets the mode's query with the optional filter, opens it through abre and moves to the first
    // line; returns false when opening fails.
    relation_lines::setQuery(*dataset(), m_mode, filter);
    if (!abre())
        return false;
    dataset()->first();
    return true;
}

void TFM9::salvaSeSemCodigo(const relation_lines::Filter *filter)
{
    int semCodigo = 0;
    try {
        // Counts the lines without a code under the same filter; only when some exist is the list
        // reopened and saved. A database error is reported and nothing is reopened.
        semCodigo = relation_lines::countWithoutCode(conexao(), m_mode, filter);
    } catch (const DbError &e) {
        registers::reportDbError(e);
        return;
    }
    if (semCodigo > 0 && reabre(filter))
        salva();
}

void TFM9::FormShow()
{
    setWindowTitle(m_info.caption);
    loadCourtTable(m_info.courtFile);
    // Each step stops the show when it fails: the entity list first, then opening the lines.
    if (!fillEntities())
        return;
    if (!reabre(nullptr))
        return;
    if (m_mode != Mode::Receita08) {
        salvaSeSemCodigo(nullptr);
        return;
    }
    // Corrections made by the opening rules are announced through lblCorrigido before the save.
    if (relation_lines::applyOpeningRules(*dataset()))
        lblCorrigido->show();
    // A failed save keeps the corrected lines in the list, to be saved again.
    if (salva())
        reabre(nullptr);
}

void TFM9::BitAplicarClick()
{
    const int empresa = entidadeEscolhida();
    // A negative index means no entity was chosen.
    if (empresa < 0) {
        messages::information(QStringLiteral("Selecione uma Entidade ..."));
        return;
    }
    relation_lines::Filter filter{empresa, {}};
    if (m_mode != Mode::Receita08) {
        try {
            // Outside Receita08 the excluded accounts come from the parameter file, at the default
            // path unless m_paramsPath is set; ReceitaExtra09 takes camRecExtra, any other mode
            // camDepExtra.
            const TcepiParams params(m_paramsPath.isEmpty() ? TcepiParams::defaultPath()
                                                            : m_paramsPath);
            filter.excluir =
                m_mode == Mode::ReceitaExtra09 ? params.camRecExtra() : params.camDepExtra();
        } catch (const ProductPathError &e) {
            messages::error(e.message());
            return;
        }
    }
    if (!reabre(&filter))
        return;
    if (m_mode != Mode::Receita08) {
        salvaSeSemCodigo(&filter);
        return;
    }
    // In Receita08 missing codes are filled in memory and saved, and the list is reopened with the
    // same filter only if the save succeeds.
    relation_lines::fillMissingCodes(*dataset());
    if (salva())
        reabre(&filter);
}

void TFM9::BitClassificarClick()
{
    // Does nothing outside Receita08 or on a closed list.
    if (m_mode == Mode::Receita08 && dataset()->isActive())
        relation_lines::classify(*dataset(), courtTable());
}

void TFM9::marcaTodos(bool marca, bool salvar)
{
    // An empty or closed list is left alone; salvar decides whether the marks are saved at once.
    if (!dataset()->isActive() || dataset()->isEmpty())
        return;
    relation_lines::markAll(*dataset(), marca);
    if (salvar)
        salva();
}

void TFM9::F2Pressed()
{
    // Opens the picker on the mode's table kind, its status showing the current line's code and
    // name: CODLO and NOME for DespesaExtra10, CODRE and NOMRE otherwise.
    TFLista picker(this);
    picker.setTableFolder(tableFolder());
    picker.pNome->setText(m_info.pickerTitle);
    picker.LISTA = m_info.pickerKind;
    const bool despesa = m_mode == Mode::DespesaExtra10;
    picker.lblStatus->setText(
        dataset()->text(despesa ? QStringLiteral("CODLO") : QStringLiteral("CODRE")) +
        QStringLiteral(" - ") +
        dataset()->text(despesa ? QStringLiteral("NOME") : QStringLiteral("NOMRE")));
    if (m_mode == Mode::Receita08)
        picker.edCodigo->setText(dataset()->text(QStringLiteral("CODRE")).left(4));
    // COD_TCE changes only on OK with a row current; cancelling or an empty list leaves it as it
    // was.
    if (MostraModalComFundo(picker) == messages::mrOk && picker.temLinhas())
        setCurrentValue(QStringLiteral("COD_TCE"), picker.valor(QStringLiteral("CODIGO")));
}
