#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The parameter markers of an SQL text: "?" and ":NAME" outside string literals, comments
// and quoted identifiers. PSQL's ":=" and "'a'||:X" are told apart from what follows.
class FbSqlText
{
public:
    struct Marker
    {
        qsizetype start = 0;  // position of "?" or ":"
        qsizetype length = 0; // 1 for "?", 1 + the name's length for ":NAME"
        QString name;         // upper-case name; empty for "?"
    };

    explicit FbSqlText(const QString &sql = {});

    const std::vector<Marker> &markers() const { return m_markers; }
    int positionalCount() const { return m_positionalCount; }
    // Every name once, in order of first appearance.
    const QStringList &names() const { return m_names; }

private:
    std::vector<Marker> m_markers;
    QStringList m_names;
    int m_positionalCount = 0;
};
