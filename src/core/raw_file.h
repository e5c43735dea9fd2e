#pragma once

#include <QByteArray>

// Files handled through the system's descriptors where QFile cannot say enough: a new
// hidden file made beside another with no race over its name, and a whole write that says
// why it stopped. The one way the program names its hidden files: the lock files, the files
// of a set written before they take their names (SafeFileSet), its earlier files moved aside
// and its record.
namespace raw_file
{

// A new, empty file beside `path` under a hidden name of its own (".<name>.<random>", or
// ".<name>.<random>.<kind>" when a kind is given), readable by every account whatever the
// umask (everyoneReads), or with the permissions a new file gets under the umask, as a file
// written in place would have; -1 with errno set when it cannot be made. Its name is set in
// `name`.
int createBeside(const QByteArray &path, QByteArray &name, const char *kind = nullptr,
                 bool everyoneReads = true);

// A hidden name beside `path` as createBeside() gives it, not made: for a step that names
// what it makes before making it (O_EXCL: another name when it is taken).
QByteArray nameBeside(const QByteArray &path, const char *kind = nullptr);

// A new, empty file at exactly `name` (nothing there, not through a link), with the
// permissions of createBeside(); -1 with errno set (EEXIST when the name is taken).
int createAt(const QByteArray &name, bool everyoneReads = true);

// Whether `name` (a file name, no folder) is one createBeside() could have given beside a
// file named `target` with that kind.
bool isNameBeside(const QByteArray &name, const QByteArray &target, const char *kind = nullptr);

// Replaces the file at `path` whole with `content` (written and flushed under a hidden name
// beside it, then renamed over it), for a small file that one process at a time writes (an
// export's own list, under that export's lock): the hidden files a writer of it killed
// earlier left beside it, this account's, go first. False with errno set; the earlier file
// then stays.
bool replaceWhole(const QByteArray &path, const QByteArray &content);

// False with errno set when not all of `content` could be written to `fd`.
bool writeAll(int fd, const QByteArray &content);

} // namespace raw_file
