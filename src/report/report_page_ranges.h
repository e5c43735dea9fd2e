#pragma once

#include <QPageRanges>
#include <QString>

// Reads the pages a user types for a print ("1,3", "2-5", "400-", "-2") against the report's
// page count. Qt's print dialog takes texts it cannot read itself (an open range, a range
// written backwards, page 0, numbers apart by spaces) and then asks for every page; the
// print must never widen to the whole report because the text was not understood, so the
// text is read here and what cannot be read is said.
namespace report_page_ranges
{

// The pages `typed` asks for: numbers and ranges apart by commas, spaces allowed around
// them; an open range runs to the last page ("400-") or from the first ("-2"). A range that
// starts past the last page is kept as it is (no page of the report matches it). False with
// `error` in Portuguese, naming what was typed, for anything else: an empty text or item, a
// range written backwards, page 0, or text that is not such a list.
bool read(const QString &typed, int pageCount, QPageRanges *pages, QString *error);

} // namespace report_page_ranges
