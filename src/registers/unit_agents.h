#pragma once

#include "database/database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The registers that tie a political agent to a budget unit for a period (the managers
// TCEPI_GESTOR and the expense authorisers TCEPI_ORDENADOR): what their forms do to the
// database besides editing one record. The unit is the unit's court code CODAUDESP, kept
// as text. Database errors are thrown as DbError unless a function says otherwise.
namespace unit_agents
{

// A political agent found by its code (TCEPI_AGENTEPOLITICO).
struct Agent {
    QVariant code;
    QVariant cpf;
    QVariant name;
};
std::optional<Agent> findAgent(DbConnection &connection, int code);

// The first budget unit in use by the court's code whose code starts with the typed text.
struct Unit {
    QString code; // CODAUDESP
    QString name;
};
std::optional<Unit> findUnit(DbConnection &connection, const QString &typedCode);

// The budget units in use the fill-all action registers: each court code once, in the
// order listed; the units without a court code are named (by name, or "código <CODLO>").
struct UnitsInUse {
    bool anyRow = false; // the list had a row at all
    QList<Unit> units;
    QStringList withoutCode;
};
UnitsInUse unitsToRegister(DbConnection &connection, bool keepUnpaidWithoutUnit);

// The agent and period registered for every unit.
struct Assignment {
    QVariant agent; // CODIGO_AG
    QVariant start; // DTINI
    QVariant end;   // DTFIM
    // The record loaded for change (its CODIGO), which receives the first unit; 0 when the
    // record is being inserted.
    int changedKey = 0;
    // The unit of the record loaded for change as it is stored: the one named when that
    // record's row stops the whole (held or deleted by another user).
    std::optional<Unit> changedUnit;
};

// What registering every unit came to: the key of the record that holds the first unit,
// or the unit that could not be registered and why (then none was).
struct RegisterOutcome {
    QVariant firstKey;
    std::optional<Unit> failedUnit;
    std::optional<DbError> error; // the database's error when failed
    // The record loaded for change failed (failedUnit is then its stored unit, when known).
    bool changedRecordFailed = false;
    bool failed() const { return error.has_value(); }
};

// Registers the assignment for each unit in one transaction of table: the changed record
// (when there is one) gets the first unit, a new record each further one. A changed record
// that no longer exists fails the whole. A transaction already open on the connection is
// ended with it (committed or rolled back).
RegisterOutcome registerForUnits(DbConnection &connection, const QString &table,
                                 const Assignment &assignment, const QList<Unit> &units);

// Empties the register.
void deleteAll(DbConnection &connection, const QString &table);

} // namespace unit_agents
