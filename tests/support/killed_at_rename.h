#pragma once

// Runs a piece of a test in a child process that is killed (ends at once, as a power cut or
// `kill -9` would leave it) at its rename number `killedAt` through SafeFileSet, or, when
// the work ends first, right after it: whatever a set was doing is left as it stood.

#include "core/safe_file_set.h"

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// True when the child ended so (killed, or its work done without an exception).
inline bool killedAtRename(int killedAt, const std::function<void()> &work)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        int renames = 0;
        SafeFileSet::setFault([&](const QString &, const QString &) {
            if (++renames == killedAt)
                ::_exit(0);
            return 0;
        });
        try {
            work();
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// As killedAtRename(), killed before its change number `killedAt` of any kind a set makes on
// the disk (a file, folder or record made, a line of the record, a rename, a removal): true
// when it ended so. With `steps`, the number of changes the work made when it ended first.
inline bool killedAtStep(int killedAt, const std::function<void()> &work, int *steps = nullptr)
{
    int counted[2];
    if (::pipe(counted) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        ::close(counted[0]);
        int done = 0;
        SafeFileSet::setStepWatch([&](const char *, const QByteArray &) {
            if (++done == killedAt)
                ::_exit(0);
        });
        try {
            work();
        } catch (...) {
            ::_exit(2);
        }
        const ssize_t said = ::write(counted[1], &done, sizeof done);
        ::_exit(said == sizeof done ? 0 : 3);
    }
    ::close(counted[1]);
    int done = 0;
    const bool told = ::read(counted[0], &done, sizeof done) == sizeof done;
    ::close(counted[0]);
    if (steps)
        *steps = told ? done : 0;
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
