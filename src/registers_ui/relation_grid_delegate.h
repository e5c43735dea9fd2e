#pragma once

#include <QStyledItemDelegate>

class RelationGridModel;

// Draws a relation grid's cells in the colours the model gives (the current row in its own
// colour, red when its court code is missing or unknown) and edits each column as its definition
// says: digits only, a maximum length, an input mask or a date.
class RelationGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    RelationGridDelegate(RelationGridModel &model, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    // Measured in bold where current cells are written in bold, so a column sized to its
    // cells also holds its current cell.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    RelationGridModel &m_model;
};
