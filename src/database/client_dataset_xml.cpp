/*
 * Reads and writes XML data packets. read() decodes the bytes, walks the elements with
 * QXmlStreamReader, collects each FIELD into packet.fields and turns each current ROW into one
 * value per field, parsed by the field's type. Output goes through PacketBytes, a growing byte
 * buffer: putHead writes the metadata, RowWriter writes each row from per-field openings built
 * once, and kPacketTail closes the packet. write() builds the whole packet in memory.
 * ClientDatasetXmlWriter writes the same bytes to a QSaveFile a chunk at a time: the constructor
 * buffers the head, addRow may be called any number of times, and finish() writes the tail and
 * commits.
 */
#include "database/client_dataset_xml.h"

#include "core/decimal.h"
#include "core/file_kind.h"
#include "core/safe_file.h"
#include "core/system_reason.h"
#include "core/win1252.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cstring>
#include <utility>

namespace
{

// Row states of an unmerged change log: the original of a modified row and a deleted row
// are not part of the dataset's current rows.
constexpr int kRowStateOriginal = 1;
constexpr int kRowStateDeleted = 2;

// A byte order mark wins first. Otherwise the declaration, read as Latin-1 up to the first "?>",
// is matched case-insensitively against UTF-8. Everything else, including no declaration or any
// other declared encoding, falls through to Windows-1252.
QString decodePacket(const QByteArray &bytes)
{
    // The UTF-8 byte order mark is dropped before decoding so it does not reach the XML reader.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    const qsizetype end = bytes.indexOf("?>");
    // end > 0 means "?>" was found, so only the declaration's own text is searched for an
    // encoding.
    if (bytes.startsWith("<?xml") && end > 0) {
        static const QRegularExpression encoding(
            QStringLiteral("encoding\\s*=\\s*[\"']([^\"']*)[\"']"),
            QRegularExpression::CaseInsensitiveOption);
        const auto match = encoding.match(QString::fromLatin1(bytes.left(end)));
        if (match.hasMatch() &&
            match.captured(1).compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(bytes);
    }
    return win1252::decode(bytes);
}

// "123.45" or "-0.5" to an exact decimal of at least the declared scale.
QVariant parseFixed(const QString &text, int decimals)
{
    // Commas count as the decimal point. The sign is stripped here and applied to the whole units
    // count at the end.
    QString s = text.trimmed();
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    const bool negative = s.startsWith(QLatin1Char('-'));
    if (negative || s.startsWith(QLatin1Char('+')))
        s.remove(0, 1);
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    QString integral = dot < 0 ? s : s.left(dot);
    QString fraction = dot < 0 ? QString() : s.mid(dot + 1);
    // The fraction is padded up to the declared scale but never cut, so precision beyond DECIMALS
    // is kept. With decimals 2, "-0.5" gives "0"+"50", which is Decimal(-50, 2). "12.345" gives
    // Decimal(12345, 3).
    if (fraction.size() < decimals)
        fraction = fraction.leftJustified(decimals, QLatin1Char('0'));
    bool ok = false;
    const qint64 units = (integral + fraction).toLongLong(&ok);
    // Anything that is not plain digits, or is too long for qint64, is returned as the original
    // QString instead of a number. This includes an empty string and a second dot.
    if (!ok)
        return text;
    return QVariant::fromValue(Decimal(negative ? -units : units, int(fraction.size())));
}

// Inverse of parseFixed. For Decimal(-5, 2): "5" is padded to "005", a dot is inserted before the
// last two digits giving "0.05", and the sign makes "-0.05". Scale 0 writes no dot.
QString fixedText(const Decimal &value)
{
    const qint64 units = value.units();
    QString digits = QString::number(units < 0 ? -units : units);
    if (value.scale() > 0) {
        digits = digits.rightJustified(value.scale() + 1, QLatin1Char('0'));
        digits.insert(digits.size() - value.scale(), QLatin1Char('.'));
    }
    return units < 0 ? QLatin1Char('-') + digits : digits;
}

// Dispatches on field.type. A numeric text that fails to parse comes back as the raw QString,
// while an unreadable date or dateTime comes back as NULL (an invalid QVariant).
QVariant parseValue(const XmlPacketField &field, const QString &text)
{
    const QString &t = field.type;
    if (t == QLatin1String("i4") || t == QLatin1String("i2") || t == QLatin1String("i1") ||
        t == QLatin1String("ui4") || t == QLatin1String("ui2") || t == QLatin1String("ui1")) {
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        // A value outside int's range, such as a large ui4, fails toInt and is kept as text.
        return ok ? QVariant(v) : QVariant(text);
    }
    if (t == QLatin1String("i8")) {
        bool ok = false;
        const qlonglong v = text.trimmed().toLongLong(&ok);
        return ok ? QVariant(v) : QVariant(text);
    }
    if (t == QLatin1String("r8")) {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        return ok ? QVariant(v) : QVariant(text);
    }
    if (t == QLatin1String("fixed") || t == QLatin1String("fixedFMT"))
        return parseFixed(text, field.decimals);
    if (t == QLatin1String("date")) {
        // Only the first eight characters (yyyyMMdd) are read. Anything after them is ignored.
        const QDate d = QDate::fromString(text.left(8), QStringLiteral("yyyyMMdd"));
        return d.isValid() ? QVariant(d) : QVariant();
    }
    if (t == QLatin1String("dateTime")) {
        // The first 17 characters hold date and time down to seconds. The next three, if present,
        // are added as milliseconds, matching the "zzz" that valueText appends right after the
        // seconds.
        QDateTime dt = QDateTime::fromString(text.left(17), QStringLiteral("yyyyMMddTHH:mm:ss"));
        if (!dt.isValid())
            return QVariant();
        return dt.addMSecs(text.mid(17, 3).toInt());
    }
    if (t == QLatin1String("boolean"))
        return text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    // bin.hex data is base64 text decoded to bytes, except when SUBTYPE is Text, which stays a
    // string.
    if (t == QLatin1String("bin.hex") &&
        field.subtype.compare(QLatin1String("Text"), Qt::CaseInsensitive) != 0)
        return QByteArray::fromBase64(text.toLatin1());
    // FixedChar values lose their trailing blank padding. Leading blanks are kept.
    if (field.subtype == QLatin1String("FixedChar")) {
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
            --end;
        return text.left(end);
    }
    return text;
}

// Counterpart of parseValue. A Decimal is checked before the field type, so it is written as fixed
// text whatever the field is declared as.
QString valueText(const XmlPacketField &field, const QVariant &value)
{
    const QString &t = field.type;
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return fixedText(value.value<Decimal>());
    if (t == QLatin1String("date"))
        return value.toDate().toString(QStringLiteral("yyyyMMdd"));
    if (t == QLatin1String("dateTime"))
        return value.toDateTime().toString(QStringLiteral("yyyyMMddTHH:mm:sszzz"));
    if (t == QLatin1String("boolean"))
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (t == QLatin1String("r8"))
        return QString::number(value.toDouble(), 'g', 15);
    if (value.metaType() == QMetaType::fromType<QByteArray>())
        return QString::fromLatin1(value.toByteArray().toBase64());
    return value.toString();
}

// What XML 1.0 allows in a document (a lone surrogate half, U+FFFE and U+FFFF are not
// characters), less the code page's five unassigned bytes, which a reader of the file's
// Windows-1252 cannot decode.
bool allowedInXml(QChar c)
{
    // Rejects every control character, including tab, line feed and carriage return. putEscaped
    // handles those three before asking here.
    const char16_t u = c.unicode();
    if (u < 0x20 || c.isSurrogate() || u == 0xFFFE || u == 0xFFFF)
        return false;
    return !win1252::unassigned(c);
}

// Missing attributes leave an empty string or 0. required is set only by "true" in any case.
XmlPacketField readField(const QXmlStreamAttributes &a)
{
    XmlPacketField f;
    f.name = a.value(QLatin1String("attrname")).toString();
    f.type = a.value(QLatin1String("fieldtype")).toString();
    f.width = a.value(QLatin1String("WIDTH")).toInt();
    f.decimals = a.value(QLatin1String("DECIMALS")).toInt();
    f.subtype = a.value(QLatin1String("SUBTYPE")).toString();
    f.required =
        a.value(QLatin1String("required")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    return f;
}

} // namespace

// Linear scan. If two names differ only in case, the first one declared wins.
int XmlPacket::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

XmlPacket ClientDatasetXml::read(const QByteArray &bytes)
{
    XmlPacket packet;
    QXmlStreamReader xml(decodePacket(bytes));
    bool sawPacket = false;
    // A malformed document makes atEnd() true, so the loop stops at the error and the check after
    // it reports it.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("DATAPACKET")) {
            sawPacket = true;
        } else if (name == QLatin1String("FIELD")) {
            // FIELD elements are appended wherever they appear. A ROW read before them gets values
            // only for the fields declared so far.
            packet.fields.append(readField(xml.attributes()));
        } else if (name == QLatin1String("ROW")) {
            const QXmlStreamAttributes a = xml.attributes();
            const int state = a.value(QLatin1String("RowState")).toInt();
            // RowState is tested as bit flags: any state with bit 1 or bit 2 set (for example 3)
            // is skipped. A missing or unparsable RowState reads as 0, so the row is kept.
            if (state & (kRowStateOriginal | kRowStateDeleted))
                continue;
            QVariantList row;
            row.reserve(packet.fields.size());
            for (const XmlPacketField &f : std::as_const(packet.fields))
                row.append(a.hasAttribute(f.name) ? parseValue(f, a.value(f.name).toString())
                                                  : QVariant());
            packet.rows.append(row);
        }
    }
    if (xml.hasError())
        throw ClientDatasetXmlError(QStringLiteral("XML inválido (linha %1): %2")
                                        .arg(xml.lineNumber())
                                        .arg(xml.errorString()));
    // A well-formed document without a DATAPACKET element is still rejected.
    if (!sawPacket)
        throw ClientDatasetXmlError(QStringLiteral("O arquivo não contém um DATAPACKET."));
    return packet;
}

XmlPacket ClientDatasetXml::readFile(const QString &path)
{
    QFile file(path);
    // A pipe planted at a table's path would keep the program waiting for good.
    QString reason;
    // openRegularFile fills reason on failure, and that reason goes into the message next to the
    // path.
    if (!openRegularFile(file, &reason))
        throw ClientDatasetXmlError(
            QStringLiteral("Não foi possível abrir %1: %2").arg(path, reason));
    // Only ClientDatasetXmlError is rewrapped, with the native-separator path in front of the
    // reader's message.
    try {
        return read(file.readAll());
    } catch (const ClientDatasetXmlError &e) {
        // Which of the many tables is damaged is what the user needs to know.
        throw ClientDatasetXmlError(
            QStringLiteral("Arquivo %1: %2").arg(QDir::toNativeSeparators(path), e.message()));
    }
}

namespace
{

// The bytes of a packet in Windows-1252, written through a pointer once room is made: the
// writer of a large packet puts tens of millions of bits of text, each a few bytes long.
class PacketBytes
{
public:
    // Room for n more bytes; write them and then advance(written).
    char *room(qsizetype n)
    {
        // m_data's size is the capacity and m_size the bytes in use. Growing at least doubles the
        // buffer, so appends cost amortized constant time. The returned pointer is valid only
        // until the next room() call.
        if (m_data.size() - m_size < n)
            m_data.resize(std::max(m_data.size() * 2, m_size + n));
        return m_data.data() + m_size;
    }
    // n must not exceed what the matching room() call reserved.
    void advance(qsizetype n) { m_size += n; }
    qsizetype size() const { return m_size; }

    void put(const char *bytes, qsizetype n)
    {
        std::memcpy(room(n), bytes, size_t(n));
        m_size += n;
    }
    void put(QLatin1StringView text) { put(text.data(), text.size()); }
    void put(const QByteArray &bytes) { put(bytes.constData(), bytes.size()); }

    // A number of units with `scale` decimals ("-1234.05", "0.50", "12"), as fixedText()
    // writes it.
    void putNumber(qint64 units, int scale = 0)
    {
        // 48 bytes cover the widest output: 20 digits of a quint64, a point, a sign and the scale
        // digits. putValue allows at most scale 18.
        char digits[48];
        char *const end = digits + sizeof digits;
        char *p = end;
        const bool negative = units < 0;
        // Negating in unsigned arithmetic stays defined even for the most negative qint64.
        quint64 v = negative ? 0 - quint64(units) : quint64(units);
        // Exactly `scale` fraction digits are written, as zeros once v runs out. putNumber(-5, 2)
        // writes "05", then ".", then "0" and "-", giving "-0.05", the same as fixedText.
        for (int i = 0; i < scale; ++i) {
            *--p = char('0' + v % 10);
            v /= 10;
        }
        if (scale > 0)
            *--p = '.';
        do {
            *--p = char('0' + v % 10);
            v /= 10;
        } while (v);
        if (negative)
            *--p = '-';
        put(p, end - p);
    }

    // Attribute text with the ordinary escapes; tab, line feed, carriage return and
    // characters outside the code page as numeric references, so nothing is lost in the
    // Windows-1252 bytes; what XML 1.0 does not allow as a blank.
    void putEscaped(const QString &text)
    {
        // Eight bytes per UTF-16 unit is the longest single output, so the loop writes through p
        // without calling room() again.
        char *const start = room(text.size() * 8); // "&#65535;" at most per character
        char *p = start;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            // Printable ASCII other than the five markup characters is copied as is, which is the
            // common case.
            if (u >= 32 && u < 127 && u != '&' && u != '<' && u != '>' && u != '"' && u != '\'') {
                *p++ = char(u);
                continue;
            }
            const auto literal = [&p](const char *entity) {
                const size_t n = std::strlen(entity);
                std::memcpy(p, entity, n);
                p += n;
            };
            switch (u) {
            case '&':
                literal("&amp;");
                break;
            case '<':
                literal("&lt;");
                break;
            case '>':
                literal("&gt;");
                break;
            case '"':
                literal("&quot;");
                break;
            case '\'':
                literal("&apos;");
                break;
            default: {
                // Tab, line feed and carriage return as references; whatever else XML 1.0
                // does not allow becomes a blank.
                if (u != '\t' && u != '\n' && u != '\r' && !allowedInXml(c)) {
                    *p++ = ' ';
                    break;
                }
                // Control characters are always written as references ("\n" becomes "&#10;").
                // Written literally, an XML reader would turn them into spaces when it normalizes
                // the attribute value.
                const int byte = u < 32 ? -1 : win1252::byteFor(u);
                if (byte >= 0) {
                    *p++ = char(byte);
                } else {
                    // A character win1252::byteFor maps to no byte gets a decimal reference, for
                    // example U+4E2D becomes "&#20013;".
                    char digits[8];
                    char *d = digits + sizeof digits;
                    unsigned v = u;
                    do {
                        *--d = char('0' + v % 10);
                        v /= 10;
                    } while (v);
                    *p++ = '&';
                    *p++ = '#';
                    const size_t n = size_t(digits + sizeof digits - d);
                    std::memcpy(p, d, n);
                    p += n;
                    *p++ = ';';
                }
            }
            }
        }
        // Only the bytes actually written are claimed from the room reserved above.
        advance(p - start);
    }

    // The bytes written; the buffer starts again empty.
    QByteArray take()
    {
        // The buffer is cut to its used length and handed over, leaving an empty one, so the next
        // use allocates again.
        m_data.truncate(m_size);
        m_size = 0;
        return std::exchange(m_data, QByteArray());
    }
    // Writes the bytes to a file and starts again empty, keeping the room.
    bool drainTo(QIODevice &file)
    {
        // The size is reset even if the write fails, and the capacity is kept for the next chunk.
        // The caller turns a false result into an error.
        const bool ok = file.write(m_data.constData(), m_size) == m_size;
        m_size = 0;
        return ok;
    }

private:
    QByteArray m_data;
    qsizetype m_size = 0;
};

// Writes the attributes in the order name, type, required, DECIMALS, WIDTH, SUBTYPE. Zero, false
// and empty values are left out, and readField reads them back as the same defaults.
void putHead(PacketBytes &out, const QList<XmlPacketField> &fields)
{
    out.put(QLatin1StringView("<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET "
                              "Version=\"2.0\"><METADATA><FIELDS>"));
    for (const XmlPacketField &f : fields) {
        out.put(QLatin1StringView("<FIELD attrname=\""));
        out.putEscaped(f.name);
        out.put(QLatin1StringView("\" fieldtype=\""));
        out.putEscaped(f.type);
        out.put(QLatin1StringView("\""));
        if (f.required)
            out.put(QLatin1StringView(" required=\"true\""));
        if (f.decimals > 0) {
            out.put(QLatin1StringView(" DECIMALS=\""));
            out.putNumber(f.decimals);
            out.put(QLatin1StringView("\""));
        }
        if (f.width > 0) {
            out.put(QLatin1StringView(" WIDTH=\""));
            out.putNumber(f.width);
            out.put(QLatin1StringView("\""));
        }
        if (!f.subtype.isEmpty()) {
            out.put(QLatin1StringView(" SUBTYPE=\""));
            out.putEscaped(f.subtype);
            out.put(QLatin1StringView("\""));
        }
        out.put(QLatin1StringView("/>"));
    }
    out.put(QLatin1StringView("</FIELDS><PARAMS/></METADATA><ROWDATA>"));
}

// Shared by write() and finish(), so both paths end a packet the same way.
const QLatin1StringView kPacketTail("</ROWDATA></DATAPACKET>");
// A chunk is drained once it passes this size, so it can overshoot by one row.
constexpr qsizetype kChunkSize = 1 << 20; // bytes written to the file at a time

// Writes the rows of one field list, each field's attribute opening and kind worked out once.
class RowWriter
{
public:
    // Each opening is the escaped ` name="` bytes, built once per field rather than once per row.
    // date fields get Kind::Date; dateTime, boolean and r8 get Kind::Other; every other type gets
    // Kind::Plain.
    explicit RowWriter(const QList<XmlPacketField> &fields) : m_fields(fields)
    {
        for (const XmlPacketField &f : fields) {
            PacketBytes opening;
            opening.put(QLatin1StringView(" "));
            opening.putEscaped(f.name);
            opening.put(QLatin1StringView("=\""));
            m_openings << opening.take();
            Kind kind = Kind::Other;
            if (f.type == QLatin1String("date"))
                kind = Kind::Date;
            else if (f.type != QLatin1String("dateTime") && f.type != QLatin1String("boolean") &&
                     f.type != QLatin1String("r8"))
                kind = Kind::Plain;
            m_kinds << kind;
        }
    }

    void put(PacketBytes &out, const QVariantList &row) const
    {
        out.put(QLatin1StringView("<ROW"));
        // Values past the field count are ignored. A short row leaves its remaining fields out.
        for (int i = 0; i < m_fields.size() && i < row.size(); ++i) {
            const QVariant &value = row.at(i);
            // A NULL value writes no attribute at all, and read() turns the missing attribute back
            // into NULL.
            if (!value.isValid())
                continue;
            out.put(m_openings.at(i));
            putValue(out, i, value);
            out.put(QLatin1StringView("\""));
        }
        out.put(QLatin1StringView("/>"));
    }

private:
    // How valueText() writes a field's values: as their own text (strings, whole numbers),
    // as a date, or converted otherwise.
    enum class Kind { Plain, Date, Other };

    // The value's text as valueText() gives it, escaped; the frequent kinds written in place.
    void putValue(PacketBytes &out, int i, const QVariant &value) const
    {
        // Each fast path writes the same text valueText would. An int or QString in a Plain field
        // is its own text, and a Decimal is written through putNumber.
        const Kind kind = m_kinds.at(i);
        const int type = value.typeId();
        if (type == QMetaType::Int && kind == Kind::Plain) {
            out.putNumber(*static_cast<const int *>(value.constData()));
        } else if (type == QMetaType::QString && kind == Kind::Plain) {
            out.putEscaped(*static_cast<const QString *>(value.constData()));
        } else if (value.metaType() == QMetaType::fromType<Decimal>() &&
                   static_cast<const Decimal *>(value.constData())->scale() >= 0 &&
                   static_cast<const Decimal *>(value.constData())->scale() <= 18) {
            const Decimal &d = *static_cast<const Decimal *>(value.constData());
            out.putNumber(d.units(), d.scale());
        } else if (type == QMetaType::QDate && kind == Kind::Date &&
                   static_cast<const QDate *>(value.constData())->isValid() &&
                   static_cast<const QDate *>(value.constData())->year() >= 1000 &&
                   static_cast<const QDate *>(value.constData())->year() <= 9999) {
            const QDate &d = *static_cast<const QDate *>(value.constData());
            out.putNumber(d.year() * 10000 + d.month() * 100 + d.day());
        } else {
            // Other combinations, such as an int in a boolean field, are converted by valueText
            // and then escaped.
            out.putEscaped(valueText(m_fields.at(i), value));
        }
    }

    // m_fields, m_openings and m_kinds are parallel lists, indexed by field position.
    QList<XmlPacketField> m_fields;
    QList<QByteArray> m_openings;
    QList<Kind> m_kinds;
};

} // namespace

QByteArray ClientDatasetXml::write(const XmlPacket &packet)
{
    // The whole packet is built in memory and returned as one QByteArray.
    PacketBytes out;
    putHead(out, packet.fields);
    const RowWriter rows(packet.fields);
    for (const QVariantList &row : packet.rows)
        rows.put(out, row);
    out.put(kPacketTail);
    return out.take();
}

void ClientDatasetXml::writeFile(const QString &path, const XmlPacket &packet)
{
    try {
        safe_file::replace(path, write(packet));
    } catch (const SafeFileError &e) {
        // Only the message of SafeFileError is carried into ClientDatasetXmlError.
        throw ClientDatasetXmlError(e.message());
    }
}

void ClientDatasetXml::writeFile(const QString &path, const QList<XmlPacketField> &fields, int rowCount,
                                 const std::function<const QVariantList &(int)> &rowAt)
{
    // rowAt is called once per index, in order from 0. If any call or any write throws, the
    // writer's destructor discards the unfinished file.
    ClientDatasetXmlWriter writer(path, fields);
    for (int row = 0; row < rowCount; ++row)
        writer.addRow(rowAt(row));
    writer.finish();
}

// Holds the state that persists between addRow calls: the target path, the per-field row writer,
// the open QSaveFile and the buffered chunk.
struct ClientDatasetXmlWriter::Impl {
    Impl(const QString &path, const QList<XmlPacketField> &fields) : path(path), rowWriter(fields) {}

    QString path;
    RowWriter rowWriter;
    QSaveFile file;
    PacketBytes chunk;
    qint64 rows = 0;

    // The message combines the path with the reason taken from the QSaveFile's error string.
    [[noreturn]] void fail()
    {
        throw ClientDatasetXmlError(QStringLiteral("Não foi possível gravar %1: %2")
                                        .arg(path, systemReasonOfText(file.errorString())));
    }
    void writeChunk()
    {
        if (!chunk.drainTo(file))
            fail();
    }
};

// QSaveFile writes to a temporary file, and the target is replaced only on commit(). The head is
// only buffered here and reaches the file with the first drained chunk.
ClientDatasetXmlWriter::ClientDatasetXmlWriter(const QString &path, const QList<XmlPacketField> &fields)
    : d(std::make_unique<Impl>(path, fields))
{
    d->file.setFileName(path);
    if (!d->file.open(QIODevice::WriteOnly))
        d->fail();
    putHead(d->chunk, fields);
}

ClientDatasetXmlWriter::~ClientDatasetXmlWriter()
{
    // After a successful finish() the QSaveFile is already closed by commit(). Otherwise
    // cancelWriting discards the partial file, and the old one stays.
    if (d->file.isOpen())
        d->file.cancelWriting();
}

void ClientDatasetXmlWriter::addRow(const QVariantList &row)
{
    d->rowWriter.put(d->chunk, row);
    // The count includes rows still buffered and not yet on disk.
    ++d->rows;
    // Written a megabyte at a time: a large packet never stands whole in memory.
    if (d->chunk.size() > kChunkSize)
        d->writeChunk();
}

qint64 ClientDatasetXmlWriter::rowCount() const
{
    return d->rows;
}

void ClientDatasetXmlWriter::finish()
{
    d->chunk.put(kPacketTail);
    // The last chunk is drained whatever its size, after the tail has been appended.
    d->writeChunk();
    // Every step is checked before the rename, so a full disk never passes for success.
    if (!d->file.flush() || d->file.error() != QFileDevice::NoError || !d->file.commit())
        d->fail();
}
