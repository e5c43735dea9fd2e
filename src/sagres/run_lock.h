#pragma once

#include <QLockFile>
#include <QString>

// A run's lock file: of its output folder, unit and month, or of the program folder's error
// log. A lock whose process died on this machine, or that names no process at all (empty
// or damaged), is taken over; one of a live process refuses the run.
class RunLock
{
public:
    enum class State { Taken, Held, Failed };
    // How long a lock that names no process is watched before it is taken over (a run may
    // be just writing it).
    static constexpr int kSettleMs = 200;

    explicit RunLock(const QString &path);
    State take();
    // Held: " (processo <pid> em <host>)", or empty when the lock names none.
    const QString &holder() const { return m_holder; }
    // Failed: the system's reason.
    const QString &reason() const { return m_reason; }
    QString path() const;

private:
    QLockFile m_lock;
    QString m_holder;
    QString m_reason;
};
