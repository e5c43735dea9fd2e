/*
 * Maps an annex's Roman number to a factory for its report. make looks the number up, ignoring
 * case, in one static table and builds a new AnnexReport; numbers lists the table's numbers in
 * table order.
 */
#include "annexes/annex_i.h"
#include "annexes/annex_ii.h"
#include "annexes/annex_iii.h"
#include "annexes/annex_iv.h"
#include "annexes/annex_ix.h"
#include "annexes/annex_report.h"
#include "annexes/annex_v.h"
#include "annexes/annex_vi.h"
#include "annexes/annex_vii.h"
#include "annexes/annex_viii.h"
#include "annexes/annex_x.h"
#include "annexes/annex_xii.h"

#include <functional>

namespace
{

// One annex: its number as matched by make and listed by numbers, and a factory that builds a new
// report on each call.
struct Entry
{
    const char *number;
    std::function<std::unique_ptr<AnnexReport>()> make;
};

// One line per annex the program makes.
const std::vector<Entry> &entries()
{
    // Built once, on the first call, and shared by make and numbers; the order of its lines is the
    // order numbers returns.
    static const std::vector<Entry> table = {
        {"I", [] { return std::make_unique<AnnexI>(); }},
        {"II", [] { return std::make_unique<AnnexII>(); }},
        {"III", [] { return std::make_unique<AnnexIII>(); }},
        {"IV", [] { return std::make_unique<AnnexIV>(); }},
        {"V", [] { return std::make_unique<AnnexV>(); }},
        {"VI", [] { return std::make_unique<AnnexVI>(); }},
        {"VII", [] { return std::make_unique<AnnexVII>(); }},
        {"VIII", [] { return std::make_unique<AnnexVIII>(); }},
        {"IX", [] { return std::make_unique<AnnexIX>(); }},
        {"X", [] { return std::make_unique<AnnexX>(); }},
        {"XII", [] { return std::make_unique<AnnexXII>(); }},
    };
    return table;
}

} // namespace

std::unique_ptr<AnnexReport> annex_catalog::make(const QString &number)
{
    // "ii" matches "II"; the first line that matches wins, and the caller owns the report it
    // builds.
    for (const Entry &entry : entries())
        if (number.compare(QLatin1String(entry.number), Qt::CaseInsensitive) == 0)
            return entry.make();
    // An unknown or empty number gives nullptr, so callers must check the result.
    return nullptr;
}

QStringList annex_catalog::numbers()
{
    QStringList list;
    for (const Entry &entry : entries())
        list << QString::fromLatin1(entry.number);
    return list;
}
