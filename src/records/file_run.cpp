/*
 * Gives one file's rules their run services: error rows logged under the file's sequence and kind,
 * database look-ups through the row source, and value maps loaded from a query or from one of the
 * court's client-dataset XML tables. Repeated existence checks are answered from a per-file cache.
 * Maps from either source are keyed by key()-joined text, so a rule can find a row by the same
 * parts. Logging any error switches the file's condition to Errors, and only setCondition changes
 * it afterwards.
 */
#include "records/file_run.h"

#include "database/client_dataset_xml.h"
#include "database/court_table.h"
#include "records/error_log.h"
#include "records/run_reporter.h"

void FileRun::logError(const QString &id, const QString &erro, const QString &solucao)
{
    // Every field error marks the whole file, not just the row it came from.
    m_log.ESCREVE_ERRO(m_seq, m_tipo, id, erro, solucao);
    m_condition = FileCondition::Errors;
}

bool FileRun::exists(const SqlStatement &lookup)
{
    // The cache key is the SQL followed by each parameter's name and value, joined by a separator
    // character, so the same statement with other values is looked up again.
    QString key = lookup.sql;
    for (auto it = lookup.params.cbegin(); it != lookup.params.cend(); ++it)
        key += QLatin1Char('\x1f') + it.key() + QLatin1Char('=') + it.value().toString();
    const auto found = m_lookups.constFind(key);
    if (found != m_lookups.cend())
        return *found;
    // Only the presence of a first row is asked, and the cursor is dropped at once. Negative
    // answers are cached too, so a missing key is not queried a second time.
    const bool result = m_source.open(lookup)->next();
    m_lookups.insert(key, result);
    return result;
}

QVariant FileRun::scalar(const SqlStatement &statement)
{
    const std::unique_ptr<RowCursor> cursor = m_source.open(statement);
    // A statement with no rows, or with a row that has no columns, gives an invalid QVariant, the
    // same value a NULL first column gives.
    if (!cursor->next() || cursor->row().columns().isEmpty())
        return QVariant();
    return cursor->row().at(0);
}

QList<QueryRow> FileRun::rows(const SqlStatement &statement)
{
    QList<QueryRow> out;
    const std::unique_ptr<RowCursor> cursor = m_source.open(statement);
    while (cursor->next())
        out.append(cursor->row());
    return out;
}

bool FileRun::addItem(QSet<QString> &set, const QString &item)
{
    // True only when the insert grew the set: with {"a"}, adding "a" leaves the size at 1 and
    // gives false.
    const qsizetype before = set.size();
    set.insert(item);
    return set.size() != before;
}

int FileRun::loadMap(ValueMap &target, const SqlStatement &statement, const QStringList &keyColumns,
                     const QString &valueColumn)
{
    const std::unique_ptr<RowCursor> cursor = m_source.open(statement);
    int count = 0;
    QList<int> keys;
    int value = -1;
    QStringList parts;
    while (cursor->next()) {
        const QueryRow &row = cursor->row();
        // Positions are found on the first row only and reused for every later row, so all rows
        // must share the first row's columns. An empty result returns 0 and leaves the map as it
        // was.
        if (count == 0) {
            for (const QString &column : keyColumns)
                keys.append(row.indexOf(column));
            value = row.indexOf(valueColumn);
            // value() of a missing column throws std::out_of_range naming that column. The first
            // missing key column is reported, or else the value column, before any at(-1) can run.
            if (keys.contains(-1) || value < 0)
                (void)row.value(keys.contains(-1) ? keyColumns.at(keys.indexOf(-1))
                                                  : valueColumn); // throws: misspelt column
        }
        parts.clear();
        for (int k : std::as_const(keys))
            parts.append(QueryRow::textOf(row.at(k)));
        // A repeated key replaces the earlier value, so the last row read wins.
        target.insert(key(parts), row.at(value));
        ++count;
    }
    return count;
}

namespace
{

// The column's index in a court table; throws, naming the table, when it has none.
int courtColumn(const XmlPacket &packet, const QString &path, const QString &column)
{
    const int index = packet.fieldIndex(column);
    if (index < 0)
        throw ClientDatasetXmlError(
            QStringLiteral("A tabela %1 não tem a coluna %2").arg(path, column));
    return index;
}

} // namespace

void FileRun::checkCourtTable(const QString &folder, const CourtTableUse &use)
{
    const QString path = CourtTable::findFile(folder, use.fileName);
    if (path.isEmpty())
        return;
    const XmlPacket packet = ClientDatasetXml::readFile(path);
    // The index is discarded: the loop only makes courtColumn throw at the first column the table
    // lacks.
    for (const QString &column : use.columns)
        courtColumn(packet, path, column);
}

bool FileRun::loadCourtTable(ValueMap &target, const QString &fileName,
                             const QStringList &keyColumns, const QString &valueColumn)
{
    // Found as the table pickers and the preconditions find it: in any letter case.
    const QString path = CourtTable::findFile(m_context.tableFolder, fileName);
    if (path.isEmpty())
        return false;
    const XmlPacket packet = ClientDatasetXml::readFile(path);
    QList<int> keys;
    for (const QString &column : keyColumns)
        keys.append(courtColumn(packet, path, column));
    // An empty value column turns the map into a set in which every key maps to true.
    const int value = valueColumn.isEmpty() ? -1 : courtColumn(packet, path, valueColumn);
    QStringList parts;
    for (const QVariantList &row : packet.rows) {
        parts.clear();
        for (int k : std::as_const(keys))
            parts.append(QueryRow::textOf(row.value(k)).trimmed());
        target.insert(key(parts), value < 0 ? QVariant(true) : row.value(value));
    }
    return true;
}
