#include "core/lock_file.h"

#include "core/file_kind.h"
#include "core/raw_file.h"
#include "core/system_reason.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A holder that is releasing removes its file between another taker's open and lock; the
// taker then finds another file, or none, at the path and starts over. A taker that waits
// for another one between two steps waits kWaitMs at a time, two seconds at most in all.
constexpr int kAttempts = 400;
constexpr int kWaitMs = 5;
// A file with two names is looked at again for 100 ms before it is called a hard link.
constexpr int kLinkedChecks = 20;
constexpr qint64 kBreakStaleMs = 60 * 1000;

struct Holder {
    qint64 pid = 0;
    QString host;
};

// The process and host a lock file names; no process when it is empty, damaged or not yet
// whole (its holder is just writing it).
Holder holderIn(const QByteArray &content)
{
    const QList<QByteArray> lines = content.split('\n');
    Holder holder;
    if (lines.size() < 3)
        return holder;
    bool ok = false;
    const qint64 pid = lines.value(0).trimmed().toLongLong(&ok);
    if (!ok || pid <= 0)
        return holder;
    holder.pid = pid;
    holder.host = QString::fromUtf8(lines.value(2).trimmed());
    return holder;
}

// The beginning of the open file (a lock file is a few lines).
QByteArray readLock(int fd)
{
    char buffer[4096];
    ssize_t count;
    do {
        count = ::pread(fd, buffer, sizeof buffer, 0);
    } while (count < 0 && errno == EINTR);
    return count > 0 ? QByteArray(buffer, qsizetype(count)) : QByteArray();
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool processRunning(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// A file system that keeps no kernel locks (some network file systems).
bool noKernelLocks(int error)
{
    return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

qint64 ageMs(const struct stat &file)
{
    const qint64 modified = qint64(file.st_mtim.tv_sec) * 1000 + file.st_mtim.tv_nsec / 1000000;
    return qAbs(QDateTime::currentMSecsSinceEpoch() - modified);
}

// Whether the holder a lock file names may hold it still where no kernel lock says so: a
// process of another machine until its file is stale, and without kernel locks a live
// process of this one too.
bool mayBeHeld(const Holder &holder, const struct stat &file, qint64 staleMs, bool kernelLock)
{
    if (holder.pid <= 0)
        return false;
    const bool thisHost = holder.host.isEmpty() || holder.host == QSysInfo::machineHostName();
    if (!thisHost)
        return ageMs(file) < staleMs;
    return !kernelLock && processRunning(holder.pid);
}

// Writes this process's lines into the empty file `fd` for good: 0, or the system's error
// (the file is then left empty).
int writeNamed(int fd)
{
    if (raw_file::writeAll(fd, LockFile::contents()) && ::fsync(fd) == 0)
        return 0;
    const int error = errno;
    const int emptied = ::ftruncate(fd, 0);
    Q_UNUSED(emptied);
    return error;
}

// Gives the file `from` (open as `fd`, or -1) the name `to` only if nothing has it: 0, EEXIST
// when something has, or the system's error. A hard link where the file system makes them
// (NFS among them), else a rename that replaces nothing; the caller removes `from`.
int placeExclusively(const QByteArray &from, const QByteArray &to, int fd)
{
    if (::link(from.constData(), to.constData()) == 0)
        return 0;
    const int error = errno;
    // Over NFS a link whose answer was lost reports a failure once it is made.
    struct stat made {
    };
    if (fd >= 0 && ::fstat(fd, &made) == 0 && made.st_nlink == 2)
        return 0;
    if (error != EPERM && error != EOPNOTSUPP && error != ENOSYS && error != EMLINK)
        return error;
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    return errno == EINVAL || errno == ENOSYS ? error : errno;
}

// Makes the file `path`, wholly written with this process's lines, only if nothing is there:
// 0 with `fd` open on it, EEXIST when something is, or the system's error. A file that names
// nobody would be judged stale at once: none is made.
int makeExclusively(const QByteArray &path, int &fd)
{
    QByteArray temporary;
    fd = raw_file::createBeside(path, temporary);
    if (fd < 0)
        return errno;
    int error = writeNamed(fd);
    if (error == 0)
        error = placeExclusively(temporary, path, fd);
    ::unlink(temporary.constData());
    if (error != 0) {
        ::close(fd);
        fd = -1;
    }
    return error;
}

// Moves the file at `path` aside and removes it, when it is the file `expected` (kept open by
// the caller, so that its inode number names no other file); another one found there instead
// is put back unless something took the name meanwhile.
void moveAside(const QByteArray &path, const struct stat &expected)
{
    QByteArray aside;
    const int reserved = raw_file::createBeside(path, aside);
    if (reserved < 0)
        return;
    ::close(reserved);
    if (::rename(path.constData(), aside.constData()) != 0) {
        ::unlink(aside.constData());
        return;
    }
    struct stat moved {
    };
    if (::lstat(aside.constData(), &moved) == 0 && !sameFile(moved, expected))
        placeExclusively(aside, path, -1);
    ::unlink(aside.constData());
}

// A hidden name made beside `path` (".<name>.<random>") that is the file `file` too: the
// temporary name of a lock just put at the path, removed. False when there is none.
bool dropTemporaryName(const QByteArray &path, const struct stat &file)
{
    const QFileInfo info(QFile::decodeName(path));
    const QDir folder = info.absoluteDir();
    const QStringList names =
        folder.entryList({QLatin1Char('.') + info.fileName() + QStringLiteral(".*")},
                         QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QByteArray native = QFile::encodeName(folder.filePath(name));
        struct stat other {
        };
        if (::lstat(native.constData(), &other) == 0 && S_ISREG(other.st_mode) &&
            sameFile(other, file)) {
            ::unlink(native.constData());
            return true;
        }
    }
    return false;
}

} // namespace

LockFile::LockFile(const QString &path, qint64 staleMs) : m_path(path), m_staleMs(staleMs) {}

LockFile::~LockFile()
{
    release();
}

QByteArray LockFile::contents()
{
    QString program =
        QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).fileName();
    if (program.isEmpty())
        program = QCoreApplication::applicationName();
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' + program.toUtf8() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
           QSysInfo::bootUniqueId() + '\n';
}

LockFile::State LockFile::take()
{
    if (m_fd >= 0)
        return State::Taken;
    m_holderPid = 0;
    m_holderHost.clear();
    m_kind.clear();
    m_reason.clear();
    m_withoutKernelLocks = false;
    m_linkedChecks = 0;
    State state = State::Held;
    for (int i = 0; i < kAttempts; ++i) {
        const Attempt step =
            m_withoutKernelLocks ? attemptWithoutKernelLocks(state) : attempt(state);
        if (step == Attempt::Done)
            return state;
        if (step == Attempt::Wait)
            ::usleep(kWaitMs * 1000);
    }
    // Others keep taking and releasing it (or breaking it): it is held all the same.
    return State::Held;
}

LockFile::Attempt LockFile::attempt(State &state)
{
    const QByteArray native = QFile::encodeName(m_path);
    // Only a regular file is opened: opening a pipe waits for a writer, a device may act.
    struct stat there {
    };
    if (::lstat(native.constData(), &there) == 0) {
        if (!S_ISREG(there.st_mode)) {
            state = refuseKind(there.st_mode);
            return Attempt::Done;
        }
        if (there.st_nlink > 1)
            return linked(there, state);
    }
    // O_NONBLOCK and O_NOFOLLOW: a pipe or a link put there between the look and the open
    // neither blocks nor leads elsewhere.
    bool writable = true;
    int fd =
        ::open(native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0 && (errno == EACCES || errno == EPERM) && ::lstat(native.constData(), &there) == 0 &&
        S_ISREG(there.st_mode)) {
        // Another account's file: locked through a descriptor that only reads.
        writable = false;
        fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT)
            return Attempt::Retry;
        if (fd < 0) {
            state = failAtPath(errno);
            return Attempt::Done;
        }
    }
    if (fd < 0) {
        const int error = errno;
        if (::lstat(native.constData(), &there) == 0 && !S_ISREG(there.st_mode))
            state = refuseKind(there.st_mode);
        else
            state = fail(error);
        return Attempt::Done;
    }
    struct stat opened {
    };
    if (::fstat(fd, &opened) != 0) {
        const int error = errno;
        ::close(fd);
        state = fail(error);
        return Attempt::Done;
    }
    if (!S_ISREG(opened.st_mode)) {
        ::close(fd);
        state = refuseKind(opened.st_mode);
        return Attempt::Done;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR) {
            ::close(fd);
            return Attempt::Retry;
        }
        if (error == EWOULDBLOCK) {
            const Holder holder = holderIn(readLock(fd));
            ::close(fd);
            // The name read must be of the file the path still names.
            if (::lstat(native.constData(), &there) != 0 || !sameFile(there, opened))
                return Attempt::Retry;
            m_holderPid = holder.pid;
            m_holderHost = holder.host;
            state = State::Held;
            return Attempt::Done;
        }
        ::close(fd);
        // A file system whose kernel locks need a descriptor that writes (NFS) keeps none
        // for this account's takers.
        if (noKernelLocks(error) || (!writable && error == EBADF)) {
            m_withoutKernelLocks = true;
            return Attempt::Retry;
        }
        state = fail(error);
        return Attempt::Done;
    }
    // The file locked must still be the one at the path (its holder may have just removed it
    // or put a new one in its place), and have no other name.
    if (::lstat(native.constData(), &there) != 0 || !sameFile(there, opened) ||
        ::fstat(fd, &opened) != 0) {
        ::close(fd);
        return Attempt::Retry;
    }
    if (opened.st_nlink > 1) {
        ::close(fd);
        return linked(opened, state);
    }
    // No process of this machine holds it. One of another machine that shares the folder
    // may, until its file is stale.
    const Holder holder = holderIn(readLock(fd));
    if (mayBeHeld(holder, opened, m_staleMs, true)) {
        ::close(fd);
        m_holderPid = holder.pid;
        m_holderHost = holder.host;
        state = State::Held;
        return Attempt::Done;
    }
    if (!writable)
        return replace(fd, opened, state);
    // Every account that shares the folder reads who holds it.
    if (opened.st_uid == ::geteuid() && (opened.st_mode & 0044) != 0044) {
        const int readable = ::fchmod(fd, (opened.st_mode & 07777) | 0044);
        Q_UNUSED(readable);
    }
    // Empty, damaged, or of a process that is gone: taken over under the kernel's lock. A
    // full disk takes no name, but the kernel's lock on the file is held: the lock is this
    // object's, unnamed (a part written is dropped, so the file names nobody).
    if (const int error = ::ftruncate(fd, 0) == 0 ? writeNamed(fd) : errno)
        m_reason = systemReason(error);
    m_fd = fd;
    state = State::Taken;
    return Attempt::Done;
}

// Another account's stale lock, locked through `oldFd`: a new file, written and locked, is
// put in its place. The old file's lock is kept until then, so every other taker either
// waits for it or finds the new file at the path (and starts over, to find it held).
LockFile::Attempt LockFile::replace(int oldFd, const struct stat &old, State &state)
{
    const QByteArray native = QFile::encodeName(m_path);
    QByteArray temporary;
    const int fd = raw_file::createBeside(native, temporary);
    if (fd < 0) {
        const int error = errno;
        ::close(oldFd);
        state = fail(error);
        return Attempt::Done;
    }
    const int unwritten = writeNamed(fd);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        ::close(fd);
        ::close(oldFd);
        state = fail(error);
        return Attempt::Done;
    }
    struct stat there {
    };
    if (::lstat(native.constData(), &there) != 0 || !sameFile(there, old)) {
        ::unlink(temporary.constData());
        ::close(fd);
        ::close(oldFd);
        return Attempt::Retry;
    }
    if (::rename(temporary.constData(), native.constData()) != 0) {
        // A folder whose files only their owners may replace (the sticky bit), or a file
        // made immutable.
        const int error = errno;
        ::unlink(temporary.constData());
        ::close(fd);
        ::close(oldFd);
        state = failAtPath(error);
        const QString sticky = otherAccountsFileInStickyFolder(m_path, error);
        if (!sticky.isEmpty())
            m_reason = QStringLiteral("%1 (%2)").arg(sticky, QDir::toNativeSeparators(m_path));
        return Attempt::Done;
    }
    ::close(oldFd);
    m_fd = fd;
    // A full disk: held unnamed, as a file taken over in place.
    if (unwritten != 0)
        m_reason = systemReason(unwritten);
    state = State::Taken;
    return Attempt::Done;
}

// Without kernel locks the file itself is the lock: only a wholly written file is ever put at
// the path, by exclusive creation, and it is judged by what it says (a process of this
// machine that runs, or a file of another machine younger than the stale time, holds it).
//
// What stays unguarded: a stale lock judged so wrongly (a holder of another machine still
// running after the stale time) is taken over; a break file abandoned by a killed taker is
// moved aside by whoever finds it first, so two takers that find it at one instant and a
// third that makes a new one in between may break a lock at once (the inode checks then
// catch all but the narrowest of those interleavings); and on a file system whose kernel
// locks need a descriptor that writes (NFS), a taker of another account breaks a stale lock
// without the lock that the file's own account takes through the kernel. A taker killed
// between making its file and giving it the lock's name leaves that hidden file behind.
LockFile::Attempt LockFile::attemptWithoutKernelLocks(State &state)
{
    const QByteArray native = QFile::encodeName(m_path);
    struct stat there {
    };
    if (::lstat(native.constData(), &there) != 0) {
        if (errno == ENOENT)
            return create(state);
        state = fail(errno);
        return Attempt::Done;
    }
    if (!S_ISREG(there.st_mode)) {
        state = refuseKind(there.st_mode);
        return Attempt::Done;
    }
    if (there.st_nlink > 1)
        return linked(there, state);
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return Attempt::Retry;
        state = failAtPath(errno);
        return Attempt::Done;
    }
    struct stat opened {
    };
    const bool same = ::fstat(fd, &opened) == 0 && sameFile(opened, there);
    const Holder holder = holderIn(readLock(fd));
    Attempt result = Attempt::Retry;
    if (same && mayBeHeld(holder, opened, m_staleMs, false)) {
        m_holderPid = holder.pid;
        m_holderHost = holder.host;
        state = State::Held;
        result = Attempt::Done;
    } else if (same) {
        // Kept open meanwhile, so that no new file gets its inode number.
        result = breakStale(opened, state);
    }
    ::close(fd);
    return result;
}

// Without kernel locks: a new lock, wholly written, put at the path only if nothing is there.
LockFile::Attempt LockFile::create(State &state)
{
    int fd = -1;
    const int error = makeExclusively(QFile::encodeName(m_path), fd);
    if (error == EEXIST)
        return Attempt::Retry;
    if (error != 0) {
        state = fail(error);
        return Attempt::Done;
    }
    m_fd = fd;
    state = State::Taken;
    return Attempt::Done;
}

// Without kernel locks: the stale lock `stale` (kept open by the caller) is moved aside by the
// one taker that holds the break file beside it, once it has seen the path still name that
// very file; then it takes the lock as any taker does.
LockFile::Attempt LockFile::breakStale(const struct stat &stale, State &state)
{
    const QByteArray native = QFile::encodeName(m_path);
    const QByteArray breakPath = native + ".break";
    int breakFd = -1;
    const int error = makeExclusively(breakPath, breakFd);
    if (error == EEXIST)
        return breakAbandoned(breakPath);
    if (error != 0) {
        state = fail(error);
        return Attempt::Done;
    }
    struct stat there {
    };
    if (::lstat(native.constData(), &there) == 0 && sameFile(there, stale))
        moveAside(native, stale);
    // Nothing at the path now, or a lock just made by a taker that found nothing there.
    const Attempt result = create(state);
    struct stat mine {
    };
    if (::fstat(breakFd, &mine) == 0 && ::lstat(breakPath.constData(), &there) == 0 &&
        sameFile(mine, there))
        ::unlink(breakPath.constData());
    ::close(breakFd);
    return result;
}

// Without kernel locks: the break file of another taker. One that is breaking waits a moment;
// one that a killed taker left is moved aside (when the path still names the file judged).
LockFile::Attempt LockFile::breakAbandoned(const QByteArray &breakPath)
{
    const int fd = ::open(breakPath.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Attempt::Retry : Attempt::Wait;
    struct stat opened {
    };
    const bool regular = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    const Holder holder = holderIn(readLock(fd));
    // A breaker needs a moment: one of another machine is given a minute at most.
    const bool breaking =
        !regular || mayBeHeld(holder, opened, std::min(m_staleMs, kBreakStaleMs), false);
    if (!breaking)
        moveAside(breakPath, opened);
    ::close(fd);
    return breaking ? Attempt::Wait : Attempt::Retry;
}

// A file at the path with more than one name: a lock just made by a taker without kernel
// locks has its temporary name as well for an instant (or for good, when the taker was
// killed then), which is dropped; any other is a hard link to a file that is not a lock.
LockFile::Attempt LockFile::linked(const struct stat &there, State &state)
{
    if (dropTemporaryName(QFile::encodeName(m_path), there))
        return Attempt::Retry;
    if (++m_linkedChecks < kLinkedChecks)
        return Attempt::Wait;
    m_kind = QStringLiteral("um arquivo com mais de um nome (link físico)");
    state = State::NotAFile;
    return Attempt::Done;
}

LockFile::State LockFile::refuseKind(unsigned mode)
{
    m_kind = fileKindName(mode);
    return State::NotAFile;
}

LockFile::State LockFile::fail(int error)
{
    m_reason = systemReason(error);
    return State::Failed;
}

LockFile::State LockFile::failAtPath(int error)
{
    m_reason =
        QStringLiteral("%1 (%2)").arg(systemReason(error), QDir::toNativeSeparators(m_path));
    return State::Failed;
}

void LockFile::release()
{
    if (m_fd < 0)
        return;
    // Removed while still locked, and only when the path still names this lock's file.
    const QByteArray native = QFile::encodeName(m_path);
    struct stat mine, there;
    if (::fstat(m_fd, &mine) == 0 && ::lstat(native.constData(), &there) == 0 &&
        sameFile(mine, there))
        ::unlink(native.constData());
    ::close(m_fd);
    m_fd = -1;
}
