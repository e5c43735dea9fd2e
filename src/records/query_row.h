#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <utility>

// One row of a file's query: values by column name, case-insensitive, with the database
// layer's types (an invalid QVariant is NULL).
class QueryRow
{
public:
    QueryRow() = default;
    QueryRow(const QStringList &columns, const QVariantList &values);
    QueryRow(std::initializer_list<std::pair<QString, QVariant>> pairs);

    bool has(const QString &column) const { return indexOf(column) >= 0; }
    // The column's position, or -1; a caller reading many rows of one statement finds it
    // once and reads by position.
    int indexOf(const QString &column) const;
    // The value at a position indexOf() gave.
    const QVariant &at(int index) const { return m_values.at(index); }
    // Replaces the value at a position: a cursor reuses one row for all its rows.
    void setValue(int index, QVariant value) { m_values[index] = std::move(value); }
    // Throws std::out_of_range for a column the query does not return, so a misspelt
    // column in a file declaration fails loudly instead of writing blanks.
    QVariant value(const QString &column) const;
    // The value as text: NULL is empty, exact decimals with ".", dates as dd/mm/yyyy.
    QString text(const QString &column) const;
    const QStringList &columns() const { return m_columns; }

    static QString textOf(const QVariant &value);

private:
    QStringList m_columns;
    QVariantList m_values;
};
