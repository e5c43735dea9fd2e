#pragma once

#include <QString>

class CachedDataset;
class DbConnection;

// The register datasets of the program's own tables (the data module's cdsAGENTE,
// cdsGESTOR, cdsORDENADOR and cdsESTAT): their queries, fields, keys and the key 0 that
// every new agent, manager or authoriser row carries until the database gives it its own.
namespace register_datasets
{

// One agent by its key.
extern const QString kSqlAgente;
// One statistics row by its reference "MM/YYYY".
extern const QString kSqlEstat;

// One manager or authoriser row by its key, with the agent's CPF and name and the unit's
// name. The unit is the unit's court code CODAUDESP kept as text, and is compared as text,
// so a row with an empty or odd unit reads without a conversion error.
QString sqlRegistroUnidade(const QString &table, const QString &alias);
// Every row of the table, in the same shape, without condition or order (the list).
QString sqlListaUnidade(const QString &table, const QString &alias);
inline QString sqlGestor()
{
    return sqlRegistroUnidade(QStringLiteral("TCEPI_GESTOR"), QStringLiteral("G"));
}
inline QString sqlOrdenador()
{
    return sqlRegistroUnidade(QStringLiteral("TCEPI_ORDENADOR"), QStringLiteral("O"));
}

void configuraAgente(CachedDataset &dataset, DbConnection &connection);
// table is TCEPI_GESTOR or TCEPI_ORDENADOR.
void configuraRegistroUnidade(CachedDataset &dataset, DbConnection &connection,
                              const QString &table, const QString &alias);
// A new statistics row carries the reference of the parameter REFERENCIA.
void configuraEstat(CachedDataset &dataset, DbConnection &connection);

} // namespace register_datasets
