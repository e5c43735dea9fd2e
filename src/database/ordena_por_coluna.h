#pragma once

#include <QString>

class CachedDataset;
class DatasetTableModel;

// Sorts a grid's dataset by the clicked column: a click on a new column sorts ascending
// by it, a second click on the same column descending, a third ascending again; then the
// first row is current. It works through the dataset's index definitions "idx<F>Asc" and
// "idx<F>Dec", so a dataset opened with index field names F sorts descending first.
// Does nothing for a null or closed dataset or an unknown field.
void OrdenaPorColuna(CachedDataset *dataset, const QString &fieldName);
// The same for a grid column of a dataset model (a header click): sorts by the column's
// field; nothing for a column without a field or a calculated one.
void OrdenaPorColuna(DatasetTableModel *model, int column);
