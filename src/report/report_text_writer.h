#pragma once

#include "report/report_layout.h"

// Writes a report as plain text: the rows of its grid, each text at the character column
// of its position (2 mm a character), right-aligned texts ending where they end on paper.
class ReportTextWriter
{
public:
    static QString toText(const ReportLayout &layout);
    static bool write(const ReportLayout &layout, const QString &path, QString *error = nullptr);
};
