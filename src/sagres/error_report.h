#pragma once

#include "records/error_log.h"
#include "report/report_document.h"

class DbConnection;

// The printed error log "RELATORIO DE ERROS EXPORTAÇÃO SAGRES" (Relatorio): A4, a framed
// page header with the fiscal year, page count and client, the rows grouped by record kind
// then key (each group kept on one page), the error and the whole solution per row.
class ErrorReport
{
public:
    struct Client {
        QString fiscalYear; // the data module's MEXER
        QString name;       // CLNT1
        QString address;    // ENDERE
        QString cnpj;       // CGC

        // The client record's heading fields for a fiscal year. Throws DbError.
        static Client read(DbConnection &connection, const QString &fiscalYear);
    };

    static ReportDefinition definition();
    // The log's rows in its order: groups break where the kind or the key changes.
    static ReportData data(const QList<ErrorLogRow> &rows);
    static ReportDocument document(const QList<ErrorLogRow> &rows, const Client &client);
};
