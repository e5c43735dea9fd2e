#pragma once

#include <QString>
#include <QVariant>
#include <functional>

class RecordView;

// How the controls show and read a date.
inline const QString kDisplayDateFormat = QStringLiteral("dd/MM/yyyy");

// The kinds of value a dataset field holds (how it is shown, typed and compared).
enum class FieldType {
    Auto,
    String,
    Integer,
    BigInt,
    Decimal,
    Double,
    Date,
    DateTime,
    Time,
    Boolean
};

// The definition of one field of a cached dataset: how it is read, shown, checked and
// whether it is written back to the table.
struct FieldDef {
    FieldDef() = default;
    FieldDef(const QString &fieldName, FieldType fieldType = FieldType::Auto, int fieldSize = 0)
        : name(fieldName), type(fieldType), size(fieldSize)
    {
    }
    // Chainable settings: FieldDef("CODIGO", FieldType::Integer).asKey().asRequired().
    FieldDef &asKey()
    {
        key = true;
        return *this;
    }
    FieldDef &asRequired()
    {
        required = true;
        return *this;
    }
    FieldDef &asDisplayOnly()
    {
        displayOnly = true;
        return *this;
    }
    FieldDef &calculatedBy(std::function<QVariant(const RecordView &)> function)
    {
        calculate = std::move(function);
        return *this;
    }

    QString name;
    FieldType type = FieldType::Auto; // Auto: taken from the first value read
    int size = 0;                     // maximum length of text fields; 0 unlimited
    bool required = false;            // posting a record with it NULL fails
    bool key = false;                 // locates the row in UPDATE and DELETE
    bool displayOnly = false;         // read from the query, never written back
    // A calculated field is never read or written; its value comes from the other fields
    // of the same row each time they change.
    std::function<QVariant(const RecordView &)> calculate;

    bool isCalculated() const { return bool(calculate); }
    // Whether the field takes part in INSERT and UPDATE statements.
    bool isWritable() const { return !displayOnly && !isCalculated(); }

    // The text a control shows for a value: dates as dd/MM/yyyy, NULL as empty text.
    QString toText(const QVariant &value) const;
    // The value for a typed text (empty text is NULL); ok is false when the text is not
    // a value of the field's type.
    QVariant fromText(const QString &text, bool *ok = nullptr) const;
    // A value converted to the field's type, as posting stores it.
    QVariant convert(const QVariant &value, bool *ok = nullptr) const;
};
