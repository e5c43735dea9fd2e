/*
 * Holds one court code table read from a client-dataset XML packet and answers lookups on it. The
 * constructor picks the key fields and builds a hash from the joined, right-trimmed key values to
 * a row number. find, findCode and descriptionOf read that hash, while firstCodeStartingWith and
 * rows scan every row. load and loadOrCreateDefault find the file with a letter-case-blind search.
 * For three known file names, loadOrCreateDefault writes built-in rows when the file is missing.
 */
#include "database/court_table.h"

#include "core/product_paths.h"
#include "database/court_table_defaults.h"
#include "core/text_routines.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

namespace
{

// Drops only trailing whitespace, so "  12 " becomes "  12": leading blanks still count in keys
// and filters.
QString trimmedRight(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

} // namespace

CourtTable::CourtTable(XmlPacket packet, QStringList keyFields)
    : m_packet(std::move(packet)), m_loaded(true), m_keyFields(std::move(keyFields))
{
    // With no key given, a packet that lacks CODIGO but has both ELEMENTO and SUB is keyed on
    // those two; any other packet is keyed on CODIGO, even one that lacks it.
    if (m_keyFields.isEmpty()) {
        const bool subElements = m_packet.fieldIndex(QStringLiteral("CODIGO")) < 0 &&
                                 m_packet.fieldIndex(QStringLiteral("ELEMENTO")) >= 0 &&
                                 m_packet.fieldIndex(QStringLiteral("SUB")) >= 0;
        m_keyFields = subElements ? QStringList{QStringLiteral("ELEMENTO"), QStringLiteral("SUB")}
                                  : QStringList{QStringLiteral("CODIGO")};
    }
    for (const QString &field : std::as_const(m_keyFields))
        m_keyColumns << m_packet.fieldIndex(field);
    if (m_keyColumns.contains(-1))
        return; // a table without its key finds nothing
    // The first row of a repeated key is the one found, as an index search finds it.
    for (int row = rowCount() - 1; row >= 0; --row) {
        QStringList values;
        for (int column : std::as_const(m_keyColumns))
            values << m_packet.rows[row].value(column).toString();
        // Walking from the last row up, an earlier row's insert replaces a later one: with the key
        // repeated at rows 3 and 7, row 7 goes in first and row 3 ends in the index.
        m_index.insert(keyOf(values), row);
    }
}

QString CourtTable::tableFolder()
{
    return localPath(CaminhoPorCodigo(QStringLiteral("TD")));
}

QString CourtTable::findFile(const QString &folder, const QString &fileName)
{
    if (folder.isEmpty() || fileName.isEmpty())
        return {};
    const QDir dir(folder);
    const QString exact = dir.filePath(fileName);
    // The exact name is tried first, so the directory listing is read only when that fails.
    if (QFileInfo(exact).isFile())
        return exact;
    // The product's other modules run on Windows, where names ignore letter case.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : entries)
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

CourtTable CourtTable::load(const QString &folder, const QString &fileName,
                            const QStringList &keyFields)
{
    const QString path = findFile(folder, fileName);
    // A missing file gives the default-constructed table, which isLoaded reports as not loaded.
    if (path.isEmpty())
        return {};
    return CourtTable(ClientDatasetXml::readFile(path), keyFields);
}

namespace
{

// The default table of a file name (any letter case); false when the court gives none.
bool defaultsForFile(const QString &fileName, XmlPacket *packet)
{
    // The names refer to the class's own constants. The budget revenue and sub-element files have
    // no entry, so loadOrCreateDefault leaves them not loaded.
    const std::pair<const QString &, XmlPacket (*)()> tables[] = {
        {CourtTable::kFundingSourcesFile, &court_table_defaults::fundingSources},
        {CourtTable::kExtraRevenueFile, &court_table_defaults::extraRevenue},
        {CourtTable::kExtraExpenseFile, &court_table_defaults::extraExpense},
    };
    for (const auto &[name, make] : tables)
        if (fileName.compare(name, Qt::CaseInsensitive) == 0) {
            // A null packet only asks whether defaults exist, without building them.
            if (packet)
                *packet = make();
            return true;
        }
    return false;
}

} // namespace

CourtTable CourtTable::loadOrCreateDefault(const QString &folder, const QString &fileName,
                                           QString *saveError)
{
    if (saveError)
        saveError->clear();
    // An existing file is read as it is, even when it lacks rows the defaults hold, and its read
    // errors still throw.
    if (exists(folder, fileName))
        return load(folder, fileName);
    XmlPacket defaults;
    if (!defaultsForFile(fileName, &defaults))
        return {};
    // The new file takes the name in the letter case the caller passed.
    const QString path = QDir(folder).filePath(fileName);
    try {
        ClientDatasetXml::writeFile(path, defaults);
    } catch (const ClientDatasetXmlError &e) {
        // Only a ClientDatasetXmlError from the write is caught; the message shows the path with
        // native separators.
        if (saveError)
            *saveError = QStringLiteral("Não foi possível gravar a tabela padrão \"%1\":\n%2")
                             .arg(QDir::toNativeSeparators(path), e.message());
    }
    // The rows come back loaded and keyed on CODIGO whether or not the write succeeded.
    return CourtTable(std::move(defaults));
}

QString CourtTable::text(int row, const QString &field) const
{
    const int column = m_packet.fieldIndex(field);
    // Out-of-range rows, such as the -1 of a failed find, and unknown fields both give empty text,
    // so descriptionOf can pass a failed lookup straight on.
    if (row < 0 || row >= rowCount() || column < 0)
        return {};
    return m_packet.rows[row].value(column).toString();
}

QString CourtTable::keyOf(const QStringList &values) const
{
    QStringList trimmed;
    for (const QString &value : values)
        trimmed << trimmedRight(value);
    // The values are joined with character 0x1F, so keys such as "1","23" and "12","3" stay apart
    // unless a value holds that character.
    return trimmed.join(QChar(0x1F));
}

int CourtTable::find(const QStringList &keyValues) const
{
    // A value count that differs from the key fields is rejected before hashing, such as a single
    // value against the ELEMENTO and SUB index.
    if (keyValues.size() != m_keyFields.size())
        return -1;
    return m_index.value(keyOf(keyValues), -1);
}

int CourtTable::findCode(const QString &storedCode) const
{
    const QString digits = SoDigitos(storedCode);
    // SoDigitos turns the stored code into the single key value, so this only finds rows in
    // single-field indexes; an empty result returns -1 without a lookup.
    return digits.isEmpty() ? -1 : find({digits});
}

QString CourtTable::descriptionOf(const QString &storedCode) const
{
    return description(findCode(storedCode));
}

QString CourtTable::firstCodeStartingWith(const QString &key) const
{
    if (key.isEmpty())
        return {};
    QString best;
    // The flag is needed because no code compares less than an empty best. With codes "105", "1"
    // and "10" and key "1", the scan ends on "1".
    bool found = false;
    for (int row = 0; row < rowCount(); ++row) {
        const QString c = code(row);
        if (c.startsWith(key) && (!found || c < best)) {
            best = c;
            found = true;
        }
    }
    return best;
}

bool CourtTable::matches(int row, const CourtTableFilter &filter) const
{
    // Each fixed value must match its field exactly, in the same letter case, once trailing blanks
    // are dropped. An unknown field reads as empty, so it matches only an empty or blank value.
    for (const auto &[field, value] : filter.equal)
        if (trimmedRight(text(row, field)) != trimmedRight(value))
            return false;
    // A non-empty prefix decides alone and is case-sensitive; the contains text is then ignored.
    if (!filter.prefix.isEmpty())
        return text(row, filter.prefixField).startsWith(filter.prefix);
    if (!filter.contains.isEmpty())
        return text(row, filter.containsField).contains(filter.contains, Qt::CaseInsensitive);
    return true;
}

QList<int> CourtTable::rows(const CourtTableFilter &filter) const
{
    QList<int> kept;
    // Every row is tested in order, so the result follows file order and may be empty.
    for (int row = 0; row < rowCount(); ++row)
        if (matches(row, filter))
            kept << row;
    return kept;
}
