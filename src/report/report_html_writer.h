#pragma once

#include "report/report_layout.h"

#include <QStringList>
#include <functional>

// Writes a report as HTML, one file per page, each element placed where it prints
// (millimetres), with "<<" and ">>" links between the pages.
class ReportHtmlWriter
{
public:
    // Returns the files written (page 1 at the path given, then "name_2.html", ...), which
    // replace an earlier set of that name whole (report_page_file::writePages, which gives
    // *notes and *inUse and asks stillWanted).
    static QStringList write(const ReportLayout &layout, const QString &title, const QString &path,
                             QString *error = nullptr, QStringList *notes = nullptr,
                             const std::function<bool()> &stillWanted = {},
                             bool *inUse = nullptr);
};
