#include "core/program_runner.h"

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace
{

// The file the system is given: a name without a folder is looked for on the PATH, as the
// shell would look for it.
QString programFile(const QString &program)
{
    if (program.contains(QLatin1Char('/')))
        return program;
    return QStandardPaths::findExecutable(program);
}

// Tells the waiting parent why the program did not start. Safe after fork().
void reportError(int fd, int error)
{
    const char *bytes = reinterpret_cast<const char *>(&error);
    size_t left = sizeof error;
    while (left > 0) {
        const ssize_t n = ::write(fd, bytes, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        bytes += n;
        left -= size_t(n);
    }
}

// Marks every descriptor from 3 up to be closed on exec, where the kernel cannot do it in
// one call (CLOSE_RANGE_CLOEXEC came with Linux 5.11): the open ones as /proc lists them,
// or else every number below the limit of open files. Only calls that are safe after fork().
void closeOnExecOneByOne()
{
    const auto mark = [](int fd) {
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && (flags & FD_CLOEXEC) == 0)
            ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    };
    const int folder = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        alignas(8) char buffer[4096];
        long n;
        while ((n = ::syscall(SYS_getdents64, folder, buffer, sizeof buffer)) > 0) {
            for (long at = 0; at < n;) {
                const auto *entry = reinterpret_cast<const struct dirent64 *>(buffer + at);
                int fd = 0;
                const char *digit = entry->d_name;
                for (; *digit >= '0' && *digit <= '9'; ++digit)
                    fd = fd * 10 + (*digit - '0');
                if (*digit == '\0' && digit != entry->d_name && fd > 2 && fd != folder)
                    mark(fd);
                at += entry->d_reclen;
            }
        }
        ::close(folder);
        if (n == 0)
            return;
    }
    struct rlimit limit {
    };
    const rlim_t top = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < (1 << 20)
                           ? limit.rlim_cur
                           : rlim_t(1 << 20);
    for (rlim_t fd = 3; fd < top; ++fd)
        mark(int(fd));
}

// In the program's own process, just before it is loaded: a fresh start for signals (no
// signal blocked, every signal with its default action, whatever this program or the one
// that started it does with them: an ignored signal would stay ignored across the exec)
// and none of this program's open files but the standard three, so that no lock or
// database file stays held by the child. Only calls that are safe after fork() in a
// program with threads.
[[noreturn]] void execChild(const char *file, char *const argv[], char *const envp[], int errorPipe)
{
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    // The few that cannot be changed (SIGKILL, SIGSTOP, the C library's own) refuse it.
    for (int signal = 1; signal < _NSIG; ++signal)
        if (signal != SIGKILL && signal != SIGSTOP)
            ::sigaction(signal, &byDefault, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Closed on exec; the error pipe with them, which tells the parent that it succeeded.
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
        closeOnExecOneByOne();
    ::execve(file, argv, envp ? envp : environ);
    reportError(errorPipe, errno);
    ::_exit(127);
}

bool start(const QString &program, const QStringList &arguments,
           const QProcessEnvironment *environment)
{
    if (program.isEmpty())
        return false;
    const QString found = programFile(program);
    if (found.isEmpty())
        return false;
    // Everything the child needs is made before the fork.
    const QByteArray file = QFile::encodeName(found);
    std::vector<QByteArray> encoded;
    encoded.reserve(size_t(arguments.size()) + 1);
    encoded.push_back(QFile::encodeName(program));
    for (const QString &argument : arguments)
        encoded.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> variables;
    std::vector<char *> envp;
    if (environment) {
        for (const QString &variable : environment->toStringList())
            variables.push_back(variable.toLocal8Bit());
        for (QByteArray &variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
    }

    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0)
        return false;
    // Started twice removed: the process in between opens a session of its own (the
    // program is then no session leader and never takes a terminal) and ends at once, so
    // the program belongs to the system, outlives this one and never stays behind as a
    // zombie of ours. The program writes the reason of a failed start into the pipe; a
    // pipe that closes empty means it was loaded.
    const pid_t between = ::fork();
    if (between == 0) {
        ::close(errorPipe[0]);
        ::setsid();
        // _Fork, not fork: the handlers that libraries register for a fork run in this
        // process already, and are not safe to run again before the program is loaded.
        const pid_t child = ::_Fork();
        if (child == 0)
            execChild(file.constData(), argv.data(), environment ? envp.data() : nullptr,
                      errorPipe[1]);
        if (child < 0)
            reportError(errorPipe[1], errno);
        ::_exit(0);
    }
    ::close(errorPipe[1]);
    if (between < 0) {
        ::close(errorPipe[0]);
        return false;
    }
    int status = 0;
    while (::waitpid(between, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n;
    while ((n = ::read(errorPipe[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(errorPipe[0]);
    return n == 0;
}

} // namespace

bool ExecutaPrograma(const QString &program, const QStringList &arguments)
{
    return start(program, arguments, nullptr);
}

bool ExecutaPrograma(const QString &program, const QStringList &arguments,
                     const QProcessEnvironment &environment)
{
    return start(program, arguments, &environment);
}
