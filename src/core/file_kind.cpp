/*
 * Names what stands at a path from its stat mode, and opens files for reading in a way that cannot
 * block on non-regular ones. The open itself is non-blocking, and the opened descriptor, not the
 * path, is checked for being a regular file before QFile takes it over. Also explains permission
 * refusals caused by a sticky folder that holds another account's file.
 */
#include "core/file_kind.h"

#include "core/system_reason.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

QString fileKindName(unsigned mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return QStringLiteral("uma pasta");
    if (S_ISFIFO(mode))
        return QStringLiteral("um pipe (FIFO)");
    if (S_ISLNK(mode))
        return QStringLiteral("um link simbólico");
    if (S_ISSOCK(mode))
        return QStringLiteral("um socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("um dispositivo");
    // Any mode the tests above do not match falls through to this general name.
    return QStringLiteral("um arquivo especial");
}

QString nonRegularFileAt(const QString &path)
{
    struct stat there {
    };
    // stat follows links. A missing path, one that cannot be looked at and an empty path all give
    // the same empty answer as a regular file.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &there) != 0)
        return {};
    return fileKindName(there.st_mode);
}

namespace
{

QString notARegularFile(unsigned mode)
{
    if (S_ISDIR(mode))
        return systemReason(EISDIR); // as a folder opened as a file is said everywhere
    return QStringLiteral("o caminho é %1, não um arquivo comum").arg(fileKindName(mode));
}

} // namespace

bool openRegularFile(QFile &file, QString *reason)
{
    const QByteArray name = QFile::encodeName(file.fileName());
    // Without waiting: a pipe opens at once with no writer, a device without its carrier.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // errno is saved first because the stat call below may overwrite it.
        const int error = errno;
        struct stat there {
        };
        // A socket cannot be opened at all: said as what it is, not as the system's code.
        *reason = ::stat(name.constData(), &there) == 0 && !S_ISREG(there.st_mode)
                      ? notARegularFile(there.st_mode)
                      : systemReason(error);
        return false;
    }
    struct stat opened {
    };
    // The descriptor itself is checked, so a file swapped in at the path after the open cannot
    // slip past.
    if (::fstat(fd, &opened) != 0) {
        *reason = systemReason(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(opened.st_mode)) {
        *reason = notARegularFile(opened.st_mode);
        ::close(fd);
        return false;
    }
    // A regular file never waits; its reads are then the usual blocking ones.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // On success, QFile owns the descriptor and closes it with the file.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *reason = systemReasonOfText(file.errorString());
        ::close(fd);
        return false;
    }
    return true;
}

QString otherAccountsFileInStickyFolder(const QString &path, int error)
{
    // Any other error gets no explanation here.
    if (error != EPERM && error != EACCES)
        return {};
    struct stat file {
    };
    struct stat folder {
    };
    // lstat judges a link as itself, not its target. The file's owner and the folder's owner are
    // excluded because the sticky bit does not stop them.
    if (::lstat(QFile::encodeName(path).constData(), &file) != 0 ||
        ::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) != 0 ||
        (folder.st_mode & S_ISVTX) == 0 || file.st_uid == ::geteuid() ||
        folder.st_uid == ::geteuid())
        return {};
    const struct passwd *owner = ::getpwuid(file.st_uid);
    // The numeric account id is used when the system has no account entry for it.
    const QString account =
        owner ? QString::fromLocal8Bit(owner->pw_name) : QString::number(file.st_uid);
    return QStringLiteral("a pasta só deixa cada usuário substituir ou apagar os próprios arquivos "
                          "(bit sticky), e este é do usuário %1: só esse usuário, ou quem cuida "
                          "da pasta, pode fazê-lo")
        .arg(account);
}
