/*
 * Builds SQL WHERE fragments from search input. Every typed value passes through sqlQuoted, which
 * doubles single quotes. FiltroLike joins one upper-cased LIKE test per ";"-separated part with
 * AND. FiltroMarcados joins one equality or IS NULL test per ticked text with OR. The list-widget
 * overload only collects the checked texts and hands them on.
 */
#include "widgets/sql_filters.h"

#include "core/text_routines.h"

#include <QListWidget>

QString sqlQuoted(const QString &text)
{
    QString doubled = text;
    doubled.replace('\'', QLatin1String("''"));
    return '\'' + doubled + '\'';
}

QString FiltroLike(const QString &field, const QString &text)
{
    QStringList parts = text.split(';');
    // The bound stops before the last part, so for "silva; jose " the parts become "silva" and "
    // jose ", and the pattern '% JOSE %' keeps its blanks.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        parts[i] = parts[i].trimmed();

    QStringList conditions;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString part = asciiUpper(parts[i]);
        // Only the first part is anchored at the start of the field; "a;b" gives 'A%' and '%B%'.
        const QString pattern = i == 0 ? part + '%' : '%' + part + '%';
        conditions << QStringLiteral(" (Upper(") + field + QStringLiteral(") like ") +
                          sqlQuoted(pattern) + ')';
    }
    return conditions.join(QStringLiteral(" AND "));
}

QString FiltroMarcados(const QStringList &tickedItems, const QString &field)
{
    // An empty result lets the caller leave the condition out entirely.
    if (tickedItems.isEmpty())
        return {};
    QStringList pieces;
    for (const QString &item : tickedItems) {
        const QString piece =
            item.isEmpty() ? QStringLiteral(" ") + field + QStringLiteral(" IS NULL")
                           : QStringLiteral(" ") + field + QStringLiteral(" = ") + sqlQuoted(item);
        pieces << ' ' + piece;
    }
    return '(' + pieces.join(QStringLiteral(" or ")) + ')';
}

QString FiltroMarcados(const QListWidget &list, const QString &field)
{
    QStringList ticked;
    for (int row = 0; row < list.count(); ++row) {
        const QListWidgetItem *item = list.item(row);
        // Only fully checked items count; a partially checked item is left out.
        if (item->checkState() == Qt::Checked)
            ticked << item->text();
    }
    return FiltroMarcados(ticked, field);
}
