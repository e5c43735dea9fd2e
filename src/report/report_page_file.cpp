#include "report/report_page_file.h"

#include "core/safe_file_set.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace report_page_file
{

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

QStringList pagesBeyond(const QString &path, int count)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty()
                               ? QString()
                               : QStringLiteral("\\.") + QRegularExpression::escape(info.suffix());
    const QRegularExpression pattern(
        QStringLiteral("^") + QRegularExpression::escape(info.completeBaseName()) +
        QStringLiteral("_([1-9][0-9]{0,8})") + suffix + QStringLiteral("$"));
    QStringList pages;
    const QDir folder = info.dir();
    for (const QString &name :
         folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (match.hasMatch() && match.captured(1).toInt() > count)
            pages << folder.filePath(name);
    }
    return pages;
}

QStringList writePages(const QString &path, int count, const PageContent &page, QString *error)
{
    if (count <= 0)
        return {}; // nothing to save: the earlier set stays
    const QStringList files = pageFileNames(path, count);
    QString reason;
    try {
        SafeFileSet set(files, pagesBeyond(path, count));
        set.checkReplaceable();
        for (int p = 0; p < count; ++p) {
            const QByteArray content = page(p, &reason);
            if (content.isEmpty()) {
                if (error)
                    *error = reason;
                return {};
            }
            set.write(p, content);
        }
        set.commit();
    } catch (const SafeFileError &e) {
        if (error)
            *error = e.message();
        return {};
    }
    return files;
}

} // namespace report_page_file
