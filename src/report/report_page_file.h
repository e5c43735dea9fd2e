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
// The lock an export of path holds from its first step to its last, so that of two exports of
// one name (two windows, two workstations on one shared folder) only one is made at a time:
// ".<name>.lock" beside it (a LockFile, removed when the export ends).
QString lockPath(const QString &path);
// What an export refused because another export of its name holds the lock says: %1 the
// export, %2 the holder (" (processo <número> em <máquina>)", or empty when the lock names
// none), %3 the lock file.
inline const QString kExportInProgress = QStringLiteral(
    "O arquivo %1 já está sendo gravado por outra exportação com esse nome%2.\nAguarde o fim "
    "dela e grave de novo.\nArquivo de trava: %3");
// The same when something else than a lock file is at the lock's path: %1 the lock file, %2
// what is there.
inline const QString kNotALockFile = QStringLiteral(
    "O arquivo não pode ser gravado: %1 é %2, não um arquivo de trava.\nRemova o que está "
    "nesse caminho (ou peça a quem cuida da pasta que o remova) e grave de novo.");

// The export at path, of one file or one file per page, put in place as one set (SafeFileSet)
// with its record beside it (".<name>.troca"), under the export's lock (lockPath()): refused
// at once, with kExportInProgress in *error and *inUse (when given) set, while another export
// of that name holds it. What a killed export of that name left is first set right, `fill`
// then writes the new files into the set (set.write(), or set.adopt() of files made in
// set.folder()) and returns them, and the earlier export's pages that the new one does not
// write are deleted with it: only those it listed, with each file's identity, in
// ".<name>.paginas" beside them, and that are still as it left them. A file that merely has a
// page's name is never touched. Each export of one file per page lists its own pages there.
// Nothing is put in place when `stillWanted` (if given) says no at that point: the earlier
// files stay and an empty list comes back with no error. Returns the files written, or an
// empty list with the reason in *error; on a failure the earlier files are as they were.
// What the recovery of a killed export left alone, and why, is put in *notes (when given),
// one sentence each, for the user.
using Fill = std::function<QStringList(SafeFileSet &set, QString *error)>;
QStringList replaceExport(const QString &path, bool onePerPage, const Fill &fill, QString *error,
                          const std::function<bool()> &stillWanted = {},
                          QStringList *notes = nullptr, bool *inUse = nullptr);

// Sets right what a killed export at path left (its earlier files back, its hidden files
// gone), as the next export of that name would first, under the export's lock, without
// writing anything: for a program that may make no export of that name this time. Where
// neither the export's record nor its lock is, the folder is not touched. Returns
// false, the reason in *error, when it could not (another export holds the lock: nothing is
// done); *notes as replaceExport() has them.
bool recoverExport(const QString &path, QString *error = nullptr, QStringList *notes = nullptr);

// The content of page p (from 0), or an empty array with the reason in *error.
using PageContent = std::function<QByteArray(int page, QString *error)>;
// Saves count pages at path as one set (replaceExport). Returns the files written, or an
// empty list with the reason in *error; *notes, `stillWanted` and *inUse as replaceExport()
// has them.
QStringList writePages(const QString &path, int count, const PageContent &page, QString *error,
                       QStringList *notes = nullptr,
                       const std::function<bool()> &stillWanted = {}, bool *inUse = nullptr);

} // namespace report_page_file
