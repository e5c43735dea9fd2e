/*
 * Captures a file's device, inode, size and nanosecond modification time from stat data and
 * round-trips them as text. The size field doubles as the validity flag: a failed lstat or
 * unparsable text leaves the default size of -1.
 */
#include "core/file_identity.h"

#include <QList>

#include <sys/stat.h>

FileIdentity FileIdentity::of(const struct stat &info)
{
    FileIdentity id;
    id.device = quint64(info.st_dev);
    id.inode = quint64(info.st_ino);
    id.size = qint64(info.st_size);
    // Seconds and nanoseconds fold into one count, so a change within the same second still gives
    // a different identity.
    id.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return id;
}

FileIdentity FileIdentity::at(const QByteArray &path, unsigned *owner)
{
    struct stat info {
    };
    if (::lstat(path.constData(), &info) != 0)
        return {};
    if (owner)
        *owner = info.st_uid;
    return of(info);
}

QByteArray FileIdentity::text() const
{
    if (!valid())
        return QByteArrayLiteral("-");
    return QByteArray::number(device) + ':' + QByteArray::number(inode) + ':' +
           QByteArray::number(size) + ':' + QByteArray::number(modifiedNs);
}

FileIdentity FileIdentity::parse(const QByteArray &text)
{
    const QList<QByteArray> parts = text.split(':');
    if (parts.size() != 4)
        return {};
    FileIdentity id;
    bool ok[4] = {};
    id.device = parts[0].toULongLong(&ok[0]);
    id.inode = parts[1].toULongLong(&ok[1]);
    id.size = parts[2].toLongLong(&ok[2]);
    id.modifiedNs = parts[3].toLongLong(&ok[3]);
    // A negative size is refused because it would read back as an invalid identity.
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || id.size < 0)
        return {};
    return id;
}
