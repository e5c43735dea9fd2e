/*
 * Builds a dialog listing budget units read from the database. cdsDados runs a fixed query on the
 * given connection, and m_model shows its two fields in the grid. The query runs once, on first
 * show, and the record count is written to StatusBar1. OK accepts at once, while a double click
 * accepts only when a row with a code is current; codigo then gives that row's CODIGO.
 */
#include "registers_ui/tflunidades.h"
#include "widgets/widget_tag.h"

#include "database/cached_dataset.h"
#include "database/database.h"
#include "registers_ui/register_errors.h"
#include "registers_ui/register_widgets.h"
#include "widgets/dataset_grid.h"
#include "widgets/dataset_table_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using picture_painter::Picture;
using register_widgets::button;

TFLUnidades::TFLUnidades(DbConnection &conexao, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FLUnidades"));
    setWindowTitle(QStringLiteral("SAGRES - Unidade Orçamentária"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(560, 420);

    cdsDados = new CachedDataset(this);
    cdsDados->setObjectName(QStringLiteral("cdsDados"));
    cdsDados->setConnection(&conexao);
    // Only units with a CODAUDESP are listed, sorted by name; CODAUDESP is renamed CODIGO so the
    // grid and codigo() read one field name.
    cdsDados->setCommandText(QStringLiteral("SELECT CODAUDESP AS CODIGO, NOME FROM TABUNIDADE "
                                            "WHERE NOT CODAUDESP IS NULL ORDER BY NOME"));
    cdsDados->setFields({FieldDef(QStringLiteral("CODIGO"), FieldType::Integer),
                         FieldDef(QStringLiteral("NOME"), FieldType::String, 60)});
    m_model = new DatasetTableModel(this);
    m_model->setDataset(cdsDados);
    m_model->setColumns({{QStringLiteral("CODIGO"), QStringLiteral(" Código")},
                         {QStringLiteral("NOME"), QStringLiteral(" Unidade Orçamentária")}});
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setProperty("tag", widget_tag::kLeftAlone);
    dataset_grid::configure(*DBGrid1, *m_model, dataset_grid::Colours::Search);

    QFont bold = font();
    bold.setBold(true);
    auto *title = new QLabel(QStringLiteral(" Lista das Unidades Orçamentárias"), this);
    title->setFont(bold);
    lblStatus = register_widgets::statusStrip(this, QStringLiteral("TCM - PI:"),
                                              QStringLiteral("lblStatus"),
                                              QStringLiteral("TCE - PI"));
    QWidget *strip = lblStatus->parentWidget();
    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    QHBoxLayout *bottom =
        register_widgets::okVoltarBar(this, QStringLiteral("&OK"), &btnOK, &btncancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(strip);
    layout->addLayout(bottom);
    layout->addWidget(StatusBar1);

    // OK accepts even with no rows; codigo then returns an invalid QVariant.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btncancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFLUnidades::DBGrid1DblClick);
}

TFLUnidades::~TFLUnidades() = default;

void TFLUnidades::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Runs once per dialog; closing before opening makes the query run afresh.
void TFLUnidades::FormShow()
{
    if (m_loaded)
        return;
    m_loaded = true;
    try {
        cdsDados->close();
        cdsDados->open();
    } catch (const DbError &e) {
        // A database error is reported, and the count then shows 0 whenever the dataset did not
        // open.
        registers::reportDbError(e);
    }
    StatusBar1->setText(QStringLiteral("%1 Registro Encontrados")
                            .arg(cdsDados->isActive() ? cdsDados->recordCount() : 0));
}

void TFLUnidades::DBGrid1DblClick()
{
    // A double click on an empty list or on a row whose code is null leaves the dialog open.
    if (temLinhas() && codigo().isValid())
        accept();
}

bool TFLUnidades::temLinhas() const
{
    return cdsDados->isActive() && !cdsDados->isEmpty();
}

QVariant TFLUnidades::codigo() const
{
    // Invalid when no row can be picked, so callers can test it with isValid.
    return temLinhas() ? cdsDados->value(QStringLiteral("CODIGO")) : QVariant();
}
