#include "widgets/grid_column_fitter.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

GridColumnFitter::GridColumnFitter(QTableView &grid, int stretchColumn)
    : QObject(&grid), m_grid(grid), m_stretchColumn(stretchColumn)
{
}

GridColumnFitter *GridColumnFitter::install(QTableView &grid, int stretchColumn)
{
    auto *fitter = new GridColumnFitter(grid, stretchColumn);
    grid.horizontalHeader()->setStretchLastSection(false);
    if (QAbstractItemModel *model = grid.model()) {
        connect(model, &QAbstractItemModel::modelReset, fitter, &GridColumnFitter::fit);
        connect(model, &QAbstractItemModel::layoutChanged, fitter, &GridColumnFitter::fit);
    }
    grid.viewport()->installEventFilter(fitter);
    fitter->fit();
    return fitter;
}

void GridColumnFitter::fit()
{
    QHeaderView *header = m_grid.horizontalHeader();
    const int columns = header->count();
    if (columns == 0)
        return;
    m_grid.resizeColumnsToContents();
    if (m_stretchColumn < 0 || m_stretchColumn >= columns)
        return;
    int used = 0;
    for (int c = 0; c < columns; ++c)
        used += header->sectionSize(c);
    const int room = m_grid.viewport()->width() - used;
    if (room > 0)
        header->resizeSection(m_stretchColumn, header->sectionSize(m_stretchColumn) + room);
}

bool GridColumnFitter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize)
        fit();
    return QObject::eventFilter(watched, event);
}
