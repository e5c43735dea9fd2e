/*
 * Paints and edits the cells of a relation grid for a RelationGridModel, which it holds by
 * reference and which must outlive it. initStyleOption takes each cell's background from the model
 * and draws the current row in that colour instead of the style's selection. createEditor builds a
 * QLineEdit shaped by the column's definition. setModelData writes the text back only when it
 * changed, and turns a mask with nothing typed into an empty value.
 */
#include "registers_ui/relation_grid_delegate.h"

#include "registers_ui/relation_grid_model.h"
#include "widgets/edit_mask.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

RelationGridDelegate::RelationGridDelegate(RelationGridModel &model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model)
{
}

void RelationGridDelegate::initStyleOption(QStyleOptionViewItem *option,
                                           const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // A cell counts as current when it is selected or has the focus, and that flag chooses the
    // model's colour.
    const bool current = option->state & (QStyle::State_Selected | QStyle::State_HasFocus);
    option->backgroundBrush = m_model.cellBackground(index.row(), index.column(), current);
    // The text is forced to black so it stays readable on the model's backgrounds whatever the
    // palette is.
    option->palette.setColor(QPalette::Text, Qt::black);
    if (current && m_model.boldWhenCurrent())
        option->font.setBold(true);
    // The current row is painted by the colour above, not by the style's selection.
    option->state &= ~QStyle::State_Selected;
}

QSize RelationGridDelegate::sizeHint(const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    QStyleOptionViewItem measured = option;
    if (m_model.boldWhenCurrent())
        measured.font.setBold(true);
    return QStyledItemDelegate::sizeHint(measured, index);
}

QWidget *RelationGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                            const QModelIndex &index) const
{
    const RelationColumn &c = m_model.columnDefinition(index.column());
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("InplaceEditor"));
    switch (c.editor) {
    case RelationColumn::Editor::Digits:
        // "\\d*" accepts any run of digits, including none, so a cell can still be cleared.
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("\\d*")), edit));
        break;
    case RelationColumn::Editor::Mask:
        edit_mask::apply(*edit, c.mask);
        break;
    case RelationColumn::Editor::Date:
        edit_mask::apply(*edit, edit_mask::kDate);
        break;
    // Any other editor kind gets a plain line edit with no validator or mask.
    default:
        break;
    }
    // A maxLength of zero or less leaves QLineEdit's own limit in place.
    if (c.maxLength > 0)
        edit->setMaxLength(c.maxLength);
    return edit;
}

void RelationGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->setText(index.data(Qt::EditRole).toString());
}

void RelationGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                        const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (!edit)
        return;
    QString text = edit->text();
    // A masked editor with nothing typed still holds the mask's literals; such text is stored as
    // empty.
    if (edit_mask::fillOf(*edit) == edit_mask::Fill::Empty)
        text.clear(); // only the mask's literals

    // Unchanged text is not written back, so opening an editor and leaving it does not modify the
    // row.
    if (text != index.data(Qt::EditRole).toString())
        model->setData(index, text, Qt::EditRole);
}
