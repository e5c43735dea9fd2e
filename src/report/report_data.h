#pragma once

#include "core/decimal.h"

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

// A run of consecutive rows [first, last] of a report; empty when last < first.
struct ReportRange
{
    int first = 0;
    int last = -1;
    bool isEmpty() const { return last < first; }
    int count() const { return last - first + 1; }
    bool operator==(const ReportRange &o) const = default;
};

// The rows of a report as typed values keyed by field name, with the groups and the
// aggregates its bands print. Built and checked without any drawing: every total,
// running balance and first or last value of a group is computed here.
class ReportData
{
public:
    using RowFilter = std::function<bool(const ReportData &, int row)>;

    ReportData() = default;
    explicit ReportData(const QStringList &fields);

    const QStringList &fields() const { return m_fields; }
    bool hasField(const QString &field) const { return m_index.contains(field.toUpper()); }
    int rowCount() const { return int(m_rows.size()); }
    ReportRange all() const { return {0, rowCount() - 1}; }

    // Values in the order of fields(); missing trailing values are null.
    void addRow(const QVariantList &values);
    // Values by field name; names not among the fields are ignored.
    void addRow(const QVariantMap &values);
    // Fields are matched ignoring case, as the database returns them in capitals.
    QVariant value(int row, const QString &field) const;
    void setValue(int row, const QString &field, const QVariant &value);
    // A whole row, its values in the order of fields() (shared, not copied).
    const QVariantList &rowValues(int row) const { return m_rows.at(row); }

    // The runs of consecutive rows with equal values of the field inside a range:
    // the groups of that field, nested in the range of an outer group.
    QVector<ReportRange> groups(const QString &field, ReportRange within) const;
    QVector<ReportRange> groups(const QString &field) const { return groups(field, all()); }

    // Exact sum of a numeric field over a range; rows failing the filter, and null or
    // non-numeric values, add nothing. An empty range sums to 0.
    Decimal sum(const QString &field, ReportRange range, const RowFilter &filter = {}) const;
    int count(ReportRange range, const RowFilter &filter = {}) const;
    QVariant first(const QString &field, ReportRange range) const;
    QVariant last(const QString &field, ReportRange range) const;

    // Adds (or refills) a field holding opening + the running sum of plus − minus, row by
    // row over the whole report; returns the closing balance (the opening when empty).
    Decimal addRunningBalance(const QString &field, const Decimal &opening,
                              const QString &plusField, const QString &minusField);

    // Two lists printed side by side: row i holds row i of each list, the left fields
    // renamed leftPrefix + name and the right ones rightPrefix + name; the shorter
    // list leaves its fields null, so each side prints its whole list.
    static ReportData sideBySide(const ReportData &left, const ReportData &right,
                                 const QString &leftPrefix, const QString &rightPrefix);

private:
    int column(const QString &field) const;
    void addField(const QString &field);

    QStringList m_fields;
    QHash<QString, int> m_index;
    QVector<QVariantList> m_rows;
};
