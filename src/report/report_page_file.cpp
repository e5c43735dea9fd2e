#include "report/report_page_file.h"

#include <QDir>
#include <QFileInfo>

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

} // namespace report_page_file
