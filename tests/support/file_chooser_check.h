#pragma once

// Whether a file dialog shows its folder's files and its places whole: each column of the
// detailed list at least as wide as its title and the values of its rows ask, the columns
// together within the list (no sideways scrolling), each place's name within its list.
// Shows the dialog (offscreen in tests) and waits for its list to read the folder and the
// files' details.

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace file_chooser_check
{

inline ::testing::AssertionResult shownWhole(QFileDialog &dialog, int expectedRows)
{
    auto *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *places = dialog.findChild<QListView *>(QStringLiteral("sidebar"));
    if (list == nullptr || places == nullptr)
        return ::testing::AssertionFailure() << "not Qt's own file dialog";
    if (!dialog.isVisible())
        dialog.show();
    // The rows come from a thread, their details after them.
    const bool read = QTest::qWaitFor([&] {
        const QModelIndex root = list->rootIndex();
        if (list->model()->rowCount(root) < expectedRows)
            return false;
        for (int row = 0; row < expectedRows; ++row)
            if (list->model()->index(row, 3, root).data().toString().isEmpty())
                return false;
        return true;
    });
    if (!read)
        return ::testing::AssertionFailure() << "the folder was not read";
    QApplication::processEvents();
    QHeaderView *header = list->header();
    int total = 0;
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        const QString title = list->model()->headerData(c, Qt::Horizontal).toString();
        // The view's own measure of the rows it shows (protected in QTreeView, public above).
        const int rows = static_cast<const QAbstractItemView *>(list)->sizeHintForColumn(c);
        const int wanted = std::max(header->sectionSizeHint(c), rows);
        if (header->sectionSize(c) < wanted)
            return ::testing::AssertionFailure()
                   << "column \"" << title.toStdString() << "\" is " << header->sectionSize(c)
                   << " px wide, its title and values ask " << wanted;
        total += header->sectionSize(c);
    }
    if (total > list->viewport()->width() || list->horizontalScrollBar()->maximum() > 0)
        return ::testing::AssertionFailure() << "the columns take " << total << " px of "
                                             << list->viewport()->width();
    for (int row = 0; row < places->model()->rowCount(); ++row) {
        const QModelIndex place = places->model()->index(row, 0);
        if (places->sizeHintForIndex(place).width() > places->viewport()->width())
            return ::testing::AssertionFailure()
                   << "the place \"" << place.data().toString().toStdString() << "\" asks "
                   << places->sizeHintForIndex(place).width() << " px of "
                   << places->viewport()->width();
    }
    return ::testing::AssertionSuccess();
}

} // namespace file_chooser_check
