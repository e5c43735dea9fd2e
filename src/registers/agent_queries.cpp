/*
 * Holds the agent list query and reads a typed agent code. The query turns the type codes '1' to
 * '5' into role names, cast to twenty characters.
 */
#include "registers/agent_queries.h"

namespace agent_queries
{

const QString kSqlLista = QStringLiteral("SELECT CODIGO, CPF, NOME,\r\n"
                                         "  CAST(CASE TIPO WHEN '1' THEN 'PREFEITO'\r\n"
                                         "    WHEN '2' THEN 'VICE-PREFEITO'\r\n"
                                         "    WHEN '3' THEN 'VEREADOR'\r\n"
                                         "    WHEN '4' THEN 'VEREADOR-PRESIDENTE'\r\n"
                                         "    WHEN '5' THEN 'SECRETARIO MUNICIPAL'\r\n"
                                         "    ELSE '' END AS VARCHAR(20)) AS TIPO\r\n"
                                         "FROM TCEPI_AGENTEPOLITICO");

bool codigoNumerico(const QString &texto, int *codigo)
{
    bool ok = false;
    // Spaces around the text are dropped before reading. Empty, non-numeric or int-overflowing
    // text gives false and leaves *codigo unchanged, and a null codigo only checks the text.
    const int valor = texto.trimmed().toInt(&ok);
    if (ok && codigo)
        *codigo = valor;
    return ok;
}

} // namespace agent_queries
