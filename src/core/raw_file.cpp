/*
 * Makes hidden files beside a given path under random names and replaces small files whole through
 * such a file. nameBeside builds a candidate name, createAt makes it exclusively, and createBeside
 * repeats the two until an unused name is found. isNameBeside recognises those names, so
 * replaceWhole can clear this account's leftovers before it writes. writeAll loops until every
 * byte is out or says why it stopped.
 */
#include "core/raw_file.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace raw_file
{

namespace
{

const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kRandomLength = 8;

} // namespace

QByteArray nameBeside(const QByteArray &path, const char *kind)
{
    const qsizetype slash = path.lastIndexOf('/');
    // Example: "dir/list" gives "dir/.list." plus eight random characters; with no slash,
    // lastIndexOf is -1, left(0) is empty and mid(0) is the whole path.
    QByteArray name = path.left(slash + 1) + '.' + path.mid(slash + 1) + '.';
    for (int i = 0; i < kRandomLength; ++i)
        name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    if (kind)
        name += QByteArray(".") + kind;
    return name;
}

int createBeside(const QByteArray &path, QByteArray &name, const char *kind, bool everyoneReads)
{
    for (int tries = 0; tries < 100; ++tries) {
        name = nameBeside(path, kind);
        const int fd = createAt(name, everyoneReads);
        // Only EEXIST leads to another name; any other failure returns at once with open's errno.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    // After 100 taken names, EEXIST is reported.
    errno = EEXIST;
    return -1;
}

int createAt(const QByteArray &name, bool everyoneReads)
{
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          everyoneReads ? 0644 : 0666);
    // The mode given to open is reduced by the umask, so fchmod sets 0644 again; its failure is
    // ignored and the file is still returned.
    if (fd >= 0 && everyoneReads) {
        const int readable = ::fchmod(fd, 0644);
        Q_UNUSED(readable);
    }
    return fd;
}

bool isNameBeside(const QByteArray &name, const QByteArray &target, const char *kind)
{
    const QByteArray prefix = '.' + target + '.';
    const QByteArray suffix = kind ? QByteArray(".") + kind : QByteArray();
    if (target.isEmpty() || target.contains('/') || name.contains('/') ||
        name.size() != prefix.size() + kRandomLength + suffix.size() || !name.startsWith(prefix) ||
        !name.endsWith(suffix))
        return false;
    for (qsizetype i = prefix.size(); i < prefix.size() + kRandomLength; ++i)
        if (!std::strchr(kLetters, name.at(i)) || name.at(i) == '\0')
            return false;
    return true;
}

bool replaceWhole(const QByteArray &path, const QByteArray &content)
{
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : path.left(slash + 1);
    const QByteArray name = path.mid(slash + 1);
    if (DIR *entries = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(entries)) {
            const QByteArray other = folder + entry->d_name;
            struct stat info {
            };
            // A leftover goes only when it is a regular file, not a link, owned by the effective
            // user; an unreadable folder skips this cleanup.
            if (isNameBeside(entry->d_name, name) && ::lstat(other.constData(), &info) == 0 &&
                S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
                ::unlink(other.constData());
        }
        ::closedir(entries);
    }
    QByteArray temporary;
    const int fd = createBeside(path, temporary);
    if (fd < 0)
        return false;
    // fsync comes before the rename so the content is on disk before it takes the name; errno of
    // the first failing step is kept.
    bool done = writeAll(fd, content) && ::fsync(fd) == 0;
    int error = done ? 0 : errno;
    if (::close(fd) != 0 && done) {
        done = false;
        error = errno;
    }
    if (done && ::rename(temporary.constData(), path.constData()) != 0) {
        done = false;
        error = errno;
    }
    // The temporary file goes and errno is put back, since unlink may change it.
    if (!done) {
        ::unlink(temporary.constData());
        errno = error;
    }
    return done;
}

bool writeAll(int fd, const QByteArray &content)
{
    qsizetype done = 0;
    while (done < content.size()) {
        const ssize_t written =
            ::write(fd, content.constData() + done, size_t(content.size() - done));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A zero-byte write counts as a full disk, so the loop cannot spin forever.
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        done += written;
    }
    return true;
}

} // namespace raw_file
