#pragma once

#include "report/report_layout.h"

#include <QString>

// Writes a report as an .xlsx workbook: one sheet, the report's texts in the cells of its
// grid, numbers and dates as real cell values with the report's display format.
class ReportXlsxWriter
{
public:
    static bool write(const ReportLayout &layout, const QString &sheetName, const QString &path,
                      QString *error = nullptr);
};
