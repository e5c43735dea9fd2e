#pragma once

#include <QList>
#include <QWidget>

class QGridLayout;
class QLabel;

// Rows of a label and its field, in as many columns side by side as the width holds (up to
// a most): a form of many short fields shows them in two columns on a wide screen and in
// one, to be scrolled, on a narrow one, each label whole on its line. The rows fill the
// first column top to bottom, then the next.
class FormColumns : public QWidget
{
    Q_OBJECT
public:
    explicit FormColumns(int mostColumns, QWidget *parent = nullptr);

    void addRow(QLabel *label, QWidget *field);
    int columns() const { return m_columns; }

    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // How many rows each column holds (the last may hold fewer) in `columns` columns.
    int rowsPerColumn(int columns) const;
    // The width the rows take in `columns` columns.
    int widthOf(int columns) const;
    // The height the rows take in `columns` columns.
    int heightOf(int columns) const;
    // How many columns `width` holds.
    int columnsFor(int width) const;
    void place(int columns);

    struct Row {
        QLabel *label;
        QWidget *field;
    };
    QList<Row> m_rows;
    QGridLayout *m_grid;
    int m_most;
    int m_columns = 0;
};
