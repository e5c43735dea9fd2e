#pragma once

#include "records/row_cursor.h"

#include <QList>

// A cursor over rows already at hand: the fixed records some files add, canned rows in tests.
class ListRowCursor : public RowCursor
{
public:
    explicit ListRowCursor(QList<QueryRow> rows) : m_rows(std::move(rows)) {}

    bool next() override { return ++m_position < m_rows.size(); }
    const QueryRow &row() const override { return m_rows.at(m_position); }
    int rowCount() const override { return int(m_rows.size()); }

private:
    QList<QueryRow> m_rows;
    qsizetype m_position = -1;
};
