#pragma once

#include "report/report_layout.h"

#include <QVector>

// The texts of a laid-out report arranged in rows and columns, for the devices that
// have no positions of their own (spreadsheet, plain text). Rows are texts that share a
// line; columns are the left edges the texts start at. The page header, column headings
// and page footer are taken from the first page only, so the data reads as one table.
class ReportGrid
{
public:
    struct Cell
    {
        const ReportDrawItem *item = nullptr; // null where nothing prints
        QString text;
    };

    explicit ReportGrid(const ReportLayout &layout);

    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return int(m_columnsMm.size()); }
    const Cell &cell(int row, int column) const { return m_rows.at(row).at(column); }
    // Left edge of a column and the gap to the next one, in millimetres.
    double columnLeftMm(int column) const { return m_columnsMm.at(column); }
    double columnWidthMm(int column) const;
    // The column a left edge falls in.
    int columnAt(double leftMm) const;
    // The last column that starts before a right edge: a text whose box ends there covers
    // the columns from its own to that one.
    int lastColumnBefore(double rightMm) const;

    // Left edges this close are one column.
    static constexpr double kColumnToleranceMm = 1.0;

private:
    QVector<double> m_columnsMm;
    QVector<QVector<Cell>> m_rows;
    double m_pageWidthMm = 0;
};
