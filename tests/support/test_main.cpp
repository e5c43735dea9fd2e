// Entry point of every test program, compiled into each with the Qt application its room
// may use: TCEPI_TEST_WIDGETS a QApplication (widget tests create windows offscreen),
// TCEPI_TEST_GUI a QGuiApplication (fonts and painting), otherwise a QCoreApplication.
// TCEPI_TEST_DATABASE makes the program the "other program" that holds a database when a
// test starts it so.
#ifdef TCEPI_TEST_DATABASE
#include "support/database_holder.h"
#endif

#include <QByteArray>
#include <gtest/gtest.h>

#if defined(TCEPI_TEST_WIDGETS)
#include <QApplication>
using TestApplication = QApplication;
#elif defined(TCEPI_TEST_GUI)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char **argv)
{
#ifdef TCEPI_TEST_DATABASE
    if (DatabaseHolder::isHolderProcess())
        return DatabaseHolder::holdUntilStdinCloses();
#endif
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt wants a private runtime folder; CI and root shells often have none.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray runtime = "/tmp/tcepi-tests-runtime-" + QByteArray::number(getuid());
        mkdir(runtime.constData(), 0700);
        chmod(runtime.constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
