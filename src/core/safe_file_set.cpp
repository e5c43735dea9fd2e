#include "core/safe_file_set.h"

#include "core/system_reason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

namespace
{

SafeFileSet::Fault &installedFault()
{
    static SafeFileSet::Fault fault;
    return fault;
}

// Something is at the path, whatever it is (a link counts, even one that leads nowhere).
bool occupied(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// A name beside path that nothing holds now: ".<name>.<random>.<kind>", hidden.
QString freeNameBeside(const QString &path, const char *kind)
{
    const QFileInfo info(path);
    for (;;) {
        const QString name =
            QStringLiteral(".%1.%2.%3")
                .arg(info.fileName())
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                .arg(QLatin1String(kind));
        const QString candidate = info.dir().filePath(name);
        if (!occupied(candidate))
            return candidate;
    }
}

// Renames or returns the system's error number (0 when done).
int renameFile(const QString &from, const QString &to)
{
    if (installedFault())
        if (const int error = installedFault()(from, to))
            return error;
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0
               ? 0
               : errno;
}

} // namespace

SafeFileSet::SafeFileSet(const QStringList &targets, const QStringList &earlierOnly)
    : m_targets(int(targets.size()))
{
    for (const QString &path : targets + earlierOnly) {
        Entry e;
        e.path = path;
        m_entries.append(e);
    }
}

SafeFileSet::~SafeFileSet()
{
    removeTemporaries();
}

void SafeFileSet::checkReplaceable() const
{
    for (const Entry &e : m_entries) {
        const QFileInfo info(e.path);
        if (info.isSymLink() || !info.exists() || info.isFile())
            continue;
        throw SafeFileError(e.path,
                            info.isDir() ? QStringLiteral("já existe uma pasta com esse nome")
                                         : QStringLiteral("o que existe com esse nome não é um "
                                                          "arquivo comum"),
                            false);
    }
}

void SafeFileSet::write(int index, const QByteArray &content)
{
    Entry &e = m_entries[index];
    const bool existed = occupied(e.path);
    if (!e.temporary.isEmpty())
        QFile::remove(e.temporary);
    e.temporary.clear();
    // A new name of its own (never a file or link someone left there), made with the
    // permissions a new file gets, as the file written in place would have.
    QFile file;
    for (;;) {
        file.setFileName(freeNameBeside(e.path, "novo"));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            break;
        if (!occupied(file.fileName()))
            throw SafeFileError(e.path, systemReasonOfText(file.errorString()), existed);
    }
    e.temporary = file.fileName();
    const QString reason = safe_file::writeWhole(file, content);
    file.close();
    if (!reason.isEmpty() || file.error() != QFileDevice::NoError) {
        const QString shown = reason.isEmpty() ? systemReasonOfText(file.errorString()) : reason;
        QFile::remove(e.temporary);
        e.temporary.clear();
        throw SafeFileError(e.path, shown, existed);
    }
}

void SafeFileSet::adopt(int index, const QString &writtenFile)
{
    m_entries[index].temporary = writtenFile;
}

void SafeFileSet::commit()
{
    m_notRestored.clear();
    for (Entry &e : m_entries)
        e.hadEarlier = occupied(e.path);
    const auto fail = [this](int index, int error) {
        rollBack();
        const Entry &e = m_entries.at(index);
        QString reason = systemReason(error);
        if (!m_notRestored.isEmpty())
            reason += QStringLiteral("\nArquivos anteriores que não puderam voltar ao lugar: ") +
                      m_notRestored.join(QStringLiteral(", "));
        throw SafeFileError(e.path, reason, e.hadEarlier && m_notRestored.isEmpty());
    };
    for (int i = 0; i < m_targets; ++i)
        if (m_entries.at(i).temporary.isEmpty())
            fail(i, ENOENT);
    // The earlier files aside first: until every one is, nothing of the earlier set is lost.
    for (int i = 0; i < m_entries.size(); ++i) {
        Entry &e = m_entries[i];
        if (!e.hadEarlier)
            continue;
        const QString backup = freeNameBeside(e.path, "anterior");
        if (const int error = renameFile(e.path, backup))
            fail(i, error);
        e.backup = backup;
    }
    for (int i = 0; i < m_targets; ++i) {
        Entry &e = m_entries[i];
        if (const int error = renameFile(e.temporary, e.path))
            fail(i, error);
        e.newInPlace = true;
        e.temporary.clear();
    }
    // The new set is in place: the earlier files go. One that cannot be deleted stays under
    // its hidden name, which no page of a set ever takes.
    for (Entry &e : m_entries) {
        if (!e.backup.isEmpty())
            QFile::remove(e.backup);
        e.backup.clear();
        e.newInPlace = false;
    }
}

void SafeFileSet::rollBack()
{
    for (Entry &e : m_entries) {
        if (e.newInPlace && e.backup.isEmpty())
            QFile::remove(e.path); // no earlier file had the name
        if (!e.backup.isEmpty()) {
            // Renamed over the new file, when that already took the name; past the test
            // fault of renameFile(), so that a set failed on purpose is still put back.
            if (std::rename(QFile::encodeName(e.backup).constData(),
                            QFile::encodeName(e.path).constData()) != 0)
                m_notRestored << e.backup;
        }
        e.backup.clear();
        e.newInPlace = false;
    }
    removeTemporaries();
}

void SafeFileSet::removeTemporaries()
{
    for (Entry &e : m_entries) {
        if (!e.temporary.isEmpty())
            QFile::remove(e.temporary);
        e.temporary.clear();
    }
}

void SafeFileSet::setFault(Fault fault)
{
    installedFault() = std::move(fault);
}
