/*
 * Turns one field's source value into exactly its width of characters for a fixed-width record.
 * format reads the value from the field's rule or column, then appendTo converts it by kind.
 * appendTo notes cut amounts or codes, negatives lost to unsigned fields and missing dates, then
 * writes the characters into the record, blanked and padded.
 */
#include "records/field_formatter.h"

#include "core/decimal.h"
#include "records/field_format.h"

#include <QDate>
#include <QDateTime>
#include <stdexcept>

using namespace sagres;

namespace
{

// Money columns arrive as exact decimals; integers and texts are accepted too, NULL is 0.
Decimal moneyOf(const QVariant &v)
{
    // A decimal is used as is and NULL gives 0.00. Integers are converted. Anything else is parsed
    // as text, and a double first goes through six fixed decimals, so 12.5 parses as "12.500000".
    // Unparsable text gives 0.00.
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    if (!v.isValid())
        return Decimal(0, 2);
    if (v.metaType() == QMetaType::fromType<int>() ||
        v.metaType() == QMetaType::fromType<qlonglong>())
        return Decimal::fromInt(v.toLongLong());
    bool ok = false;
    const QString text = v.metaType() == QMetaType::fromType<double>()
                             ? QString::number(v.toDouble(), 'f', 6)
                             : v.toString();
    const Decimal d = Decimal::fromString(text, &ok);
    return ok ? d : Decimal(0, 2);
}

QDate dateOf(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<QDateTime>())
        return v.toDateTime().date();
    return v.toDate();
}

QVariant sourceValue(const RecordField &f, const QueryRow &row, const RunContext &context)
{
    // A field with runRule needs the file's run, which this formatter never receives.
    if (f.runRule)
        throw std::logic_error("a field computed with the file's run is formatted by the "
                               "record builder");
    if (f.rule)
        return f.rule(row, context);
    if (f.column.isEmpty())
        return QVariant();
    return row.value(f.column);
}

QString entityDigits(const QVariant &v)
{
    // The entity number gets at least two digits, filled with zeros: 7 gives "07", while 123 stays
    // "123".
    return QStringLiteral("%1").arg(v.toLongLong(), 2, 10, QLatin1Char('0'));
}

} // namespace

Decimal FieldFormatter::money(const QVariant &value)
{
    return moneyOf(value);
}

FormattedField FieldFormatter::format(const RecordField &f, const QueryRow &row,
                                      const RunContext &context)
{
    return format(f, sourceValue(f, row, context), row, context);
}

FormattedField FieldFormatter::format(const RecordField &f, const QVariant &v, const QueryRow &row,
                                      const RunContext &context)
{
    QString text;
    text.reserve(f.width);
    FormattedField result = appendTo(text, f, v, row, context);
    result.text = std::move(text);
    return result;
}

FormattedField FieldFormatter::appendTo(QString &record, const RecordField &f, const QVariant &v,
                                        const QueryRow &row, const RunContext &context)
{
    // The value's text only for the kinds that read it: money and dates go their own way.
    const auto text = [&v] { return QueryRow::textOf(v); };
    QString out;
    bool negative = false;
    QString signedAmount;
    switch (f.kind) {
    case FieldKind::Frame:
        out = QStringLiteral("000000");
        break;
    case FieldKind::Year:
        out = context.mexer;
        break;
    case FieldKind::Text:
        out = LimpaTexto(text());
        break;
    case FieldKind::FreeText:
        out = (f.breaksFirst ? LimpaTexto(TiraQuebras(text())) : TiraQuebras(LimpaTexto(text())))
                  .left(f.cut);
        break;
    case FieldKind::Code:
        out = CampoNumerico(text(), f.width);
        break;
    case FieldKind::Digits:
        out = SoDigitos(text());
        break;
    case FieldKind::ZeroPadded:
        out = ZerosEsquerda(text(), f.width);
        break;
    case FieldKind::Value: {
        QString amount = FormataDecimal(2, moneyOf(v));
        // Only an unsigned field reports a negative. The signed text is kept in amount, because
        // CampoNumerico drops the minus from the written digits.
        if (amount.startsWith(QLatin1Char('-')) && !f.allowNegative) {
            negative = true;
            signedAmount = amount;
        }
        out = CampoNumerico(amount, 16);
        break;
    }
    case FieldKind::SignedValue:
        out = CampoNumericoSinal(FormataDecimal(2, moneyOf(v)), 16);
        break;
    case FieldKind::Date: {
        // A date the database does not hold is never made up: the field stays blank.
        const QDate date = dateOf(v);
        if (date.isValid())
            out = DataDDMMAAAA(date);
        break;
    }
    case FieldKind::Constant:
        // A Constant with a rule or column writes that value; otherwise it writes its fixed
        // literal.
        out = (f.rule || !f.column.isEmpty()) ? text() : f.literal;
        break;
    case FieldKind::Plain:
        out = text();
        break;
    case FieldKind::LedgerAccount:
        out = text() + entityDigits(row.value(f.entityColumn));
        break;
    case FieldKind::CommitmentNumber:
        out = CampoNumerico(FORMATA_NEMPG(text(), context.tipoNempg), 7);
        break;
    }
    FormattedField result;
    // Money text is padded to at least 16 characters, so moneyCut is set for every amount when the
    // field is narrower than 16.
    result.moneyCut =
        (f.kind == FieldKind::Value || f.kind == FieldKind::SignedValue) && out.size() > f.width;
    // When allowCut is set, codeCut stays false. Text, FreeText and the remaining kinds are cut
    // without any report.
    result.codeCut = !f.allowCut && out.size() > f.width &&
                     (f.kind == FieldKind::Code || f.kind == FieldKind::Digits ||
                      f.kind == FieldKind::ZeroPadded || f.kind == FieldKind::CommitmentNumber);
    if (result.moneyCut || result.codeCut)
        result.unfitted = BlankControlCharacters(out);
    result.negativeDropped = negative;
    result.dateMissing = f.kind == FieldKind::Date && out.isEmpty();
    result.amount = signedAmount;
    // The first width characters, control and unassigned characters as blanks, filled up to the width:
    // written straight into the record, without a copy of the field.
    const qsizetype start = record.size();
    const qsizetype kept = qMin<qsizetype>(f.width, out.size());
    record.append(out.constData(), kept);
    QChar *written = record.data() + start;
    // Blanking runs after the cut, in the record's own storage, so only the kept characters are
    // checked.
    for (qsizetype i = 0; i < kept; ++i)
        if (blankedInCourtFiles(written[i]))
            written[i] = QLatin1Char(' ');
    // Each call grows the record by exactly the width. A ledger account is filled with '0', every
    // other kind with blanks.
    if (kept < f.width)
        record.resize(start + f.width, f.kind == FieldKind::LedgerAccount ? QLatin1Char('0')
                                                                         : QLatin1Char(' '));
    return result;
}
