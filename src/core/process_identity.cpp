#include "core/process_identity.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{

// The whole of a small file of /proc (read in one go, as the kernel makes it).
QByteArray readProc(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char buffer[4096];
    ssize_t count;
    do {
        count = ::read(fd, buffer, sizeof buffer);
    } while (count < 0 && errno == EINTR);
    ::close(fd);
    return count > 0 ? QByteArray(buffer, qsizetype(count)) : QByteArray();
}

// The file name a process's /proc link names, without the mark of a program file replaced
// meanwhile; empty when it cannot be read (a process of another account).
QString programOf(const QByteArray &proc)
{
    char target[4096];
    const ssize_t size = ::readlink((proc + "/exe").constData(), target, sizeof target - 1);
    if (size <= 0)
        return {};
    QByteArray name(target, qsizetype(size));
    if (name.endsWith(" (deleted)"))
        name.chop(10);
    return QFileInfo(QFile::decodeName(name)).fileName();
}

bool running(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

} // namespace

QByteArray ProcessIdentity::startTimeOf(qint64 pid)
{
    // "pid (name) state ppid ...": the name may hold spaces and parentheses, so the fields
    // are counted from the last ')', which ends it; the start time is the 22nd field.
    const QByteArray stat = readProc("/proc/" + QByteArray::number(pid) + "/stat");
    const qsizetype end = stat.lastIndexOf(')');
    if (end < 0)
        return {};
    const QList<QByteArray> fields = stat.mid(end + 1).simplified().split(' ');
    return fields.size() > 19 ? fields.at(19) : QByteArray();
}

ProcessIdentity ProcessIdentity::current()
{
    static const ProcessIdentity me = [] {
        ProcessIdentity id;
        id.pid = qint64(::getpid());
        id.startTime = startTimeOf(id.pid);
        id.program = programOf("/proc/self");
        if (id.program.isEmpty())
            id.program = QCoreApplication::applicationName();
        id.machine = QSysInfo::machineUniqueId();
        id.boot = QSysInfo::bootUniqueId();
        return id;
    }();
    ProcessIdentity id = me;
    // A fork is another process; the host may be renamed while the program runs.
    if (id.pid != qint64(::getpid())) {
        id.pid = qint64(::getpid());
        id.startTime = startTimeOf(id.pid);
    }
    id.host = QSysInfo::machineHostName();
    return id;
}

ProcessIdentity::Liveness ProcessIdentity::liveness() const
{
    if (pid <= 0)
        return Liveness::Gone;
    const ProcessIdentity me = current();
    // A boot id is drawn anew at each start of a machine: the same one is this machine now.
    const bool sameBoot = !boot.isEmpty() && boot == me.boot;
    if (!sameBoot) {
        if (!machine.isEmpty() && !me.machine.isEmpty()) {
            if (machine != me.machine)
                return Liveness::OtherMachine;
            // This machine: restarted since, unless the writer named no boot.
            if (!boot.isEmpty())
                return Liveness::Gone;
        } else if (!boot.isEmpty()) {
            // Another machine's boot, or this one's before a restart: nothing tells which.
            return Liveness::OtherMachine;
        } else if (!host.isEmpty() && host != me.host) {
            return Liveness::OtherMachine;
        }
    }
    if (!running(pid))
        return Liveness::Gone;
    // The number given again to another process since: it started at another time, or runs
    // another program.
    if (!startTime.isEmpty()) {
        const QByteArray now = startTimeOf(pid);
        if (!now.isEmpty() && now != startTime)
            return Liveness::Gone;
    }
    if (!program.isEmpty()) {
        const QString now = programOf("/proc/" + QByteArray::number(pid));
        if (!now.isEmpty() && now != program)
            return Liveness::Gone;
    }
    return Liveness::Running;
}
