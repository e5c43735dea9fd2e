#pragma once

#include "core/safe_file.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Files that replace an earlier set of files whole or not at all (a report saved one file
// per page), as safe_file::replace replaces one file: each new file is written whole under
// a temporary name in its folder and checked, and only when all are written are they put
// in place together, the earlier files of the set that no new file takes deleted. On any
// failure the earlier set is as it was and no temporary file is left. A process killed
// while the set is put in place loses nothing but leaves a mixed set: the earlier files
// not yet back wait under hidden names beside it (".<name>.<random>.anterior"), the new
// ones not yet in place under ".<name>.<random>.novo"; nothing puts them back.
class SafeFileSet
{
public:
    // targets: the new set's files; earlierOnly: files of the earlier set that no new file
    // replaces (deleted when the new set is put in place).
    explicit SafeFileSet(const QStringList &targets, const QStringList &earlierOnly = {});
    ~SafeFileSet();
    SafeFileSet(const SafeFileSet &) = delete;
    SafeFileSet &operator=(const SafeFileSet &) = delete;

    // Throws SafeFileError naming the first name of the set that cannot be replaced:
    // something there that is neither a file nor a link (a folder, a pipe). Call it before
    // anything is written.
    void checkReplaceable() const;
    // Writes the new content of targets[index] under a temporary name in its folder.
    // Throws SafeFileError.
    void write(int index, const QByteArray &content);
    // A file already written whole elsewhere on the same file system becomes the new
    // content of targets[index]; it is moved only when the set is put in place, and removed
    // with the set's temporary files when it is not.
    void adopt(int index, const QString &writtenFile);
    // Moves the earlier files aside, the new ones in, then deletes the earlier ones. Throws
    // SafeFileError naming the file and the reason; the earlier set is then back in place.
    void commit();

    // For tests: a fault that the set's renames meet. It receives the rename's source and
    // target and returns the system's error number to fail with, or 0 to let it pass. An
    // empty function removes the fault.
    using Fault = std::function<int(const QString &from, const QString &to)>;
    static void setFault(Fault fault);

private:
    struct Entry {
        QString path;
        QString temporary;       // the new file until it takes its name (none: earlier only)
        QString backup;          // where the earlier file waits while the set is put in place
        bool hadEarlier = false; // an earlier file had the name when the set was put in place
        bool newInPlace = false; // the new file has the name
    };

    void rollBack();
    void removeTemporaries();

    QList<Entry> m_entries;
    int m_targets = 0;
    QStringList m_notRestored;
};
