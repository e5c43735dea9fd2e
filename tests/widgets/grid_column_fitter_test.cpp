#include "widgets/grid_column_fitter.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <gtest/gtest.h>

namespace
{

// Counts the cells measured.
class CountingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        ++measured;
        return QStyledItemDelegate::sizeHint(option, index);
    }
    mutable int measured = 0;
};

QList<QStandardItem *> row(const QStringList &texts)
{
    QList<QStandardItem *> items;
    for (const QString &text : texts)
        items << new QStandardItem(text);
    return items;
}

} // namespace

// A grid that grows a row at a time (the generator's error grid during a run) measures each
// new row alone, and ends with the widths that measuring all its rows at once gives; rows
// beyond the measured ones are not measured.
TEST(GridColumnFitter, RowsAddedOneByOneAreMeasuredAloneToTheSameWidths)
{
    const QStringList rows[] = {
        {"6", "ELENCO", "521101", "NATUREZA DO SALDO INVALIDO"},
        {"31", "FORNECEDORES", "2350", "CPF/CNPJ DO FORNECEDOR INVALIDO"},
        {"39", "ORDENADOR", "52998224725", "CPF INVALIDO"},
        {"7", "CADASTRO DE CONTA BANCÁRIA MUITO LONGO", "1", "X"},
    };
    QStandardItemModel model(0, 4);
    model.setHorizontalHeaderLabels({"SEQ", "TIPO", "CHAVE", "ERRO"});
    QTableView grid;
    auto *delegate = new CountingDelegate(&grid);
    grid.setItemDelegate(delegate);
    grid.setModel(&model);
    grid.resize(900, 300);
    grid.show();
    GridColumnFitter *fitter = GridColumnFitter::install(grid, 3);
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        delegate->measured = 0;
        model.appendRow(row(rows[i % 4]));
        EXPECT_LE(delegate->measured, model.columnCount());
    }
    QList<int> grown;
    for (int c = 0; c < model.columnCount(); ++c)
        grown << grid.columnWidth(c);
    fitter->fit();
    for (int c = 0; c < model.columnCount(); ++c)
        EXPECT_EQ(grid.columnWidth(c), grown.at(c)) << c;

    // Past the measured rows, nothing is measured.
    for (int i = model.rowCount(); i < GridColumnFitter::kMeasuredRows; ++i)
        model.appendRow(row(rows[0]));
    delegate->measured = 0;
    model.appendRow(row({"1", QString(80, 'W'), "1", "1"}));
    EXPECT_EQ(delegate->measured, 0);
}
