#include "sagres/record_rules.h"

#include "sagres/field_format.h"

using namespace sagres;

namespace record_rules
{

RecordField::Rule numberOfTheYear(const QString &column)
{
    return [column](const QueryRow &row, const RunContext &c) {
        return QVariant(CampoNumerico(row.text(column), 4) + c.mexer);
    };
}

RecordField bankAccountNumber()
{
    return RecordField::code(QStringLiteral("CONTA"), 12)
        .computed([](const QueryRow &row, const RunContext &) {
            return QVariant(row.text(QStringLiteral("CONTA")).trimmed());
        });
}

RecordField bankAccountClass()
{
    return RecordField::constant(QStringLiteral("CLASSE"), 1, QString())
        .computed([](const QueryRow &row, const RunContext &) {
            return QVariant(CLASSE_CONTA_BANCARIA(row.text(QStringLiteral("BALCO")),
                                                  row.text(QStringLiteral("CLASSPI"))));
        });
}

} // namespace record_rules
