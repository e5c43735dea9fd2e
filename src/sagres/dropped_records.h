#pragma once

#include "records/file_run.h"
#include "records/query_row.h"

#include <QList>
#include <QString>
#include <functional>

// The court's layouts read commitments, liquidations and payments through inner joins, so a
// row whose supplier, application link, category or bank account is missing would vanish
// from the file without a word. The files read those tables with a left join instead, and a
// column FALTA names the first missing row; such a row writes no record but an error row
// "<what> SEM <missing> - NÃO EXPORTADO", so the run ends with errors and the user sees what
// the court did not get. The texts of what is missing, and their solutions, are the ones
// below in every file.
namespace dropped_records
{

struct Requirement {
    QString missingTest; // SQL condition true when the joined row is missing
    QString code;        // the FALTA value naming it
    QString missing;     // "FORNECEDOR CADASTRADO"
    QString solucao;
};

Requirement supplier(const QString &alias);    // DESFOR on the commitment's CODIF
Requirement link(const QString &alias);        // VINCODIGO on the commitment's link
Requirement category(const QString &alias);    // TABCATEC on the commitment's CATEC
Requirement bankAccount(const QString &alias); // DESCON on the payment's CONTA
Requirement destination(const QString &alias); // DESTINO on the vehicle's DESTINO
// The commitment DESPES of a payment holds no amount above zero (VADEM NULL or 0): the
// court's file of commitments leaves it out, so its payments cannot be sent either.
Requirement commitmentAmount(const QString &alias);
// CADDECRETO on a budget alteration's DECRETO, with the solution of the alteration's file.
Requirement decree(const QString &alias, const QString &solucao);
// The payment's CONTA sought in DESCON by number, for a query that does not join the bank
// account (an account number kept by several entities would repeat the row).
Requirement bankAccountNumber(const QString &paymentAlias);

// "CASE WHEN ... THEN 'F' ... ELSE '' END AS FALTA".
QString column(const QList<Requirement> &requirements);

// True when nothing the row needs is missing; otherwise logs the file's error row under the
// id (ID) and returns false.
bool complete(const QueryRow &row, FileRun &run, const QList<Requirement> &requirements,
              const QString &subject, const QString &id);

// The row check of a file that has no other: complete() under the row's key.
std::function<bool(const QueryRow &, FileRun &)>
rowCheck(const QList<Requirement> &requirements, const QString &subject,
         const std::function<QString(const QueryRow &)> &key);

} // namespace dropped_records
