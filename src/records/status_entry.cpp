/*
 * Builds the status row of a file that has finished, and formats byte sizes as kilobyte text.
 * finished() takes the line count and size from the writer when given, and otherwise reads them
 * from the file itself. It uses CONTA_LINHAS() to count lines and sizeText() to format the size,
 * and the exception from an unreadable file passes through to the caller.
 */
#include "records/status_entry.h"

#include "core/file_kind.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

StatusEntry StatusEntry::finished(const QString &caption, const QString &path,
                                  FileCondition condition, const QDate &today, int knownLines,
                                  qint64 knownSize)
{
    StatusEntry e;
    e.caption = caption;
    // A NoInformation condition never opens the file. Otherwise a knownLines of 0 or more wins
    // over counting, so a writer's count is trusted as it stands.
    const int lines = condition == FileCondition::NoInformation ? 0
                      : knownLines >= 0                         ? knownLines
                                                                : CONTA_LINHAS(path);
    // Whatever condition was given, a count of zero (an empty file) becomes NoInformation with no
    // date, size or path.
    if (lines < 1) {
        e.condition = FileCondition::NoInformation;
        return e;
    }
    e.condition = condition;
    e.hasDetails = true;
    e.lines = lines;
    e.date = today.toString(QStringLiteral("dd/MM/yyyy"));
    const QFileInfo info(path);
    // With no known size and no file left at the path, the size shows "1 Kb" and is not read.
    e.size = knownSize >= 0  ? sizeText(knownSize)
             : info.exists() ? sizeText(info.size())
                             : QStringLiteral("1 Kb");
    e.path = path;
    return e;
}

int StatusEntry::CONTA_LINHAS(const QString &path)
{
    QFile file(path);
    // Something other than a file put at the path since it was written must not make the
    // count wait.
    QString reason;
    if (!openRegularFile(file, &reason))
        throw std::runtime_error(
            QStringLiteral("Não foi possível ler %1: %2").arg(path, reason).toStdString());
    int lines = 0;
    // Starting with a line end makes an empty file return 0 rather than 1.
    char last = '\n';
    char buffer[65536];
    qint64 n;
    while ((n = file.read(buffer, sizeof buffer)) > 0) {
        for (qint64 i = 0; i < n; ++i)
            if (buffer[i] == '\n')
                ++lines;
        // Only the last byte of the last chunk decides whether a final line without a line end is
        // added: "a\nb" has one line end and ends in 'b', so it counts 2.
        last = buffer[n - 1];
    }
    return last == '\n' ? lines : lines + 1;
}

QString StatusEntry::sizeText(qint64 bytes)
{
    // Hundredths of a kilobyte, rounded half up, in integers so no size is misread.
    const qint64 hundredths = (bytes * 100 + 512) / 1024;
    QString text = QString::number(hundredths / 100);
    const qint64 cents = hundredths % 100;
    if (cents != 0) {
        // Padding keeps 5 hundredths as "05" (as in "1,05"), and the chop turns "50" into "5" (as
        // in "1,5").
        QString decimals = QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
        if (decimals.endsWith(QLatin1Char('0')))
            decimals.chop(1);
        text += QLatin1Char(',') + decimals;
    }
    return text + QStringLiteral(" Kb");
}
