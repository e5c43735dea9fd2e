/*
 * Builds the select texts and configures the cached datasets of the agent, manager or authoriser
 * and statistics registers. Each configura function binds the dataset to the connection, sets its
 * command text, the table its saves write to and its field list with the key, and then installs
 * the handler that seeds a new row's key. Managers and authorisers share one query shape made from
 * a table name and an alias, and the single-row query is the list query with a CODIGO condition
 * added.
 */
#include "registers/register_datasets.h"

#include "database/cached_dataset.h"

namespace register_datasets
{

const QString kSqlAgente =
    QStringLiteral("SELECT * FROM TCEPI_AGENTEPOLITICO AG\r\nWHERE CODIGO =:CODIGO");
const QString kSqlEstat =
    QStringLiteral("SELECT * FROM TCEPI_ESTATISTICA\r\nWHERE REFERENCIA =:REFERENCIA");

// %1 is the table and %2 its alias, so sqlGestor() selects "FROM TCEPI_GESTOR G" and joins the
// agent "ON A.CODIGO = G.CODIGO_AG".
QString sqlListaUnidade(const QString &table, const QString &alias)
{
    // The unit's name comes from a sub-select so that two units sharing a court code can
    // never make the row appear twice; the agent is joined on the left so a row whose agent
    // is gone still shows and can be corrected.
    return QStringLiteral("SELECT\r\n"
                          "    %2.CODIGO,\r\n"
                          "    %2.CODIGO_AG, A.CPF, A.NOME,\r\n"
                          "    %2.UNIDADE,\r\n"
                          "    (SELECT FIRST 1 T.NOME FROM TABUNIDADE T\r\n"
                          "      WHERE CAST(T.CODAUDESP AS VARCHAR(11)) = %2.UNIDADE"
                          " ORDER BY T.PODER, T.ORGAO, T.UNIDADE) AS \"NOME_UNIDADE\",\r\n"
                          "    %2.DTINI,\r\n"
                          "    %2.DTFIM\r\n"
                          "FROM %1 %2\r\n"
                          "LEFT JOIN TCEPI_AGENTEPOLITICO A ON A.CODIGO = %2.CODIGO_AG")
        .arg(table, alias);
}

QString sqlRegistroUnidade(const QString &table, const QString &alias)
{
    // Alias O gives the list query followed by "WHERE O.CODIGO =:CODIGO", so the dataset holds at
    // most the row of the bound key.
    return sqlListaUnidade(table, alias) +
           QStringLiteral("\r\nWHERE %1.CODIGO =:CODIGO").arg(alias);
}

namespace
{
// Shared by the agent, manager and authoriser datasets, whose CODIGO is a required key, so a new
// row has a value for it as soon as it is created.
void newKeyZero(CachedDataset &ds)
{
    ds.setValue(QStringLiteral("CODIGO"), 0);
}
} // namespace

void configuraAgente(CachedDataset &ds, DbConnection &connection)
{
    ds.setObjectName(QStringLiteral("cdsAGENTE"));
    ds.setConnection(&connection);
    ds.setCommandText(kSqlAgente);
    ds.setTableName(QStringLiteral("TCEPI_AGENTEPOLITICO"));
    ds.setFields({FieldDef(QStringLiteral("CODIGO"), FieldType::Integer).asKey().asRequired(),
                  FieldDef(QStringLiteral("CPF"), FieldType::String, 15),
                  FieldDef(QStringLiteral("RG"), FieldType::String, 10),
                  FieldDef(QStringLiteral("ORGAO"), FieldType::String, 10),
                  FieldDef(QStringLiteral("NOME"), FieldType::String, 60),
                  FieldDef(QStringLiteral("MUNICIPIO"), FieldType::String, 60),
                  FieldDef(QStringLiteral("UF"), FieldType::String, 2),
                  FieldDef(QStringLiteral("EMAIL"), FieldType::String, 50),
                  FieldDef(QStringLiteral("TIPO"), FieldType::String, 1),
                  FieldDef(QStringLiteral("DATA"), FieldType::Date)});
    ds.setNewRecordHandler(newKeyZero);
}

void configuraRegistroUnidade(CachedDataset &ds, DbConnection &connection, const QString &table,
                              const QString &alias)
{
    ds.setConnection(&connection);
    ds.setCommandText(sqlRegistroUnidade(table, alias));
    ds.setTableName(table);
    // CPF, NOME and NOME_UNIDADE come from the agent join and the unit sub-select, not from the
    // table written, so they are display-only; only CODIGO, CODIGO_AG, UNIDADE, DTINI and DTFIM
    // belong to the row itself.
    ds.setFields({FieldDef(QStringLiteral("CODIGO"), FieldType::Integer).asKey().asRequired(),
                  FieldDef(QStringLiteral("CODIGO_AG"), FieldType::Integer),
                  FieldDef(QStringLiteral("CPF"), FieldType::String, 15).asDisplayOnly(),
                  FieldDef(QStringLiteral("NOME"), FieldType::String, 60).asDisplayOnly(),
                  FieldDef(QStringLiteral("UNIDADE"), FieldType::String, 10),
                  FieldDef(QStringLiteral("NOME_UNIDADE"), FieldType::String, 60).asDisplayOnly(),
                  FieldDef(QStringLiteral("DTINI"), FieldType::Date),
                  FieldDef(QStringLiteral("DTFIM"), FieldType::Date)});
    ds.setNewRecordHandler(newKeyZero);
}

void configuraEstat(CachedDataset &ds, DbConnection &connection)
{
    ds.setObjectName(QStringLiteral("cdsESTAT"));
    ds.setConnection(&connection);
    ds.setCommandText(kSqlEstat);
    ds.setTableName(QStringLiteral("TCEPI_ESTATISTICA"));
    QList<FieldDef> fields{
        FieldDef(QStringLiteral("REFERENCIA"), FieldType::String, 10).asKey().asRequired()};
    // The columns are numbered from 1 to 21 and padded to two digits: i = 7 gives "CAMPO_07" and i
    // = 21 gives "CAMPO_21".
    for (int i = 1; i <= 21; ++i)
        fields << FieldDef(QStringLiteral("CAMPO_%1").arg(i, 2, 10, QLatin1Char('0')),
                           FieldType::Integer);
    ds.setFields(fields);
    // A new row is the row of the reference the dataset was opened on.
    ds.setNewRecordHandler([](CachedDataset &d) {
        // The key is copied from the bound REFERENCIA parameter, so the parameter has to be set
        // before a row is inserted.
        d.setValue(QStringLiteral("REFERENCIA"), d.param(QStringLiteral("REFERENCIA")));
    });
}

} // namespace register_datasets
