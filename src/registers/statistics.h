#pragma once

#include <QString>
#include <QVariantList>

#include <optional>

class CachedDataset;
class DbConnection;

// The register of municipal statistics (TCEPI_ESTATISTICA): one row per reference "MM/YYYY"
// with the 21 counts CAMPO_01 ... CAMPO_21.
namespace statistics
{

inline constexpr int kCountCount = 21;

// "CAMPO_01" ... "CAMPO_21" for 1 ... 21.
QString countField(int number);

// The 21 counts of a stored reference, in order; nothing when the reference is not stored.
// Throws DbError.
std::optional<QVariantList> counts(DbConnection &connection, const QString &reference);

// Writes a reference and its counts into the register's dataset, open on that reference:
// its row changed when it has one, a new row otherwise. Nothing is saved.
void writeCounts(CachedDataset &register_, const QString &reference, const QVariantList &counts);

} // namespace statistics
