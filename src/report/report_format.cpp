/*
 * Turns report values into Brazilian-style text. A number picture is split on ';' into sections,
 * which are parsed once per thread into Picture records and cached. formatNumber chooses the
 * positive, negative or zero section, and render builds the digits from a Decimal rounded to that
 * section's decimals. formatValue dispatches on the variant's type to dates, raw text or numbers.
 */
#include "report/report_format.h"

#include "report/report_decimal.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringList>

namespace report_format {

namespace {

bool isPlaceholder(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#');
}

// One section of a number picture, taken apart.
struct Picture
{
    QString prefix, suffix;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
    bool empty = false; // an empty section (the positive one serves instead)
};

// Only the span from the first to the last '0' or '#' is the digit body; the text around it is
// copied. "R$ #,0.00 C" gives prefix "R$ ", suffix " C", grouping on, one integer zero and exactly
// two decimals.
Picture parse(const QString &section)
{
    Picture p;
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < section.size(); ++i) {
        if (isPlaceholder(section.at(i))) {
            first = first < 0 ? i : first;
            last = i;
        }
    }
    // With no placeholder, the whole section becomes the prefix, and render still appends the
    // rounded integer after it (nothing for zero).
    if (first < 0) {
        p.prefix = section;
        return p;
    }
    p.prefix = section.left(first);
    p.suffix = section.mid(last + 1);
    const QString body = section.mid(first, last - first + 1);
    const qsizetype point = body.indexOf(QLatin1Char('.'));
    const QString integer = point < 0 ? body : body.left(point);
    const QString decimals = point < 0 ? QString() : body.mid(point + 1);
    p.grouping = integer.contains(QLatin1Char(','));
    p.minIntegerDigits = int(integer.count(QLatin1Char('0')));
    // A '0' sets the minimum to the count so far, while a '#' raises only the maximum: "0#" gives
    // a minimum of 1 and a maximum of 2.
    for (QChar c : decimals) {
        if (c == QLatin1Char('0'))
            p.minDecimals = ++p.maxDecimals;
        else if (c == QLatin1Char('#'))
            ++p.maxDecimals;
    }
    return p;
}

QString grouped(const QString &digits)
{
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A '.' goes before each digit whose number of remaining digits is a multiple of three, so
        // "1234567" becomes "1.234.567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += QLatin1Char('.');
        out += digits.at(i);
    }
    return out;
}

// The digits of a non-negative value through one parsed section.
QString render(const Decimal &magnitude, const Picture &p)
{
    // Rounded to the maximum decimals first, so units() holds every digit, with that many of them
    // implied as decimals.
    const Decimal rounded = magnitude.rescaled(p.maxDecimals);
    QString digits = QString::number(rounded.units());
    // Padded so at least one integer digit remains: units 5 with 2 decimals becomes "005", split
    // into "0" and "05".
    if (digits.size() <= p.maxDecimals)
        digits = QString(p.maxDecimals - digits.size() + 1, QLatin1Char('0')) + digits;
    QString integer = digits.left(digits.size() - p.maxDecimals);
    QString decimals = digits.right(p.maxDecimals);
    // Trailing zeros beyond the minimum are dropped: 1.50 through "0.##" shows "1,5".
    while (decimals.size() > p.minDecimals && decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    // With no '0' in the integer part, a zero integer disappears: 0.5 through "#.00" shows ",50".
    if (integer == QLatin1String("0") && p.minIntegerDigits == 0)
        integer.clear();
    if (integer.size() < p.minIntegerDigits)
        integer = QString(p.minIntegerDigits - integer.size(), QLatin1Char('0')) + integer;
    if (p.grouping)
        integer = grouped(integer);
    QString out = p.prefix + integer;
    if (!decimals.isEmpty())
        out += QLatin1Char(',') + decimals;
    return out + p.suffix;
}

// The sections of a picture, parsed once: a report formats thousands of values through
// the same few pictures.
const QList<Picture> &sectionsOf(const QString &picture)
{
    thread_local QHash<QString, QList<Picture>> parsed;
    auto found = parsed.constFind(picture);
    if (found != parsed.constEnd())
        return *found;
    QList<Picture> sections;
    for (const QString &section : picture.split(QLatin1Char(';'))) {
        sections << parse(section);
        sections.last().empty = section.isEmpty();
    }
    return *parsed.insert(picture, sections);
}

} // namespace

QString formatNumber(const Decimal &value, const QString &picture)
{
    const QList<Picture> &sections = sectionsOf(picture);
    const Picture &positive = sections.at(0);
    // Zero is judged after rounding to the positive section's decimals, so 0.004 through "0.00"
    // counts as zero.
    const bool zero = value.rescaled(positive.maxDecimals).isZero();
    // The zero section is used only when it is present and non-empty; with "#,0.00;;" the positive
    // section serves instead.
    if (zero && sections.size() > 2 && !sections.at(2).empty)
        return render(Decimal(), sections.at(2));
    if (zero)
        return render(Decimal(), positive);
    const Decimal magnitude = value.isNegative() ? -value : value;
    // A separate negative section takes over the sign: with kMoney, -1234.5 goes through "-#,0.00"
    // and shows "-1.234,50".
    if (value.isNegative() && sections.size() > 1 && !sections.at(1).empty)
        return render(magnitude, sections.at(1));
    // A single section shows the sign itself; a negative value that rounds to zero drops it.
    const QString text = render(magnitude, positive);
    const bool roundsToZero = magnitude.rescaled(positive.maxDecimals).isZero();
    return value.isNegative() && !roundsToZero ? QLatin1Char('-') + text : text;
}

QString formatDate(const QDate &date, const QString &picture)
{
    if (!date.isValid())
        return QString();
    // Qt's "MM" is the month; the platform's pictures use "mm" for it in dates.
    QString qtPicture = picture;
    // The default picture "dd/mm/yyyy" becomes "dd/MM/yyyy" for QDate::toString.
    qtPicture.replace(QLatin1String("mm"), QLatin1String("MM"));
    return date.toString(qtPicture);
}

QString formatValue(const QVariant &value, const QString &picture)
{
    if (value.isNull() || !value.isValid())
        return QString();
    const int type = value.metaType().id();
    if (type == QMetaType::QDate)
        return formatDate(value.toDate(), picture.isEmpty() ? kDate : picture);
    if (type == QMetaType::QDateTime)
        return formatDate(value.toDateTime().date(), picture.isEmpty() ? kDate : picture);
    // Text with no picture shows as it is. With a picture it is tried as a number first, and shown
    // as it is if it doesn't parse.
    if (type == QMetaType::QString && picture.isEmpty())
        return value.toString();
    bool ok = false;
    const Decimal number = report_decimal::fromVariant(value, &ok);
    if (!ok)
        return value.toString();
    if (picture.isEmpty())
        return formatNumber(number, QStringLiteral("0.######"));
    return formatNumber(number, picture);
}

} // namespace report_format
