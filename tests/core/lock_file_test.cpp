#include "core/lock_file.h"
#include "support/fifo_watchdog.h"
#include "support/qstring_print.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// Only a regular file is opened at the path: anything else refuses the lock at once, says
// what it is and stays as it was; a link is never followed, so the file it points to is
// neither written nor made, and a hard link (a second name of another file) is not written.
TEST(LockFile, SomethingOtherThanAFileAtThePathIsNamedAndLeftAlone)
{
    enum class Put { Folder, Pipe, LinkToAFile, LinkToNothing, Socket, HardLink };
    const struct {
        const char *name;
        Put put;
        const char *kind;
    } cases[] = {
        {"folder", Put::Folder, "uma pasta"},
        {"pipe", Put::Pipe, "um pipe (FIFO)"},
        {"link to a file", Put::LinkToAFile, "um link simbólico"},
        {"link to nothing", Put::LinkToNothing, "um link simbólico"},
        {"socket", Put::Socket, "um socket"},
        {"hard link", Put::HardLink, "um arquivo com mais de um nome (link físico)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("LOG_ERROS.XML.lock");
        const QByteArray native = QFile::encodeName(path);
        const QString target = dir.filePath("target");
        int socketFd = -1;
        switch (c.put) {
        case Put::Folder:
            ASSERT_EQ(::mkdir(native.constData(), 0700), 0);
            break;
        case Put::Pipe:
            ASSERT_EQ(::mkfifo(native.constData(), 0600), 0);
            break;
        case Put::LinkToAFile:
        case Put::HardLink: {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("someone's file\n");
        }
            if (c.put == Put::HardLink) {
                ASSERT_EQ(::link(QFile::encodeName(target).constData(), native.constData()), 0);
                break;
            }
            [[fallthrough]];
        case Put::LinkToNothing:
            ASSERT_TRUE(QFile::link(target, path));
            break;
        case Put::Socket: {
            socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            ASSERT_LT(size_t(native.size()), sizeof address.sun_path);
            std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
            ASSERT_EQ(::bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
            break;
        }
        }
        struct stat before {
        };
        ASSERT_EQ(::lstat(native.constData(), &before), 0);
        const QByteArray targetBefore = bytesOf(target);

        FifoWatchdog watchdog(path, std::chrono::seconds(10));
        LockFile lock(path);
        EXPECT_EQ(lock.take(), LockFile::State::NotAFile);
        EXPECT_FALSE(watchdog.stop()) << "waited on the pipe";
        EXPECT_EQ(lock.kind(), QString::fromUtf8(c.kind));
        EXPECT_FALSE(lock.isTaken());
        struct stat after {
        };
        ASSERT_EQ(::lstat(native.constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_nlink, before.st_nlink);
        EXPECT_EQ(bytesOf(target), targetBefore);
        if (socketFd >= 0)
            ::close(socketFd);
    }
}

// The file says who holds it in the lines QLockFile reads, so a program that locks with
// QLockFile (an earlier version still running) is refused and told the holder, and this one
// is refused while such a program holds the lock.
TEST(LockFile, ItsHolderIsTheOneQLockFileSees)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("201001032012.lock");
    {
        LockFile lock(path);
        ASSERT_EQ(lock.take(), LockFile::State::Taken);
        QLockFile other(path);
        EXPECT_FALSE(other.tryLock(0));
        qint64 pid = 0;
        QString host, application;
        ASSERT_TRUE(other.getLockInfo(&pid, &host, &application));
        EXPECT_EQ(pid, QCoreApplication::applicationPid());
        EXPECT_EQ(host, QSysInfo::machineHostName());
    }
    EXPECT_FALSE(QFile::exists(path)); // released
    QLockFile other(path);
    ASSERT_TRUE(other.tryLock(0));
    LockFile lock(path);
    EXPECT_EQ(lock.take(), LockFile::State::Held);
    EXPECT_EQ(lock.holderPid(), QCoreApplication::applicationPid());
    EXPECT_EQ(lock.holderHost(), QSysInfo::machineHostName());
}

namespace
{

// A lock taken by a child process that then dies without releasing it (killed), as its file
// then stands at `path`: its lines.
QList<QByteArray> lockOfAKilledTaker(const QString &path)
{
    const pid_t child = ::fork();
    if (child == 0) {
        LockFile lock(path);
        ::_exit(lock.take() == LockFile::State::Taken ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return bytesOf(path).split('\n');
}

void plant(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

} // namespace

// The lock of a run killed while it held it, found by a taker of the same machine whatever
// the host is called now (a renamed machine, a container of it under another name): the
// machine and boot ids say it is of this machine, and its process is gone, so it is taken at
// once; the same lock with another machine's ids is held until it is stale, with the host it
// names shown. A lock whose number a live process of the same program got since (started at
// another time) is no longer held either.
TEST(LockFile, ALockOfADeadRunIsTakenWhateverTheHostIsCalledNow)
{
    QByteArray otherMachine = QSysInfo::machineUniqueId();
    ASSERT_FALSE(otherMachine.isEmpty());
    otherMachine[0] = otherMachine[0] == 'a' ? 'b' : 'a';
    QByteArray otherBoot = QSysInfo::bootUniqueId();
    otherBoot[0] = otherBoot[0] == 'a' ? 'b' : 'a';
    // A live process of this very program, whose number the lock then names.
    const pid_t live = ::fork();
    if (live == 0) {
        for (;;)
            ::pause();
    }
    // The kernel counts start times in clock ticks: the killed takers below must start a few
    // ticks later than this one, or the number and the start time would name both alike.
    ::usleep(50000);
    const struct {
        const char *name;
        std::function<void(QList<QByteArray> &)> change;
        LockFile::State state;
    } cases[] = {
        {"this machine, renamed", [](QList<QByteArray> &lines) { lines[2] = "outra-estacao"; },
         LockFile::State::Taken},
        {"another machine",
         [&](QList<QByteArray> &lines) {
             lines[2] = "outra-maquina";
             lines[3] = otherMachine;
             lines[4] = otherBoot;
         },
         LockFile::State::Held},
        {"its number since given to another process of the program, no kernel lock",
         [&](QList<QByteArray> &lines) {
             lines[0] = QByteArray::number(live);
             lines.insert(5, "no kernel lock");
         },
         LockFile::State::Taken},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("201001032012.lock");
        QList<QByteArray> lines = lockOfAKilledTaker(path);
        ASSERT_GE(lines.size(), 6);
        c.change(lines);
        plant(path, lines.join('\n'));
        LockFile lock(path);
        EXPECT_EQ(lock.take(), c.state);
        if (c.state == LockFile::State::Held) {
            EXPECT_EQ(lock.holderHost(), "outra-maquina");
        }
    }
    ::kill(live, SIGKILL);
    ::waitpid(live, nullptr, 0);
}

// The hidden files takers killed between two steps left beside a lock (a lock made and not
// yet written, one written and not yet named, a break file and its own hidden name) go once
// the next taker holds the lock; a hidden lock of a taker still at work (under the kernel's
// lock, or made a moment ago and not yet written) and a file of the user's stay.
TEST(LockFile, TheHiddenFilesOfKilledTakersGoWithTheNextTaker)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    const QString path = folder.filePath("LOG_ERROS.XML.lock");
    // What a killed taker wrote: the lines of a process gone.
    const QByteArray dead = [&] {
        const QByteArray lines = lockOfAKilledTaker(path).join('\n');
        QFile::remove(path);
        return lines;
    }();
    // Made under its hidden name (a file system that makes no file without one) and killed
    // before it was written, two minutes ago; and one just made, whose taker may be writing it.
    const QString unwritten = folder.filePath(".LOG_ERROS.XML.lock.abcdefgh");
    plant(unwritten, "");
    {
        QFile file(unwritten);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-120),
                                     QFileDevice::FileModificationTime));
    }
    plant(folder.filePath(".LOG_ERROS.XML.lock.justmade"), "");
    plant(folder.filePath(".LOG_ERROS.XML.lock.bcdefghi"), dead);
    plant(folder.filePath(".LOG_ERROS.XML.lock.break-12-34.56-1"), dead);
    plant(folder.filePath("..LOG_ERROS.XML.lock.break-12-34.56-1.cdefghij"), dead);
    plant(folder.filePath(".LOG_ERROS.XML.lock.notas"), "the user's");
    // A taker at work: its hidden lock under the kernel's lock.
    const QString atWork = folder.filePath(".LOG_ERROS.XML.lock.zzzzzzzz");
    plant(atWork, "");
    const int held = ::open(QFile::encodeName(atWork).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    LockFile lock(path);
    ASSERT_EQ(lock.take(), LockFile::State::Taken);
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
              (QStringList{".LOG_ERROS.XML.lock.justmade", ".LOG_ERROS.XML.lock.notas",
                           ".LOG_ERROS.XML.lock.zzzzzzzz", "LOG_ERROS.XML.lock"}));
    ::close(held);
}
