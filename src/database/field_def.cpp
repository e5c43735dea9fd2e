/*
 * Converts field values between QVariant, the text that controls show and read, and the field's
 * declared type. toText renders dates, times and booleans in fixed formats; fromText parses typed
 * text by the field's type, with empty text as NULL. convert casts a value for posting and sends
 * strings for non-text fields through fromText. Both directions share the date formats, so text
 * from toText reads back through fromText.
 */
#include "database/field_def.h"

#include "core/decimal.h"

#include <QDate>
#include <QDateTime>

namespace
{
// The date with seconds, used both to show and to parse DateTime fields.
const QString kDateTimeFormat = QStringLiteral("dd/MM/yyyy hh:mm:ss");
} // namespace

QString FieldDef::toText(const QVariant &value) const
{
    // NULL and invalid values show as empty text, which fromText reads back as NULL.
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(kDisplayDateFormat);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(kDateTimeFormat);
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        break;
    }
    // Decimal is a registered user type, so its id is checked after the switch over built-in ids.
    if (value.typeId() == qMetaTypeId<Decimal>())
        return value.value<Decimal>().toString();
    return value.toString();
}

QVariant FieldDef::fromText(const QString &text, bool *ok) const
{
    if (ok)
        *ok = true;
    // Only truly empty text is NULL: text of spaces alone is parsed by type, so a String keeps it
    // and a number fails.
    if (text.isEmpty())
        return {};
    bool good = true;
    QVariant result;
    switch (type) {
    case FieldType::Auto:
    case FieldType::String:
        result = text;
        break;
    case FieldType::Integer:
        result = text.trimmed().toInt(&good);
        break;
    case FieldType::BigInt:
        result = text.trimmed().toLongLong(&good);
        break;
    case FieldType::Decimal:
        result = QVariant::fromValue(Decimal::fromString(text.trimmed(), &good));
        break;
    case FieldType::Double:
        // A decimal comma is accepted: "3,5" becomes "3.5" and reads as 3.5.
        result = QString(text.trimmed()).replace(',', '.').toDouble(&good);
        break;
    case FieldType::Date: {
        const QDate date = QDate::fromString(text.trimmed(), kDisplayDateFormat);
        good = date.isValid();
        result = date;
        break;
    }
    case FieldType::DateTime: {
        QDateTime stamp = QDateTime::fromString(text.trimmed(), kDateTimeFormat);
        // Text with a date alone reads as that day at 00:00:00.
        if (!stamp.isValid())
            stamp = QDateTime(QDate::fromString(text.trimmed(), kDisplayDateFormat), QTime(0, 0));
        good = stamp.isValid();
        result = stamp;
        break;
    }
    case FieldType::Time: {
        const QTime time = QTime::fromString(text.trimmed(), QStringLiteral("hh:mm:ss"));
        good = time.isValid();
        result = time;
        break;
    }
    case FieldType::Boolean: {
        const QString t = text.trimmed().toUpper();
        // TRUE, FALSE, 1 and 0 are accepted in any case; anything else fails and the result is
        // dropped.
        good = t == "TRUE" || t == "FALSE" || t == "1" || t == "0";
        result = t == "TRUE" || t == "1";
        break;
    }
    }
    if (ok)
        *ok = good;
    // A failed parse yields NULL rather than a partial value, with ok false.
    return good ? result : QVariant();
}

QVariant FieldDef::convert(const QVariant &value, bool *ok) const
{
    if (ok)
        *ok = true;
    if (!value.isValid() || value.isNull())
        return {};
    // Text for a typed field is parsed like typed text, so "12" for Integer gives 12 and empty
    // text gives NULL.
    if (value.typeId() == QMetaType::QString && type != FieldType::String &&
        type != FieldType::Auto)
        return fromText(value.toString(), ok);
    bool good = true;
    QVariant result = value;
    switch (type) {
    case FieldType::Integer:
        result = value.toInt(&good);
        break;
    case FieldType::BigInt:
        result = value.toLongLong(&good);
        break;
    case FieldType::Double:
        result = value.toDouble(&good);
        break;
    case FieldType::String:
        // A non-text value becomes its display text, so a date stored in a String field reads as
        // dd/MM/yyyy.
        if (value.typeId() != QMetaType::QString)
            result = toText(value);
        break;
    case FieldType::Date:
        // Validity comes from whether the variant can convert, not from whether the resulting date
        // is valid.
        good = value.canConvert<QDate>();
        result = value.toDate();
        break;
    case FieldType::Decimal:
        if (value.typeId() != qMetaTypeId<Decimal>()) {
            // A double goes through six fixed decimals: 0.1 becomes the text "0.100000" before
            // Decimal parses it.
            if (value.typeId() == QMetaType::Double)
                result = QVariant::fromValue(
                    Decimal::fromString(QString::number(value.toDouble(), 'f', 6), &good));
            else
                result = QVariant::fromValue(Decimal::fromInt(value.toLongLong(&good)));
        }
        break;
    // Auto, DateTime, Time and Boolean keep the value as given.
    default:
        break;
    }
    if (ok)
        *ok = good;
    return good ? result : QVariant();
}
