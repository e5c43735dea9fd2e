#pragma once

#include <QByteArray>

// Files handled through the system's descriptors where QFile cannot say enough: a new
// hidden file made beside another with no race over its name, and a whole write that says
// why it stopped. For the lock files and the record of a run's swap, which several accounts
// that share a folder read.
namespace raw_file
{

// A new, empty file beside `path` under a hidden name of its own (".<name>.<random>"),
// readable by every account whatever the umask; -1 with errno set when it cannot be made.
// Its name is set in `name`.
int createBeside(const QByteArray &path, QByteArray &name);

// False with errno set when not all of `content` could be written to `fd`.
bool writeAll(int fd, const QByteArray &content);

} // namespace raw_file
