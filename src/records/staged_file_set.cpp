#include "records/staged_file_set.h"

#include "core/file_kind.h"
#include "core/raw_file.h"
#include "records/sagres_write_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#endif

namespace
{

StagedFileSet::Fault &installedFault()
{
    static StagedFileSet::Fault fault;
    return fault;
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

bool present(const QByteArray &path)
{
    struct stat info;
    return ::lstat(path.constData(), &info) == 0;
}

// 0, or the system's error number.
int move(const QByteArray &from, const QByteArray &to)
{
    if (installedFault())
        if (const int error = installedFault()(QFile::decodeName(from), QFile::decodeName(to)))
            return error;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

// The renames reach the disk with the folder's entry list (a failure here only loses the
// head start; the files themselves were flushed).
void syncFolder(const QString &path)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// A name the record holds, with the folder's path.
struct RecordedName {
    QString path;
    bool hadEarlier = false;
};

const QByteArray kEarlierName = QByteArrayLiteral("anterior");
const QByteArray kNewName = QByteArrayLiteral("novo");

// The names of a record, one a line ("anterior<TAB>name" or "novo<TAB>name"), that are among
// the set's own `paths`: a line changed by hand, or a record another user planted, never
// sends recovery to any other file. Only a regular file is read, opened without following a
// link and without waiting (a pipe there would block for good). `unreadable`, when given, is
// set to the system's error when a file there could not be read (not for nothing there, nor
// for a link).
QList<RecordedName> readRecord(const QString &record, const QStringList &paths,
                               int *unreadable = nullptr)
{
    const int fd = ::open(QFile::encodeName(record).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (unreadable && errno != ENOENT && errno != ELOOP)
            *unreadable = errno;
        return {};
    }
    QByteArray content;
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        // A record names a run's files: a few kilobytes.
        content.resize(64 * 1024);
        qsizetype done = 0;
        while (done < content.size()) {
            const ssize_t count = ::read(fd, content.data() + done, size_t(content.size() - done));
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break;
            done += count;
        }
        content.truncate(done);
    }
    ::close(fd);
    const QDir folder = QFileInfo(record).dir();
    QList<RecordedName> names;
    for (const QByteArray &line : content.split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        const QByteArray kind = line.left(tab);
        const QString name = QString::fromUtf8(line.mid(tab + 1));
        if (tab < 0 || (kind != kEarlierName && kind != kNewName) || name.isEmpty() ||
            name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
            continue;
        const QString path = folder.filePath(name);
        if (paths.contains(path))
            names.append({path, kind == kEarlierName});
    }
    return names;
}

// Writes `content` whole under a new hidden name beside `path` and renames it over whatever
// is there: a link planted at the path is replaced, never written through. 0, or the
// system's error (nothing of the new file is then left).
int writeRenamed(const QByteArray &path, const QByteArray &content)
{
    // Every account that shares the folder reads it, whatever this one's umask: a next run of
    // another account recovers with it.
    QByteArray temporary;
    const int fd = raw_file::createBeside(path, temporary);
    if (fd < 0)
        return errno;
    int error = raw_file::writeAll(fd, content) ? 0 : errno;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), path.constData()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(temporary.constData());
    return error;
}

// Why the file at `path` could not be moved or deleted: another account's file in a folder
// that lets each account change only its own is said so, with that account.
QString refusal(const QString &path, int error)
{
    const QString sticky = otherAccountsFileInStickyFolder(path, error);
    return sticky.isEmpty() ? SagresWriteError::systemReason(error) : sticky;
}

// A set that had begun to delete its earlier files had been kept.
bool setWasKept(const QStringList &paths)
{
    for (const QString &path : paths)
        if (present(QFile::encodeName(StagedFileSet::discardPath(path))))
            return true;
    return false;
}

} // namespace

StagedFileSet::~StagedFileSet()
{
    if (!m_kept)
        rollBack();
}

QString StagedFileSet::backupPath(const QString &path)
{
    const QFileInfo info(path);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".anterior"));
}

QString StagedFileSet::discardPath(const QString &path)
{
    const QFileInfo info(path);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".descartado"));
}

void StagedFileSet::checkReplaceable(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (::lstat(name.constData(), &info) != 0 || S_ISLNK(info.st_mode))
        return;
    if (!S_ISREG(info.st_mode))
        throw SagresWriteError(QStringLiteral("Não foi possível substituir o arquivo %1: não é um "
                                              "arquivo, mas uma pasta ou outro tipo de entrada.")
                                   .arg(native(path)));
#ifdef __linux__
    // Such a file would refuse its move only once every new file is written.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    int flags = 0;
    const bool kept = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                      (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
    ::close(fd);
    if (kept)
        throw SagresWriteError(
            QStringLiteral("Não foi possível substituir o arquivo %1: o sistema o protege contra "
                           "alterações (atributo imutável ou somente acréscimo). Retire a proteção "
                           "do arquivo e gere os arquivos novamente.")
                .arg(native(path)));
#endif
}

StagedFileSet::Entry &StagedFileSet::entry(const QString &path)
{
    for (Entry &e : m_entries)
        if (e.path == path)
            return e;
    m_entries.append(Entry{path, {}, false, false});
    return m_entries.last();
}

void StagedFileSet::replaces(const QString &path)
{
    entry(path);
}

void StagedFileSet::add(const QString &path, const QByteArray &temporary)
{
    Entry &e = entry(path);
    if (!e.temporary.isEmpty())
        ::unlink(e.temporary.constData());
    e.temporary = temporary;
}

void StagedFileSet::writeRecord()
{
    QByteArray content;
    for (const Entry &e : std::as_const(m_entries)) {
        const bool earlier = present(QFile::encodeName(e.path));
        if (e.temporary.isEmpty() && !earlier)
            continue;
        content += (earlier ? kEarlierName : kNewName) + '\t' +
                   QFileInfo(e.path).fileName().toUtf8() + '\n';
    }
    if (const int error = writeRenamed(QFile::encodeName(m_record), content))
        throw SagresWriteError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                   .arg(native(m_record), SagresWriteError::systemReason(error)));
    m_recordWritten = true;
    syncFolder(m_record); // on the disk before the first rename
}

void StagedFileSet::removeRecord()
{
    if (!m_recordWritten)
        return;
    ::unlink(QFile::encodeName(m_record).constData());
    syncFolder(m_record);
    m_recordWritten = false;
}

void StagedFileSet::putInPlace()
{
    // A discard name still there is an earlier set's (its deletion was refused, or it was put
    // there by hand): left, it would tell a recovery of this set killed in the middle that it
    // had been kept, and the earlier files aside would be deleted instead of put back.
    for (const Entry &e : std::as_const(m_entries)) {
        const QString discard = discardPath(e.path);
        const QByteArray name = QFile::encodeName(discard);
        if (present(name) && ::unlink(name.constData()) != 0 && errno != ENOENT) {
            const int error = errno;
            rollBack();
            throw SagresWriteError(QStringLiteral("Não foi possível apagar o arquivo %1, deixado "
                                                  "por uma geração anterior: %2")
                                       .arg(native(discard), refusal(discard, error)));
        }
    }
    if (!m_record.isEmpty()) {
        try {
            writeRecord();
        } catch (const SagresWriteError &) {
            rollBack();
            throw;
        }
    }
    // First every earlier file aside, so that no earlier file is ever written over: a
    // failure in either step finds each earlier file whole, under its name or its backup's.
    for (Entry &e : m_entries) {
        const QByteArray path = QFile::encodeName(e.path);
        if (!present(path))
            continue;
        if (const int error = move(path, QFile::encodeName(backupPath(e.path)))) {
            rollBack();
            throw SagresWriteError(QStringLiteral("Não foi possível substituir o arquivo %1: %2")
                                       .arg(native(e.path), SagresWriteError::systemReason(error)));
        }
        e.earlierAside = true;
    }
    for (Entry &e : m_entries) {
        if (e.temporary.isEmpty())
            continue;
        if (const int error = move(e.temporary, QFile::encodeName(e.path))) {
            rollBack();
            throw SagresWriteError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                       .arg(native(e.path), SagresWriteError::systemReason(error)));
        }
        e.temporary.clear();
        e.newInPlace = true;
    }
    if (!m_entries.isEmpty())
        syncFolder(m_entries.first().path);
}

void StagedFileSet::keep()
{
    // Every earlier file to its discard name first: from the first one on, a run killed
    // here is known to have kept its set, and no earlier file goes back over a new one.
    bool marked = false;
    for (const Entry &e : std::as_const(m_entries))
        if (e.earlierAside &&
            ::rename(QFile::encodeName(backupPath(e.path)).constData(),
                     QFile::encodeName(discardPath(e.path)).constData()) == 0 &&
            !marked) {
            syncFolder(e.path); // the mark that the set was kept is on the disk
            marked = true;
        }
    // The record would now put the earlier files back: from here on the marks say the set
    // was kept (a set that had no earlier file has none and needs none).
    removeRecord();
    for (Entry &e : m_entries) {
        if (e.earlierAside) {
            ::unlink(QFile::encodeName(discardPath(e.path)).constData());
            ::unlink(QFile::encodeName(backupPath(e.path)).constData());
        }
        e.earlierAside = false;
    }
    m_kept = true;
}

void StagedFileSet::restore()
{
    // A set kept is the folder's: nothing after it takes its files away.
    if (!m_kept)
        rollBack();
}

void StagedFileSet::rollBack()
{
    for (Entry &e : m_entries) {
        if (!e.temporary.isEmpty()) {
            ::unlink(e.temporary.constData());
            e.temporary.clear();
        }
        if (e.newInPlace) {
            ::unlink(QFile::encodeName(e.path).constData());
            e.newInPlace = false;
        }
    }
    for (Entry &e : m_entries) {
        if (!e.earlierAside)
            continue;
        const QString backup = backupPath(e.path);
        // Tried once: one that stays at its backup name is named to the user, and the next
        // run of the same folder, unit and month puts it back.
        e.earlierAside = false;
        if (move(QFile::encodeName(backup), QFile::encodeName(e.path)) != 0)
            m_notRestored.append(QStringLiteral("O arquivo anterior %1 ficou guardado como %2.")
                                     .arg(native(e.path), native(backup)));
    }
    if (!m_entries.isEmpty())
        syncFolder(m_entries.first().path);
    // An earlier file still aside keeps the record for the next run that recovers the folder.
    if (m_notRestored.isEmpty())
        removeRecord();
}

bool StagedFileSet::recover(const QString &record, const QStringList &paths)
{
    int unreadable = 0;
    const QList<RecordedName> recorded = readRecord(record, paths, &unreadable);
    // Without its names the new files of names the earlier set lacked would stay beside the
    // earlier files put back: nothing is touched, and the record is kept.
    if (unreadable != 0)
        throw SagresWriteError(
            QStringLiteral("Não foi possível ler o arquivo %1, que diz quais "
                           "arquivos uma geração interrompida deixou na pasta: "
                           "%2")
                .arg(native(record), SagresWriteError::systemReason(unreadable)));
    const bool kept = setWasKept(paths);
    bool changed = false;
    QStringList failures;
    for (const QString &path : paths) {
        const QByteArray backup = QFile::encodeName(backupPath(path));
        if (kept) {
            // The kept set's earlier files still aside or at their discard names go.
            ::unlink(backup.constData());
            ::unlink(QFile::encodeName(discardPath(path)).constData());
            continue;
        }
        if (!present(backup))
            continue;
        // Over whatever new file the killed set had put there.
        if (const int error = move(backup, QFile::encodeName(path)))
            failures.append(
                QStringLiteral("Não foi possível repor o arquivo anterior %1, "
                               "guardado como %2: %3")
                    .arg(native(path), native(backupPath(path)), refusal(backupPath(path), error)));
        else
            changed = true;
    }
    // The killed set's new files under names the earlier set did not have.
    for (const RecordedName &r : recorded) {
        const QByteArray path = QFile::encodeName(r.path);
        if (kept || r.hadEarlier || !present(path))
            continue;
        if (::unlink(path.constData()) != 0) {
            const int error = errno;
            failures.append(QStringLiteral("Não foi possível apagar o arquivo %1, deixado por uma "
                                           "geração interrompida: %2")
                                .arg(native(r.path), refusal(r.path, error)));
        } else {
            changed = true;
        }
    }
    if (!failures.isEmpty()) {
        syncFolder(record);
        throw SagresWriteError(failures.join(QLatin1Char('\r')));
    }
    if (::unlink(QFile::encodeName(record).constData()) == 0 || changed)
        syncFolder(record);
    return changed;
}

bool StagedFileSet::interrupted(const QString &record, const QStringList &paths)
{
    if (setWasKept(paths))
        return false;
    for (const QString &path : paths)
        if (present(QFile::encodeName(backupPath(path))))
            return true;
    for (const RecordedName &r : readRecord(record, paths))
        if (!r.hadEarlier && present(QFile::encodeName(r.path)))
            return true;
    return false;
}

QString StagedFileSet::notRestoredText() const
{
    return m_notRestored.join(QLatin1Char('\r'));
}

void StagedFileSet::setFault(Fault fault)
{
    installedFault() = std::move(fault);
}
