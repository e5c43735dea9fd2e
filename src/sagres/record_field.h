#pragma once

#include "sagres/query_row.h"
#include "sagres/run_context.h"

#include <QString>
#include <functional>

// How a value becomes the characters of its field.
enum class FieldKind {
    Frame,            // "000000"
    Year,             // the run's fiscal year
    Text,             // LimpaTexto
    FreeText,         // LimpaTexto, TiraQuebras, cut to the given length
    Code,             // CampoNumerico with the field's width
    Digits,           // SoDigitos
    ZeroPadded,       // ZerosEsquerda with the field's width
    Value,            // money: FormataDecimal 2, CampoNumerico 16
    SignedValue,      // money: FormataDecimal 2, CampoNumericoSinal 16
    Date,             // DataDDMMAAAA
    Constant,         // a literal, or a code the query or a rule chose, unchanged
    Plain,            // the value's text unchanged
    LedgerAccount,    // account and entity, fitted with zeros on the right
    CommitmentNumber, // FORMATA_NEMPG, CampoNumerico 7
};

// One line of a record table: name, kind, width and where the value comes from (a query
// column of the same name unless another column, a literal or a rule is given).
struct RecordField {
    using Rule = std::function<QVariant(const QueryRow &, const RunContext &)>;

    QString name;
    FieldKind kind = FieldKind::Plain;
    int width = 0;
    QString column;       // source column (defaults to the name)
    QString entityColumn; // ledger account: the entity number's column
    int cut = 0;          // free text: the length kept
    QString literal;      // constant
    Rule rule;            // a computed value instead of the column

    RecordField from(const QString &sourceColumn) const;
    RecordField computed(Rule valueRule) const;

    static RecordField frame();
    static RecordField year(const QString &name = QStringLiteral("ANO"));
    static RecordField text(const QString &name, int width);
    static RecordField freeText(const QString &name, int width, int cut);
    static RecordField code(const QString &name, int width);
    static RecordField digits(const QString &name, int width);
    static RecordField zeroPadded(const QString &name, int width);
    static RecordField value(const QString &name, int width = 16);
    static RecordField signedValue(const QString &name, int width = 16);
    static RecordField date(const QString &name);
    static RecordField constant(const QString &name, int width, const QString &literal);
    static RecordField plain(const QString &name, int width);
    static RecordField ledgerAccount(const QString &name, const QString &entityColumn);
    static RecordField commitmentNumber(const QString &name);
};
