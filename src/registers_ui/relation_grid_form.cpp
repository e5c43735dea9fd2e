/*
 * A base dialog for editing a relation. The constructor builds the dataset from the
 * RelationDefinition, then the title strip, the grid, the optional status strip and the bottom
 * bar, and wires the buttons and the dataset's signals. The first showEvent calls FormShow, which
 * loads the court table and opens the dataset. The model asks stateOfRow for each row's code
 * state, and updateStatus refreshes the strip when the current row or a field changes. "Salvar"
 * goes through register_save::salva, and reject drops everything unsaved. Subclasses override
 * F2Pressed, BitAplicarClick, stateOfRow and statusText.
 */
#include "registers_ui/relation_grid_form.h"

#include "core/product_paths.h"
#include "database/cached_dataset.h"
#include "database/database.h"
#include "registers_ui/register_errors.h"
#include "registers_ui/register_save.h"
#include "registers_ui/register_widgets.h"
#include "registers_ui/relation_grid_delegate.h"
#include "registers_ui/relation_grid_model.h"
#include "widgets/dataset_grid.h"
#include "widgets/entity_combo_box.h"
#include "widgets/grid_column_fitter.h"
#include "widgets/help_opener.h"
#include "widgets/messages.h"
#include "widgets/widget_tag.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using picture_painter::Picture;
using register_widgets::button;

RelationGridForm::RelationGridForm(DbConnection &conexao, RelationDefinition definition,
                                   const Options &options, QWidget *parent)
    : QDialog(parent), m_conexao(conexao), m_definition(std::move(definition))
{
    setObjectName(m_definition.objectName);
    setWindowTitle(m_definition.caption);
    resize(800, 520);

    // The dataset is a child of the dialog and is freed with it; it is only configured here and is
    // opened later by abre.
    m_dataset = new CachedDataset(this);
    m_dataset->setObjectName(m_definition.datasetName);
    m_dataset->setConnection(&conexao);
    m_dataset->setTableName(m_definition.table);
    m_dataset->setCommandText(m_definition.query);
    m_dataset->setFields(m_definition.fields);
    m_dataset->setUpdateMode(m_definition.updateMode);

    QFont bold = font();
    bold.setBold(true);
    pNome = new QLabel(m_definition.title, this);
    pNome->setObjectName(QStringLiteral("pNome"));
    pNome->setFont(bold);
    m_titleStrip = new QHBoxLayout;
    m_titleStrip->addWidget(pNome, 1);
    // Each optional widget stays nullptr when its option is off, and fillEntities,
    // entidadeEscolhida and updateStatus check for that.
    if (options.textFilter) {
        edConta = new QLineEdit(this);
        edConta->setObjectName(QStringLiteral("edConta"));
        edConta->setProperty("tag", widget_tag::kLeftAlone);
        edConta->setMaxLength(60);
        m_titleStrip->addWidget(edConta);
        // The filter lets Enter in edConta run BitAplicarClick (see eventFilter).
        edConta->installEventFilter(this);
    }
    if (options.entityCombo) {
        auto *group = new QGroupBox(QStringLiteral(" Selecione a Entidade "), this);
        cboEnt = new EntityComboBox(group);
        cboEnt->setObjectName(QStringLiteral("cboEnt"));
        cboEnt->setMaxVisibleItems(12);
        cboEnt->setMinimumContentsLength(30);
        auto *groupLayout = new QHBoxLayout(group);
        groupLayout->addWidget(cboEnt);
        m_titleStrip->addWidget(group);
    }
    // "Filtrar" is created whenever either filter widget exists.
    if (options.entityCombo || options.textFilter) {
        BitAplicar = button(this, QStringLiteral("BitAplicar"), QStringLiteral("Filtrar"),
                            Picture::Search);
        m_titleStrip->addWidget(BitAplicar);
        connect(BitAplicar, &QPushButton::clicked, this, [this] { BitAplicarClick(); });
    }

    m_model = new RelationGridModel(m_definition, this);
    m_model->setDataset(m_dataset);
    // Row states come from the virtual stateOfRow, so a subclass's rule paints the code column.
    m_model->setStateOf([this](int row) { return stateOfRow(row); });
    m_grid = new QTableView(this);
    m_grid->setObjectName(m_definition.gridName);
    m_grid->setProperty("tag", widget_tag::kLeftAlone);
    dataset_grid::configure(*m_grid, *m_model, dataset_grid::Colours::Register);
    // When columns are sized by their contents, only up to 50 rows are measured.
    m_grid->horizontalHeader()->setResizeContentsPrecision(50);
    m_grid->setItemDelegate(new RelationGridDelegate(*m_model, m_grid));
    // AnyKeyPressed opens the editor as soon as the user types in a cell.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_grid->installEventFilter(this);

    m_body = new QVBoxLayout;
    m_body->addWidget(m_grid, 1);
    if (options.statusStrip) {
        lblTitulo2 = register_widgets::statusStrip(this, QStringLiteral("TCE-PI: "),
                                                   QStringLiteral("lblTitulo2"),
                                                   QString(17, QLatin1Char(' ')) + "...");
        // statusStrip returns the label, so the strip widget is reached through its parent.
        QWidget *strip = lblTitulo2->parentWidget();
        m_body->addWidget(strip);
    }

    auto *bottom = new QHBoxLayout;
    // A help button appears when there is a topic, or when the definition asks for one without a
    // topic.
    if (!m_definition.helpTopic.isEmpty() || m_definition.helpWithoutTopic) {
        spHelp = register_widgets::helpButton(this);
        bottom->addWidget(spHelp);
        connect(spHelp, &QToolButton::clicked, this, [this] { AbreAjuda(m_definition.helpTopic); });
    }
    for (int i = 0; i < m_definition.hints.size(); ++i) {
        auto *hint = new QLabel(m_definition.hints[i], this);
        // Only the last hint is written in bold.
        if (i == m_definition.hints.size() - 1)
            hint->setFont(bold);
        bottom->addWidget(hint);
    }
    bottom->addStretch();
    btnOK = button(this, QStringLiteral("btnOK"), m_definition.saveText, Picture::Ok);
    btncancelar =
        button(this, QStringLiteral("btncancelar"), QStringLiteral("&Voltar"), Picture::Cancel);
    bottom->addWidget(btnOK);
    bottom->addWidget(btncancelar);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_titleStrip);
    layout->addLayout(m_body, 1);
    layout->addLayout(bottom);

    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btncancelar, &QPushButton::clicked, this, &RelationGridForm::btncancelarClick);
    connect(m_dataset, &CachedDataset::currentChanged, this, &RelationGridForm::updateStatus);
    // Any field change refreshes the strip, because editing the code changes its description.
    connect(m_dataset, &CachedDataset::fieldChanged, this, [this](int) { updateStatus(); });
}

RelationGridForm::~RelationGridForm() = default;

// A folder given to setTableFolder wins. Otherwise the product's folder is used, or an empty path
// when ProductPathError is thrown.
QString RelationGridForm::tableFolder() const
{
    if (!m_folder.isEmpty())
        return m_folder;
    try {
        return CourtTable::tableFolder();
    } catch (const ProductPathError &) {
        return {}; // no folder: the tables are missing, which the forms handle
    }
}

void RelationGridForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_shown lets only the first show run FormShow; showing the form again after hiding it does
    // not reload it.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void RelationGridForm::FormShow()
{
    // FormShow also sets the flag, so a direct call before the first show keeps showEvent from
    // running it again.
    m_shown = true;
    loadCourtTable(m_definition.courtFile);
    // first() runs only when the dataset opened without error.
    if (abre())
        m_dataset->first();
}

void RelationGridForm::loadCourtTable(const QString &file)
{
    // The table is reset first, so an empty name or a read failure leaves it unloaded rather than
    // keeping the previous table.
    m_court = CourtTable();
    if (file.isEmpty())
        return;
    try {
        m_court = CourtTable::load(tableFolder(), file);
    } catch (const ClientDatasetXmlError &e) {
        messages::error(
            QStringLiteral("Não foi possível ler a tabela \"%1\":\n%2").arg(file, e.message()));
    }
    m_model->setDataset(m_dataset); // repaint the codes against the new table
}

bool RelationGridForm::abre()
{
    try {
        // Closing first means a second call rereads the rows instead of finding the dataset
        // already open.
        m_dataset->close();
        m_dataset->open();
        GridColumnFitter::install(*m_grid); // columns fitted to the rows just read
        return true;
    } catch (const DbError &e) {
        registers::reportDbError(e);
        return false;
    }
}

CourtCodeState RelationGridForm::codeStateAt(int viewRow) const
{
    return m_model->stateAt(viewRow);
}

CourtCodeState RelationGridForm::stateOfRow(int viewRow) const
{
    // Without a code field, or when the field is not in the dataset, every row counts as Known, so
    // no row is painted as faulty.
    if (m_definition.codeField.isEmpty())
        return CourtCodeState::Known;
    const int field = m_dataset->fieldIndex(m_definition.codeField);
    if (field < 0)
        return CourtCodeState::Known;
    // The code's text is judged against m_court as it stands, even when the table is not loaded.
    return court_code::stateOf(m_dataset->valueAt(viewRow, field).toString(), m_court);
}

QString RelationGridForm::statusText() const
{
    // The text is empty when nothing can be described: no table, no code field, or a closed or
    // empty dataset.
    if (!m_court.isLoaded() || m_definition.codeField.isEmpty() || !m_dataset->isActive() ||
        m_dataset->isEmpty())
        return {};
    const QString description = m_court.descriptionOf(m_dataset->text(m_definition.codeField));
    // Example: a code described as "X" gives 17 blanks followed by "X"; a code without a
    // description gives an empty text, which clears the strip.
    return description.isEmpty() ? QString() : QString(17, QLatin1Char(' ')) + description;
}

void RelationGridForm::updateStatus()
{
    // Without a table the strip keeps its first text: nothing can be described.
    if (lblTitulo2 && m_court.isLoaded())
        lblTitulo2->setText(statusText());
}

bool RelationGridForm::btnOKClick()
{
    return salva();
}

bool RelationGridForm::salva()
{
    if (!m_dataset->isActive())
        return false;
    // Initialised so that a failure which sets nothing still reads as None.
    DbError::Conflict conflito = DbError::Conflict::None;
    if (!register_save::salva(*m_dataset, m_conexao, &conflito)) {
        // Lines another user deleted leave the list with their changes; the changes of the
        // other lines stay, and the next save writes them.
        if (conflito == DbError::Conflict::RowGone) {
            try {
                // A DbError from forgetRowsGone is reported, and the save still returns false.
                m_dataset->forgetRowsGone();
            } catch (const DbError &e) {
                registers::reportDbError(e);
            }
        }
        return false;
    }
    // The success message is shown only after register_save::salva reports a commit.
    messages::information(m_definition.savedMessage);
    return true;
}

void RelationGridForm::btncancelarClick()
{
    reject();
}

void RelationGridForm::reject()
{
    // The discard runs before the dialog closes, so no edit is left behind; descarta reports its
    // own failure and the dialog closes anyway.
    register_save::descarta(*m_dataset, m_conexao);
    QDialog::reject();
}

void RelationGridForm::setCurrentValue(const QString &field, const QVariant &value)
{
    // Only Browse is switched to Edit; in any other state the value goes into the row already
    // being edited or inserted.
    if (m_dataset->state() == CachedDataset::State::Browse)
        m_dataset->edit();
    m_dataset->setValue(field, value);
    // The value is posted into the dataset; register_save::salva is what applies it and commits
    // it.
    m_dataset->post();
}

bool RelationGridForm::fillEntities()
{
    // With no combo there is nothing to fill, and that counts as success.
    if (!cboEnt)
        return true;
    try {
        cboEnt->load(m_conexao);
        return true;
    } catch (const DbError &e) {
        registers::reportDbError(e);
        return false;
    }
}

int RelationGridForm::entidadeEscolhida() const
{
    // The result is also -1 when the form has no combo.
    return cboEnt ? cboEnt->entity() : -1;
}

bool RelationGridForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // F2 is consumed even when F2Pressed does not run, so it never starts the grid's in-place
        // editor.
        if (watched == m_grid && key->key() == Qt::Key_F2) {
            if (m_dataset->isActive() && !m_dataset->isEmpty())
                F2Pressed();
            return true;
        }
        if (watched == m_grid && key->key() == Qt::Key_Insert)
            return true; // rows are never added here
        // Enter in edConta is consumed, so it runs the filter and does not reach the dialog's
        // default button.
        if (watched == edConta && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            BitAplicarClick();
            return true;
        }
    }
    // Every other event goes on to QDialog's own filter.
    return QDialog::eventFilter(watched, event);
}
