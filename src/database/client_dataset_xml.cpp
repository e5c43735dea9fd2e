#include "database/client_dataset_xml.h"

#include "core/decimal.h"
#include "core/safe_file.h"
#include "core/win1252.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace
{

// Row states of an unmerged change log: the original of a modified row and a deleted row
// are not part of the dataset's current rows.
constexpr int kRowStateOriginal = 1;
constexpr int kRowStateDeleted = 2;

QString decodePacket(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    const qsizetype end = bytes.indexOf("?>");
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
    QString s = text.trimmed();
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    const bool negative = s.startsWith(QLatin1Char('-'));
    if (negative || s.startsWith(QLatin1Char('+')))
        s.remove(0, 1);
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    QString integral = dot < 0 ? s : s.left(dot);
    QString fraction = dot < 0 ? QString() : s.mid(dot + 1);
    if (fraction.size() < decimals)
        fraction = fraction.leftJustified(decimals, QLatin1Char('0'));
    bool ok = false;
    const qint64 units = (integral + fraction).toLongLong(&ok);
    if (!ok)
        return text;
    return QVariant::fromValue(Decimal(negative ? -units : units, int(fraction.size())));
}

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

QVariant parseValue(const XmlPacketField &field, const QString &text)
{
    const QString &t = field.type;
    if (t == QLatin1String("i4") || t == QLatin1String("i2") || t == QLatin1String("i1") ||
        t == QLatin1String("ui4") || t == QLatin1String("ui2") || t == QLatin1String("ui1")) {
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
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
        const QDate d = QDate::fromString(text.left(8), QStringLiteral("yyyyMMdd"));
        return d.isValid() ? QVariant(d) : QVariant();
    }
    if (t == QLatin1String("dateTime")) {
        QDateTime dt = QDateTime::fromString(text.left(17), QStringLiteral("yyyyMMddTHH:mm:ss"));
        if (!dt.isValid())
            return QVariant();
        return dt.addMSecs(text.mid(17, 3).toInt());
    }
    if (t == QLatin1String("boolean"))
        return text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    if (t == QLatin1String("bin.hex") &&
        field.subtype.compare(QLatin1String("Text"), Qt::CaseInsensitive) != 0)
        return QByteArray::fromBase64(text.toLatin1());
    if (field.subtype == QLatin1String("FixedChar")) {
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
            --end;
        return text.left(end);
    }
    return text;
}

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

// Attribute text with the ordinary escapes; control characters and characters outside the
// code page as numeric references, so nothing is lost in the Windows-1252 bytes.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&apos;");
            break;
        default:
            if (c.unicode() < 32 || !win1252::canEncode(QString(c)))
                out += QStringLiteral("&#%1;").arg(c.unicode());
            else
                out += c;
        }
    }
    return out;
}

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
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("DATAPACKET")) {
            sawPacket = true;
        } else if (name == QLatin1String("FIELD")) {
            packet.fields.append(readField(xml.attributes()));
        } else if (name == QLatin1String("ROW")) {
            const QXmlStreamAttributes a = xml.attributes();
            const int state = a.value(QLatin1String("RowState")).toInt();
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
    if (!sawPacket)
        throw ClientDatasetXmlError(QStringLiteral("O arquivo não contém um DATAPACKET."));
    return packet;
}

XmlPacket ClientDatasetXml::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ClientDatasetXmlError(
            QStringLiteral("Não foi possível abrir %1: %2").arg(path, file.errorString()));
    return read(file.readAll());
}

namespace
{

QString packetHead(const QList<XmlPacketField> &fields)
{
    QString out = QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET "
                                 "Version=\"2.0\"><METADATA><FIELDS>");
    for (const XmlPacketField &f : fields) {
        out += QStringLiteral("<FIELD attrname=\"%1\" fieldtype=\"%2\"")
                   .arg(escaped(f.name), escaped(f.type));
        if (f.required)
            out += QLatin1String(" required=\"true\"");
        if (f.decimals > 0)
            out += QStringLiteral(" DECIMALS=\"%1\"").arg(f.decimals);
        if (f.width > 0)
            out += QStringLiteral(" WIDTH=\"%1\"").arg(f.width);
        if (!f.subtype.isEmpty())
            out += QStringLiteral(" SUBTYPE=\"%1\"").arg(escaped(f.subtype));
        out += QLatin1String("/>");
    }
    out += QLatin1String("</FIELDS><PARAMS/></METADATA><ROWDATA>");
    return out;
}

void appendRow(QString &out, const QList<XmlPacketField> &fields, const QVariantList &row)
{
    out += QLatin1String("<ROW");
    for (int i = 0; i < fields.size() && i < row.size(); ++i) {
        if (!row.at(i).isValid())
            continue;
        const XmlPacketField &f = fields.at(i);
        out += QStringLiteral(" %1=\"%2\"").arg(escaped(f.name), escaped(valueText(f, row.at(i))));
    }
    out += QLatin1String("/>");
}

const QLatin1String kPacketTail("</ROWDATA></DATAPACKET>");

} // namespace

QByteArray ClientDatasetXml::write(const XmlPacket &packet)
{
    QString out = packetHead(packet.fields);
    for (const QVariantList &row : packet.rows)
        appendRow(out, packet.fields, row);
    out += kPacketTail;
    return win1252::encode(out);
}

void ClientDatasetXml::writeFile(const QString &path, const XmlPacket &packet)
{
    try {
        safe_file::replace(path, write(packet));
    } catch (const SafeFileError &e) {
        throw ClientDatasetXmlError(e.message());
    }
}

void ClientDatasetXml::writeFile(const QString &path, const QList<XmlPacketField> &fields, int rowCount,
                                 const std::function<const QVariantList &(int)> &rowAt)
{
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    // Written a few thousand rows at a time: a large packet never stands whole in memory.
    QString chunk = packetHead(fields);
    for (int row = 0; ok && row < rowCount; ++row) {
        appendRow(chunk, fields, rowAt(row));
        if (chunk.size() > (1 << 20)) {
            ok = file.write(win1252::encode(chunk)) >= 0;
            chunk.clear();
        }
    }
    chunk += kPacketTail;
    // Every step is checked before the rename, so a full disk never passes for success.
    if (!ok || file.write(win1252::encode(chunk)) < 0 || !file.flush() ||
        file.error() != QFileDevice::NoError || !file.commit())
        throw ClientDatasetXmlError(
            QStringLiteral("Não foi possível gravar %1: %2").arg(path, file.errorString()));
}
