#pragma once

#include <QObject>

class QTableView;

// Sizes a grid's columns to their titles and contents each time its rows are reloaded or
// its width changes, and gives the room left over to one column (the one that holds names),
// so that names and units are not cut and a narrow or empty column stays narrow. The
// fitter belongs to the grid.
class GridColumnFitter : public QObject
{
    Q_OBJECT

public:
    // stretchColumn: the model column that takes the room left; -1 for none.
    static GridColumnFitter *install(QTableView &grid, int stretchColumn);

    void fit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    GridColumnFitter(QTableView &grid, int stretchColumn);

    QTableView &m_grid;
    int m_stretchColumn;
};
