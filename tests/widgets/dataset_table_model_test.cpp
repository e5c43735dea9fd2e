/*
 * Uses the MemoryDataset fixture's four rows to check DatasetTableModel. It maps fields to columns
 * with optional header captions, shows dates as text and alternates two row colours. It keeps the
 * selection's current row and the dataset's record in step in both directions, including after a
 * sort and during an edit.
 */
#include "support/memory_dataset.h"
#include "widgets/dataset_table_model.h"

#include <QDate>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace
{

TEST_F(MemoryDataset, TableModelShowsRowsAndFollowsTheCurrentRow)
{
    DatasetTableModel model;
    model.setDataset(&ds);
    // An empty caption falls back to the field name, as the NOME header shows.
    model.setColumns({{"CODIGO", "COD"}, {"NOME", {}}, {"DATA", {}}});
    model.setRowColours(QColor(218, 218, 197), QColor(249, 249, 247));
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "COD");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "NOME");
    EXPECT_EQ(model.index(0, 2).data().toString(), "05/01/2012");
    // Even rows take the first colour and odd rows the second.
    EXPECT_EQ(model.index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(218, 218, 197));
    EXPECT_EQ(model.index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(249, 249, 247));

    QItemSelectionModel selection(&model);
    model.followCurrentRow(&selection);
    EXPECT_EQ(selection.currentIndex().row(), 0);
    ds.last();
    EXPECT_EQ(selection.currentIndex().row(), 3);
    selection.setCurrentIndex(model.index(1, 1), QItemSelectionModel::ClearAndSelect);
    // recNo() counts from 1, so model row 1 is record 2.
    EXPECT_EQ(ds.recNo(), 2);

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    OrdenaPorColuna(&model, 1); // a click on the NOME header
    EXPECT_GE(reset.count(), 1);
    EXPECT_EQ(model.index(0, 1).data().toString(), "ANA");
    ds.edit();
    ds.setValue("NOME", "AAA"); // the row being edited shows the typed value
    // recNo() - 1 turns the record number back into the model row.
    EXPECT_EQ(model.index(ds.recNo() - 1, 1).data().toString(), "AAA");
}

} // namespace
