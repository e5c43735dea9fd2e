#include "report/report_page_file.h"

#include "core/file_identity.h"
#include "core/lock_file.h"
#include "core/raw_file.h"
#include "core/safe_file_set.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace report_page_file
{

namespace
{

QString besidePath(const QString &path, const char *kind)
{
    const QFileInfo info(path);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QLatin1Char('.') +
                               QLatin1String(kind));
}

QString recordPath(const QString &path)
{
    return besidePath(path, "troca");
}

QString pageListPath(const QString &path)
{
    return besidePath(path, "paginas");
}

// The list of an earlier export's pages as it is, and the account that wrote it; null when
// there is none (only a regular file is read, never through a link and never waiting on a
// pipe).
QByteArray pageList(const QString &path, unsigned *author)
{
    const int fd = ::open(QFile::encodeName(pageListPath(path)).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat info {
    };
    QByteArray content;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size < 1024 * 1024) {
        *author = info.st_uid;
        content.resize(info.st_size);
        const ssize_t count = ::read(fd, content.data(), size_t(content.size()));
        content.truncate(count < 0 ? 0 : count);
        if (content.isNull())
            content = QByteArray("", 0);
    }
    ::close(fd);
    return content;
}

// The pages an earlier export listed, with their identities, and the account that listed them.
QList<QPair<QString, FileIdentity>> listedPages(const QString &path, unsigned *author)
{
    QList<QPair<QString, FileIdentity>> pages;
    const QByteArray content = pageList(path, author);
    const QDir folder = QFileInfo(path).dir();
    // Names escaped as the set's record writes them; a list of earlier versions held them as
    // they are, read the same where a name holds no backslash.
    for (const QByteArray &line : content.split('\n')) {
        const QList<QByteArray> parts = SafeFileSet::escapedFields(line);
        const QString name = QFile::decodeName(parts.value(0));
        if (parts.size() != 2 || !isPageName(path, name))
            continue;
        pages.append({folder.filePath(name), FileIdentity::parse(parts.at(1))});
    }
    return pages;
}

// The list of the pages just put in place, over the earlier list; one that cannot be written
// (another account's list in a folder that keeps each account's files) is no failure: the
// next export then deletes no earlier page.
void listPages(const QString &path, const QList<QPair<QString, FileIdentity>> &pages)
{
    QByteArray content;
    for (const auto &page : pages)
        content += SafeFileSet::escapedLine(
            {QFile::encodeName(QFileInfo(page.first).fileName()), page.second.text()});
    raw_file::replaceWhole(QFile::encodeName(pageListPath(path)), content);
}

// The pages of the earlier export still as it left them: listed by it (or kept by a killed
// one), made by the account that listed them, and of the same identity.
QStringList earlierPages(const QString &path, const QList<QPair<QString, FileIdentity>> &kept)
{
    unsigned author = ::geteuid();
    QList<QPair<QString, FileIdentity>> listed = listedPages(path, &author);
    QStringList pages;
    const auto take = [&](const QPair<QString, FileIdentity> &page, unsigned by) {
        unsigned owner = 0;
        if (!pages.contains(page.first) &&
            FileIdentity::at(QFile::encodeName(page.first), &owner) == page.second && owner == by)
            pages.append(page.first);
    };
    for (const auto &page : std::as_const(listed))
        take(page, author);
    for (const auto &page : kept)
        take(page, ::geteuid());
    return pages;
}

// Takes the export's lock: true when taken; else false with the refusal in *error and *inUse
// set when another export holds it.
bool takeLock(LockFile &lock, const QString &path, QString *error, bool *inUse)
{
    QString refusal;
    switch (lock.take()) {
    case LockFile::State::Taken:
        // A folder that takes no name (a full disk) takes no page either.
        if (!lock.takenUnnamed())
            return true;
        refusal = QStringLiteral("Não foi possível gravar o arquivo %1\nMotivo: %2")
                      .arg(path, lock.reason());
        lock.release();
        break;
    case LockFile::State::Held: {
        if (inUse)
            *inUse = true;
        const QString holder = lock.holderPid() > 0 ? QStringLiteral(" (processo %1 em %2)")
                                                          .arg(lock.holderPid())
                                                          .arg(lock.holderHost())
                                                    : QString();
        refusal = kExportInProgress.arg(path, holder, QDir::toNativeSeparators(lock.path()));
        break;
    }
    case LockFile::State::NotAFile:
        refusal = kNotALockFile.arg(QDir::toNativeSeparators(lock.path()), lock.kind());
        break;
    case LockFile::State::Failed:
        refusal = QStringLiteral("Não foi possível gravar o arquivo %1\nMotivo: %2")
                      .arg(path, lock.reason());
        break;
    }
    if (error)
        *error = refusal;
    return false;
}

int pageNumber(const QString &path, const QString &file)
{
    if (QFileInfo(file).fileName() == QFileInfo(path).fileName())
        return 1;
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty()
                               ? QString()
                               : QStringLiteral("\\.") + QRegularExpression::escape(info.suffix());
    const QRegularExpression pattern(
        QStringLiteral("^") + QRegularExpression::escape(info.completeBaseName()) +
        QStringLiteral("_([1-9][0-9]{0,8})") + suffix + QStringLiteral("$"));
    const QRegularExpressionMatch match = pattern.match(QFileInfo(file).fileName());
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

} // namespace

QString lockPath(const QString &path)
{
    return besidePath(path, "lock");
}

QString pageFileName(const QString &path, int page)
{
    if (page <= 1)
        return path;
    const QFileInfo info(path);
    const QString base = info.completeBaseName() + QStringLiteral("_%1").arg(page);
    const QString name = info.suffix().isEmpty() ? base : base + QLatin1Char('.') + info.suffix();
    return info.dir().filePath(name);
}

QStringList pageFileNames(const QString &path, int count)
{
    QStringList files;
    for (int p = 1; p <= count; ++p)
        files << pageFileName(path, p);
    return files;
}

bool isPageName(const QString &path, const QString &fileName)
{
    return pageNumber(path, fileName) > 0;
}

QStringList replaceExport(const QString &path, bool onePerPage, const Fill &fill, QString *error,
                          const std::function<bool()> &stillWanted, QStringList *notes,
                          bool *inUse)
{
    if (notes)
        notes->clear();
    if (inUse)
        *inUse = false;
    const SafeFileSet::Names names = [path](const QString &name) { return isPageName(path, name); };
    // One export of a name at a time, from before the recovery: a record that another export
    // is writing now is never taken for one that a kill left, and two sets never mix.
    LockFile lock(lockPath(path));
    if (!takeLock(lock, path, error, inUse))
        return {};
    QStringList files;
    QByteArray earlierList;
    bool hadList = false, listed = false;
    try {
        // The export of this name killed in the middle is set right first: its earlier files
        // back, or, had it kept its files, those it had not yet deleted gone.
        const SafeFileSet::Recovery recovered = SafeFileSet::recover(recordPath(path), names);
        if (notes)
            *notes = recovered.notes;
        QStringList beyond;
        if (onePerPage)
            beyond = earlierPages(path, recovered.keptFiles);
        SafeFileSet set(recordPath(path));
        files = fill(set, error);
        if (files.isEmpty())
            return {};
        for (const QString &earlier : std::as_const(beyond))
            if (!files.contains(earlier))
                set.replaces(earlier);
        for (const QString &file : std::as_const(files))
            SafeFileSet::checkReplaceable(file);
        for (const QString &earlier : std::as_const(beyond))
            SafeFileSet::checkReplaceable(earlier);
        if (stillWanted && !stillWanted()) {
            if (error)
                error->clear();
            return {};
        }
        // Until the set's record is gone and the list names the new pages alone, the list
        // names the earlier pages and the new ones both: whichever set a kill leaves in place
        // (put back by the next recovery, or kept with no record left to say so), the next
        // export of the name finds its pages listed, still as they were, and deletes those
        // beyond its own count.
        // A set that fails to take its place leaves the earlier list as it was.
        if (onePerPage) {
            unsigned author = 0;
            struct stat there {
            };
            hadList = ::lstat(QFile::encodeName(pageListPath(path)).constData(), &there) == 0;
            earlierList = pageList(path, &author);
            QList<QPair<QString, FileIdentity>> both;
            for (const QString &earlier : std::as_const(beyond))
                both.append({earlier, FileIdentity::at(QFile::encodeName(earlier))});
            listPages(path, both + set.newFiles());
            listed = true;
        }
        set.putInPlace();
        set.keep();
        if (onePerPage)
            listPages(path, set.keptFiles());
    } catch (const SafeFileError &e) {
        if (listed) {
            const QByteArray list = QFile::encodeName(pageListPath(path));
            if (!hadList)
                ::unlink(list.constData());
            else if (!earlierList.isNull())
                raw_file::replaceWhole(list, earlierList);
        }
        if (error)
            *error = e.message();
        return {};
    }
    return files;
}

bool recoverExport(const QString &path, QString *error, QStringList *notes)
{
    if (notes)
        notes->clear();
    if (error)
        error->clear();
    // Nothing was left where no record (and no lock) of the name is: the folder is not touched.
    struct stat there {
    };
    if (::lstat(QFile::encodeName(recordPath(path)).constData(), &there) != 0 &&
        ::lstat(QFile::encodeName(lockPath(path)).constData(), &there) != 0)
        return true;
    QString reason;
    replaceExport(
        path, false, [](SafeFileSet &, QString *) { return QStringList(); }, &reason, {}, notes);
    if (error)
        *error = reason;
    return reason.isEmpty();
}

QStringList writePages(const QString &path, int count, const PageContent &page, QString *error,
                       QStringList *notes, const std::function<bool()> &stillWanted, bool *inUse)
{
    if (inUse)
        *inUse = false;
    if (count <= 0)
        return {}; // nothing to save: the earlier set stays
    const QStringList files = pageFileNames(path, count);
    for (const QString &file : files) {
        try {
            SafeFileSet::checkReplaceable(file);
        } catch (const SafeFileError &e) {
            if (error)
                *error = e.message();
            return {};
        }
    }
    return replaceExport(
        path, true,
        [&](SafeFileSet &set, QString *reason) -> QStringList {
            for (int p = 0; p < count; ++p) {
                const QByteArray content = page(p, reason);
                if (content.isEmpty())
                    return {};
                set.write(files.at(p), content);
            }
            return files;
        },
        error, stillWanted, notes, inUse);
}

} // namespace report_page_file
