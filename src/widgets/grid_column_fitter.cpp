#include "widgets/grid_column_fitter.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

GridColumnFitter::GridColumnFitter(QTableView &grid) : QObject(&grid), m_grid(grid) {}

GridColumnFitter *GridColumnFitter::install(QTableView &grid)
{
    GridColumnFitter *fitter = grid.findChild<GridColumnFitter *>(QString(),
                                                                  Qt::FindDirectChildrenOnly);
    if (!fitter) {
        fitter = new GridColumnFitter(grid);
        grid.horizontalHeader()->setStretchLastSection(false);
        QAbstractItemModel *model = grid.model();
        if (model && model->parent() == &grid) {
            // A model the grid owns (a QTableWidget's) is destroyed with the grid and resets
            // itself then: its changes are fitted once the event loop runs again, which a
            // fitter destroyed with the grid never does.
            connect(model, &QAbstractItemModel::modelReset, fitter, &GridColumnFitter::fitLater);
            connect(model, &QAbstractItemModel::layoutChanged, fitter, &GridColumnFitter::fitLater);
            connect(model, &QAbstractItemModel::rowsInserted, fitter, &GridColumnFitter::fitLater);
            connect(model, &QAbstractItemModel::dataChanged, fitter, &GridColumnFitter::fitLater);
        } else if (model) {
            connect(model, &QAbstractItemModel::modelReset, fitter, &GridColumnFitter::fit);
            connect(model, &QAbstractItemModel::layoutChanged, fitter, &GridColumnFitter::fit);
            connect(model, &QAbstractItemModel::rowsInserted, fitter,
                    [fitter](const QModelIndex &parent, int first, int last) {
                        fitter->rowsInserted(parent, first, last);
                    });
        }
        grid.viewport()->installEventFilter(fitter);
    }
    fitter->m_automatic = true;
    fitter->m_wideColumns.clear();
    fitter->fit();
    return fitter;
}

GridColumnFitter *GridColumnFitter::install(QTableView &grid, const QList<int> &wideColumns)
{
    GridColumnFitter *fitter = install(grid);
    fitter->m_automatic = false;
    fitter->m_wideColumns = wideColumns;
    fitter->fit();
    return fitter;
}

int GridColumnFitter::rowsWidth(const QTableView &grid, int column, int first, int last)
{
    // The rows asked for, whether the viewport shows them yet or not (the view's own measure
    // takes only the rows on screen, which are none or one while a window is laid out).
    const QAbstractItemModel *model = grid.model();
    if (!model)
        return 0;
    const QModelIndex root = grid.rootIndex();
    int width = 0;
    for (int row = first; row <= last; ++row)
        if (!grid.isRowHidden(row))
            width = std::max(width, grid.sizeHintForIndex(model->index(row, column, root)).width());
    return width;
}

int GridColumnFitter::measuredRows(const QTableView &grid)
{
    return grid.model() ? std::min(grid.model()->rowCount(grid.rootIndex()), kMeasuredRows) : 0;
}

int GridColumnFitter::contentsWidth(const QTableView &grid, int column)
{
    return rowsWidth(grid, column, 0, measuredRows(grid) - 1) + (grid.showGrid() ? 1 : 0);
}

int GridColumnFitter::wantedWidth(const QTableView &grid, int column)
{
    return std::max(grid.horizontalHeader()->sectionSizeHint(column), contentsWidth(grid, column));
}

bool GridColumnFitter::isWideByContents(const QTableView &grid, int column)
{
    return contentsWidth(grid, column) > kWideChars * grid.fontMetrics().averageCharWidth();
}

void GridColumnFitter::fit()
{
    if (m_fitting)
        return;
    const int columns = m_grid.horizontalHeader()->count();
    m_measured = measuredRows(m_grid);
    m_contents = QList<int>(columns, 0);
    for (int c = 0; c < columns; ++c)
        if (!m_grid.horizontalHeader()->isSectionHidden(c))
            m_contents[c] = contentsWidth(m_grid, c);
    apply();
}

void GridColumnFitter::rowsInserted(const QModelIndex &parent, int first, int last)
{
    if (parent != m_grid.rootIndex())
        return;
    const int columns = m_grid.horizontalHeader()->count();
    // Rows added after the measured ones widen the columns by what they ask alone; rows
    // beyond the measured count change nothing; anything else is measured anew.
    if (m_fitting || m_contents.size() != columns || first != m_measured) {
        if (first < kMeasuredRows || m_contents.size() != columns)
            fit();
        return;
    }
    const int lastMeasured = std::min(last, kMeasuredRows - 1);
    if (lastMeasured < first)
        return;
    const int grid = m_grid.showGrid() ? 1 : 0;
    for (int c = 0; c < columns; ++c)
        if (!m_grid.horizontalHeader()->isSectionHidden(c))
            m_contents[c] = std::max(m_contents[c],
                                     rowsWidth(m_grid, c, first, lastMeasured) + grid);
    m_measured = lastMeasured + 1;
    apply();
}

void GridColumnFitter::apply()
{
    m_fitting = true;
    QHeaderView *header = m_grid.horizontalHeader();
    const int columns = header->count();
    QList<int> want(columns, 0);
    QList<int> wide;
    int total = 0;
    for (int c = 0; c < columns; ++c) {
        if (header->isSectionHidden(c))
            continue;
        const int contents = m_contents.value(c);
        want[c] = std::max(header->sectionSizeHint(c), contents);
        total += want[c];
        if (m_automatic ? contents > kWideChars * m_grid.fontMetrics().averageCharWidth()
                        : m_wideColumns.contains(c))
            wide << c;
    }
    const int room = m_grid.viewport()->width();
    QList<int> width = want;
    if (!wide.isEmpty()) {
        int wideWant = 0;
        for (int c : wide)
            wideWant += want[c];
        if (total <= room) {
            // The room left goes to the wide columns, the first taking what rounding leaves.
            const int extra = room - total;
            int given = 0;
            for (int c : wide) {
                const int share = wideWant > 0 ? int(qint64(extra) * want[c] / wideWant) : 0;
                width[c] += share;
                given += share;
            }
            width[wide.first()] += extra - given;
        } else {
            // The wide columns share what the others leave, in proportion to what they ask,
            // each keeping at least its title; their texts are elided.
            const int left = room - (total - wideWant);
            for (int c : wide) {
                const int share = wideWant > 0 ? int(qint64(std::max(left, 0)) * want[c] / wideWant)
                                               : 0;
                width[c] = std::max(header->sectionSizeHint(c), std::min(want[c], share));
            }
        }
    } else if (total < room && columns > 0) {
        // Nothing wide: the last column takes the room left, as a stretched last column.
        int last = columns - 1;
        while (last > 0 && header->isSectionHidden(last))
            --last;
        width[last] += room - total;
    }
    for (int c = 0; c < columns; ++c)
        if (!header->isSectionHidden(c) && header->sectionSize(c) != width[c])
            header->resizeSection(c, width[c]);
    m_fitting = false;
}

void GridColumnFitter::fitLater()
{
    m_fit.request();
}

bool GridColumnFitter::eventFilter(QObject *watched, QEvent *event)
{
    // The rows ask what they asked at any width: only the sharing of the room is redone.
    if (event->type() == QEvent::Resize) {
        if (m_contents.size() == m_grid.horizontalHeader()->count())
            apply();
        else
            fit();
    }
    return QObject::eventFilter(watched, event);
}
