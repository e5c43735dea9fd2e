#pragma once

#include <QByteArray>
#include <QString>

// Which process wrote a lock file or a set's record, told apart from any process that gets
// its number later: its number, the time the kernel started it (clock ticks since boot,
// /proc/<pid>/stat field 22), the program it runs (/proc/<pid>/exe), this boot and this
// machine (their ids). The host name is kept only to be shown: a machine renamed, or a
// container of it under another name, is still this machine. The one check the lock file and
// the set's record share of whether their writer still runs.
struct ProcessIdentity {
    qint64 pid = 0;
    QByteArray startTime; // empty when unknown (written by an older version, QLockFile)
    QString program;      // the program file's name; empty when unknown
    QString host;
    QByteArray machine;
    QByteArray boot;

    // This process.
    static ProcessIdentity current();

    enum class Liveness {
        Running,     // this very process still runs on this machine, since this boot
        Gone,        // it ended (its number is free or another process's), or the machine
                     // was restarted since
        OtherMachine // of another machine: nothing here says whether it runs
    };
    // Judged by the machine and boot ids where it names them; by the host name only when it
    // names neither (a lock file of QLockFile's oldest form).
    Liveness liveness() const;

    // The start time of the live process `pid` as the kernel gives it; empty when it cannot
    // be read (no such process, /proc hidden).
    static QByteArray startTimeOf(qint64 pid);
};
