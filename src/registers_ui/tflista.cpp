/*
 * Implements a modal picker over one of the court's XML tables, whose file, columns and fixed
 * conditions come from the configuration. That configuration is LISTA's kind, one given through
 * configure, or a subclass's. On first show FormShow loads or builds the table, then
 * BitPesquisarClick copies the rows matching the code prefix and description text into cdsDados,
 * which the grid shows through m_model. OK, Enter on the grid or a double click accepts, leaving
 * the chosen row current in cdsDados for temLinhas and valor.
 */
#include "registers_ui/tflista.h"

#include "core/product_paths.h"
#include "database/cached_dataset.h"
#include "database/dataset_packet.h"
#include "registers_ui/register_widgets.h"
#include "widgets/dataset_grid.h"
#include "widgets/dataset_table_model.h"
#include "widgets/messages.h"
#include "widgets/tcolor.h"
#include "widgets/widget_tag.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using picture_painter::Picture;
using register_widgets::button;

namespace
{

const QString kCaption = QStringLiteral("ATENÇÃO");

// Wraps a message's two parts around the auxiliary-files line, separated by blank lines; used by
// the missing-table notice and the help button.
QString moduleText(const QString &first, const QString &last)
{
    return first + QStringLiteral("\n\nArquivos Auxiliares (Tabdef)\n\n") + last;
}

} // namespace

TFLista::TFLista(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FLista"));
    setWindowTitle(QStringLiteral("LISTA"));
    // These flags leave the title bar without close, minimise or maximise buttons, so the dialog
    // is left through its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(620, 440);

    pNome = new QLabel(QStringLiteral("..."), this);
    pNome->setObjectName(QStringLiteral("pNome"));
    QFont bold = pNome->font();
    bold.setBold(true);
    pNome->setFont(bold);

    edCodigo = new QLineEdit(this);
    edCodigo->setObjectName(QStringLiteral("edCodigo"));
    edPesquisa = new QLineEdit(this);
    edPesquisa->setObjectName(QStringLiteral("edPesquisa"));
    BitPesquisar = button(this, QStringLiteral("BitPesquisar"), QStringLiteral("Pesquisa"),
                          Picture::Search);

    // The dataset gets no query; BitPesquisarClick fills it from the table's packet.
    cdsDados = new CachedDataset(this);
    cdsDados->setObjectName(QStringLiteral("cdsDados"));
    m_model = new DatasetTableModel(this);
    m_model->setDataset(cdsDados);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setProperty("tag", widget_tag::kLeftAlone);
    dataset_grid::configure(*DBGrid1, *m_model, dataset_grid::Colours::Register);

    // statusStrip places the label inside its own strip widget, and it is the strip that goes into
    // the layout.
    lblStatus = register_widgets::statusStrip(this, QString(), QStringLiteral("lblStatus"), {});
    QWidget *strip = lblStatus->parentWidget();

    spHelp = register_widgets::helpButton(this);

    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Código:"), this));
    search->addWidget(edCodigo);
    search->addWidget(new QLabel(QStringLiteral("Descrição:"), this));
    search->addWidget(edPesquisa, 1);
    search->addWidget(BitPesquisar);
    QHBoxLayout *bottom =
        register_widgets::okVoltarBar(this, QStringLiteral("&OK"), &btnOK, &btncancelar, spHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pNome);
    layout->addLayout(search);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(strip);
    layout->addLayout(bottom);

    connect(BitPesquisar, &QPushButton::clicked, this, &TFLista::BitPesquisarClick);
    // Typing a code searches at once, but only after FormShow has loaded the table, so a code set
    // by the caller before showing does not search an empty table.
    connect(edCodigo, &QLineEdit::textChanged, this, [this] {
        if (m_loaded)
            BitPesquisarClick();
    });
    connect(btnOK, &QPushButton::clicked, this, &TFLista::btnOKClick);
    connect(btncancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(spHelp, &QToolButton::clicked, this, &TFLista::spHelpClick);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFLista::btnOKClick);
    // The filter sees the keys of both edits and the grid; see eventFilter.
    for (QWidget *w : {static_cast<QWidget *>(edCodigo), static_cast<QWidget *>(edPesquisa),
                       static_cast<QWidget *>(DBGrid1)})
        w->installEventFilter(this);
}

TFLista::~TFLista() = default;

// Every kind shows CODIGO and DESCRICAO; "01", "03" and "08" name their files and allow default
// rows, while any other value, "11" included, loads the budget-revenue file without defaults.
TFLista::Config TFLista::kind(const QString &lista)
{
    Config config;
    config.columns = {{QStringLiteral("CODIGO"), QStringLiteral(" Código")},
                      {QStringLiteral("DESCRICAO"), QStringLiteral(" Descrição")}};
    config.buildDefault = true;
    if (lista == QLatin1String("01")) {
        config.file = CourtTable::kFundingSourcesFile;
    } else if (lista == QLatin1String("03")) {
        config.file = CourtTable::kExtraExpenseFile;
    } else if (lista == QLatin1String("08")) {
        config.file = CourtTable::kExtraRevenueFile;
    } else {
        config.file = CourtTable::kBudgetRevenueFile;
        config.buildDefault = false;
    }
    return config;
}

// Takes effect only if called before the first show, since FormShow reads the configuration once.
void TFLista::configure(const Config &config)
{
    m_config = config;
    m_configured = true;
}

TFLista::Config TFLista::configuracao() const
{
    // Virtual, so a subclass can supply its whole configuration instead.
    return m_configured ? m_config : kind(LISTA);
}

void TFLista::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Called on every show; FormShow returns early after the first.
    FormShow();
}

void TFLista::FormShow()
{
    if (m_loaded)
        return;
    // Set before loading, so a failed load is not retried on a later show and typed codes may
    // search from now on.
    m_loaded = true;
    // LISTA, configure and the table folder must all be set before the dialog is first shown.
    m_config = configuracao();
    QList<DatasetTableModel::Column> shown;
    for (const auto &[field, title] : std::as_const(m_config.columns))
        shown.append({field, title});
    m_model->setColumns(shown);

    QString folder = m_folder;
    try {
        // The folder lookup sits inside the try so that its path error is reported like a read
        // error.
        if (folder.isEmpty())
            folder = CourtTable::tableFolder();
        QString saveError;
        // With buildDefault a missing file is built from default rows and saved; a save failure
        // only warns, and the loaded table is still kept.
        m_table = m_config.buildDefault
                      ? CourtTable::loadOrCreateDefault(folder, m_config.file, &saveError)
                      : CourtTable::load(folder, m_config.file);
        if (!saveError.isEmpty())
            messages::warning(saveError);
    } catch (const ClientDatasetXmlError &e) {
        messages::error(QStringLiteral("Não foi possível ler a tabela \"%1\":\n%2")
                            .arg(m_config.file, e.message()));
    } catch (const ProductPathError &e) {
        messages::error(e.message());
    }
    // Whatever the cause, an unloaded table brings the download notice, and the search still runs
    // so the grid gets its columns.
    if (!m_table.isLoaded())
        messages::show({kCaption,
                        moduleText(QStringLiteral("Arquivo XML não encontrado, faça o Download do "
                                                  "Módulo:"),
                                   QStringLiteral("Instale a Atualização ")),
                        messages::Icon::Information});
    // The first search uses any code the caller put into edCodigo.
    BitPesquisarClick();
    // Positioning runs after the first search, so it finds the row only if that search kept it.
    if (!m_config.positionField.isEmpty() && cdsDados->isActive())
        cdsDados->locate(m_config.positionField, {m_config.positionValue});
}

void TFLista::BitPesquisarClick()
{
    // Builds the filter from the fixed conditions, the code prefix in edCodigo and the description
    // text in edPesquisa, and matches it against the rows held in memory.
    CourtTableFilter filter;
    filter.equal = m_config.equal;
    filter.prefixField = m_config.prefixField;
    filter.prefix = edCodigo->text();
    filter.contains = edPesquisa->text();
    XmlPacket shown;
    shown.fields = m_table.packet().fields;
    // A packet without fields, as from an unloaded table, gets each configured column as a
    // 256-character string field, so the grid still has its columns.
    if (shown.fields.isEmpty())
        for (const auto &column : std::as_const(m_config.columns))
            shown.fields << XmlPacketField(column.first, QStringLiteral("string"), 256);
    for (int row : m_table.rows(filter))
        shown.rows << m_table.packet().rows.at(row);
    dataset_packet::load(*cdsDados, shown);
    // The first match becomes current, so OK right after a search picks it.
    cdsDados->first();
}

bool TFLista::temLinhas() const
{
    // An inactive or empty dataset means no row can be picked, and valor then returns an empty
    // string.
    return cdsDados->isActive() && !cdsDados->isEmpty();
}

QString TFLista::valor(const QString &field) const
{
    return temLinhas() ? cdsDados->value(field).toString() : QString();
}

void TFLista::btnOKClick()
{
    accept();
}

void TFLista::spHelpClick()
{
    messages::show({kCaption,
                    moduleText(QStringLiteral("Atulize o Arquivo XML, faça o Download do Módulo:"),
                               QStringLiteral("Instale o Aplicativo ")),
                    messages::Icon::Information});
}

// On the grid, Enter accepts and Delete is swallowed; on either edit, Enter searches and Down
// moves focus to the grid. Everything else goes on to QDialog.
bool TFLista::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == DBGrid1) {
            if (enter) {
                btnOKClick();
                return true;
            }
            if (key == Qt::Key_Delete)
                return true; // rows are never removed here
        } else if (enter) {
            BitPesquisarClick();
            return true;
        } else if (key == Qt::Key_Down) {
            DBGrid1->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
