#include "core/lock_file.h"

#include "core/file_kind.h"
#include "core/process_identity.h"
#include "core/raw_file.h"
#include "core/system_reason.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// The protocol, for every taker whatever locks its file system grants it:
// - A lock file is only ever put at the path whole: written under a hidden name beside it and
//   given the path's name only if nothing has it (a hard link, else a rename that replaces
//   nothing). Its maker keeps the kernel's exclusive lock on it from before then, where it can
//   take one, and writes a line saying so where it cannot.
// - A file found at the path is held while the kernel says some process locks it (asked
//   through a shared lock, which NFS grants through a descriptor that only reads); else by
//   what it says: a process of another machine until the file is stale; of this machine only
//   the very process named (same boot, same program, still running), and not at all once the
//   kernel says no lock is on it where its maker said it kept one.
// - A stale file is replaced by one taker only: the one that makes the break file named after
//   the stale file (its inode and time) and, holding it, sees the path still name that file;
//   it renames its own whole lock over it, so the path never goes empty. A stale file never
//   comes back to the path, so a break file made after it left finds another file there and
//   is dropped. A break file whose maker died is passed over for the next one of that series.
// - The holder a file names is a process (ProcessIdentity): number, start time, program,
//   machine and boot ids. The machine and boot ids decide whether it is of this machine; the
//   host name is only shown (a renamed machine, a container under another name), and decides
//   only for a file that names neither id.
// - A taker that gets the lock drops the hidden files that takers killed between two steps
//   left beside the path (a lock not yet named, a break file), once their makers are gone.
// Failure cases: a holder of another machine still running after the stale time is taken
// over; where a taker's kernel locks and its maker's do not meet (two machines on a file
// system that does not share them), the file's own words decide; where neither a kernel lock
// nor /proc tells (a file of an older version, /proc hidden), a process of another account
// that got a dead holder's number since this boot counts as the holder until it ends; an
// unnamed lock (a disk that took no byte) is seen only by takers with kernel locks; where no
// kernel lock tells, a hidden file a taker was killed with before writing it stays a minute.

namespace
{

// A taker that waits for another one between two steps waits kWaitMs at a time, two seconds
// at most in all; one that finds the path changed meanwhile starts over at once.
constexpr int kAttempts = 400;
constexpr int kWaitMs = 5;
// A file with two names is looked at again for 100 ms before it is called a hard link.
constexpr int kLinkedChecks = 20;
// A break file of another machine is judged abandoned after a minute.
constexpr qint64 kBreakStaleMs = 60 * 1000;
// Break files of one stale lock tried before the taker waits for the others.
constexpr int kBreakSeries = 16;
// The line a holder that keeps no kernel lock on its file adds after QLockFile's lines.
constexpr char kNoKernelLock[] = "no kernel lock";

// The line of a holder's start time (clock ticks since boot), after QLockFile's lines.
constexpr char kStartTime[] = "start ";

struct Holder {
    ProcessIdentity process;
    bool keepsNoKernelLock = false;
};

// The process a lock file names, with its program, host, machine, boot and start time; no
// process when the file is empty or damaged.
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
    ProcessIdentity &process = holder.process;
    process.pid = pid;
    process.program = QString::fromUtf8(lines.value(1).trimmed());
    process.host = QString::fromUtf8(lines.value(2).trimmed());
    process.machine = lines.value(3).trimmed();
    process.boot = lines.value(4).trimmed();
    for (qsizetype i = 5; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        if (line == kNoKernelLock)
            holder.keepsNoKernelLock = true;
        else if (line.startsWith(kStartTime))
            process.startTime = line.mid(qsizetype(sizeof kStartTime - 1));
    }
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

int lockNow(int fd, int operation)
{
    int result;
    do {
        result = ::flock(fd, operation | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result;
}

// What the kernel says of the file open as `fd`: a process holds its exclusive lock, none
// does, or it cannot say (no kernel locks here).
enum class Kernel { Locked, Free, Silent };

Kernel askKernel(int fd)
{
    if (lockNow(fd, LOCK_SH) == 0) {
        ::flock(fd, LOCK_UN);
        return Kernel::Free;
    }
    return errno == EWOULDBLOCK ? Kernel::Locked : Kernel::Silent;
}

qint64 ageMs(const struct stat &file)
{
    const qint64 modified = qint64(file.st_mtim.tv_sec) * 1000 + file.st_mtim.tv_nsec / 1000000;
    return qAbs(QDateTime::currentMSecsSinceEpoch() - modified);
}

// Whether the holder a lock file names may hold it still, when the kernel says none does (or
// cannot say): a process of another machine until its file is stale; the very process of this
// machine it names (ProcessIdentity: since this boot, started when it was, running the
// program it wrote), unless it said it kept a kernel lock the kernel now says is gone. The
// host name decides nothing where the file names the machine or the boot.
bool mayBeHeld(const Holder &holder, const struct stat &file, qint64 staleMs, Kernel kernel)
{
    if (kernel == Kernel::Locked)
        return true;
    if (holder.process.pid <= 0)
        return false;
    switch (holder.process.liveness()) {
    case ProcessIdentity::Liveness::OtherMachine:
        return ageMs(file) < staleMs;
    case ProcessIdentity::Liveness::Gone:
        return false;
    case ProcessIdentity::Liveness::Running:
        break;
    }
    return !(kernel == Kernel::Free && !holder.keepsNoKernelLock);
}

// Writes what the file of a live holder says into the empty file `fd` for good: 0, or the
// system's error (the file is then left empty).
int writeNamed(int fd, bool kernelLock)
{
    const QByteArray content = LockFile::contents(kernelLock);
    if (raw_file::writeAll(fd, content) && ::fsync(fd) == 0)
        return 0;
    const int error = errno;
    const int emptied = ::ftruncate(fd, 0);
    Q_UNUSED(emptied);
    return error;
}

// A new lock for `path`, locked by the kernel where it can be, and written whole before it
// has any name, where the file system makes a file without one (O_TMPFILE: no kill leaves a
// hidden file behind); elsewhere under a hidden name beside `path`, in `name`. `unwritten` is
// the system's error when it could not be written (a full disk; the file is then empty): kept
// only when the kernel's lock holds it, else the file is removed and -1 returned with errno
// set.
struct Made {
    int fd = -1;
    QByteArray name;
    int unwritten = 0;
};

Made makeLock(const QByteArray &path)
{
    Made made;
    made.fd =
        ::open(QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath()).constData(),
               O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
    if (made.fd >= 0) {
        const int readable = ::fchmod(made.fd, 0644);
        Q_UNUSED(readable);
    } else if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
        made.fd = raw_file::createBeside(path, made.name);
    }
    if (made.fd < 0)
        return made;
    const bool kernelLock = lockNow(made.fd, LOCK_EX) == 0;
    made.unwritten = writeNamed(made.fd, kernelLock);
    if (made.unwritten != 0 && !kernelLock) {
        if (!made.name.isEmpty())
            ::unlink(made.name.constData());
        ::close(made.fd);
        made.fd = -1;
        errno = made.unwritten;
    }
    return made;
}

// Gives a lock made without a name the name `to` only if nothing has it: 0, or the system's
// error (EEXIST when something has it).
int linkUnnamed(int fd, const QByteArray &to)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW) == 0
               ? 0
               : errno;
}

// A lock made without a name given a hidden one beside `path` (for a rename over a stale
// lock): 0, or the system's error.
int nameHidden(Made &made, const QByteArray &path)
{
    if (!made.name.isEmpty())
        return 0;
    for (int tries = 0; tries < 100; ++tries) {
        const QByteArray name = raw_file::nameBeside(path);
        const int error = linkUnnamed(made.fd, name);
        if (error == 0)
            made.name = name;
        if (error != EEXIST)
            return error;
    }
    return EEXIST;
}

// Gives the file `from` (open as `fd`) the name `to` only if nothing has it: 0, EEXIST when
// something has, or the system's error. A hard link where the file system makes them (NFS
// among them), else a rename that replaces nothing; the caller removes `from`.
int placeExclusively(const QByteArray &from, const QByteArray &to, int fd)
{
    if (::link(from.constData(), to.constData()) == 0)
        return 0;
    const int error = errno;
    // Over NFS a link whose answer was lost reports a failure once it is made.
    struct stat made {
    };
    if (::fstat(fd, &made) == 0 && made.st_nlink == 2)
        return 0;
    if (error != EPERM && error != EOPNOTSUPP && error != ENOSYS && error != EMLINK)
        return error;
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    return errno == EINVAL || errno == ENOSYS ? error : errno;
}

// A new lock (makeLock) given the name `path` only if nothing has it (linkUnnamed, else
// placeExclusively from its hidden name, then removed). False, with errno set, when the lock
// could not be made; else true with the answer in `placed`, the lock closed unless that is 0.
bool makeAt(const QByteArray &path, Made &made, int &placed)
{
    made = makeLock(path);
    if (made.fd < 0)
        return false;
    if (made.name.isEmpty()) {
        placed = linkUnnamed(made.fd, path);
        // Not through /proc (not mounted): through a hidden name, as elsewhere.
        if (placed == 0 || placed == EEXIST || (placed = nameHidden(made, path)) != 0) {
            if (placed != 0)
                ::close(made.fd);
            return true;
        }
    }
    placed = placeExclusively(made.name, path, made.fd);
    ::unlink(made.name.constData());
    if (placed != 0)
        ::close(made.fd);
    return true;
}

// Removes `path` when it still names the file `file`.
void removeIfSame(const QByteArray &path, const struct stat &file)
{
    struct stat there {
    };
    if (::lstat(path.constData(), &there) == 0 && sameFile(there, file))
        ::unlink(path.constData());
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

// Whether the hidden file open as `fd` (a lock not yet named, a break file) was left by a
// taker that is gone: the kernel says no one locks it and the process it names does not run
// (of another machine: it is older than a break file may be). One that names no process
// (made under its hidden name where the file system makes no file without a name, and cut
// by a kill before it was written) is left a minute, as its maker may be about to write it.
bool abandoned(int fd, const struct stat &file)
{
    const Kernel kernel = askKernel(fd);
    if (kernel == Kernel::Locked)
        return false;
    const Holder maker = holderIn(readLock(fd));
    if (maker.process.pid <= 0)
        return ageMs(file) >= kBreakStaleMs;
    return !mayBeHeld(maker, file, kBreakStaleMs, kernel);
}

// Once the lock at `path` is taken: the hidden files beside it that takers killed between two
// steps left (".<name>.<random>" lock files not yet named, ".<name>.break-..." break files
// and their own hidden names) are removed, each only while it is still the file judged.
void dropAbandoned(const QByteArray &path)
{
    const QFileInfo info(QFile::decodeName(path));
    const QByteArray name = QFile::encodeName(info.fileName());
    const QByteArray breaks = '.' + name + ".break-";
    const QDir folder = info.absoluteDir();
    const QStringList found =
        folder.entryList({QLatin1Char('.') + info.fileName() + '*',
                          QStringLiteral("..") + info.fileName() + QStringLiteral(".break-*")},
                         QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : found) {
        const QByteArray hidden = QFile::encodeName(entry);
        if (!raw_file::isNameBeside(hidden, name) && !hidden.startsWith(breaks) &&
            !hidden.startsWith('.' + breaks))
            continue;
        const QByteArray native = QFile::encodeName(folder.filePath(entry));
        const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {
        };
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_nlink == 1 &&
            abandoned(fd, opened))
            removeIfSame(native, opened);
        ::close(fd);
    }
}

// The break file `number` of the stale lock `stale` at `path`: hidden beside it, named after
// that very file (its inode and time), so that it means nothing once another file is there.
QByteArray breakName(const QByteArray &path, const struct stat &stale, int number)
{
    const qsizetype slash = path.lastIndexOf('/');
    return path.left(slash + 1) + '.' + path.mid(slash + 1) + ".break-" +
           QByteArray::number(quint64(stale.st_ino)) + '-' +
           QByteArray::number(qint64(stale.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qint64(stale.st_mtim.tv_nsec)) + '-' + QByteArray::number(number);
}

} // namespace

LockFile::LockFile(const QString &path, qint64 staleMs) : m_path(path), m_staleMs(staleMs) {}

LockFile::~LockFile()
{
    release();
}

QByteArray LockFile::contents(bool kernelLock)
{
    const ProcessIdentity me = ProcessIdentity::current();
    QByteArray content = QByteArray::number(me.pid) + '\n' + me.program.toUtf8() + '\n' +
                         me.host.toUtf8() + '\n' + me.machine + '\n' + me.boot + '\n';
    if (!kernelLock)
        content += QByteArray(kNoKernelLock) + '\n';
    if (!me.startTime.isEmpty())
        content += kStartTime + me.startTime + '\n';
    return content;
}

LockFile::State LockFile::take()
{
    if (m_fd >= 0)
        return State::Taken;
    m_holderPid = 0;
    m_holderHost.clear();
    m_kind.clear();
    m_reason.clear();
    m_linkedChecks = 0;
    State state = State::Held;
    for (int i = 0; i < kAttempts; ++i) {
        const Attempt step = attempt(state);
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
    // Only a regular file is opened, and only for reading: opening a pipe waits for a
    // writer, a device may act.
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
    // O_NONBLOCK and O_NOFOLLOW: a pipe or a link put there between the look and the open
    // neither blocks nor leads elsewhere.
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            return Attempt::Retry;
        if (::lstat(native.constData(), &there) == 0 && !S_ISREG(there.st_mode))
            state = refuseKind(there.st_mode);
        else
            state = failAtPath(error);
        return Attempt::Done;
    }
    struct stat opened {
    };
    if (::fstat(fd, &opened) != 0 || !sameFile(opened, there)) {
        ::close(fd);
        return Attempt::Retry;
    }
    const Kernel kernel = askKernel(fd);
    const Holder holder = holderIn(readLock(fd));
    Attempt result;
    if (mayBeHeld(holder, opened, m_staleMs, kernel)) {
        // The name read must be of the file the path still names.
        if (::lstat(native.constData(), &there) != 0 || !sameFile(there, opened)) {
            result = Attempt::Retry;
        } else {
            m_holderPid = holder.process.pid;
            m_holderHost = holder.process.host;
            state = State::Held;
            result = Attempt::Done;
        }
    } else {
        // Kept open meanwhile, so that no new file gets its inode number.
        result = breakStale(opened, state);
    }
    ::close(fd);
    return result;
}

// Nothing at the path: a new lock, wholly written, put there only if nothing is there still.
LockFile::Attempt LockFile::create(State &state)
{
    Made made;
    int error = 0;
    if (!makeAt(QFile::encodeName(m_path), made, error)) {
        state = fail(errno);
        return Attempt::Done;
    }
    // ENOENT: its hidden name was dropped as abandoned by a taker that had just taken it.
    if (error == EEXIST || error == ENOENT)
        return Attempt::Retry;
    if (error != 0) {
        state = fail(error);
        return Attempt::Done;
    }
    return taken(made.fd, made.unwritten, state);
}

// The stale lock `stale` (kept open by the caller) is replaced by the one taker that holds a
// break file of it and, holding it, sees the path still name that file. Break files of the
// series whose makers died are passed over, and removed by the taker that replaces the lock.
LockFile::Attempt LockFile::breakStale(const struct stat &stale, State &state)
{
    const QByteArray native = QFile::encodeName(m_path);
    QList<QPair<QByteArray, struct stat>> abandoned;
    for (int number = 1; number <= kBreakSeries; ++number) {
        const QByteArray breakPath = breakName(native, stale, number);
        Made made;
        int error = 0;
        if (!makeAt(breakPath, made, error)) {
            state = fail(errno);
            return Attempt::Done;
        }
        if (error == EEXIST) {
            const int fd =
                ::open(breakPath.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            // Removed meanwhile: by the taker that replaced the lock, or by one that found it
            // replaced.
            if (fd < 0)
                return errno == ENOENT ? Attempt::Retry : Attempt::Wait;
            struct stat opened {
            };
            const bool regular = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
            const Kernel kernel = askKernel(fd);
            const Holder maker = holderIn(readLock(fd));
            ::close(fd);
            // A breaker needs a moment: one of another machine is given a minute at most.
            if (regular && mayBeHeld(maker, opened, std::min(m_staleMs, kBreakStaleMs), kernel))
                return Attempt::Wait;
            abandoned.append({breakPath, opened});
            continue;
        }
        if (error != 0) {
            state = fail(error);
            return Attempt::Done;
        }
        struct stat mine {
        };
        ::fstat(made.fd, &mine);
        const Attempt result = replaceStale(stale, state);
        if (result == Attempt::Done && state == State::Taken)
            for (const auto &[name, file] : abandoned)
                removeIfSame(name, file);
        removeIfSame(breakPath, mine);
        ::close(made.fd);
        return result;
    }
    return Attempt::Wait;
}

// Holding a break file of the stale lock `stale`: a new lock, wholly written, renamed over
// it if the path still names it (no other taker can then change the path).
LockFile::Attempt LockFile::replaceStale(const struct stat &stale, State &state)
{
    const QByteArray native = QFile::encodeName(m_path);
    struct stat there {
    };
    if (::lstat(native.constData(), &there) != 0 || !sameFile(there, stale))
        return Attempt::Retry;
    Made made = makeLock(native);
    if (made.fd < 0) {
        state = fail(errno);
        return Attempt::Done;
    }
    if (const int error = nameHidden(made, native)) {
        ::close(made.fd);
        state = fail(error);
        return Attempt::Done;
    }
    if (::rename(made.name.constData(), native.constData()) != 0) {
        if (errno == ENOENT) {
            ::close(made.fd);
            return Attempt::Retry;
        }
        // A folder whose files only their owners may replace (the sticky bit), or a file
        // made immutable.
        const int error = errno;
        ::unlink(made.name.constData());
        ::close(made.fd);
        state = failAtPath(error);
        const QString sticky = otherAccountsFileInStickyFolder(m_path, error);
        if (!sticky.isEmpty())
            m_reason = QStringLiteral("%1 (%2)").arg(sticky, QDir::toNativeSeparators(m_path));
        return Attempt::Done;
    }
    return taken(made.fd, made.unwritten, state);
}

LockFile::Attempt LockFile::taken(int fd, int unwritten, State &state)
{
    m_fd = fd;
    dropAbandoned(QFile::encodeName(m_path));
    // A full disk takes no name, but the kernel's lock on the file is held: the lock is this
    // object's, unnamed.
    if (unwritten != 0)
        m_reason = systemReason(unwritten);
    state = State::Taken;
    return Attempt::Done;
}

// A file at the path with more than one name: a lock just made has its temporary name as well
// for an instant (or for good, when its taker was killed then), which is dropped; any other
// is a hard link to a file that is not a lock.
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
    m_reason = QStringLiteral("%1 (%2)").arg(systemReason(error), QDir::toNativeSeparators(m_path));
    return State::Failed;
}

void LockFile::release()
{
    if (m_fd < 0)
        return;
    // Removed while still locked, and only when the path still names this lock's file.
    struct stat mine {
    };
    if (::fstat(m_fd, &mine) == 0)
        removeIfSame(QFile::encodeName(m_path), mine);
    ::close(m_fd);
    m_fd = -1;
}
