/*
 * Shows a CachedDataset as a table whose rows are its records and whose columns are the set column
 * list, or every field when none is set. Dataset signals repaint single rows or reset the whole
 * model. The view's current row and the dataset's 1-based record number are kept in step both
 * ways, with m_syncing stopping each side from echoing the other. Rows take two alternating
 * background colours once these are set.
 */
#include "widgets/dataset_table_model.h"

#include "database/ordena_por_coluna.h"

#include "database/cached_dataset.h"

#include <QItemSelectionModel>

DatasetTableModel::DatasetTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void DatasetTableModel::setDataset(CachedDataset *dataset)
{
    // Drops every connection from the old dataset, so its signals no longer repaint or move this
    // model.
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    if (dataset) {
        connect(dataset, &CachedDataset::rowsReset, this, &DatasetTableModel::reset);
        connect(dataset, &CachedDataset::rowChanged, this, &DatasetTableModel::rowUpdated);
        connect(dataset, &CachedDataset::fieldChanged, this, [this](int) {
            // The row being edited shows the typed values at once.
            if (m_dataset->state() == CachedDataset::State::Edit)
                rowUpdated(m_dataset->recNo() - 1);
        });
        connect(dataset, &CachedDataset::currentChanged, this, &DatasetTableModel::syncSelection);
    }
    reset();
}

void DatasetTableModel::rowUpdated(int row)
{
    if (row >= 0 && row < rowCount() && columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void DatasetTableModel::setColumns(const QList<Column> &columns)
{
    m_columns = columns;
    reset();
}

void DatasetTableModel::setRowColours(const QColor &odd, const QColor &even)
{
    m_odd = odd;
    m_even = even;
    // An empty model has no valid last index, so nothing is signalled then.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::BackgroundRole});
}

void DatasetTableModel::reset()
{
    beginResetModel();
    m_shown = m_columns;
    // With no columns set, every field is listed with an empty title, so its header shows the
    // field name.
    if (m_shown.isEmpty() && m_dataset)
        for (int f = 0; f < m_dataset->fieldCount(); ++f)
            m_shown.append({m_dataset->field(f).name, {}});
    endResetModel();
    // A reset clears the view's current index, so the dataset's record is selected again.
    syncSelection();
}

QString DatasetTableModel::fieldAt(int column) const
{
    return column >= 0 && column < m_shown.size() ? m_shown[column].field : QString();
}

int DatasetTableModel::fieldIndexOf(int column) const
{
    return m_dataset ? m_dataset->fieldIndex(fieldAt(column)) : -1;
}

int DatasetTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataset ? 0 : m_dataset->recordCount();
}

int DatasetTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant DatasetTableModel::data(const QModelIndex &index, int role) const
{
    if (!m_dataset || !index.isValid())
        return {};
    // Columns map to fields by name, so a field the dataset lacks gives -1 and an empty cell.
    const int field = fieldIndexOf(index.column());
    switch (role) {
    case Qt::DisplayRole:
        if (field < 0)
            return {};
        return m_dataset->field(field).toText(m_dataset->valueAt(index.row(), field));
    case Qt::EditRole:
        return field < 0 ? QVariant() : m_dataset->valueAt(index.row(), field);
    case Qt::BackgroundRole:
        if (!m_odd.isValid())
            return {};
        // The first row (index 0) counts as row 1 and takes m_odd; index 1 takes m_even.
        return (index.row() + 1) % 2 == 1 ? m_odd : m_even;
    default:
        return {};
    }
}

QVariant DatasetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= m_shown.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_shown[section].title.isEmpty() ? m_shown[section].field : m_shown[section].title;
}

void DatasetTableModel::followCurrentRow(QItemSelectionModel *selection)
{
    m_selection = selection;
    connect(selection, &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (m_syncing || !m_dataset || !current.isValid())
                    return;
                // Record numbers start at 1: view row 4 is record 5, and nothing moves if the
                // dataset is already there.
                if (current.row() + 1 == m_dataset->recNo())
                    return;
                try {
                    m_dataset->setRecNo(current.row() + 1);
                } catch (const std::exception &) {
                    // A pending record that cannot be posted keeps the row current; the
                    // dataset's post-error handler has told the user why.
                    syncSelection();
                }
            });
    syncSelection();
}

void DatasetTableModel::syncSelection()
{
    if (!m_selection || !m_dataset || m_syncing)
        return;
    // A recNo of 0 gives -1 and selects nothing.
    const int row = m_dataset->recNo() - 1;
    if (row < 0 || row >= rowCount() || m_selection->currentIndex().row() == row)
        return;
    // Setting the current index fires currentRowChanged; the flag keeps that handler from moving
    // the dataset back.
    m_syncing = true;
    // The column stays where it was, or is 0 when nothing was current (column -1).
    const int column = std::max(0, m_selection->currentIndex().column());
    m_selection->setCurrentIndex(index(row, column),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_syncing = false;
}

void OrdenaPorColuna(DatasetTableModel *model, int column)
{
    if (!model || !model->dataset())
        return;
    CachedDataset *dataset = model->dataset();
    const int field = dataset->fieldIndex(model->fieldAt(column));
    // A column with no matching field (-1) or a calculated field leaves the order unchanged.
    if (field >= 0 && !dataset->field(field).isCalculated())
        OrdenaPorColuna(dataset, dataset->field(field).name);
}
