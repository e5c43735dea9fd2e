#pragma once

#include "report/report_layout.h"

// Writes a report as RTF, one page of the document for each page of the report: each
// printed line a paragraph of exact height whose tab stops put the texts in their columns,
// at the baseline the page prints it on, with the report's paper, margins, sizes and bold;
// the page's lines, boxes and pictures as drawing objects placed on the page.
class ReportRtfWriter
{
public:
    static QByteArray toRtf(const ReportLayout &layout);
    static bool write(const ReportLayout &layout, const QString &path, QString *error = nullptr);
};
