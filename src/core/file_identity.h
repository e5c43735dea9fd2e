#pragma once

#include <QByteArray>

struct stat;

// Which file stands at a name: its device, inode, size and time of last change, as the
// system gave them when the program made or moved it. A file of the same name made later
// (a copy, a restore, a colleague's) differs in one of them, so a record that holds it
// never takes another file for the one it recorded.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;

    static FileIdentity of(const struct stat &info);
    // The identity of what is at path (not followed if a link); invalid when nothing is.
    static FileIdentity at(const QByteArray &path, unsigned *owner = nullptr);
    // "device:inode:size:time", as records hold it; "-" for an invalid one.
    QByteArray text() const;
    static FileIdentity parse(const QByteArray &text);

    bool valid() const { return size >= 0; }
    bool operator==(const FileIdentity &other) const = default;
};
