#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace report_page_file
{

// The file of a page of a report saved one file per page (HTML, pictures): the path itself
// for page 1, "name_N.ext" beside it for page N.
QString pageFileName(const QString &path, int page);
// The files of every page of a set of count pages saved at path.
QStringList pageFileNames(const QString &path, int count);
// The pages beside path of an earlier, longer set: the files named exactly "name_N.ext",
// N a number (no leading zero) above count. Nothing else there is ever taken for a page.
QStringList pagesBeyond(const QString &path, int count);

// The content of page p (from 0), or an empty array with the reason in *error.
using PageContent = std::function<QByteArray(int page, QString *error)>;
// Saves count pages at path as one set: the earlier set of that name (its first page, its
// "name_N.ext" pages) is replaced whole, its pages beyond count deleted, or, on any
// failure, left as it was with no file of the new set. Returns the files written, or an
// empty list with the reason in *error.
QStringList writePages(const QString &path, int count, const PageContent &page, QString *error);

} // namespace report_page_file
