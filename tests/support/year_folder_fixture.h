#pragma once

#include "core/product_paths.h"
#include "support/message_recorder.h"
#include "support/test_database.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

// A year laid out as the product does for one test: a private year database, a keba.ini
// naming it in a private executable folder, and a recorder of message boxes.
class YearFolderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(exeDir.isValid());
        writeKebaIni(db.folder() + "/", "2012");
        setExecutableFolder(exeDir.path());
    }

    void TearDown() override { setExecutableFolder(QString()); }

    void writeKebaIni(const QString &baseFolder, const QString &year)
    {
        QFile ini(exeDir.path() + "/keba.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QTextStream out(&ini);
        out << "[KEBA]\r\nAno=" << year << "\r\nCaminho_Base_Dados=" << baseFolder << "\r\n";
    }

    QTemporaryDir exeDir;
    TestDatabase db;
    MessageRecorder recorder;
};
