#pragma once

#include "database/cached_dataset.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>

class QItemSelectionModel;

// A read-only table model over the visible rows of a cached dataset, for grids: one
// column per chosen field, rows in the dataset's order, painted in alternating colours by
// record number when colours are given. followCurrentRow keeps a view's current row and
// the dataset's current row together in both directions.
class DatasetTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Column {
        QString field;
        QString title; // empty: the field name
    };

    explicit DatasetTableModel(QObject *parent = nullptr);

    void setDataset(CachedDataset *dataset);
    CachedDataset *dataset() const { return m_dataset; }
    // The columns shown; empty shows every field of the dataset.
    void setColumns(const QList<Column> &columns);
    QString fieldAt(int column) const;
    // Odd record numbers (1, 3, ...) get the first colour, even ones the second.
    void setRowColours(const QColor &odd, const QColor &even);
    void followCurrentRow(QItemSelectionModel *selection);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    void reset();
    void rowUpdated(int row);
    void syncSelection();
    int fieldIndexOf(int column) const;

    QPointer<CachedDataset> m_dataset;
    QList<Column> m_columns;
    QList<Column> m_shown;
    QColor m_odd, m_even;
    QPointer<QItemSelectionModel> m_selection;
    bool m_syncing = false;
};

// Sorts a grid's dataset by a column of its model (a header click) as OrdenaPorColuna
// sorts by a field: by the column's field; nothing for a column without a field or a
// calculated one.
void OrdenaPorColuna(DatasetTableModel *model, int column);
