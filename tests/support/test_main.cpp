// Entry point of every test program: a QApplication exists for the whole run, so widget
// tests can create windows (offscreen) and other tests may use Qt freely.
#include "support/database_holder.h"

#include <QApplication>
#include <QByteArray>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    // Started by a test as "another program" that holds a database.
    if (DatabaseHolder::isHolderProcess())
        return DatabaseHolder::holdUntilStdinCloses();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt wants a private runtime folder; CI and root shells often have none.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray runtime = "/tmp/tcepi-tests-runtime-" + QByteArray::number(getuid());
        mkdir(runtime.constData(), 0700);
        chmod(runtime.constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
