#pragma once

#include "report/report_data.h"

#include <QString>
#include <QVariantMap>
#include <functional>

class DbConnection;

// One statement of an annex with its bound parameters (":NAME" in the text).
struct AnnexQuery
{
    QString sql;
    QVariantMap params;

    // Runs the statement and keeps every row, columns named as the server names them.
    ReportData fetch(DbConnection &connection) const;
    // Runs the statement and reads every value of every row, keeping nothing: the time
    // the database alone takes. Returns the number of rows.
    int fetchBare(DbConnection &connection) const;
    // Runs the statement and hands each row to `row` as it passes (its values in column
    // order, the list reused for the next row), keeping nothing. Returns the number of rows.
    qint64 forEachRow(DbConnection &connection, const std::function<void(const QVariantList &)> &row) const;
};
