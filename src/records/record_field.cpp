/*
 * Builds the field lines of record tables. Each factory sets a name, kind and width and takes the
 * query column of the same name. Each modifier returns a changed copy, so a declaration chains
 * them, as in code("X", 4).from("Y").cutAllowed(). The field a chain starts from stays unchanged,
 * so one base field can be reused in several declarations.
 */
#include "records/record_field.h"

namespace
{

RecordField make(const QString &name, FieldKind kind, int width)
{
    RecordField f;
    f.name = name;
    f.kind = kind;
    f.width = width;
    // The column defaults to the name, and from() replaces it.
    f.column = name;
    return f;
}

} // namespace

RecordField RecordField::from(const QString &sourceColumn) const
{
    RecordField f = *this;
    f.column = sourceColumn;
    return f;
}

// RecordBuilder finds no column for a field that has a rule. When both rules are set, it asks
// runRule before rule.
RecordField RecordField::computed(Rule valueRule) const
{
    RecordField f = *this;
    f.rule = std::move(valueRule);
    return f;
}

RecordField RecordField::computedWith(RunRule valueRule) const
{
    RecordField f = *this;
    f.runRule = std::move(valueRule);
    return f;
}

RecordField RecordField::breaksRemovedFirst() const
{
    RecordField f = *this;
    f.breaksFirst = true;
    return f;
}

RecordField RecordField::cutAllowed() const
{
    RecordField f = *this;
    f.allowCut = true;
    return f;
}

RecordField RecordField::negativeAllowed() const
{
    RecordField f = *this;
    f.allowNegative = true;
    return f;
}

RecordField RecordField::missingLoggedByFile() const
{
    RecordField f = *this;
    f.missingDateLogged = true;
    return f;
}

RecordField RecordField::frame()
{
    RecordField f = make(QStringLiteral("frame"), FieldKind::Frame, 6);
    // With an empty column and no rule, RecordBuilder gives an invalid value, so frame, year and
    // constant fields take nothing from the query.
    f.column.clear();
    return f;
}

RecordField RecordField::year(const QString &name)
{
    RecordField f = make(name, FieldKind::Year, 4);
    f.column.clear();
    return f;
}

RecordField RecordField::text(const QString &name, int width)
{
    return make(name, FieldKind::Text, width);
}

RecordField RecordField::freeText(const QString &name, int width, int cut)
{
    RecordField f = make(name, FieldKind::FreeText, width);
    f.cut = cut;
    return f;
}

RecordField RecordField::code(const QString &name, int width)
{
    return make(name, FieldKind::Code, width);
}

RecordField RecordField::digits(const QString &name, int width)
{
    return make(name, FieldKind::Digits, width);
}

RecordField RecordField::zeroPadded(const QString &name, int width)
{
    return make(name, FieldKind::ZeroPadded, width);
}

RecordField RecordField::value(const QString &name, int width)
{
    return make(name, FieldKind::Value, width);
}

RecordField RecordField::signedValue(const QString &name, int width)
{
    return make(name, FieldKind::SignedValue, width);
}

RecordField RecordField::date(const QString &name)
{
    return make(name, FieldKind::Date, 8);
}

RecordField RecordField::constant(const QString &name, int width, const QString &literal)
{
    RecordField f = make(name, FieldKind::Constant, width);
    f.column.clear();
    f.literal = literal;
    return f;
}

RecordField RecordField::plain(const QString &name, int width)
{
    return make(name, FieldKind::Plain, width);
}

RecordField RecordField::ledgerAccount(const QString &name, const QString &entityColumn)
{
    // A ledger account always takes 14 positions, and its entity number is read from a second
    // column.
    RecordField f = make(name, FieldKind::LedgerAccount, 14);
    f.entityColumn = entityColumn;
    return f;
}

RecordField RecordField::commitmentNumber(const QString &name)
{
    return make(name, FieldKind::CommitmentNumber, 7);
}
