#pragma once

#include <QString>

// The agent list of the register and of the agent search: key, CPF, name and the type's
// text (any type outside 1 to 5 shows empty).
namespace agent_queries
{

extern const QString kSqlLista;

// Reads a typed code: true with the number when the text is a whole number.
bool codigoNumerico(const QString &texto, int *codigo);

} // namespace agent_queries
