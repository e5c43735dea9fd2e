#pragma once

#include "records/file_run.h"
#include "records/query_row.h"
#include "records/run_context.h"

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
    // A rule that reads what the file's preparation step gathered (FileRun::state()) or
    // looks a value up in the database.
    using RunRule = std::function<QVariant(const QueryRow &, FileRun &)>;

    QString name;
    FieldKind kind = FieldKind::Plain;
    int width = 0;
    QString column;       // source column (defaults to the name)
    QString entityColumn; // ledger account: the entity number's column
    int cut = 0;          // free text: the length kept
    QString literal;      // constant
    Rule rule;            // a computed value instead of the column
    RunRule runRule;      // a value computed with the file's run (maps, look-ups)
    bool breaksFirst = false;   // free text: line breaks removed before the cleaning
    bool allowCut = false;      // a code or number that the layout cuts on purpose
    bool allowNegative = false; // a value whose sign the layout drops on purpose
    bool missingDateLogged = false; // a missing date whose file logs it in its own words

    RecordField from(const QString &sourceColumn) const;
    RecordField computed(Rule valueRule) const;
    // The value computed with the file's run:
    //   F::text("NOME6", 80).computedWith([](const QueryRow &r, FileRun &run) { ... })
    RecordField computedWith(RunRule valueRule) const;
    // The value of a map of the file's state that the preparation step filled, by the text
    // of a key column (the fallback when the key is absent):
    //   F::text("DESCRICAO", 60).lookedUp(&SubState::names, "SUBELEMENTO", QString())
    template <class State>
    RecordField lookedUp(FileRun::ValueMap State::*map, const QString &keyColumn,
                         const QVariant &fallback = {}) const
    {
        return computedWith([map, keyColumn, fallback](const QueryRow &row, FileRun &run) {
            return (run.state<State>().*map).value(row.text(keyColumn), fallback);
        });
    }
    // Free text whose line breaks go before LimpaTexto (TiraQuebras, then LimpaTexto), so
    // "ab\r\ncdef" gives "ABCDEF", not "AB CDEF":
    //   F::freeText("HISTORICO", 510, 510).breaksRemovedFirst()
    RecordField breaksRemovedFirst() const;
    // A code or number the layout cuts to its width on purpose (no error row is logged):
    //   F::digits("COD_TCE", 9).cutAllowed()
    RecordField cutAllowed() const;
    // A value the layout sends without the sign of a negative amount on purpose (an
    // annulment stored negative; no error row is logged):
    //   F::value("VALOR").negativeAllowed()
    RecordField negativeAllowed() const;
    // A date whose absence the file's own row check logs (in the words of its register), so
    // that the engine adds no second row for it; the field is still written blank:
    //   F::date("DTVIGENCIA_PPA").missingLoggedByFile()
    RecordField missingLoggedByFile() const;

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
