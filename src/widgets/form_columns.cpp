#include "widgets/form_columns.h"

#include <QGridLayout>
#include <QLabel>
#include <QResizeEvent>

FormColumns::FormColumns(int mostColumns, QWidget *parent)
    : QWidget(parent), m_grid(new QGridLayout(this)), m_most(qMax(1, mostColumns))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    // The least size is one column's (minimumSizeHint), not that of the columns shown.
    m_grid->setSizeConstraint(QLayout::SetNoConstraint);
}

void FormColumns::addRow(QLabel *label, QWidget *field)
{
    label->setParent(this);
    field->setParent(this);
    label->setBuddy(field);
    m_rows.append({label, field});
    place(m_columns > 0 ? m_columns : m_most);
}

int FormColumns::rowsPerColumn(int columns) const
{
    return (int(m_rows.size()) + columns - 1) / columns;
}

int FormColumns::widthOf(int columns) const
{
    // Each column of rows as wide as its own longest label and widest field.
    const int perColumn = rowsPerColumn(columns);
    int width = 0;
    for (int first = 0; first < m_rows.size(); first += perColumn) {
        int label = 0;
        int field = 0;
        for (int i = first; i < qMin(int(m_rows.size()), first + perColumn); ++i) {
            label = qMax(label, m_rows.at(i).label->sizeHint().width());
            field = qMax(field, qMax(m_rows.at(i).field->minimumSizeHint().width(),
                                     m_rows.at(i).field->minimumWidth()));
        }
        if (width > 0)
            width += m_grid->horizontalSpacing();
        width += label + m_grid->horizontalSpacing() + field;
    }
    return width;
}

int FormColumns::columnsFor(int width) const
{
    int columns = 1;
    while (columns < m_most && widthOf(columns + 1) <= width)
        ++columns;
    return columns;
}

int FormColumns::heightOf(int columns) const
{
    // The tallest column of rows: the first, which holds the most.
    const int perColumn = rowsPerColumn(columns);
    int height = 0;
    for (int i = 0; i < qMin(int(m_rows.size()), perColumn); ++i)
        height += qMax(m_rows.at(i).label->sizeHint().height(),
                       m_rows.at(i).field->sizeHint().height());
    return height + qMax(0, perColumn - 1) * m_grid->verticalSpacing();
}

int FormColumns::heightForWidth(int width) const
{
    return heightOf(columnsFor(width));
}

QSize FormColumns::minimumSizeHint() const
{
    // As narrow as one column, as tall as the columns shown.
    return QSize(widthOf(1), heightOf(qMax(1, m_columns)));
}

QSize FormColumns::sizeHint() const
{
    return m_grid->sizeHint();
}

void FormColumns::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int wanted = columnsFor(event->size().width());
    if (wanted != m_columns)
        place(wanted);
}

void FormColumns::place(int columns)
{
    m_columns = columns;
    for (const Row &row : m_rows) {
        m_grid->removeWidget(row.label);
        m_grid->removeWidget(row.field);
    }
    // Each column of rows is a label column and a field column, each field beside its
    // label; the room left stays to the right of the last column and below the rows.
    const int perColumn = rowsPerColumn(columns);
    for (int i = 0; i < m_rows.size(); ++i) {
        const int column = i / perColumn;
        m_grid->addWidget(m_rows.at(i).label, i % perColumn, 2 * column);
        m_grid->addWidget(m_rows.at(i).field, i % perColumn, 2 * column + 1);
    }
    for (int c = 0; c <= 2 * m_most; ++c)
        m_grid->setColumnStretch(c, c == 2 * columns ? 1 : 0);
    for (int line = 0; line <= m_rows.size(); ++line)
        m_grid->setRowStretch(line, line == perColumn ? 1 : 0);
    updateGeometry();
}
