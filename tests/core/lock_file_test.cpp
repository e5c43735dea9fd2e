#include "core/lock_file.h"
#include "support/fifo_watchdog.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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
