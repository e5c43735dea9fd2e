/*
 * A modal lookup over one register. ED holds the search text, SpeedButton1 runs the query again,
 * and the grid shows cds through m_model. OK or a double click on a row accepts. The caller then
 * reads codigo(), which takes the current row's code column for the register.
 */
#include "registers_ui/tfrmcosulta.h"
#include "widgets/widget_tag.h"

#include "database/cached_dataset.h"
#include "database/database.h"
#include "registers_ui/register_errors.h"
#include "registers_ui/register_widgets.h"
#include "widgets/dataset_grid.h"
#include "widgets/dataset_table_model.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using picture_painter::Picture;
using register_widgets::button;

TfrmCosulta::TfrmCosulta(DbConnection &conexao, export_dates::Cadastro cadastro, QWidget *parent)
    : QDialog(parent), m_cadastro(cadastro)
{
    setObjectName(QStringLiteral("frmCosulta"));
    setWindowTitle(QStringLiteral("Cosulta ..."));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(599, 351);
    ED = new QLineEdit(this);
    ED->setObjectName(QStringLiteral("ED"));
    ED->setMaxLength(export_dates::kMaxTexto);
    SpeedButton1 = button(this, QStringLiteral("SpeedButton1"), QStringLiteral("Pesquisar"),
                          Picture::Search);
    cds = new CachedDataset(this);
    cds->setObjectName(QStringLiteral("cds"));
    cds->setConnection(&conexao);
    m_model = new DatasetTableModel(this);
    m_model->setDataset(cds);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setProperty("tag", widget_tag::kLeftAlone);
    dataset_grid::configure(*DBGrid1, *m_model, dataset_grid::Colours::Register);

    auto *top = new QHBoxLayout;
    top->addWidget(ED, 1);
    top->addWidget(SpeedButton1);
    QHBoxLayout *bottom =
        register_widgets::okVoltarBar(this, QStringLiteral("&OK"), &btnOK, &btncancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(bottom);

    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmCosulta::SpeedButton1Click);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btncancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QTableView::doubleClicked, this, &QDialog::accept);
}

TfrmCosulta::~TfrmCosulta() = default;

// Calls FormShow on every show; the guard inside FormShow limits the load to the first one.
void TfrmCosulta::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmCosulta::FormShow()
{
    if (m_loaded)
        return;
    m_loaded = true;
    abre(QString());
}

void TfrmCosulta::SpeedButton1Click()
{
    abre(ED->text());
}

// Rebuilds the query from scratch each time. An empty text picks the statement without a search
// condition and binds no BUSCA parameter.
void TfrmCosulta::abre(const QString &texto)
{
    cds->close();
    cds->clearParams();
    cds->setCommandText(export_dates::lookupSql(m_cadastro, !texto.isEmpty()));
    if (!texto.isEmpty())
        cds->setParam(QStringLiteral("BUSCA"), export_dates::buscaParam(texto));
    try {
        // On an error the report is shown and cds stays closed, so codigo() returns empty.
        cds->open();
    } catch (const DbError &e) {
        registers::reportDbError(e);
    }
}

QString TfrmCosulta::codigo() const
{
    // Guards against reading a column from a closed or empty dataset.
    if (!cds->isActive() || cds->isEmpty())
        return {};
    // The column copied depends on the register, and the value is taken from the current row.
    return cds->text(export_dates::info(m_cadastro).copiedColumn);
}
