/*
 * Carries out the database work of the manager and authoriser forms that goes beyond one record:
 * finding an agent or a unit from a typed code, listing the units in use once per court code, and
 * writing one assignment across many units in a single transaction. registerForUnits catches
 * DbError and reports it in a RegisterOutcome, while the other functions let it propagate.
 */
#include "registers/unit_agents.h"

#include "database/db_transaction.h"
#include "registers/units_in_use.h"

#include <QSet>

namespace unit_agents
{

std::optional<Agent> findAgent(DbConnection &connection, int code)
{
    DbQuery q(
        connection,
        QStringLiteral("SELECT CODIGO, CPF, NOME FROM TCEPI_AGENTEPOLITICO WHERE CODIGO = ?"));
    q.setParam(0, code);
    q.open();
    if (!q.next())
        return std::nullopt;
    return Agent{q.value(0), q.value(1), q.value(2)};
}

std::optional<Unit> findUnit(DbConnection &connection, const QString &typedCode)
{
    // STARTING WITH on the text of CODAUDESP makes a typed "12" match "12", "120" or "1234". With
    // ORDER BY 1 and only the first row read, the first matching code in order is the one given.
    // Units whose PODER begins with 9 are left out.
    DbQuery q(connection,
              QStringLiteral("SELECT DISTINCT CODAUDESP AS UNIDADE, NOME FROM TABUNIDADE "
                             "WHERE PODER NOT LIKE '9%' AND CODAUDESP IS NOT NULL "
                             "AND CAST(CODAUDESP AS VARCHAR(11)) STARTING WITH "
                             "CAST(? AS VARCHAR(60)) ORDER BY 1"));
    q.setParam(0, typedCode);
    q.open();
    if (!q.next())
        return std::nullopt;
    return Unit{q.value(0).toString(), q.value(1).toString()};
}

UnitsInUse unitsToRegister(DbConnection &connection, bool keepUnpaidWithoutUnit)
{
    UnitsInUse result;
    DbQuery q(connection, units_in_use::sqlByCourtCode(keepUnpaidWithoutUnit));
    q.setParam(QStringLiteral("INICIO"), units_in_use::inicioDoExercicio(connection));
    q.open();
    QSet<QString> seen;
    while (q.next()) {
        result.anyRow = true;
        const QVariant code = q.value(QStringLiteral("UNIDADE"));
        const QString name = q.value(QStringLiteral("NOME")).toString();
        // A NULL UNIDADE marks a unit without a court code. It is named by NOME, or by "código
        // <CODLO>" when NOME is empty, and each description is kept once.
        if (!code.isValid()) {
            const QString description =
                name.isEmpty()
                    ? QStringLiteral("código %1").arg(q.value(QStringLiteral("CODLO")).toString())
                    : name;
            if (!result.withoutCode.contains(description))
                result.withoutCode << description;
        } else if (!seen.contains(code.toString())) {
            seen.insert(code.toString());
            result.units.append({code.toString(), name});
        }
    }
    return result;
}

RegisterOutcome registerForUnits(DbConnection &connection, const QString &table,
                                 const Assignment &assignment, const QList<Unit> &units)
{
    const QString insert = QStringLiteral("INSERT INTO %1 (CODIGO, CODIGO_AG, UNIDADE, DTINI, "
                                          "DTFIM) VALUES (0, ?, ?, ?, ?) RETURNING CODIGO")
                               .arg(table);
    const QString update = QStringLiteral("UPDATE %1 SET CODIGO_AG = ?, UNIDADE = ?, DTINI = ?, "
                                          "DTFIM = ? WHERE CODIGO = ?")
                               .arg(table);
    RegisterOutcome outcome;
    outcome.firstKey = assignment.changedKey;
    const Unit *current = nullptr;
    bool changing = false;
    try {
        // commit is reached only after every unit was written, so a failure on the third unit
        // leaves the first two uncommitted as well.
        DbTransaction transaction(connection, DbTransaction::Policy::Adopt);
        for (int i = 0; i < units.size(); ++i) {
            current = &units.at(i);
            DbQuery q(connection);
            // Only the first unit updates the loaded record. For example, changedKey 57 with three
            // units updates 57 with unit 0 and inserts units 1 and 2; with changedKey 0, all three
            // are inserted.
            changing = i == 0 && assignment.changedKey > 0;
            if (changing) {
                q.setSql(update);
                q.setParams({assignment.agent, current->code, assignment.start, assignment.end,
                             assignment.changedKey});
                // A record deleted meanwhile would otherwise count as registered.
                if (q.exec() != 1) {
                    DbError gone(QStringLiteral("O registro %1 em alteração não existe mais "
                                                "no banco de dados.")
                                     .arg(assignment.changedKey));
                    gone.setRowGone(true);
                    throw gone;
                }
            } else {
                q.setSql(insert);
                q.setParams({assignment.agent, current->code, assignment.start, assignment.end});
                // The new key is read back through RETURNING. Only the first unit's key is kept,
                // so that firstKey names the record holding it.
                q.exec();
                if (i == 0)
                    outcome.firstKey = q.value(0);
            }
        }
        transaction.commit();
    } catch (const DbError &e) {
        outcome.error = e;
        // changing and current still describe the unit being written when the error came. A failed
        // update reports the changed record's stored unit (which may be empty), and a failed
        // insert reports the unit being inserted.
        outcome.changedRecordFailed = changing;
        if (changing)
            outcome.failedUnit = assignment.changedUnit;
        else if (current)
            outcome.failedUnit = *current;
    }
    return outcome;
}

void deleteAll(DbConnection &connection, const QString &table)
{
    connection.execute(QStringLiteral("DELETE FROM ") + table);
}

} // namespace unit_agents
