#pragma once

#include <QString>

class CachedDataset;

// Sorts a grid's dataset by the clicked column: a click on a new column sorts ascending
// by it, a second click on the same column descending, a third ascending again; then the
// first row is current. It works through the dataset's index definitions "idx<F>Asc" and
// "idx<F>Dec", so a dataset opened with index field names F sorts descending first.
// Does nothing for a null or closed dataset or an unknown field.
void OrdenaPorColuna(CachedDataset *dataset, const QString &fieldName);
