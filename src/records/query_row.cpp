/*
 * Keeps a row as parallel lists of column names and values. A column is found by its exact name
 * first and then case-insensitively, and reading an absent column by name throws instead of giving
 * NULL.
 */
#include "records/query_row.h"

#include "core/decimal.h"

#include <QDate>
#include <QDateTime>
#include <stdexcept>

QueryRow::QueryRow(const QStringList &columns, const QVariantList &values)
    : m_columns(columns), m_values(values)
{
}

QueryRow::QueryRow(std::initializer_list<std::pair<QString, QVariant>> pairs)
{
    for (const auto &[column, value] : pairs) {
        m_columns.append(column);
        m_values.append(value);
    }
}

int QueryRow::indexOf(const QString &column) const
{
    // Declarations name columns as the server spells them: the exact match is the cheap
    // common case, the case-insensitive one the rule.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i) == column)
            return i;
    // The size test skips the case-insensitive compare for names of another length. Either pass
    // returns the first matching position.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).size() == column.size() &&
            m_columns.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant QueryRow::value(const QString &column) const
{
    const int i = indexOf(column);
    if (i < 0)
        throw std::out_of_range(
            QStringLiteral("Coluna %1 ausente da consulta").arg(column).toStdString());
    // When the row has fewer values than columns, value(i) gives an invalid QVariant, which reads
    // as NULL.
    return m_values.value(i);
}

QString QueryRow::text(const QString &column) const
{
    return textOf(value(column));
}

QString QueryRow::textOf(const QVariant &value)
{
    // NULL gives empty text.
    if (!value.isValid())
        return {};
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().toString();
    if (value.metaType() == QMetaType::fromType<QDate>())
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    // A date-time loses its time: only its date is written, as dd/MM/yyyy.
    if (value.metaType() == QMetaType::fromType<QDateTime>())
        return value.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    // Every other type uses QVariant's own text conversion.
    return value.toString();
}
