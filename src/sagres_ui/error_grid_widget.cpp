#include "sagres_ui/error_grid_widget.h"

#include "sagres_ui/error_log_model.h"
#include "widgets/grid_column_fitter.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

ErrorGridWidget::ErrorGridWidget(ErrorLog &log, QWidget *parent)
    : QWidget(parent), m_grid(new QTableView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *header = new QLabel(QStringLiteral("Loq de Erros - Arquivos Exportados"), this);
    header->setObjectName(QStringLiteral("lblLogErros"));
    header->setFrameShape(QFrame::StyledPanel);
    header->setMargin(3);
    layout->addWidget(header);

    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(new ErrorLogModel(log, this));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid for the generator's buttons instead of going round its cells.
    m_grid->setTabKeyNavigation(false);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    // Columns whole where the width allows; the error and its solution share the rest.
    GridColumnFitter::install(*m_grid, {ErrorLogModel::ColErro, ErrorLogModel::ColCorrigir});
    // The selected row: colour 9812223 in blue-green-red order, black text.
    QPalette palette = m_grid->palette();
    palette.setColor(QPalette::Highlight, QColor(0xFF, 0xB8, 0x95));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    m_grid->setPalette(palette);
    layout->addWidget(m_grid);
}

int ErrorGridWidget::heightForRows(int rows) const
{
    const int frame = 2 * m_grid->frameWidth();
    return findChild<QLabel *>(QStringLiteral("lblLogErros"))->sizeHint().height() +
           m_grid->horizontalHeader()->sizeHint().height() +
           rows * m_grid->verticalHeader()->defaultSectionSize() + frame +
           m_grid->horizontalScrollBar()->sizeHint().height();
}
