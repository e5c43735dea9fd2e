#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class SafeFileSet;

namespace report_page_file
{

// The file of a page of a report saved one file per page (HTML, pictures): the path itself
// for page 1, "name_N.ext" beside it for page N.
QString pageFileName(const QString &path, int page);
// The files of every page of a set of count pages saved at path.
QStringList pageFileNames(const QString &path, int count);
// Whether a file name beside path is one a page of an export at path could have: the path's
// own, or "name_N.ext" (N a number, no leading zero).
bool isPageName(const QString &path, const QString &fileName);
// The export at path, of one file or one file per page, put in place as one set (SafeFileSet)
// with its record beside it (".<name>.troca"): what a killed export of that name left is
// first set right, `fill` then writes the new files into the set (set.write(), or
// set.adopt() of files made in set.folder()) and returns them, and the earlier export's
// pages that the new one does not write are deleted with it: only those it listed, with each
// file's identity, in ".<name>.paginas" beside them, and that are still as it left them. A
// file that merely has a page's name is never touched. Each export of one file per page
// lists its own pages there. Nothing is put in place when `stillWanted`
// (if given) says no at that point: the earlier files stay and an empty list comes back
// with no error. Returns the files written, or an empty list with the reason in *error; on
// a failure the earlier files are as they were. What the recovery of a killed export left
// alone, and why, is put in *notes (when given), one sentence each, for the user.
using Fill = std::function<QStringList(SafeFileSet &set, QString *error)>;
QStringList replaceExport(const QString &path, bool onePerPage, const Fill &fill, QString *error,
                          const std::function<bool()> &stillWanted = {},
                          QStringList *notes = nullptr);

// The content of page p (from 0), or an empty array with the reason in *error.
using PageContent = std::function<QByteArray(int page, QString *error)>;
// Saves count pages at path as one set (replaceExport). Returns the files written, or an
// empty list with the reason in *error; *notes and `stillWanted` as replaceExport() has them.
QStringList writePages(const QString &path, int count, const PageContent &page, QString *error,
                       QStringList *notes = nullptr,
                       const std::function<bool()> &stillWanted = {});

} // namespace report_page_file
