/*
 * Toggles a dataset's sort order on a clicked column by keeping a pair of index definitions on
 * that field, ascending and descending, and switching which one is selected. createPair replaces
 * every index definition with the pair for one field and selects ascending; selectedIndex finds
 * the definition named by the current index name, ignoring case.
 */
#include "database/ordena_por_coluna.h"

#include "database/cached_dataset.h"

namespace
{

void createPair(CachedDataset &ds, const QString &f)
{
    // Clearing first means only the clicked field's pair exists at any time.
    ds.clearIndexDefs();
    ds.addIndexDef({"idx" + f + "Asc", f, false});
    ds.addIndexDef({"idx" + f + "Dec", f, true});
    ds.setIndexName("idx" + f + "Asc");
}

const CachedDataset::IndexDef *selectedIndex(const CachedDataset &ds)
{
    for (const auto &def : ds.indexDefs())
        if (def.name.compare(ds.indexName(), Qt::CaseInsensitive) == 0)
            return &def;
    return nullptr;
}

} // namespace

void OrdenaPorColuna(CachedDataset *dataset, const QString &fieldName)
{
    if (!dataset || !dataset->isActive() || dataset->fieldIndex(fieldName) < 0)
        return;
    CachedDataset &ds = *dataset;
    const QString f = ds.field(ds.fieldIndex(fieldName)).name;
    if (ds.indexDefs().isEmpty()) {
        // Read before createPair changes the selection, so a dataset already sorted by F through
        // index field names goes straight to descending.
        const bool sortedByF = ds.indexFieldNames().compare(f, Qt::CaseInsensitive) == 0;
        createPair(ds, f);
        if (sortedByF)
            ds.setIndexName("idx" + f + "Dec");
    } else {
        // A selected name that matches no definition counts as no sort and starts ascending on f.
        if (!selectedIndex(ds))
            createPair(ds, f);
        const CachedDataset::IndexDef *current = selectedIndex(ds);
        // The same column flips between Asc and Dec; any other column gets a new pair, ascending.
        if (current->fields.compare(f, Qt::CaseInsensitive) == 0)
            ds.setIndexName("idx" + f + (current->descending ? "Asc" : "Dec"));
        else
            createPair(ds, f);
    }
    ds.first();
}
