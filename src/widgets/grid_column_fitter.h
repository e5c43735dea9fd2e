#pragma once

#include "widgets/coalesced_call.h"

#include <QList>
#include <QObject>

class QModelIndex;

class QTableView;

// Sizes a grid's columns each time its rows are reloaded or its width changes: every column
// as wide as its title and contents ask, so codes, dates and numbers are never cut; the
// wide text columns (names, descriptions) share the room left over, or, when the grid is
// too narrow for everything, the room the other columns leave, never less than their
// titles. Sideways scrolling is needed only when even that does not fit. The fitter
// belongs to the grid; a grid has one. A grid that owns its model (QTableWidget) is fitted
// when the event loop next runs after a change of its rows.
class GridColumnFitter : public QObject
{
    Q_OBJECT

public:
    // The wide columns chosen by their contents: those asking more than kWideChars
    // average characters.
    static GridColumnFitter *install(QTableView &grid);
    // The wide columns given (model columns); the first takes the room when there is one.
    static GridColumnFitter *install(QTableView &grid, const QList<int> &wideColumns);
    static GridColumnFitter *install(QTableView &grid, int wideColumn)
    {
        return install(grid, QList<int>{wideColumn});
    }

    static constexpr int kWideChars = 24;
    // The rows measured, from the first.
    static constexpr int kMeasuredRows = 300;

    // Measures the first kMeasuredRows rows anew and sizes the columns.
    void fit();
    // The width the first kMeasuredRows rows ask of a column.
    static int contentsWidth(const QTableView &grid, int column);
    // The width each column asks: its title's or its contents', whichever is wider.
    static int wantedWidth(const QTableView &grid, int column);
    // Whether a column counts as wide text by its contents.
    static bool isWideByContents(const QTableView &grid, int column);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit GridColumnFitter(QTableView &grid);
    void fitLater();
    // Rows appended to the measured ones are measured alone: a grid that grows a row at a
    // time (the generator's errors) is not measured whole for each.
    void rowsInserted(const QModelIndex &parent, int first, int last);
    // Sizes the columns from the widths measured.
    void apply();
    static int rowsWidth(const QTableView &grid, int column, int first, int last);
    static int measuredRows(const QTableView &grid);

    QList<int> m_contents; // per model column, what its measured rows ask
    int m_measured = 0;    // the rows measured, from the first

    QTableView &m_grid;
    QList<int> m_wideColumns;
    bool m_automatic = true;
    bool m_fitting = false;
    CoalescedCall m_fit{this, [this] { fit(); }};
};
