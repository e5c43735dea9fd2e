#include "core/ini_file.h"

#include "core/file_kind.h"
#include "core/safe_file.h"
#include "core/win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <vector>

IniFileError::IniFileError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

namespace
{

// One physical line of the file: [start, contentEnd) is its text, [contentEnd, end) its
// line end ("\r\n", "\n" or nothing on a last line).
struct Line {
    qsizetype start = 0;
    qsizetype contentEnd = 0;
    qsizetype end = 0;
};

enum class LineKind { Other, Section, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    QString name;     // section or key name, trimmed
    QString rawValue; // what follows "=", untrimmed
    qsizetype equalsAt = -1;
};

std::vector<Line> splitLines(const QByteArray &bytes)
{
    std::vector<Line> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', start);
        Line line;
        line.start = start;
        if (newline < 0) {
            line.contentEnd = line.end = bytes.size();
        } else {
            line.end = newline + 1;
            line.contentEnd =
                (newline > start && bytes[newline - 1] == '\r') ? newline - 1 : newline;
        }
        lines.push_back(line);
        start = line.end;
    }
    return lines;
}

ParsedLine parseLine(const QByteArray &bytes, const Line &line)
{
    // Windows-1252 has one byte per character, so character positions are byte offsets.
    const QString text =
        win1252::decode(bytes.constData() + line.start, line.contentEnd - line.start);
    const QString trimmed = text.trimmed();
    ParsedLine parsed;
    if (trimmed.startsWith('[')) {
        const qsizetype close = trimmed.indexOf(']');
        parsed.kind = LineKind::Section;
        parsed.name = (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed();
        return parsed;
    }
    if (trimmed.startsWith(';'))
        return parsed;
    const qsizetype equals = text.indexOf('=');
    if (equals < 0)
        return parsed;
    parsed.name = text.left(equals).trimmed();
    if (parsed.name.isEmpty())
        return parsed;
    parsed.kind = LineKind::Key;
    parsed.rawValue = text.mid(equals + 1);
    parsed.equalsAt = equals;
    return parsed;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Where a section and a key stand in the file.
struct Location {
    std::optional<size_t> sectionLine;
    std::optional<size_t> keyLine;
    size_t lastLineOfSection = 0; // the header or the section's last key line
    ParsedLine key;
};

Location locate(const QByteArray &bytes, const std::vector<Line> &lines, const QString &section,
                const QString &key)
{
    Location where;
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const ParsedLine parsed = parseLine(bytes, lines[i]);
        if (parsed.kind == LineKind::Section) {
            if (where.sectionLine)
                break; // the first section of that name is the one used
            inSection = sameName(parsed.name, section);
            if (inSection)
                where.sectionLine = where.lastLineOfSection = i;
        } else if (inSection && parsed.kind == LineKind::Key) {
            where.lastLineOfSection = i;
            if (!key.isNull() && sameName(parsed.name, key)) {
                where.keyLine = i;
                where.key = parsed;
                break;
            }
        }
    }
    return where;
}

QByteArray lineEndOf(const QByteArray &bytes)
{
    if (bytes.contains("\r\n") || !bytes.contains('\n'))
        return "\r\n";
    return "\n";
}

// A value with a line break would add lines, and so keys, to the file.
QByteArray encodeValue(QString value)
{
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace('\r', ' ').replace('\n', ' ');
    return win1252::encode(value);
}

// Windows finds "KEBA.INI" when asked for "keba.ini"; so do we, on any file system.
QString findIgnoringCase(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists())
        return path;
    const QDir folder = info.dir();
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    }
    return path;
}

} // namespace

IniFile::IniFile(const QString &path) : m_path(findIgnoringCase(path)) {}

QByteArray IniFile::readBytes(QString *reason) const
{
    QFile file(m_path);
    if (!file.exists())
        return {};
    // A pipe planted at the path would keep the program waiting for good.
    if (!openRegularFile(file, reason))
        throw IniFileError(QStringLiteral("Não foi possível ler o arquivo: ") + m_path);
    return file.readAll();
}

QByteArray IniFile::readBytesOrNothing() const
{
    QString reason;
    try {
        return readBytes(&reason);
    } catch (const IniFileError &) {
        return {}; // an unreadable file reads like a missing one
    }
}

QString IniFile::unquoteValue(const QString &rawValue)
{
    const QString value = rawValue.trimmed();
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

QString IniFile::readString(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    const QByteArray bytes = readBytesOrNothing();
    const Location where = locate(bytes, splitLines(bytes), section, key);
    return where.keyLine ? unquoteValue(where.key.rawValue) : defaultValue;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    bool ok = false;
    const int value = readString(section, key).toInt(&ok);
    return ok ? value : defaultValue;
}

bool IniFile::sectionExists(const QString &section) const
{
    const QByteArray bytes = readBytesOrNothing();
    return locate(bytes, splitLines(bytes), section, QString()).sectionLine.has_value();
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    const QByteArray bytes = readBytesOrNothing();
    return locate(bytes, splitLines(bytes), section, key).keyLine.has_value();
}

QString IniFile::unreadableReason() const
{
    QString reason;
    try {
        readBytes(&reason);
    } catch (const IniFileError &) {
        return reason;
    }
    return {};
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // What cannot be read cannot be kept (a folder in the file's place, no permission): the
    // write is refused and says why.
    QString reason;
    QByteArray old;
    try {
        old = readBytes(&reason);
    } catch (const IniFileError &) {
        throw IniFileError(
            QStringLiteral("Não foi possível gravar o arquivo %1\nMotivo: %2").arg(m_path, reason));
    }
    const std::vector<Line> lines = splitLines(old);
    const Location where = locate(old, lines, section, key);
    const QByteArray eol = lineEndOf(old);
    QByteArray result;

    if (where.keyLine) {
        // Only the value changes; the key's spelling and the blanks after "=" stay.
        const Line &line = lines[*where.keyLine];
        const QString raw = where.key.rawValue;
        qsizetype leadingBlanks = 0;
        while (leadingBlanks < raw.size() && raw[leadingBlanks].isSpace())
            ++leadingBlanks;
        const qsizetype valueStart = line.start + where.key.equalsAt + 1 + leadingBlanks;
        result = old.left(valueStart) + encodeValue(value) + old.mid(line.contentEnd);
    } else {
        const QByteArray keyLine = win1252::encode(key.trimmed()) + '=' + encodeValue(value) + eol;
        if (where.sectionLine) {
            const Line &after = lines[where.lastLineOfSection];
            result = old.left(after.end);
            if (after.end == after.contentEnd)
                result += eol; // the file's last line had no line end
            result += keyLine + old.mid(after.end);
        } else {
            result = old;
            if (!result.isEmpty() && !result.endsWith('\n'))
                result += eol;
            result += '[' + win1252::encode(section.trimmed()) + ']' + eol + keyLine;
        }
    }

    try {
        safe_file::replace(m_path, result);
    } catch (const SafeFileError &e) {
        throw IniFileError(e.message());
    }
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}
