/*
 * Records a file's field errors and answers existence look-ups, keeping each answer for the file.
 */
#include "sagres/file_run.h"

#include "sagres/error_log.h"

void FileRun::logError(const QString &id, const QString &erro, const QString &solucao)
{
    m_log.ESCREVE_ERRO(m_seq, m_tipo, id, erro, solucao);
    m_condition = FileCondition::Errors;
}

bool FileRun::exists(const SqlStatement &lookup)
{
    // The key is the SQL plus each parameter's name and value after a separator, so a repeated
    // look-up is answered from the cache.
    QString key = lookup.sql;
    for (auto it = lookup.params.cbegin(); it != lookup.params.cend(); ++it)
        key += QLatin1Char('\x1f') + it.key() + QLatin1Char('=') + it.value().toString();
    const auto found = m_lookups.constFind(key);
    if (found != m_lookups.cend())
        return *found;
    const bool result = m_source.open(lookup)->next();
    m_lookups.insert(key, result);
    return result;
}
