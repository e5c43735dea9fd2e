#include "core/file_kind.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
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
    return QStringLiteral("um arquivo especial");
}

QString nonRegularFileAt(const QString &path)
{
    struct stat there {
    };
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &there) != 0)
        return {};
    return fileKindName(there.st_mode);
}

QString otherAccountsFileInStickyFolder(const QString &path, int error)
{
    if (error != EPERM && error != EACCES)
        return {};
    struct stat file {
    };
    struct stat folder {
    };
    if (::lstat(QFile::encodeName(path).constData(), &file) != 0 ||
        ::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &folder) != 0 ||
        (folder.st_mode & S_ISVTX) == 0 || file.st_uid == ::geteuid() ||
        folder.st_uid == ::geteuid())
        return {};
    const struct passwd *owner = ::getpwuid(file.st_uid);
    const QString account =
        owner ? QString::fromLocal8Bit(owner->pw_name) : QString::number(file.st_uid);
    return QStringLiteral("a pasta só deixa cada usuário substituir ou apagar os próprios arquivos "
                          "(bit sticky), e este é do usuário %1: só esse usuário, ou quem cuida "
                          "da pasta, pode fazê-lo")
        .arg(account);
}
