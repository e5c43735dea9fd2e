#pragma once

#include "app/program_end.h"
#include "app/tdm.h"
#include "core/product_paths.h"
#include "support/message_recorder.h"
#include "support/test_database.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

// A program set-up for one test: a private year database laid out as the product does, a
// keba.ini naming it in a private executable folder, the data module installed, a recorder
// of message boxes and a recorder of requests to end the program.
class YearFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(exeDir.isValid());
        writeKebaIni(db.folder() + "/", "2012");
        setExecutableFolder(exeDir.path());
        program_end::reset();
        program_end::setHandler([this](int code) { endCodes.push_back(code); });
        installDm(&module);
    }

    void TearDown() override
    {
        module.disconnect();
        installDm(nullptr);
        program_end::setHandler({});
        program_end::reset();
        setExecutableFolder(QString());
    }

    void writeKebaIni(const QString &baseFolder, const QString &year)
    {
        QFile ini(exeDir.path() + "/keba.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QTextStream out(&ini);
        out << "[KEBA]\r\nAno=" << year << "\r\nCaminho_Base_Dados=" << baseFolder << "\r\n";
    }

    QTemporaryDir exeDir;
    TestDatabase db;
    Tdm module;
    MessageRecorder recorder;
    std::vector<int> endCodes;
};
