/*
 * Implements both ends of DatabaseHolder. The parent starts the running test program again with
 * the location in TCEPI_TEST_HOLD_DATABASE and waits for the child's first line. The child,
 * recognised by that variable, attaches through its own embedded engine, prints "held" and waits
 * on stdin. When the holder is destroyed, it closes the child's stdin, so the child detaches and
 * exits.
 */
#include "support/database_holder.h"

#include "database/database.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <cstdio>
#include <iostream>
#include <string>

namespace
{
const char *const kVariable = "TCEPI_TEST_HOLD_DATABASE";
}

DatabaseHolder::DatabaseHolder(const QString &location)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kVariable), location);
    m_process.setProcessEnvironment(environment);
    // The child gets no arguments, so the test program's main must check isHolderProcess() before
    // running any tests.
    m_process.start(QCoreApplication::applicationFilePath(), {});
    // Allows 10 s to start and 30 s for the first line; any other answer, such as "failed: ...",
    // leaves m_holding false.
    if (m_process.waitForStarted(10000) && m_process.waitForReadyRead(30000))
        m_holding = m_process.readLine().trimmed() == "held";
}

DatabaseHolder::~DatabaseHolder()
{
    // Closing stdin ends the child's getline loop so it detaches normally; the child is killed
    // only if it is still running after 10 s.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool DatabaseHolder::isHolderProcess()
{
    return !qEnvironmentVariableIsEmpty(kVariable);
}

int DatabaseHolder::holdUntilStdinCloses()
{
    try {
        TestDatabase::prepareEmbeddedEngine();
        DbConnection connection;
        connection.attach(TestDatabase::embeddedParams(qEnvironmentVariable(kVariable)));
        std::printf("held\n");
        std::fflush(stdout);
        std::string line;
        // Blocks until the parent closes the pipe, keeping the file attached meanwhile.
        while (std::getline(std::cin, line)) {
        }
        connection.detach();
        return 0;
    } catch (const std::exception &e) {
        std::printf("failed: %s\n", e.what());
        return 1;
    }
}
