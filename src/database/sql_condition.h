#pragma once

#include <QString>
#include <QVariantMap>

// A piece of a statement's text (" AND X.EMPRESA = :EMPRESA") with the values of the named
// parameters it uses, so typed and chosen values travel bound, never inside the text.
struct SqlCondition {
    QString sql; // empty: no condition
    QVariantMap params;

    bool isEmpty() const { return sql.isEmpty(); }
    // Appends the other's text and takes its parameters (its value wins for a shared name).
    SqlCondition &operator+=(const SqlCondition &other);
};

// The parameters of a set that a statement's text uses: each name written ":NAME" and not
// followed by another letter, digit or underscore of a longer name.
QVariantMap paramsUsedBy(const QString &sql, const QVariantMap &params);
