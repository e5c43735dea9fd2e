#pragma once

#include "report/report_layout.h"

// Writes a report as RTF: each printed line a paragraph whose tab stops put the texts in
// their columns, with the report's paper, margins, sizes and bold; a page break between
// pages. Lines, boxes and pictures are left out: a word processor reflows the text anyway.
class ReportRtfWriter
{
public:
    static QByteArray toRtf(const ReportLayout &layout);
    static bool write(const ReportLayout &layout, const QString &path, QString *error = nullptr);
};
