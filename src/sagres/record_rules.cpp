/*
 * Field builders and value rules shared by the record tables. Each function returns RecordFields,
 * or a Rule that a field computes its value with instead of reading its column. The rules read
 * only the query row, and numberOfTheYear also reads the run context.
 */
#include "sagres/record_rules.h"

#include "records/field_format.h"

#include <QDate>
#include <QDateTime>

using namespace sagres;

namespace record_rules
{

RecordField::Rule numberOfTheYear(const QString &column)
{
    return [column](const QueryRow &row, const RunContext &c) {
        // The column's text is formatted to a width of 4 by CampoNumerico, and the run's mexer is
        // appended right after it.
        return QVariant(CampoNumerico(row.text(column), 4) + c.mexer);
    };
}

RecordField yearOf(const QString &name, const QString &dateColumn)
{
    return RecordField::plain(name, 4).computed([dateColumn](const QueryRow &row,
                                                             const RunContext &) {
        const QVariant v = row.value(dateColumn);
        // A timestamp column arrives as a QDateTime and is reduced to its date. Any other value
        // goes through toDate, and a null or non-date value yields an invalid date, so the field
        // is blank.
        const QDate date =
            v.metaType() == QMetaType::fromType<QDateTime>() ? v.toDateTime().date() : v.toDate();
        // The year of the date's "ddmmyyyy", so that it is the year the date field writes.
        return date.isValid() ? QVariant(DataDDMMAAAA(date).right(4)) : QVariant();
    });
}

QList<RecordField> programClassification()
{
    return {RecordField::code(QStringLiteral("UNIDADE"), 5),
            RecordField::code(QStringLiteral("FUNCAO"), 2),
            RecordField::code(QStringLiteral("SUBFUNCAO"), 3),
            RecordField::code(QStringLiteral("PROGRAMA"), 4),
            RecordField::code(QStringLiteral("PROJATIV"), 4)};
}

QList<RecordField> economicClassification()
{
    return {RecordField::code(QStringLiteral("CATEGORIA"), 1),
            RecordField::code(QStringLiteral("GRUPO"), 1),
            RecordField::code(QStringLiteral("MODALIDADE"), 2),
            RecordField::code(QStringLiteral("ELEMENTO"), 2)};
}

RecordField bankAccountNumber()
{
    // The trimmed text replaces the raw column as the value, which the code field of 12 then
    // formats.
    return RecordField::code(QStringLiteral("CONTA"), 12)
        .computed([](const QueryRow &row, const RunContext &) {
            return QVariant(row.text(QStringLiteral("CONTA")).trimmed());
        });
}

RecordField bankAccountClass()
{
    // A constant kind writes its value unchanged, and here that value is the rule's result; the
    // empty literal is only the placeholder.
    return RecordField::constant(QStringLiteral("CLASSE"), 1, QString())
        .computed([](const QueryRow &row, const RunContext &) {
            return QVariant(CLASSE_CONTA_BANCARIA(row.text(QStringLiteral("BALCO")),
                                                  row.text(QStringLiteral("CLASSPI"))));
        });
}

} // namespace record_rules
