/*
 * Turns the error log's rows into the report's header texts and nested groups, in one pass that
 * keeps the log's order.
 */
#include "sagres/error_report_data.h"

ErrorReportData ErrorReportData::build(const QList<ErrorLogRow> &rows, const QString &fiscalYear,
                                       const QString &clientName, const QString &address,
                                       const QString &cnpj)
{
    ErrorReportData data;
    data.exercicio = QStringLiteral("Exercício: ") + fiscalYear;
    data.clientName = clientName;
    data.address = address;
    data.cnpj = cnpj;
    for (const ErrorLogRow &r : rows) {
        // A kind group starts only where the kind differs from the previous row, so rows of kinds
        // A, B, A give three groups, not two.
        if (data.groups.isEmpty() || data.groups.last().tipo != r.tipo)
            data.groups.append({r.tipo, {}});
        QList<KeyGroup> &keys = data.groups.last().keys;
        if (keys.isEmpty() || keys.last().id != r.id)
            keys.append({r.id, {}});
        keys.last().details.append({r.erro, r.solucao});
    }
    return data;
}
