#include "widgets/form_columns.h"

#include <QGridLayout>
#include <QLabel>
#include <QResizeEvent>

FormColumns::FormColumns(int mostColumns, QWidget *parent)
    : QWidget(parent), m_grid(new QGridLayout(this)), m_most(qMax(1, mostColumns))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
}

void FormColumns::addRow(QLabel *label, QWidget *field)
{
    label->setParent(this);
    field->setParent(this);
    label->setBuddy(field);
    m_rows.append({label, field});
    place(m_columns > 0 ? m_columns : m_most);
}

int FormColumns::columnWidth() const
{
    int label = 0;
    int field = 0;
    for (const Row &row : m_rows) {
        label = qMax(label, row.label->sizeHint().width());
        field = qMax(field, row.field->minimumSizeHint().width());
        field = qMax(field, row.field->minimumWidth());
    }
    return label + m_grid->horizontalSpacing() + field;
}

int FormColumns::columnsFor(int width) const
{
    const int column = columnWidth();
    const int gap = 2 * m_grid->horizontalSpacing();
    int columns = 1;
    while (columns < m_most && (columns + 1) * column + columns * gap <= width)
        ++columns;
    return columns;
}

QSize FormColumns::minimumSizeHint() const
{
    // One column, as tall as its rows.
    const int rows = int(m_rows.size());
    int height = 0;
    for (const Row &row : m_rows)
        height += qMax(row.label->sizeHint().height(), row.field->sizeHint().height());
    height += qMax(0, rows - 1) * m_grid->verticalSpacing();
    return QSize(columnWidth(), height);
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
    const int perColumn = (int(m_rows.size()) + columns - 1) / columns;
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
