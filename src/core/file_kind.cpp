#include "core/file_kind.h"

#include <QFile>

#include <sys/stat.h>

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
