/*
 * Builds field descriptions for record tables: each factory sets a kind and a width, and from and
 * computed return adjusted copies with another source column or a value rule, leaving the field
 * they are called on unchanged.
 */
#include "sagres/field_spec.h"

namespace
{

// The source column defaults to the field's own name, so a query column of that name feeds the
// field unless from names another.
FieldSpec make(const QString &name, FieldKind kind, int width)
{
    FieldSpec f;
    f.name = name;
    f.kind = kind;
    f.width = width;
    f.column = name;
    return f;
}

} // namespace

FieldSpec FieldSpec::from(const QString &sourceColumn) const
{
    FieldSpec f = *this;
    f.column = sourceColumn;
    return f;
}

FieldSpec FieldSpec::computed(Rule valueRule) const
{
    // The rule is moved into the copy, so the field this is called on keeps its own rule.
    FieldSpec f = *this;
    f.rule = std::move(valueRule);
    return f;
}

FieldSpec FieldSpec::frame()
{
    FieldSpec f = make(QStringLiteral("frame"), FieldKind::Frame, 6);
    // Frame, year and constant fields clear the column, so no query column feeds them.
    f.column.clear();
    return f;
}

FieldSpec FieldSpec::year(const QString &name)
{
    FieldSpec f = make(name, FieldKind::Year, 4);
    f.column.clear();
    return f;
}

FieldSpec FieldSpec::text(const QString &name, int width)
{
    return make(name, FieldKind::Text, width);
}

FieldSpec FieldSpec::freeText(const QString &name, int width, int cut)
{
    FieldSpec f = make(name, FieldKind::FreeText, width);
    f.cut = cut;
    return f;
}

FieldSpec FieldSpec::code(const QString &name, int width)
{
    return make(name, FieldKind::Code, width);
}

FieldSpec FieldSpec::digits(const QString &name, int width)
{
    return make(name, FieldKind::Digits, width);
}

FieldSpec FieldSpec::zeroPadded(const QString &name, int width)
{
    return make(name, FieldKind::ZeroPadded, width);
}

FieldSpec FieldSpec::value(const QString &name, int width)
{
    return make(name, FieldKind::Value, width);
}

FieldSpec FieldSpec::signedValue(const QString &name, int width)
{
    return make(name, FieldKind::SignedValue, width);
}

FieldSpec FieldSpec::date(const QString &name)
{
    return make(name, FieldKind::Date, 8);
}

FieldSpec FieldSpec::constant(const QString &name, int width, const QString &literal)
{
    FieldSpec f = make(name, FieldKind::Constant, width);
    f.column.clear();
    f.literal = literal;
    return f;
}

FieldSpec FieldSpec::plain(const QString &name, int width)
{
    return make(name, FieldKind::Plain, width);
}

FieldSpec FieldSpec::ledgerAccount(const QString &name, const QString &entityColumn)
{
    // Ledger accounts always take width 14 and also keep the column that names the entity.
    FieldSpec f = make(name, FieldKind::LedgerAccount, 14);
    f.entityColumn = entityColumn;
    return f;
}

FieldSpec FieldSpec::commitmentNumber(const QString &name)
{
    return make(name, FieldKind::CommitmentNumber, 7);
}
