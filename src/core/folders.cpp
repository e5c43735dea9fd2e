/*
 * Wraps mkdir and rmdir so that failures come back as Portuguese reasons. makeFolders walks the
 * absolute path one level at a time from the top, so the first level that cannot be made supplies
 * the reason.
 */
#include "core/folders.h"

#include "core/file_kind.h"
#include "core/system_reason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

bool makeFolder(const QString &path, QString *reason)
{
    const QByteArray name = QFile::encodeName(QDir::cleanPath(path));
    if (::mkdir(name.constData(), 0777) == 0)
        return true;
    const int error = errno;
    struct stat there {
    };
    // EEXIST counts as success only when a folder is there. stat follows links, so a link to a
    // folder also counts.
    if (error == EEXIST && ::stat(name.constData(), &there) == 0) {
        if (S_ISDIR(there.st_mode))
            return true; // made meanwhile, or there all along
        const QString kind = fileKindName(there.st_mode);
        *reason = QStringLiteral("já existe %1 com esse nome")
                      .arg(kind.isEmpty() ? QStringLiteral("um arquivo") : kind);
        return false;
    }
    *reason = systemReason(error);
    return false;
}

bool makeFolders(const QString &path, QString *reason)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(clean).isDir())
        return true;
    // Every level from the top down: the first one that cannot be made says why.
    qsizetype at = 0;
    // For "/a/b", the first pass finds the slash at 2 and tries "/a". The next search finds none,
    // so it tries "/a/b" and the loop ends.
    while (at >= 0) {
        at = clean.indexOf(QLatin1Char('/'), at + 1);
        const QString level = at < 0 ? clean : clean.left(at);
        // Levels that already exist are skipped, so only missing folders are made.
        if (level.isEmpty() || QFileInfo(level).isDir())
            continue;
        if (!makeFolder(level, reason))
            return false;
    }
    return true;
}

bool removeEmptyFolder(const QString &path, QString *reason)
{
    // rmdir refuses a folder that is not empty, so nothing inside is ever removed.
    if (::rmdir(QFile::encodeName(QDir::cleanPath(path)).constData()) == 0)
        return true;
    *reason = systemReason(errno);
    return false;
}
