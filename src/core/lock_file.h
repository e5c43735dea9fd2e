#pragma once

#include <QString>

struct stat;

// A lock file held by one object at a time: of any number of takers, in threads or processes,
// of one account or several, exactly one gets it, whatever locks the file system grants each
// of them (the kernel's flock, none at all, or, over NFS, none through a descriptor that only
// reads). A lock file is put at its path only whole, by the one taker that gets it, which
// keeps the kernel's lock on it where it can, so that the system frees it when its process
// dies. The file names the process and host that hold it (as QLockFile writes them: process
// id, program, host, machine and boot ids, one a line, then the process's start time), for
// the message of a taker that is refused and for a taker that the kernel cannot tell: a lock
// that names a process of this machine (by its machine and boot ids, whatever the host is
// called now) is held only by that process, started when it was and running since this boot
// the program it names; one of another machine is taken over only when it is older than the
// stale time. A stale lock is
// replaced whole by one taker, so that a taker refused then is told the new holder.
// The protocol and its failure cases are written down at the top of lock_file.cpp.
// Nothing but a regular file with one name is ever read or waited on at the path, and the
// file at the path is never written: a pipe, a folder, a link (symbolic or hard) or a device
// there refuses the lock at once.
class LockFile
{
public:
    enum class State {
        Taken,    // this object holds the lock
        Held,     // another holder has it: holderPid() and holderHost(), when the file names them
        NotAFile, // something else is at the path: kind()
        Failed    // the file could not be made or written: reason()
    };
    static constexpr qint64 kDefaultStaleMs = 2 * 60 * 60 * 1000;

    explicit LockFile(const QString &path, qint64 staleMs = kDefaultStaleMs);
    ~LockFile();
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;

    // Never waits for another holder.
    State take();
    // Removes the file and frees the lock; done by the destructor as well.
    void release();

    const QString &path() const { return m_path; }
    bool isTaken() const { return m_fd >= 0; }
    // Held: the process the file names (0 when it names none, e.g. while its holder is just
    // writing it) and its host.
    qint64 holderPid() const { return m_holderPid; }
    const QString &holderHost() const { return m_holderHost; }
    // NotAFile: what is at the path, in Portuguese with its article ("um pipe (FIFO)",
    // "uma pasta", ...).
    const QString &kind() const { return m_kind; }
    // Failed: the system's reason. Taken: the reason the file could not be written with the
    // holder's name (a full disk), empty when it names this process.
    const QString &reason() const { return m_reason; }
    // Taken, but the file is empty: the kernel's lock holds all the same on this machine,
    // and a taker is refused without a name.
    bool takenUnnamed() const { return m_fd >= 0 && !m_reason.isEmpty(); }

    // What the file of a live holder says, as this process writes it (a holder that keeps no
    // kernel lock on it adds a line saying so).
    static QByteArray contents(bool kernelLock = true);

private:
    // Retry at once (the path changed meanwhile), or Wait a moment first (another taker is
    // between two steps).
    enum class Attempt { Done, Retry, Wait };
    Attempt attempt(State &state);
    Attempt create(State &state);
    Attempt breakStale(const struct stat &stale, State &state);
    Attempt replaceStale(const struct stat &stale, State &state);
    Attempt taken(int fd, int unwritten, State &state);
    Attempt linked(const struct stat &there, State &state);
    State refuseKind(unsigned mode);
    State fail(int error);
    // Failed for the file at the path (not for the folder): the reason names it.
    State failAtPath(int error);

    QString m_path;
    qint64 m_staleMs;
    int m_fd = -1;
    qint64 m_holderPid = 0;
    QString m_holderHost;
    QString m_kind;
    QString m_reason;
    int m_linkedChecks = 0;
};
