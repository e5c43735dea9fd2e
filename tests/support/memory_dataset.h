/*
 * A gtest fixture that gives each test a CachedDataset ds, rebuilt in SetUp with four fields and
 * loaded with four rows out of key order (3, 1, 2, 4). Two of the rows share the name ANA, and one
 * has no date.
 */
#pragma once

#include "database/cached_dataset.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>

// An agents dataset held in memory: CODIGO key, NOME required (60), TIPO, DATA.
class MemoryDataset : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ds.setFields({FieldDef("CODIGO", FieldType::Integer).asKey().asRequired(),
                      FieldDef("NOME", FieldType::String, 60).asRequired(),
                      {"TIPO", FieldType::String, 1},
                      {"DATA", FieldType::Date}});
        ds.createDataSet();
        ds.loadRows({{3, "CARLOS", "1", QDate(2012, 1, 5)},
                     {1, "ANA", "3", QVariant()},
                     {2, "BRUNO", "3", QDate(2011, 12, 31)},
                     {4, "ANA", "5", QDate(2012, 2, 1)}});
    }

    // Walks records 1 to recordCount through setRecNo, so the last record stays current
    // afterwards. An empty dataset gives an empty list.
    QStringList column(const QString &field)
    {
        QStringList values;
        for (int r = 1; r <= ds.recordCount(); ++r) {
            ds.setRecNo(r);
            values << ds.text(field);
        }
        return values;
    }

    CachedDataset ds;
};
