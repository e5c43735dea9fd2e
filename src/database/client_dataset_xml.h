#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>

// A field of a client dataset's XML data packet, as its FIELD element declares it.
struct XmlPacketField {
    XmlPacketField() = default;
    XmlPacketField(const QString &name, const QString &type, int width = 0, int decimals = 0,
                   const QString &subtype = {})
        : name(name), type(type), width(width), decimals(decimals), subtype(subtype)
    {
    }

    QString name;     // attrname
    QString type;     // fieldtype: "string", "i4", "i2", "r8", "fixed", "date", ...
    int width = 0;    // WIDTH (0: not written)
    int decimals = 0; // DECIMALS of "fixed"
    QString subtype;  // SUBTYPE: "FixedChar", "Text", ...
    bool required = false;
};

// The fields and rows of a data packet. Each row holds one value per field, in field
// order: an invalid QVariant is NULL; string and memo fields are QString, i2/i4 int, i8
// qlonglong, r8 double, fixed Decimal, date QDate, dateTime QDateTime, boolean bool.
struct XmlPacket {
    QList<XmlPacketField> fields;
    QList<QVariantList> rows;

    int fieldIndex(const QString &name) const; // case-insensitive; -1 when absent
};

class ClientDatasetXmlError : public std::runtime_error
{
public:
    explicit ClientDatasetXmlError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Reads and writes the XML data-packet format in which the product keeps the court's code
// tables and the generator's error log, so files pass unchanged between this program and
// the product's other modules: the reader accepts what they write (Windows-1252 without an
// encoding declaration, UTF-8 with one, unmerged change logs), the writer writes a merged
// packet in Windows-1252 on one line.
class ClientDatasetXml
{
public:
    static XmlPacket read(const QByteArray &bytes); // throws ClientDatasetXmlError
    static XmlPacket readFile(const QString &path); // throws ClientDatasetXmlError
    static QByteArray write(const XmlPacket &packet);
    // Replaces the file only once the packet is wholly on disk (safe_file): a failed write
    // leaves the old file as it was. Throws ClientDatasetXmlError with the path and the
    // system's reason.
    static void writeFile(const QString &path, const XmlPacket &packet);
    // The same file from rows handed one by one (a large packet is written a piece at a
    // time, never held whole in memory).
    static void writeFile(const QString &path, const QList<XmlPacketField> &fields, int rowCount,
                          const std::function<const QVariantList &(int)> &rowAt);
};

// The same file written as its rows pass, for a packet too large to hold: the rows go to
// disk a megabyte at a time and the file replaces the old one only when finish() succeeds
// (a writer dropped before that leaves the old file as it was).
class ClientDatasetXmlWriter
{
public:
    // Throws ClientDatasetXmlError with the path and the system's reason.
    ClientDatasetXmlWriter(const QString &path, const QList<XmlPacketField> &fields);
    ~ClientDatasetXmlWriter();
    ClientDatasetXmlWriter(const ClientDatasetXmlWriter &) = delete;
    ClientDatasetXmlWriter &operator=(const ClientDatasetXmlWriter &) = delete;

    void addRow(const QVariantList &row); // throws ClientDatasetXmlError
    qint64 rowCount() const;
    void finish();                        // throws ClientDatasetXmlError

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
