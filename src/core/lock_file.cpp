#include "core/lock_file.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A holder that is releasing removes its file between another taker's open and lock; the
// taker then finds another file, or none, at the path and starts over.
constexpr int kAttempts = 100;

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

// False with errno set when not all of it could be written.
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
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        done += written;
    }
    return true;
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
    State state = State::Held;
    for (int i = 0; i < kAttempts; ++i)
        if (attempt(state) == Attempt::Done)
            return state;
    // Others keep taking and releasing it: it is held all the same.
    return State::Held;
}

LockFile::Attempt LockFile::attempt(State &state)
{
    const QByteArray native = QFile::encodeName(m_path);
    // Only a regular file is opened: opening a pipe waits for a writer, a device may act.
    struct stat there {
    };
    if (::lstat(native.constData(), &there) == 0 && !S_ISREG(there.st_mode)) {
        state = refuseKind(there.st_mode);
        return Attempt::Done;
    }
    // O_NONBLOCK and O_NOFOLLOW: a pipe or a link put there between the look and the open
    // neither blocks nor leads elsewhere.
    const int fd =
        ::open(native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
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
    bool kernelLock = true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR) {
            ::close(fd);
            return Attempt::Retry;
        }
        if (error == EWOULDBLOCK) {
            const Holder holder = holderIn(readLock(fd));
            ::close(fd);
            m_holderPid = holder.pid;
            m_holderHost = holder.host;
            state = State::Held;
            return Attempt::Done;
        }
        if (!noKernelLocks(error)) {
            ::close(fd);
            state = fail(error);
            return Attempt::Done;
        }
        kernelLock = false;
    }
    // The file locked must still be the one at the path (its holder may have just removed it).
    if (::lstat(native.constData(), &there) != 0 || !sameFile(there, opened)) {
        ::close(fd);
        return Attempt::Retry;
    }
    // No process of this machine holds it. One of another machine that shares the folder
    // may, until its file is stale; without kernel locks, a live process of this one too.
    const Holder holder = holderIn(readLock(fd));
    const bool thisHost = holder.host.isEmpty() || holder.host == QSysInfo::machineHostName();
    const qint64 modified = qint64(opened.st_mtim.tv_sec) * 1000 + opened.st_mtim.tv_nsec / 1000000;
    const qint64 age = qAbs(QDateTime::currentMSecsSinceEpoch() - modified);
    if (holder.pid > 0 && ((!thisHost && age < m_staleMs) ||
                           (!kernelLock && thisHost && processRunning(holder.pid)))) {
        ::close(fd);
        m_holderPid = holder.pid;
        m_holderHost = holder.host;
        state = State::Held;
        return Attempt::Done;
    }
    // Empty, damaged, or of a process that is gone: taken over under the kernel's lock.
    if (::ftruncate(fd, 0) != 0 || !writeAll(fd, contents()) || ::fsync(fd) != 0) {
        const int error = errno;
        if (!kernelLock) {
            ::unlink(native.constData());
            ::close(fd);
            state = fail(error);
            return Attempt::Done;
        }
        // A full disk takes no name, but the kernel's lock on the file is held: the lock is
        // this object's, unnamed (a part written is dropped, so the file names nobody).
        const int emptied = ::ftruncate(fd, 0);
        Q_UNUSED(emptied);
        m_reason = qt_error_string(error);
    }
    m_fd = fd;
    state = State::Taken;
    return Attempt::Done;
}

LockFile::State LockFile::refuseKind(unsigned mode)
{
    if (S_ISDIR(mode))
        m_kind = QStringLiteral("uma pasta");
    else if (S_ISFIFO(mode))
        m_kind = QStringLiteral("um pipe (FIFO)");
    else if (S_ISLNK(mode))
        m_kind = QStringLiteral("um link simbólico");
    else if (S_ISSOCK(mode))
        m_kind = QStringLiteral("um socket");
    else if (S_ISCHR(mode) || S_ISBLK(mode))
        m_kind = QStringLiteral("um dispositivo");
    else
        m_kind = QStringLiteral("um arquivo especial");
    return State::NotAFile;
}

LockFile::State LockFile::fail(int error)
{
    m_reason = qt_error_string(error);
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
