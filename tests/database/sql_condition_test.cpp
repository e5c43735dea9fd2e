/*
 * Checks that paramsUsedBy keeps from a parameter map only the entries whose names appear in the
 * SQL as whole :NAME tokens, and that += on SqlCondition appends the text and merges the parameter
 * maps, with an empty condition changing nothing.
 */
#include "database/sql_condition.h"

#include <gtest/gtest.h>

namespace
{

TEST(SqlCondition, AStatementTakesOnlyTheParametersItsTextNames)
{
    const QVariantMap all{{"DTINI", 1}, {"DTFIM", 2}, {"EMPRESA", 3}, {"G", 4}};
    struct Case {
        const char *sql;
        QStringList names;
    };
    const Case cases[] = {
        {"SELECT 1 FROM T WHERE D >= :DTINI AND D <= :DTFIM", {"DTFIM", "DTINI"}},
        {"SELECT 1 FROM T WHERE E = :EMPRESA", {"EMPRESA"}},
        {"SELECT 1 FROM T WHERE E = :EMPRESA2 OR G = :GRUPO", {}}, // longer names only
        {"SELECT 1 FROM T WHERE G = CAST(:G AS VARCHAR(3))", {"G"}},
        {"SELECT 1 FROM T WHERE G = :G_X OR G = :G", {"G"}}, // the second mention counts
        {"SELECT 1 FROM T", {}},
    };
    for (const Case &c : cases) {
        const QVariantMap used = paramsUsedBy(c.sql, all);
        // QVariantMap is a QMap, so keys() comes back sorted; that is why the first case expects
        // DTFIM before DTINI.
        EXPECT_EQ(used.keys(), c.names) << c.sql;
        for (const QString &name : used.keys())
            EXPECT_EQ(used.value(name), all.value(name)) << c.sql;
    }
}

TEST(SqlCondition, JoiningAppendsTheTextAndTakesTheValues)
{
    // Joining an empty SqlCondition next leaves both the text and the parameters as they were.
    SqlCondition where{" WHERE 1 = 1", {{"A", 1}}};
    where += SqlCondition{};
    where += {" AND B = :B", {{"B", 2}}};
    EXPECT_EQ(where.sql, QString(" WHERE 1 = 1 AND B = :B"));
    EXPECT_EQ(where.params, (QVariantMap{{"A", 1}, {"B", 2}}));
    EXPECT_TRUE(SqlCondition{}.isEmpty());
}

} // namespace
