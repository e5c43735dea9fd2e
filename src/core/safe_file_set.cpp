#include "core/safe_file_set.h"

#include "core/file_kind.h"
#include "core/process_identity.h"
#include "core/raw_file.h"
#include "core/system_reason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#endif

namespace
{

SafeFileSet::Fault &installedFault()
{
    static SafeFileSet::Fault fault;
    return fault;
}

SafeFileSet::StepWatch &installedWatch()
{
    static SafeFileSet::StepWatch watch;
    return watch;
}

// Before each change the set makes on the disk: the tests' watch sees it.
void step(const char *what, const QByteArray &path)
{
    if (installedWatch())
        installedWatch()(what, path);
}

// The names in a record of the second form are escaped (recordLine()); one of the first
// form, as earlier versions wrote it, holds them as they are.
const QByteArray kRecordHeader = QByteArrayLiteral("tcepi-conjunto 2");
const QByteArray kUnescapedHeader = QByteArrayLiteral("tcepi-conjunto 1");
const char kNewKind[] = "novo";
const char kEarlierKind[] = "anterior";
const char kFolderKind[] = "pasta";

// A line of the record: its fields with each backslash, tab and line break in them written as
// two characters (a backslash, then '\\', 't' or 'n'), so that a name holding one stays one field.
QByteArray recordLine(const QList<QByteArray> &fields)
{
    QByteArray line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += '\t';
        for (const char c : fields.at(i)) {
            if (c == '\\')
                line += "\\\\";
            else if (c == '\t')
                line += "\\t";
            else if (c == '\n')
                line += "\\n";
            else
                line += c;
        }
    }
    return line + '\n';
}

QByteArray unescaped(const QByteArray &field)
{
    if (!field.contains('\\'))
        return field;
    QByteArray text;
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        if (c != '\\' || i + 1 == field.size()) {
            text += c;
            continue;
        }
        const char next = field.at(++i);
        text += next == 't' ? '\t' : next == 'n' ? '\n' : next;
    }
    return text;
}

// The file name of a path, as record lines give it.
QByteArray fileName(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray fileName(const QString &path)
{
    return QFile::encodeName(QFileInfo(path).fileName());
}

// Which process writes a record (ProcessIdentity: its number, start time and program, this
// boot and machine, the host to be shown), so that a record of a set still being put in place
// by a live process is never taken for one a kill left, nor one a kill left for a set of
// whatever process got its number since.
QByteArray processLine()
{
    const ProcessIdentity me = ProcessIdentity::current();
    return recordLine({"processo", QByteArray::number(me.pid), me.boot, me.host.toUtf8(),
                       me.machine, me.startTime, me.program.toUtf8()});
}

// The record file itself, as the system knows it: its device, inode and time of birth
// ("-" where the file system keeps none). A record is made in place and never moved, so a
// copy of it (a restore of a backup taken while a set was put in place, which may even get
// the deleted record's inode back) differs here from the record it copies, and never acts.
QByteArray recordMark(int fd)
{
    struct statx info {
    };
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &info) != 0)
        return {};
    const QByteArray birth = (info.stx_mask & STATX_BTIME)
                                 ? QByteArray::number(qint64(info.stx_btime.tv_sec)) + '.' +
                                       QByteArray::number(info.stx_btime.tv_nsec)
                                 : QByteArrayLiteral("-");
    return QByteArray::number(quint64(::makedev(info.stx_dev_major, info.stx_dev_minor))) + ':' +
           QByteArray::number(quint64(info.stx_ino)) + ':' + birth;
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString native(const QByteArray &path)
{
    return native(QFile::decodeName(path));
}

// 0, or the system's error number.
int move(const QByteArray &from, const QByteArray &to)
{
    step("move", to);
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

// Why the file at `path` could not be moved or deleted: another account's file in a folder
// that lets each account change only its own is said so, with that account.
QString refusal(const QString &path, int error)
{
    const QString sticky = otherAccountsFileInStickyFolder(path, error);
    return sticky.isEmpty() ? systemReason(error) : sticky;
}

QString accountName(unsigned id)
{
    const struct passwd *owner = ::getpwuid(id);
    return owner ? QString::fromLocal8Bit(owner->pw_name) : QString::number(id);
}

bool sameInode(const FileIdentity &a, const FileIdentity &b)
{
    return a.valid() && b.valid() && a.device == b.device && a.inode == b.inode;
}

// A record as it was read: its author (the account that owns it) and its lines.
struct ReadRecord {
    QByteArray path;
    bool regular = false;
    int unreadable = 0;
    unsigned author = 0;
    QList<QList<QByteArray>> lines; // the complete lines, split at tabs
    bool header = false;
    bool empty = false; // not one whole line: a record killed as it was made
    QByteArray mark;    // recordMark() of the file read

    // False when the record names another file as itself: a copy of a record, which says
    // nothing of the files now in the folder.
    bool inItsPlace() const
    {
        for (const QList<QByteArray> &line : lines)
            if (line.value(0) == "registro")
                return line.size() == 2 && !mark.isEmpty() && line.at(1) == mark;
        return true;
    }

    // Whether it names no step of its set: killed before its set made anything.
    bool namesNoStep() const
    {
        for (const QList<QByteArray> &line : lines)
            if (line.value(0) != "processo" && line.value(0) != "registro")
                return false;
        return true;
    }

    // Whether it says any file was moved.
    bool swaps() const
    {
        for (const QList<QByteArray> &line : lines)
            if (line.value(0) == "troca")
                return true;
        return false;
    }
};

// Read without following a link and without waiting (a pipe there would block for good);
// only a regular file's lines are taken, and only whole ones (a line cut by a kill is none).
ReadRecord readRecord(const QByteArray &path)
{
    ReadRecord r;
    r.path = path;
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        r.unreadable = errno;
        return r;
    }
    struct stat info {
    };
    QByteArray content;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        r.regular = true;
        r.author = info.st_uid;
        r.mark = recordMark(fd);
        // A record names a run's files: some kilobytes.
        content.resize(1024 * 1024);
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
    const qsizetype end = content.lastIndexOf('\n');
    content.truncate(end < 0 ? 0 : end);
    const QList<QByteArray> lines = content.split('\n');
    r.empty = content.isEmpty();
    const bool escaped = !lines.isEmpty() && lines.first() == kRecordHeader;
    r.header = escaped || (!lines.isEmpty() && lines.first() == kUnescapedHeader);
    if (r.header)
        for (qsizetype i = 1; i < lines.size(); ++i) {
            QList<QByteArray> fields = lines.at(i).split('\t');
            if (escaped)
                for (QByteArray &field : fields)
                    field = unescaped(field);
            r.lines.append(fields);
        }
    return r;
}

// Whether the record's process still runs (the same process: ProcessIdentity), and is not
// this one: its set is being put in place now, not left by a kill.
bool writtenByALiveProcess(const ReadRecord &record)
{
    for (const QList<QByteArray> &line : record.lines) {
        // Earlier versions wrote the number, boot and host alone.
        if (line.value(0) != "processo" || (line.size() != 4 && line.size() != 7))
            continue;
        ProcessIdentity writer;
        writer.pid = line.at(1).toLongLong();
        writer.boot = line.at(2);
        writer.host = QString::fromUtf8(line.at(3));
        if (line.size() == 7) {
            writer.machine = line.at(4);
            writer.startTime = line.at(5);
            writer.program = QString::fromUtf8(line.at(6));
        }
        if (writer.pid <= 0 || writer.pid == qint64(::getpid()))
            return false;
        return writer.liveness() == ProcessIdentity::Liveness::Running;
    }
    return false;
}

// A record that names no step of its set (killed as it was made, or before its set made
// anything) goes when it is this account's; another account's says nothing either, and stays.
void removeUnfinished(const ReadRecord &record)
{
    if (record.author == ::geteuid() && ::unlink(record.path.constData()) == 0)
        syncFolder(QFile::decodeName(record.path));
}

QString notItsFolders(const QByteArray &record)
{
    return QStringLiteral("O registro %1 não corresponde aos arquivos da pasta (foi copiado, "
                          "restaurado ou deixado por outro usuário) e foi deixado como está: "
                          "nenhum arquivo foi alterado por causa dele.")
        .arg(native(record));
}

// The records of a set beside `record`: the record itself and those written beside it when
// its name was taken.
QList<QByteArray> recordsOf(const QString &record)
{
    const QFileInfo info(record);
    const QByteArray base = QFile::encodeName(info.fileName());
    QList<QByteArray> found;
    struct stat there {
    };
    if (::lstat(QFile::encodeName(record).constData(), &there) == 0)
        found.append(QFile::encodeName(record));
    const QDir folder = info.dir();
    for (const QString &name :
         folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (raw_file::isNameBeside(QFile::encodeName(name), base))
            found.append(QFile::encodeName(folder.filePath(name)));
    return found;
}

// One record's recovery (or, dry, whether it would put anything back).
class RecordRecovery
{
public:
    RecordRecovery(const ReadRecord &record, const SafeFileSet::Names &names, bool dry)
        : m_record(record), m_names(names), m_dry(dry)
    {
        m_folder = QFileInfo(QFile::decodeName(record.path)).absolutePath();
        struct stat folder {
        };
        if (::stat(QFile::encodeName(m_folder).constData(), &folder) == 0) {
            m_sticky = (folder.st_mode & S_ISVTX) != 0;
            m_folderOwner = folder.st_uid;
        }
    }

    SafeFileSet::Recovery result;
    QStringList failures;
    bool wouldPutBack = false;

    void run()
    {
        for (const QList<QByteArray> &line : m_record.lines)
            if (line.value(0) == "mantido")
                m_kept = true;
        result.kept = m_kept;
        // A hidden file the plan names is known by its whole identity there; its line of
        // creation gave only its device and inode, which a file made later may reuse.
        for (const QList<QByteArray> &line : m_record.lines)
            if (line.value(0) == "troca" && line.size() == 7)
                m_planned.insert(line.at(5));
        // The hidden names whose making a line records; the others were only named before.
        QSet<QByteArray> made;
        for (const QList<QByteArray> &line : m_record.lines) {
            if ((line.value(0) == "criado" || line.value(0) == kFolderKind) && line.size() == 4)
                made.insert(line.at(2));
            else if (line.value(0) == "troca" && line.size() == 7)
                made << line.at(3) << line.at(5);
        }
        for (const QList<QByteArray> &line : m_record.lines) {
            if (line.value(0) == "criando" && line.size() == 3 && !made.contains(line.at(2)))
                named(line);
            else if (line.value(0) == "criado" && line.size() == 4)
                created(line);
            else if (line.value(0) == kFolderKind && line.size() == 4)
                folder(line);
            else if (line.value(0) == "troca" && line.size() == 7)
                swapped(line);
        }
    }

    // Whether any file the record names is what it says.
    bool holdsUp() const { return m_holds; }
    bool unresolved() const { return m_unresolved; }

private:
    QByteArray inFolder(const QByteArray &name) const
    {
        return QFile::encodeName(m_folder) + '/' + name;
    }

    // A name of the set, as the record gives it.
    bool ofTheSet(const QByteArray &target) const
    {
        const QString name = QFile::decodeName(target);
        return !target.isEmpty() && !target.contains('/') && !target.startsWith('.') && m_names &&
               m_names(name);
    }

    // A file the record's author made itself (new files, hidden files, reservations).
    bool madeByAuthor(unsigned owner) const { return owner == m_record.author; }
    // A file the record's author could have moved: in a folder that lets each account change
    // only its own files, only its own.
    bool movableByAuthor(unsigned owner) const
    {
        return !m_sticky || m_folderOwner == m_record.author || owner == m_record.author;
    }

    void leftAlone(const QByteArray &path, unsigned owner)
    {
        m_unresolved = true;
        result.notes.append(QStringLiteral("O arquivo %1, do usuário %2, foi deixado como está: "
                                           "o registro %3 é do usuário %4, que não poderia "
                                           "alterá-lo.")
                                .arg(native(path), accountName(owner), native(m_record.path),
                                     accountName(m_record.author)));
    }

    void remove(const QByteArray &path, bool visible)
    {
        if (m_dry)
            return;
        if (::unlink(path.constData()) == 0) {
            if (visible)
                result.changed = true;
            return;
        }
        if (errno == ENOENT)
            return;
        const int error = errno;
        failures.append(QStringLiteral("Não foi possível apagar o arquivo %1, deixado por uma "
                                       "gravação interrompida: %2")
                            .arg(native(path), refusal(QFile::decodeName(path), error)));
    }

    // The hidden file of a line of creation ("criado", "pasta") when it is still the one the
    // record's author made (same device and inode); empty otherwise.
    QByteArray madeThere(const QList<QByteArray> &line, const char *kind) const
    {
        const QByteArray &target = line.at(1);
        const QByteArray &hidden = line.at(2);
        if (!ofTheSet(target) || !raw_file::isNameBeside(hidden, target, kind))
            return {};
        unsigned owner = 0;
        const QByteArray path = inFolder(hidden);
        const FileIdentity there = FileIdentity::at(path, &owner);
        if (!sameInode(there, FileIdentity::parse(line.at(3))) || !madeByAuthor(owner))
            return {};
        return path;
    }

    // A hidden name the set named before making it, killed before it said it made it: what
    // its author made there then is still empty (a new file not yet written, a reservation of
    // an earlier file's backup name, a folder not yet filled), and goes.
    void named(const QList<QByteArray> &line)
    {
        const QByteArray &target = line.at(1);
        const QByteArray &hidden = line.at(2);
        if (!ofTheSet(target))
            return;
        const bool aFolder = raw_file::isNameBeside(hidden, target, kFolderKind);
        if (!aFolder && !raw_file::isNameBeside(hidden, target, kNewKind) &&
            !raw_file::isNameBeside(hidden, target, kEarlierKind))
            return;
        const QByteArray path = inFolder(hidden);
        struct stat info {
        };
        if (::lstat(path.constData(), &info) != 0 || !madeByAuthor(info.st_uid))
            return;
        if (m_dry)
            return;
        if (aFolder && S_ISDIR(info.st_mode))
            ::rmdir(path.constData());
        else if (!aFolder && S_ISREG(info.st_mode) && info.st_size == 0)
            remove(path, false);
    }

    void created(const QList<QByteArray> &line)
    {
        if (m_planned.contains(line.at(2)))
            return;
        const QByteArray path = madeThere(line, kNewKind);
        if (path.isEmpty())
            return;
        m_holds = true;
        remove(path, false);
    }

    void folder(const QList<QByteArray> &line)
    {
        const QByteArray path = madeThere(line, kFolderKind);
        if (path.isEmpty())
            return;
        m_holds = true;
        // Open to its author alone: everything in it is that run's.
        if (!m_dry && !QDir(QFile::decodeName(path)).removeRecursively())
            failures.append(QStringLiteral("Não foi possível apagar a pasta %1, deixada por uma "
                                           "gravação interrompida.")
                                .arg(native(path)));
    }

    void swapped(const QList<QByteArray> &line)
    {
        const QByteArray &target = line.at(1);
        if (!ofTheSet(target))
            return;
        const FileIdentity earlier = FileIdentity::parse(line.at(2));
        const QByteArray backupName = line.at(3);
        const bool hasBackup = raw_file::isNameBeside(backupName, target, kEarlierKind);
        const FileIdentity reservation = FileIdentity::parse(line.at(4));
        const QByteArray hiddenName = line.at(5);
        const bool hasHidden = raw_file::isNameBeside(hiddenName, target, kNewKind);
        const FileIdentity made = FileIdentity::parse(line.at(6));

        const QByteArray path = inFolder(target);
        const QByteArray backup = hasBackup ? inFolder(backupName) : QByteArray();
        const QByteArray hidden = hasHidden ? inFolder(hiddenName) : QByteArray();
        unsigned pathOwner = 0, backupOwner = 0, hiddenOwner = 0;
        const FileIdentity atPath = FileIdentity::at(path, &pathOwner);
        const FileIdentity atBackup =
            hasBackup ? FileIdentity::at(backup, &backupOwner) : FileIdentity();
        const FileIdentity atHidden =
            hasHidden ? FileIdentity::at(hidden, &hiddenOwner) : FileIdentity();
        const bool newInPlace = made.valid() && atPath == made;
        const bool earlierAside = earlier.valid() && atBackup == earlier;
        const bool reserved = reservation.valid() && atBackup == reservation;
        if (newInPlace || earlierAside || reserved || (made.valid() && atHidden == made) ||
            (earlier.valid() && atPath == earlier))
            m_holds = true;

        if (atHidden.valid() && atHidden == made) {
            if (madeByAuthor(hiddenOwner))
                remove(hidden, false);
        }
        if (reserved && madeByAuthor(backupOwner))
            remove(backup, false);

        if (m_kept) {
            if (newInPlace)
                result.keptFiles.append({QFile::decodeName(path), made});
            if (earlierAside) {
                if (movableByAuthor(backupOwner))
                    remove(backup, false);
                else
                    leftAlone(backup, backupOwner);
            }
            return;
        }

        if (earlierAside) {
            if (atPath.valid() && !newInPlace) {
                // A file the killed run did not put there now has the name (a copy, a
                // restore): it stays, and so does the earlier file aside.
                m_unresolved = true;
                result.notes.append(
                    QStringLiteral("O arquivo anterior %1 ficou guardado como %2: outro arquivo, "
                                   "que a gravação interrompida não tinha gravado, já estava com "
                                   "esse nome, e o anterior não foi reposto sobre ele.")
                        .arg(native(path), native(backup)));
                return;
            }
            if (!movableByAuthor(backupOwner)) {
                leftAlone(backup, backupOwner);
                return;
            }
            if (newInPlace && !madeByAuthor(pathOwner)) {
                leftAlone(path, pathOwner);
                return;
            }
            wouldPutBack = true;
            if (m_dry)
                return;
            // Over the new file the killed set had put there.
            if (const int error = move(backup, path))
                failures.append(QStringLiteral("Não foi possível repor o arquivo anterior %1, "
                                               "guardado como %2: %3")
                                    .arg(native(path), native(backup),
                                         refusal(QFile::decodeName(backup), error)));
            else
                result.changed = result.putBack = true;
            return;
        }
        if (!newInPlace)
            return;
        if (earlier.valid()) {
            // The earlier file is gone from where the set had put it: the new one stays.
            m_unresolved = true;
            result.notes.append(QStringLiteral("O arquivo anterior %1 não está mais guardado "
                                               "como %2: o arquivo novo ficou com esse nome.")
                                    .arg(native(path), native(backup)));
            return;
        }
        if (!madeByAuthor(pathOwner)) {
            leftAlone(path, pathOwner);
            return;
        }
        wouldPutBack = true;
        remove(path, true);
    }

    const ReadRecord &m_record;
    SafeFileSet::Names m_names;
    bool m_dry;
    QString m_folder;
    bool m_sticky = false;
    unsigned m_folderOwner = 0;
    bool m_kept = false;
    QSet<QByteArray> m_planned;
    bool m_holds = false;
    bool m_unresolved = false;
};

} // namespace

SafeFileSet::SafeFileSet(const QString &record) : m_record(record) {}

SafeFileSet::~SafeFileSet()
{
    if (!m_kept)
        rollBack();
    if (m_recordFd >= 0)
        ::close(m_recordFd);
}

void SafeFileSet::checkReplaceable(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {
    };
    if (::lstat(name.constData(), &info) != 0)
        return;
    const auto refuse = [&](const QString &reason, const QString &text) {
        throw SafeFileError(
            path, reason,
            QStringLiteral("Não foi possível substituir o arquivo %1: %2").arg(native(path), text));
    };
    // The sticky bit lets root move any file; any other account only its own.
    if (::geteuid() != 0) {
        const QString sticky = otherAccountsFileInStickyFolder(path, EPERM);
        if (!sticky.isEmpty())
            refuse(sticky, sticky + QLatin1Char('.'));
    }
    if (S_ISLNK(info.st_mode))
        return;
    if (!S_ISREG(info.st_mode))
        refuse(fileKindName(info.st_mode),
               QStringLiteral("não é um arquivo, mas uma pasta ou outro tipo de entrada."));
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
        refuse(systemReason(EPERM),
               QStringLiteral("o sistema o protege contra alterações (atributo imutável ou "
                              "somente acréscimo). Retire a proteção do arquivo e gere os "
                              "arquivos novamente."));
#endif
}

SafeFileSet::Entry &SafeFileSet::entry(const QString &path)
{
    for (Entry &e : m_entries)
        if (e.path == path)
            return e;
    m_entries.append(Entry{path, {}, {}, {}, {}, {}, false, false});
    return m_entries.last();
}

void SafeFileSet::fail(const QString &message, const QString &path, int error)
{
    const QString reason = refusal(path, error);
    throw SafeFileError(path, reason, message.arg(native(path), reason));
}

int SafeFileSet::openRecord()
{
    if (m_record.isEmpty() || m_recordFd >= 0)
        return 0;
    const QByteArray path = QFile::encodeName(m_record);
    // Written whole before it takes a name, where the file system makes a file without one:
    // no kill leaves a record cut short. Elsewhere (and where /proc, through which it takes
    // its name, is missing) it is made at its name and written at once.
    step("cria", path);
    const int unnamed = ::open(QFile::encodeName(QFileInfo(m_record).absolutePath()).constData(),
                               O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
    if (unnamed >= 0) {
        if (writeHead(unnamed) && placeRecord(unnamed, path, m_recordWritten) >= 0) {
            m_recordFd = unnamed;
            return 0;
        }
        ::close(unnamed);
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return errno;
    }
    const int fd = placeRecord(-1, path, m_recordWritten);
    if (fd < 0)
        return errno;
    m_recordFd = fd;
    if (!writeHead(fd)) {
        const int error = errno;
        removeRecord();
        return error;
    }
    return 0;
}

// The record's first lines: what it is, its process and its own identity. Readable by every
// account that shares the folder. False with errno set.
bool SafeFileSet::writeHead(int fd)
{
    const int readable = ::fchmod(fd, 0644);
    Q_UNUSED(readable);
    const QByteArray mark = recordMark(fd);
    return raw_file::writeAll(fd,
                              kRecordHeader + '\n' + processLine() +
                                  (mark.isEmpty() ? QByteArray() : recordLine({"registro", mark})));
}

// Gives the record its name: under the set's record name when that is free; beside it when a
// record stays there (one this account may not remove, or one that did not hold up), so that
// a record left there never stops a later set. `fd` is the record made without a name, or -1
// for a new empty file made at the name. The descriptor, or -1 with errno set.
int SafeFileSet::placeRecord(int fd, const QByteArray &path, QByteArray &placed)
{
    const auto place = [fd](const QByteArray &name) {
        step("cria", name);
        if (fd < 0)
            return raw_file::createAt(name);
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(),
                        AT_SYMLINK_FOLLOW) == 0
                   ? fd
                   : -1;
    };
    placed = path;
    int result = place(path);
    for (int tries = 0; result < 0 && errno == EEXIST && tries < 100; ++tries) {
        placed = raw_file::nameBeside(path);
        result = place(placed);
    }
    if (result < 0)
        placed.clear();
    return result;
}

// The record made, or SafeFileError saying why a file of the set could not be written.
void SafeFileSet::needRecord(const QString &path)
{
    if (const int error = openRecord())
        throw SafeFileError(path, systemReason(error), QFileInfo::exists(path));
}

void SafeFileSet::appendRecord(const QByteArray &lines, bool flush)
{
    if (m_recordFd < 0)
        return;
    step("registro", m_recordWritten);
    if (!raw_file::writeAll(m_recordFd, lines) || (flush && ::fsync(m_recordFd) != 0))
        fail(QStringLiteral("Não foi possível gravar o arquivo %1: %2"),
             QFile::decodeName(m_recordWritten), errno);
    if (flush)
        syncFolder(QFile::decodeName(m_recordWritten));
}

void SafeFileSet::removeRecord()
{
    if (m_recordFd < 0)
        return;
    ::close(m_recordFd);
    m_recordFd = -1;
    if (m_recordWritten.isEmpty())
        return; // never given a name
    step("apaga", m_recordWritten);
    ::unlink(m_recordWritten.constData());
    syncFolder(QFile::decodeName(m_recordWritten));
    m_recordWritten.clear();
}

void SafeFileSet::removeFolder()
{
    if (!m_folder.isEmpty()) {
        step("apaga", QFile::encodeName(m_folder));
        QDir(m_folder).removeRecursively();
    }
    m_folder.clear();
}

void SafeFileSet::replaces(const QString &path)
{
    entry(path);
}

int SafeFileSet::create(const QString &path, QByteArray &hidden)
{
    // Said of the file the caller makes (errno): the record is the set's own business.
    if (const int error = openRecord()) {
        errno = error;
        return -1;
    }
    const int fd = createNamed(path, hidden, kNewKind, false);
    if (fd < 0)
        return -1;
    struct stat info {
    };
    const FileIdentity made = ::fstat(fd, &info) == 0 ? FileIdentity::of(info) : FileIdentity();
    // Not flushed: a line lost with a power cut leaves a hidden file, never a wrong deletion.
    try {
        appendRecord(recordLine({"criado", fileName(path), fileName(hidden), made.text()}), false);
    } catch (...) {
        ::close(fd);
        ::unlink(hidden.constData());
        throw;
    }
    return fd;
}

// A new hidden file of the kind beside path, its name in the record before it is made (a
// kill between the two leaves a name the next recovery knows as the set's); -1 with errno set.
int SafeFileSet::createNamed(const QString &path, QByteArray &hidden, const char *kind,
                             bool everyoneReads)
{
    const QByteArray native = QFile::encodeName(path);
    for (int tries = 0; tries < 100; ++tries) {
        hidden = raw_file::nameBeside(native, kind);
        try {
            appendRecord(recordLine({"criando", fileName(path), fileName(hidden)}), false);
        } catch (const SafeFileError &) {
            return -1;
        }
        step("cria", hidden);
        const int fd = raw_file::createAt(hidden, everyoneReads);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

void SafeFileSet::add(const QString &path, const QByteArray &hidden)
{
    Entry &e = entry(path);
    if (!e.hidden.isEmpty() && e.hidden != hidden)
        ::unlink(e.hidden.constData());
    e.hidden = hidden;
    e.made = FileIdentity::at(hidden);
}

void SafeFileSet::write(const QString &path, const QByteArray &content)
{
    const bool existed = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
    QByteArray hidden;
    const int fd = create(path, hidden);
    if (fd < 0) {
        const QString reason = systemReason(errno);
        throw SafeFileError(path, reason, existed);
    }
    QString reason;
    {
        QFile file;
        if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                       QFileDevice::DontCloseHandle))
            reason = systemReasonOfText(file.errorString());
        else
            reason = safe_file::writeWhole(file, content, QFile::decodeName(hidden));
    }
    if (::close(fd) != 0 && reason.isEmpty())
        reason = systemReason(errno);
    if (!reason.isEmpty()) {
        ::unlink(hidden.constData());
        throw SafeFileError(path, reason, existed);
    }
    add(path, hidden);
}

QString SafeFileSet::folder(const QString &besidePath)
{
    if (!m_folder.isEmpty())
        return m_folder;
    needRecord(besidePath);
    // Named in the record, then made: a folder is made only where nothing is.
    const QByteArray path = QFile::encodeName(besidePath);
    for (int tries = 0; tries < 100; ++tries) {
        const QByteArray name = raw_file::nameBeside(path, kFolderKind);
        appendRecord(recordLine({"criando", fileName(path), fileName(name)}), false);
        step("cria", name);
        if (::mkdir(name.constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            throw SafeFileError(besidePath, systemReason(errno), QFileInfo::exists(besidePath));
        }
        m_folder = QFile::decodeName(name);
        appendRecord(recordLine({kFolderKind, fileName(path), fileName(name),
                                 FileIdentity::at(name).text()}),
                     false);
        return m_folder;
    }
    fail(QStringLiteral("Não foi possível gravar o arquivo %1: %2"), besidePath, EEXIST);
}

void SafeFileSet::adopt(const QString &path, const QString &writtenFile)
{
    // Moved to a hidden name of its own beside path, reserved first, so the move never
    // replaces anything but that reservation.
    QByteArray hidden;
    const int fd = create(path, hidden);
    if (fd < 0)
        fail(QStringLiteral("Não foi possível gravar o arquivo %1: %2"), path, errno);
    ::close(fd);
    // The file moved there is named in the record first, so a kill right after the move
    // leaves nothing the next recovery does not know as the set's.
    const QByteArray written = QFile::encodeName(writtenFile);
    try {
        appendRecord(recordLine({"criado", fileName(path), fileName(hidden),
                                 FileIdentity::at(written).text()}),
                     false);
    } catch (...) {
        ::unlink(hidden.constData());
        throw;
    }
    step("move", hidden);
    if (::rename(written.constData(), hidden.constData()) != 0) {
        const int error = errno;
        ::unlink(hidden.constData());
        fail(QStringLiteral("Não foi possível gravar o arquivo %1: %2"), path, error);
    }
    add(path, hidden);
}

void SafeFileSet::putInPlace()
{
    m_notRestored.clear();
    try {
        if (const int error = openRecord())
            fail(QStringLiteral("Não foi possível gravar o arquivo %1: %2"), m_record, error);
        // Each earlier file's hidden name reserved, and the whole plan on the disk, before
        // the first move.
        QByteArray plan;
        for (Entry &e : m_entries) {
            const QByteArray path = QFile::encodeName(e.path);
            e.earlier = FileIdentity::at(path);
            if (e.earlier.valid()) {
                const int fd = createNamed(e.path, e.backup, kEarlierKind, true);
                if (fd < 0)
                    fail(QStringLiteral("Não foi possível substituir o arquivo %1: %2"), e.path,
                         errno);
                struct stat info {
                };
                if (::fstat(fd, &info) == 0)
                    e.reservation = FileIdentity::of(info);
                ::close(fd);
            }
            if (!e.earlier.valid() && e.hidden.isEmpty())
                continue;
            const auto nameOf = [](const QByteArray &p) {
                return p.isEmpty() ? QByteArrayLiteral("-") : fileName(p);
            };
            plan += recordLine({"troca", fileName(e.path), e.earlier.text(), nameOf(e.backup),
                                e.reservation.text(), nameOf(e.hidden), e.made.text()});
        }
        appendRecord(plan, true);
        // First every earlier file aside, so that no earlier file is ever written over: a
        // failure in either step finds each earlier file whole, under its name or aside.
        for (Entry &e : m_entries) {
            if (!e.earlier.valid())
                continue;
            if (const int error = move(QFile::encodeName(e.path), e.backup))
                fail(QStringLiteral("Não foi possível substituir o arquivo %1: %2"), e.path, error);
            e.earlierAside = true;
        }
        for (Entry &e : m_entries) {
            if (e.hidden.isEmpty())
                continue;
            if (const int error = move(e.hidden, QFile::encodeName(e.path)))
                fail(QStringLiteral("Não foi possível gravar o arquivo %1: %2"), e.path, error);
            e.hidden.clear();
            e.newInPlace = true;
        }
    } catch (const SafeFileError &e) {
        rollBack();
        if (m_notRestored.isEmpty())
            throw;
        throw SafeFileError(e.path(), e.reason(),
                            e.message() + QLatin1Char('\r') + notRestoredText());
    }
    if (!m_entries.isEmpty())
        syncFolder(m_entries.first().path);
}

void SafeFileSet::keep()
{
    // From this line on the set is kept: a recovery deletes what is aside, never puts it back.
    try {
        appendRecord(recordLine({"mantido"}), true);
    } catch (const SafeFileError &) {
        // Unflushed, the record still says what was done; the files are in place.
    }
    for (Entry &e : m_entries) {
        if (e.earlierAside || !e.backup.isEmpty()) {
            step("apaga", e.backup);
            ::unlink(e.backup.constData());
        }
        e.backup.clear();
        e.earlierAside = false;
    }
    // The record last: until it goes, it names what is left to remove.
    removeFolder();
    removeRecord();
    m_kept = true;
}

void SafeFileSet::restore()
{
    // A set kept is the folder's: nothing after it takes its files away.
    if (!m_kept)
        rollBack();
}

void SafeFileSet::rollBack()
{
    for (Entry &e : m_entries) {
        if (!e.hidden.isEmpty()) {
            step("apaga", e.hidden);
            ::unlink(e.hidden.constData());
            e.hidden.clear();
        }
        if (e.newInPlace) {
            const QByteArray path = QFile::encodeName(e.path);
            step("apaga", path);
            if (FileIdentity::at(path) == e.made)
                ::unlink(path.constData());
            e.newInPlace = false;
        }
    }
    for (Entry &e : m_entries) {
        if (e.earlierAside) {
            // Tried once: one that stays aside is named to the user, and the next recovery
            // puts it back.
            e.earlierAside = false;
            if (move(e.backup, QFile::encodeName(e.path)) != 0)
                m_notRestored.append(QStringLiteral("O arquivo anterior %1 ficou guardado como %2.")
                                         .arg(native(e.path), native(e.backup)));
        } else if (!e.backup.isEmpty()) {
            step("apaga", e.backup);
            ::unlink(e.backup.constData()); // its reservation, never used
        }
        e.backup.clear();
    }
    if (!m_entries.isEmpty())
        syncFolder(m_entries.first().path);
    removeFolder();
    // An earlier file still aside keeps the record for the next recovery.
    if (m_notRestored.isEmpty())
        removeRecord();
}

QString SafeFileSet::notRestoredText() const
{
    return m_notRestored.join(QLatin1Char('\r'));
}

QList<QPair<QString, FileIdentity>> SafeFileSet::keptFiles() const
{
    return m_kept ? newFiles() : QList<QPair<QString, FileIdentity>>();
}

QList<QPair<QString, FileIdentity>> SafeFileSet::newFiles() const
{
    QList<QPair<QString, FileIdentity>> files;
    for (const Entry &e : m_entries)
        if (e.made.valid())
            files.append({e.path, e.made});
    return files;
}

QByteArray SafeFileSet::escapedLine(const QList<QByteArray> &fields)
{
    return recordLine(fields);
}

QList<QByteArray> SafeFileSet::escapedFields(const QByteArray &line)
{
    QList<QByteArray> fields = line.split('\t');
    for (QByteArray &field : fields)
        field = unescaped(field);
    return fields;
}

SafeFileSet::Names SafeFileSet::namesOf(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names.append(QFileInfo(path).fileName());
    return [names](const QString &name) { return names.contains(name); };
}

SafeFileSet::Recovery SafeFileSet::recover(const QString &record, const Names &names)
{
    Recovery recovery;
    QStringList failures;
    for (const QByteArray &path : recordsOf(record)) {
        const ReadRecord read = readRecord(path);
        if (read.regular && read.empty) {
            // Made, and killed before its first line: it says nothing.
            removeUnfinished(read);
            continue;
        }
        if (!read.regular || !read.header) {
            // Not one of this program's records (a link, a pipe, a folder, a record of an
            // older version, text put there by hand): nothing is done because of it.
            const QString why =
                read.unreadable == EACCES || read.unreadable == EPERM
                    ? QStringLiteral("não pôde ser lido (%1)").arg(systemReason(read.unreadable))
                    : QStringLiteral("não é um registro que este programa tenha gravado");
            recovery.notes.append(QStringLiteral("O arquivo %1 %2 e foi deixado como está: "
                                                 "nenhum arquivo foi alterado por causa dele.")
                                      .arg(native(path), why));
            continue;
        }
        if (writtenByALiveProcess(read))
            continue; // its own process sets it right, or keeps it
        if (read.inItsPlace() && read.namesNoStep()) {
            // Killed before its set made anything: nothing to say, nothing to set right.
            removeUnfinished(read);
            continue;
        }
        if (!read.inItsPlace()) {
            recovery.notes.append(notItsFolders(path));
            continue;
        }
        RecordRecovery one(read, names, false);
        one.run();
        recovery.changed = recovery.changed || one.result.changed;
        recovery.putBack = recovery.putBack || one.result.putBack;
        recovery.kept = recovery.kept || one.result.kept;
        recovery.notes += one.result.notes;
        recovery.keptFiles += one.result.keptFiles;
        failures += one.failures;
        if (!one.failures.isEmpty())
            continue; // kept for the next try
        if (!one.holdsUp() && read.swaps()) {
            recovery.notes.append(notItsFolders(path));
            continue;
        }
        if (one.unresolved()) {
            recovery.notes.append(
                QStringLiteral("O registro %1 foi mantido: ele diz o que ficou à parte.")
                    .arg(native(path)));
            continue;
        }
        if (::unlink(path.constData()) == 0)
            syncFolder(QFile::decodeName(path));
    }
    if (!failures.isEmpty())
        throw SafeFileError(record, failures.first(), failures.join(QLatin1Char('\r')));
    return recovery;
}

bool SafeFileSet::interrupted(const QString &record, const Names &names)
{
    for (const QByteArray &path : recordsOf(record)) {
        const ReadRecord read = readRecord(path);
        if (!read.regular || !read.header)
            continue;
        if (writtenByALiveProcess(read) || !read.inItsPlace())
            continue;
        RecordRecovery one(read, names, true);
        one.run();
        if (!one.result.kept && one.wouldPutBack)
            return true;
    }
    return false;
}

void SafeFileSet::setFault(Fault fault)
{
    installedFault() = std::move(fault);
}

void SafeFileSet::setStepWatch(StepWatch watch)
{
    installedWatch() = std::move(watch);
}
