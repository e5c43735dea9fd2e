#pragma once

#include <QList>
#include <QString>
#include <optional>

class DbConnection;

// What the product's year database says of itself that several features read: the fiscal
// year of its client record and its accounting entities. Errors of the database are thrown
// as DbError; the caller says them to the user its own way.
namespace product_records
{

// The fiscal year of the client record (CADCLI.MEXER), trimmed; empty without a record.
QString fiscalYearText(DbConnection &connection);
// The same as a number; 0 without a record or when it is not a number.
int fiscalYear(DbConnection &connection);

// One accounting entity of TABEMPRESA.
struct Entity {
    int number = 0; // EMPRESA
    QString name;   // NOME
};
// Every entity, by number.
QList<Entity> entities(DbConnection &connection);
// The entity of a number, or nothing when TABEMPRESA does not hold it.
std::optional<Entity> entity(DbConnection &connection, int number);

} // namespace product_records
