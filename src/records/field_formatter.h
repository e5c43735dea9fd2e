#pragma once

#include "records/record_field.h"

class Decimal;

// The characters of one field of a record.
struct FormattedField {
    QString text;          // exactly the field's width
    QString unfitted;      // a cut money amount or code before fitting
    bool moneyCut = false; // a money amount lost characters to the width
    bool codeCut = false;  // a code or number lost characters to the width
    bool negativeDropped = false; // an unsigned value field got a negative amount
    bool dateMissing = false;     // a date field got no date (NULL): written blank
    QString amount;        // the amount with its sign, when negativeDropped
};

// Turns a field's value into its characters: the kind's own steps, control characters to
// blanks (no line feed or tab can split or shift a record), then the fit to the width.
class FieldFormatter
{
public:
    static FormattedField format(const RecordField &field, const QueryRow &row,
                                 const RunContext &context);
    // The same with the field's source value already read (its column or its rule), for a
    // writer that finds each column once per file.
    static FormattedField format(const RecordField &field, const QVariant &value,
                                 const QueryRow &row, const RunContext &context);
    // The same, with the field's characters appended to a record being built instead of
    // returned (the result's text stays empty): no copy of the field per record.
    static FormattedField appendTo(QString &record, const RecordField &field,
                                   const QVariant &value, const QueryRow &row,
                                   const RunContext &context);
    // A money column as an exact decimal: decimals, integers and number texts; NULL is 0.
    static Decimal money(const QVariant &value);
};
