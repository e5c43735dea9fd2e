#pragma once

// Runs a piece of a test in a child process as another account (user and group id, no
// supplementary groups), for the cases of files and folders that several accounts share.
// Only the superuser can become another account: elsewhere the child says it could not.

#include <QByteArray>
#include <functional>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

// What the child says when it could not become the account.
inline const QByteArray kCannotBecomeTheAccount = "cannot become the account";

// Runs `work` in a child process as the user and group `id` and returns what it returned
// (the child ends once `work` returns).
inline QByteArray asAccount(unsigned id, const std::function<QByteArray()> &work)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        QByteArray said = kCannotBecomeTheAccount;
        if (::setgroups(0, nullptr) == 0 && ::setresgid(id, id, id) == 0 &&
            ::setresuid(id, id, id) == 0)
            said = work();
        const ssize_t written = ::write(ends[1], said.constData(), size_t(said.size()));
        ::_exit(written == said.size() ? 0 : 1);
    }
    ::close(ends[1]);
    QByteArray said;
    char buffer[4096];
    for (ssize_t count; (count = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, count);
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return said;
}
