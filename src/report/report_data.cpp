/*
 * Keeps each row as a list of values lined up with m_fields, while m_index maps each upper-cased
 * field name to its column, so every lookup ignores case. addRow pads or cuts rows to the field
 * count, and addField widens the rows already stored, so every row stays exactly as wide as the
 * field list. Groups, sums, counts and first or last values walk row ranges and stop at the last
 * row. addRunningBalance and sideBySide build new fields out of existing ones.
 */
#include "report/report_data.h"

#include "report/report_decimal.h"

ReportData::ReportData(const QStringList &fields)
{
    for (const QString &field : fields)
        addField(field);
}

void ReportData::addField(const QString &field)
{
    // Two names that differ only in case count as one field, and the spelling added first is the
    // one kept.
    if (m_index.contains(field.toUpper()))
        return;
    m_index.insert(field.toUpper(), int(m_fields.size()));
    m_fields << field;
    // Rows added earlier get a null in the new column; addRunningBalance depends on this when it
    // adds its field after the rows are in.
    for (QVariantList &row : m_rows)
        row << QVariant();
}

int ReportData::column(const QString &field) const
{
    // Layouts name fields as the statements do, mostly in capitals already.
    const auto found = m_index.constFind(field);
    // The exact lookup hits when the caller already writes capitals; otherwise "valor" misses it
    // and then finds "VALOR" on the upper-cased retry.
    return found != m_index.constEnd() ? *found : m_index.value(field.toUpper(), -1);
}

void ReportData::addRow(const QVariantList &values)
{
    // With three fields, {a,b,c,d} is stored as {a,b,c} and {a} as {a,null,null}.
    QVariantList row = values.mid(0, m_fields.size());
    while (row.size() < m_fields.size())
        row << QVariant();
    m_rows << row;
}

void ReportData::addRow(const QVariantMap &values)
{
    // The row starts as all nulls, so fields missing from the map stay null.
    QVariantList row(m_fields.size());
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int c = column(it.key());
        if (c >= 0)
            row[c] = it.value();
    }
    m_rows << row;
}

QVariant ReportData::value(int row, const QString &field) const
{
    const int c = column(field);
    if (c < 0 || row < 0 || row >= rowCount())
        return QVariant();
    return m_rows.at(row).at(c);
}

void ReportData::setValue(int row, const QString &field, const QVariant &value)
{
    const int c = column(field);
    if (c >= 0 && row >= 0 && row < rowCount())
        m_rows[row][c] = value;
}

QVector<ReportRange> ReportData::groups(const QString &field, ReportRange within) const
{
    QVector<ReportRange> result;
    // The first row of the range always opens a group, even when the row before it holds the same
    // value, so groups never reach outside an outer group; values A,A,B over rows 0..2 give {0,1}
    // and {2,2}.
    const int last = std::min(within.last, rowCount() - 1);
    for (int row = std::max(within.first, 0); row <= last; ++row) {
        if (result.isEmpty() || value(row, field) != value(row - 1, field))
            result << ReportRange{row, row};
        else
            result.last().last = row;
    }
    return result;
}

Decimal ReportData::sum(const QString &field, ReportRange range, const RowFilter &filter) const
{
    Decimal total(0, 2);
    for (int row = range.first; row <= range.last && row < rowCount(); ++row) {
        if (filter && !filter(*this, row))
            continue;
        bool ok = false;
        const Decimal v = report_decimal::fromVariant(value(row, field), &ok);
        if (ok)
            total += v;
    }
    return total;
}

int ReportData::count(ReportRange range, const RowFilter &filter) const
{
    int n = 0;
    for (int row = range.first; row <= range.last && row < rowCount(); ++row)
        n += !filter || filter(*this, row);
    return n;
}

QVariant ReportData::first(const QString &field, ReportRange range) const
{
    return range.isEmpty() ? QVariant() : value(range.first, field);
}

QVariant ReportData::last(const QString &field, ReportRange range) const
{
    return range.isEmpty() ? QVariant() : value(range.last, field);
}

Decimal ReportData::addRunningBalance(const QString &field, const Decimal &opening,
                                      const QString &plusField, const QString &minusField)
{
    addField(field);
    Decimal balance = opening;
    for (int row = 0; row < rowCount(); ++row) {
        // Opening 100, then a row with plus 50 and minus 20, stores 130 on that row and carries
        // 130 into the next row.
        balance += report_decimal::fromVariant(value(row, plusField));
        balance -= report_decimal::fromVariant(value(row, minusField));
        setValue(row, field, QVariant::fromValue(balance));
    }
    return balance;
}

ReportData ReportData::sideBySide(const ReportData &left, const ReportData &right,
                                  const QString &leftPrefix, const QString &rightPrefix)
{
    ReportData joined;
    for (const QString &field : left.fields())
        joined.addField(leftPrefix + field);
    for (const QString &field : right.fields())
        joined.addField(rightPrefix + field);
    const int rows = std::max(left.rowCount(), right.rowCount());
    for (int row = 0; row < rows; ++row) {
        // When one side has run out of rows, it adds nulls as wide as its own field list, so the
        // right side's values keep their columns.
        QVariantList values = row < left.rowCount() ? left.m_rows.at(row)
                                                     : QVariantList(left.m_fields.size());
        values += row < right.rowCount() ? right.m_rows.at(row)
                                         : QVariantList(right.m_fields.size());
        joined.m_rows << values;
    }
    return joined;
}
