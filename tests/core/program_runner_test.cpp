#include "core/program_runner.h"
#include "support/own_status.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <csignal>
#include <cstddef>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iterator>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(ExecutaPrograma, StartsWhatExistsAndRefusesWhatDoesNot)
{
    EXPECT_TRUE(ExecutaPrograma("/bin/true"));
    EXPECT_FALSE(ExecutaPrograma("/nonexistent/Vorledan.exe"));
    EXPECT_FALSE(ExecutaPrograma(QString()));
    // A name without a folder is looked for on the PATH.
    EXPECT_TRUE(ExecutaPrograma("true"));
    EXPECT_FALSE(ExecutaPrograma("Vorledan-no-such-program"));
    // What is there but cannot be run: a plain file, a folder.
    QTemporaryDir dir;
    const QString plain = dir.filePath("notes.txt");
    QFile(plain).open(QIODevice::WriteOnly);
    EXPECT_FALSE(ExecutaPrograma(plain));
    EXPECT_FALSE(ExecutaPrograma(dir.path()));
}

TEST(ExecutaPrograma, PassesArgumentsUntouchedWithoutAShell)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("args.txt");
    // The arguments carry blanks, quotes and shell characters that a shell would change.
    const QStringList args{"-c", "printf '%s|' \"$@\" > \"$0\"", out, "a b", "$HOME", "x;y"};
    ASSERT_TRUE(ExecutaPrograma("/bin/sh", args));
    QDeadlineTimer deadline(10000);
    QByteArray written;
    while (!deadline.hasExpired()) {
        QFile f(out);
        if (f.open(QIODevice::ReadOnly) && (written = f.readAll()).endsWith("x;y|"))
            break;
        QThread::msleep(20);
    }
    EXPECT_EQ(written, "a b|$HOME|x;y|");
}

// This program blocks the termination signals to read them in its message loop; a program it
// starts (the help viewer, the text editor) must not keep that block, nor an ignored SIGINT:
// the program itself reads its own state, with no shell between that would reset it.
TEST(ExecutaPrograma, TheChildDoesNotInheritBlockedTerminationSignals)
{
    sigset_t set, before;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &set, &before), 0);
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGINT, &ignore, &previous), 0);
    QTemporaryDir dir;
    const QString out = dir.filePath("status.txt");
    qputenv("TCEPI_OWN_STATUS_FILE", QFile::encodeName(out));
    const bool started = ExecutaPrograma(TCEPI_OWN_STATUS);
    ::sigaction(SIGINT, &previous, nullptr);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    qunsetenv("TCEPI_OWN_STATUS_FILE");
    ASSERT_TRUE(started);

    const OwnStatus status = OwnStatus::read(out);
    ASSERT_TRUE(status.written());
    EXPECT_EQ(status.mask("SigBlk"), 0u) << status.fields.value("SigBlk").toStdString();
    EXPECT_EQ(status.mask("SigIgn") & (OwnStatus::bit(SIGINT) | OwnStatus::bit(SIGTERM)), 0u)
        << status.fields.value("SigIgn").toStdString();
}

// A signal this program (or the one that started it) ignores stays ignored across an exec:
// a child started with SIGQUIT or a realtime signal ignored could not be ended or told
// through them. It starts with every signal at its default action.
TEST(ExecutaPrograma, TheChildStartsWithNoSignalIgnored)
{
    const int ignored[] = {SIGQUIT, SIGHUP, SIGUSR1, SIGCHLD, SIGRTMIN + 3, SIGRTMAX};
    struct sigaction ignore {
    };
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous[std::size(ignored)] = {};
    for (size_t i = 0; i < std::size(ignored); ++i)
        ASSERT_EQ(::sigaction(ignored[i], &ignore, &previous[i]), 0) << ignored[i];
    QTemporaryDir dir;
    const QString out = dir.filePath("status.txt");
    qputenv("TCEPI_OWN_STATUS_FILE", QFile::encodeName(out));
    const bool started = ExecutaPrograma(TCEPI_OWN_STATUS);
    qunsetenv("TCEPI_OWN_STATUS_FILE");
    for (size_t i = 0; i < std::size(ignored); ++i)
        ::sigaction(ignored[i], &previous[i], nullptr);
    ASSERT_TRUE(started);

    const OwnStatus status = OwnStatus::read(out);
    ASSERT_TRUE(status.written());
    EXPECT_EQ(status.mask("SigIgn"), 0u) << status.fields.value("SigIgn").toStdString();
}

// The program outlives this one as startDetached's would: it is not this process's child
// (none is left behind as a zombie), it has a session of its own, and it holds none of this
// program's open files (a lock or a database file would stay held while it runs).
TEST(ExecutaPrograma, TheChildIsDetachedAndHoldsNoneOfOurFiles)
{
    QTemporaryDir dir;
    const QString held = dir.filePath("held.lock");
    QFile(held).open(QIODevice::WriteOnly);
    const int fd = ::open(QFile::encodeName(held).constData(), O_RDONLY); // not closed on exec
    ASSERT_GE(fd, 3);
    const QString out = dir.filePath("status.txt");
    qputenv("TCEPI_OWN_STATUS_FILE", QFile::encodeName(out));
    const bool started = ExecutaPrograma(TCEPI_OWN_STATUS, {"file:/x.chm#xchm:/IDH_Topic1.htm"});
    qunsetenv("TCEPI_OWN_STATUS_FILE");
    ::close(fd);
    ASSERT_TRUE(started);

    const OwnStatus status = OwnStatus::read(out);
    ASSERT_TRUE(status.written());
    EXPECT_NE(status.fields.value("PPid").toLongLong(), qint64(::getpid()));
    const QString session = status.fields.value("NSsid").split('\t').value(0);
    EXPECT_NE(session.toLongLong(), qint64(::getsid(0))) << session.toStdString();
    EXPECT_FALSE(status.files.contains(fd));
    for (const int file : status.files)
        EXPECT_LE(file, 2) << "file " << file << " left open in the child";
    // Nothing of ours is left to reap: no child of this process is a zombie.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

namespace
{

// Makes close_range() fail in this process as on a kernel older than 5.11 (which has no
// CLOSE_RANGE_CLOEXEC) or one without the call; false when the system filter cannot be set.
bool withoutCloseRange()
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_close_range, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EINVAL & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{};
    program.len = std::size(filter);
    program.filter = filter;
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

} // namespace

// On a kernel that cannot mark every descriptor in one call, the program still holds none
// of ours: each is marked on its own. Checked in a process of its own, whose system calls
// are filtered so that close_range() fails.
TEST(ExecutaPrograma, TheChildHoldsNoneOfOurFilesWhereTheKernelCannotCloseThemAtOnce)
{
    QTemporaryDir dir;
    const QString held = dir.filePath("held.lock");
    QFile(held).open(QIODevice::WriteOnly);
    const QString out = dir.filePath("status.txt");
    const QByteArray heldName = QFile::encodeName(held);
    const QByteArray outName = QFile::encodeName(out);
    const pid_t tester = ::fork();
    if (tester == 0) {
        if (!withoutCloseRange())
            ::_exit(77);
        // Two files of ours, one far above the others, neither closed on exec.
        const int fd = ::open(heldName.constData(), O_RDONLY);
        if (fd < 0 || ::dup2(fd, 200) != 200)
            ::_exit(1);
        ::setenv("TCEPI_OWN_STATUS_FILE", outName.constData(), 1);
        ::_exit(ExecutaPrograma(TCEPI_OWN_STATUS) ? 0 : 2);
    }
    ASSERT_GT(tester, 0);
    int result = 0;
    ASSERT_EQ(::waitpid(tester, &result, 0), tester);
    ASSERT_TRUE(WIFEXITED(result));
    if (WEXITSTATUS(result) == 77)
        GTEST_SKIP() << "no system call filter can be set here";
    ASSERT_EQ(WEXITSTATUS(result), 0);
    const OwnStatus status = OwnStatus::read(out);
    ASSERT_TRUE(status.written());
    for (const int file : status.files)
        EXPECT_LE(file, 2) << "file " << file << " left open in the child";
}

namespace
{

// Where the fork handler below writes a byte each time it runs in a new process; -1: not
// counting.
std::atomic<int> g_forkCount{-1};

void countFork()
{
    const int fd = g_forkCount.load();
    if (fd >= 0) {
        const char mark = 'f';
        [[maybe_unused]] const ssize_t n = ::write(fd, &mark, 1);
    }
}

} // namespace

// The handlers a library registers for fork() (they take and reset the library's locks)
// run once, in the process between; the program's own process, forked from that one in a
// program with threads, runs nothing but what is safe there before it is loaded.
TEST(ExecutaPrograma, ForkHandlersRunOnlyInTheProcessBetween)
{
    static const bool registered = ::pthread_atfork(nullptr, nullptr, countFork) == 0;
    ASSERT_TRUE(registered);
    int marks[2];
    ASSERT_EQ(::pipe2(marks, O_CLOEXEC | O_NONBLOCK), 0);
    g_forkCount = marks[1];
    const bool started = ExecutaPrograma("/bin/true");
    g_forkCount = -1;
    ::close(marks[1]);
    char buffer[16];
    const ssize_t count = ::read(marks[0], buffer, sizeof buffer);
    ::close(marks[0]);
    ASSERT_TRUE(started);
    EXPECT_EQ(count, 1);
}
