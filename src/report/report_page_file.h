#pragma once

#include <QString>

namespace report_page_file
{

// The file of a page of a report saved one file per page (HTML, pictures): the path itself
// for page 1, "name_N.ext" beside it for page N.
QString pageFileName(const QString &path, int page);

} // namespace report_page_file
