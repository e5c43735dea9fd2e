/*
 * Joins the rows of the RECEITA_NIVEL procedure with their revenue line in RECDIS by FICHA,
 * keeping only lines of the run's entity unless the run is consolidated. forEachJoined is the
 * shared path, and each public function feeds on what it visits. levelSixSums and relatedCodes
 * only build a statement; the join runs later, when its computed callback gets the tables and
 * procedures, and its rows come back through a list cursor. exportedAccounts runs the join at
 * once. Each join reads the whole of RECDIS again.
 */
#include "sagres/revenue_levels.h"

#include "core/decimal.h"
#include "records/list_row_cursor.h"
#include "records/procedure_store.h"

#include <QHash>
#include <QMap>
#include <QSet>

namespace
{

// A revenue line (RECDIS) as the procedure's rows are joined with it, by FICHA.
struct Line {
    QVariant empresa;
    // Stored without trailing blanks, so it can be compared with "N" directly.
    QString extra;
    QVariant expTce;
    QVariant codTce;
};

// Text compared as the engine compares VARCHAR: trailing blanks do not count.
QString trimmedRight(const QString &text)
{
    // Only spaces are dropped, from the end: "S  " becomes "S", while " S" and "S\t" stay as they
    // are.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

// Reads every RECDIS row, keyed by FICHA. The columns are read by position, so their order must
// match the SELECT. When a FICHA repeats, QHash::insert keeps the last row read.
QHash<qint64, Line> budgetLines(RowSource &tables)
{
    QHash<qint64, Line> lines;
    const auto cursor =
        tables.open({QStringLiteral("SELECT FICHA, EMPRESA, EXTRA, EXP_TCE, COD_TCE FROM RECDIS"),
                     {}});
    while (cursor->next()) {
        const QueryRow &row = cursor->row();
        lines.insert(row.at(0).toLongLong(),
                     {row.at(1), trimmedRight(QueryRow::textOf(row.at(2))), row.at(3), row.at(4)});
    }
    return lines;
}

// The procedure's rows of the run's period joined with their line of the run's entity.
template<typename Visit>
void forEachJoined(const RunContext &context, RowSource &tables, ProcedureStore &procedures,
                   Visit visit)
{
    const QList<QueryRow> revenue = procedures.rows(
        tables, QStringLiteral("RECEITA_NIVEL"), {context.periodStart, context.periodEnd});
    const QHash<qint64, Line> lines = budgetLines(tables);
    // The FICHA column is looked up once, in the first row, so every row is taken to share that
    // layout. An empty result, or one without FICHA, visits nothing.
    const int ficha = revenue.isEmpty() ? -1 : revenue.first().indexOf(QStringLiteral("FICHA"));
    if (ficha < 0)
        return;
    for (const QueryRow &row : revenue) {
        // A row without FICHA, or whose line is not in RECDIS, is skipped, as an inner join would
        // drop it.
        if (row.at(ficha).isNull())
            continue;
        const auto line = lines.constFind(row.at(ficha).toLongLong());
        if (line == lines.cend())
            continue;
        // A run that is not consolidated also drops lines that have no entity.
        if (!context.consolidated &&
            (line->empresa.isNull() || line->empresa.toLongLong() != context.entity))
            continue;
        visit(row, *line);
    }
}

// Ascending with NULL first, as the engine sorts.
int compare(const QVariant &a, const QVariant &b)
{
    // If only a is null, this gives 0 - 1 = -1, so a sorts first; two nulls are equal.
    if (a.isNull() || b.isNull())
        return int(b.isNull()) - int(a.isNull());
    // Text comparison when either side is text; otherwise both sides are compared as integers.
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return QString::compare(a.toString(), b.toString());
    return a.toLongLong() < b.toLongLong() ? -1 : (a.toLongLong() > b.toLongLong() ? 1 : 0);
}

void add(QVariant &sum, const QVariant &value)
{
    // Null values are skipped, so a sum whose values are all null stays null, as SQL SUM does.
    if (value.isNull())
        return;
    sum = sum.isNull() ? value
                       : QVariant::fromValue(sum.value<Decimal>() + value.value<Decimal>());
}

bool nonZero(const QVariant &sum)
{
    // A null sum counts as zero.
    return !sum.isNull() && !sum.value<Decimal>().isZero();
}

} // namespace

SqlStatement revenue_levels::levelSixSums(const RunContext &context, const Sums &sums)
{
    SqlStatement statement;
    // This text is only a label; the work is done in computed.
    statement.sql = QStringLiteral("RECEITA_NIVEL: %1 per level-6 code").arg(sums.sumName);
    statement.computed = [context, sums](RowSource &tables, ProcedureStore &procedures) {
        // QMap keeps its keys in text order, which gives the rows in code order.
        QMap<QString, Decimal> total;
        forEachJoined(context, tables, procedures, [&](const QueryRow &row, const Line &line) {
            const QVariant value = row.value(sums.valueColumn);
            if (value.isNull() || value.value<Decimal>().isZero())
                return;
            if (sums.budgetOnly && line.extra != QLatin1String("N"))
                return;
            // Codes that differ only after their tenth character add into one row. Without
            // withCode, a blank code gets a row of its own.
            const QString code = row.text(QStringLiteral("N6")).left(10);
            if (sums.withCode && trimmedRight(code).isEmpty())
                return;
            const auto kept = total.find(code);
            if (kept == total.end())
                total.insert(code, value.value<Decimal>());
            else
                *kept += value.value<Decimal>();
        });
        QList<QueryRow> rows;
        for (auto it = total.cbegin(); it != total.cend(); ++it)
            rows.append(QueryRow({QStringLiteral("CODRE"), sums.sumName},
                                 {it.key(), QVariant::fromValue(it.value())}));
        return std::unique_ptr<RowCursor>(std::make_unique<ListRowCursor>(rows));
    };
    return statement;
}

SqlStatement revenue_levels::relatedCodes(const RunContext &context)
{
    SqlStatement statement;
    statement.sql = QStringLiteral("RECEITA_NIVEL: level-6 codes with their court code");
    statement.computed = [context](RowSource &tables, ProcedureStore &procedures) {
        struct Group {
            QString n6, codTce, contab;
            QVariant expTce, empresa, orcada, mes;
            qint64 semCodigo = 0;
        };
        QList<Group> groups;
        QHash<QString, qsizetype> index;
        forEachJoined(context, tables, procedures, [&](const QueryRow &row, const Line &line) {
            const QString n6 = row.text(QStringLiteral("N6"));
            if (row.value(QStringLiteral("N6")).isNull() || trimmedRight(n6).isEmpty())
                return;
            // CONTAB comes from the code's first two characters, with "0" between them: an N6
            // starting "12" gives "111102".
            Group g{n6.left(10), QueryRow::textOf(line.codTce).left(10),
                    QStringLiteral("111") + n6.mid(0, 1) + QLatin1Char('0') + n6.mid(1, 1),
                    line.expTce, line.empresa, {}, {}, 0};
            // Null EXP_TCE and EMPRESA are given a marker in the key, so a null does not group
            // with empty text. The parts are joined with the unit separator.
            const QString key = QStringList{g.n6, g.codTce, g.contab,
                                            line.expTce.isNull() ? QStringLiteral("\\0")
                                                                 : QueryRow::textOf(line.expTce),
                                            line.empresa.isNull() ? QStringLiteral("\\0")
                                                                  : QueryRow::textOf(line.empresa)}
                                    .join(QChar(0x1f));
            // A key seen for the first time gets the next position in groups, so groups keep the
            // order of first appearance.
            auto at = index.constFind(key);
            if (at == index.cend()) {
                at = index.insert(key, groups.size());
                groups.append(g);
            }
            Group &group = groups[*at];
            add(group.orcada, row.value(QStringLiteral("ORCADA_INICIAL")));
            add(group.mes, row.value(QStringLiteral("MES")));
            // Counts the joined rows whose line has no court code.
            if (line.codTce.isNull())
                ++group.semCodigo;
        });
        // Every row carries the count of the lines marked for export without a court code.
        qint64 missing = 0;
        // Only groups whose EXP_TCE, without trailing blanks, is "S" add to the count.
        for (const Group &g : std::as_const(groups))
            if (trimmedRight(QueryRow::textOf(g.expTce)) == QLatin1String("S"))
                missing += g.semCodigo;
        // A stable sort, so groups that compare equal keep their order of first appearance.
        std::stable_sort(groups.begin(), groups.end(), [](const Group &a, const Group &b) {
            if (const int c = QString::compare(a.n6, b.n6))
                return c < 0;
            if (const int c = compare(a.empresa, b.empresa))
                return c < 0;
            return QString::compare(a.codTce, b.codTce) < 0;
        });
        QList<QueryRow> rows;
        const QStringList columns = {QStringLiteral("N6"),      QStringLiteral("COD_TCE"),
                                     QStringLiteral("CONTAB"),  QStringLiteral("EXP_TCE"),
                                     QStringLiteral("EMPRESA"), QStringLiteral("FALTANTES"),
                                     QStringLiteral("NOME6")};
        for (const Group &g : std::as_const(groups)) {
            // When the count is above zero, every group is written, even one whose sums are zero
            // or null.
            if (missing <= 0 && !nonZero(g.orcada) && !nonZero(g.mes))
                continue;
            QVariant name;
            // One lookup per row written, with the code plus ".00" as CODRE. When nothing matches,
            // NOME6 stays null.
            const auto found =
                tables.open({QStringLiteral("SELECT NOMRE FROM RECTAB WHERE CODRE = :CODRE"),
                             {{QStringLiteral("CODRE"), g.n6 + QStringLiteral(".00")}}});
            if (found->next())
                name = found->row().at(0);
            rows.append(QueryRow(columns, {g.n6, g.codTce, g.contab, g.expTce, g.empresa,
                                           QVariant(missing), name}));
        }
        return std::unique_ptr<RowCursor>(std::make_unique<ListRowCursor>(rows));
    };
    return statement;
}

QString revenue_levels::exportedAccounts(const RunContext &context, RowSource &tables,
                                         ProcedureStore &procedures)
{
    QSet<QString> seen;
    // The text starts with a bar and a bar follows each account, so every entry has a bar on both
    // sides. With no account the result is "|".
    QString accounts = QStringLiteral("|");
    forEachJoined(context, tables, procedures, [&](const QueryRow &row, const Line &line) {
        // Lines without an entity, or not marked "S" for export, point to no account.
        if (line.empresa.isNull() || trimmedRight(QueryRow::textOf(line.expTce)) != QLatin1String("S"))
            return;
        const QString n6 = row.text(QStringLiteral("N6"));
        const QString account = QStringLiteral("111") + n6.mid(0, 1) + QLatin1Char('0') +
                                n6.mid(1, 1) + QLatin1Char(':') + QueryRow::textOf(line.empresa);
        // Each account and entity pair is added once, in the order it is first met.
        if (!seen.contains(account)) {
            seen.insert(account);
            accounts += account + QLatin1Char('|');
        }
    });
    return accounts;
}
