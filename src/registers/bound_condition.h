#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class CachedDataset;

// An SQL condition whose typed values travel as named parameters, never inside the text.
struct BoundCondition {
    QString sql; // empty: no condition
    QList<QPair<QString, QVariant>> params;

    bool isEmpty() const { return sql.isEmpty(); }
    // Gives the parameters to a dataset (the same name may appear in several places).
    void bindTo(CachedDataset &dataset) const;

    // The name search of the searches: the text split at ";", the first part must start the
    // field and each further part be contained in it, both sides upper-cased by the
    // database; every part a ";" closes is trimmed, the last is kept as typed. The
    // parameters are named
    // prefix0, prefix1, ...
    static BoundCondition likeTerms(const QString &field, const QString &text,
                                    const QString &prefix = QStringLiteral("TERMO"));
};
