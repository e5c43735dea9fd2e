#include "support/preload.h"
#include "support/qstring_print.h"
#include "support/test_database.h"

#include "demo/demo_data_generator.h"
#include "report/report_page_file.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

// Two exports of one name at once, as two users (or two workstations on one shared folder)
// start them: the headless annex program, whose export is the window's "Salvar".
namespace
{

class AnnexExportLockTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_db = new TestDatabase;
        DemoDataGenerator(s_db->connection(), DemoDataGenerator::Size::Small).generate();
        s_db->release();
        // The embedded engine opens a database in one process at a time: the second export
        // reads a copy.
        s_copy = new QTemporaryDir;
        QFile::copy(s_db->location(), s_copy->filePath("copia.fdb"));
    }
    static void TearDownTestSuite()
    {
        delete s_copy;
        s_copy = nullptr;
        delete s_db;
        s_db = nullptr;
    }

    // December's annex as a PNG at out (two pages each for annexes III and IX of the demo),
    // made on the database or on its copy.
    static QStringList arguments(const QString &annex, const QString &out, bool copy = false)
    {
        return {"--db",  copy ? s_copy->filePath("copia.fdb") : s_db->location(),
                "--annex", annex, "--month", "12", "--repeat", "1", "--out", out};
    }

    static void start(QProcess &program, const QStringList &arguments,
                      const QProcessEnvironment &environment)
    {
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(TCEPI_ANNEX_BENCHMARK), arguments);
        program.waitForStarted();
    }

    static QByteArray bytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Every entry of a folder but the export's list of its pages, with its bytes.
    static QMap<QString, QByteArray> contents(const QString &folder)
    {
        QMap<QString, QByteArray> all;
        for (const QFileInfo &entry : QDir(folder).entryInfoList(
                 QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            if (entry.fileName() != ".anexo.png.paginas")
                all.insert(entry.fileName(), entry.isDir() ? "<folder>" : bytes(entry.filePath()));
        return all;
    }

    // Whether the process has stopped (SIGSTOP), waiting up to a minute for it.
    static bool stopped(const QProcess &program)
    {
        const QString stat = QStringLiteral("/proc/%1/stat").arg(program.processId());
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && program.state() == QProcess::Running) {
            QFile file(stat);
            if (file.open(QIODevice::ReadOnly)) {
                const QByteArray line = file.readAll();
                const qsizetype end = line.lastIndexOf(')');
                if (end > 0 && line.mid(end + 2, 1) == "T")
                    return true;
            }
            QThread::msleep(20);
        }
        return false;
    }

    static TestDatabase *s_db;
    static QTemporaryDir *s_copy;
};

TestDatabase *AnnexExportLockTest::s_db = nullptr;
QTemporaryDir *AnnexExportLockTest::s_copy = nullptr;

} // namespace

// Annex IX stopped (SIGSTOP) in the middle of its swap, its first page in place and its
// second not yet, while annex III of the same month is exported to the same name: the second
// export is refused before it touches anything (exit 4), naming the first's process and host;
// the first then goes on and the folder holds its export whole, beside the user's files, with
// nothing hidden of either export left but the list of its pages. Also when the first export
// runs under another host name (a second workstation on a shared folder): its record and its
// lock are never taken for those of a killed export.
TEST_F(AnnexExportLockTest, ASecondExportOfOneNameIsRefusedWhileTheFirstIsInItsSwap)
{
    const QProcessEnvironment plain = QProcessEnvironment::systemEnvironment();
    QTemporaryDir alone;
    QProcess reference;
    start(reference, arguments("IX", alone.filePath("anexo.png")), plain);
    ASSERT_TRUE(reference.waitForFinished(120000));
    ASSERT_EQ(reference.exitCode(), 0) << reference.readAllStandardError().toStdString();
    const QMap<QString, QByteArray> annexIX = contents(alone.path());
    ASSERT_EQ(annexIX.keys(), (QStringList{"anexo.png", "anexo_2.png"}));

    for (const QString &host : {QString(), QStringLiteral("outro-posto")}) {
        SCOPED_TRACE(host.isEmpty() ? "one host" : "another host name");
        QTemporaryDir folder;
        const QString out = folder.filePath("anexo.png");
        QFile users(folder.filePath("anexo_2012.png"));
        ASSERT_TRUE(users.open(QIODevice::WriteOnly));
        users.write("the user's own");
        users.close();
        // An earlier export of that name, of annex III's three months.
        QProcess earlier;
        QStringList earlierArguments = arguments("III", out);
        earlierArguments[5] = "3";
        start(earlier, earlierArguments, plain);
        ASSERT_TRUE(earlier.waitForFinished(120000));
        ASSERT_EQ(earlier.exitCode(), 0) << earlier.readAllStandardError().toStdString();

        QProcessEnvironment stopping = plain;
        // The same library gives the program the other host name (FAKE_HOST_NAME).
        preload(stopping, QStringLiteral(TCEPI_SIGNAL_AT_RENAME));
        stopping.insert("SIGNAL_AT_RENAME_TARGET", folder.filePath("anexo_2.png"));
        stopping.insert("SIGNAL_AT_RENAME_NUMBER", QString::number(SIGSTOP));
        if (!host.isEmpty())
            stopping.insert("FAKE_HOST_NAME", host);
        QProcess first;
        start(first, arguments("IX", out), stopping);
        ASSERT_TRUE(stopped(first)) << first.readAllStandardError().toStdString();
        const qint64 firstProcess = first.processId();

        QProcess second;
        start(second, arguments("III", out, true), plain);
        const bool secondEnded = second.waitForFinished(120000);
        ::kill(pid_t(firstProcess), SIGCONT);
        ASSERT_TRUE(secondEnded);
        ASSERT_TRUE(first.waitForFinished(120000));
        const QString firstErr = QString::fromUtf8(first.readAllStandardError());
        const QString secondErr = QString::fromUtf8(second.readAllStandardError());
        EXPECT_EQ(first.exitCode(), 0) << firstErr.toStdString();
        EXPECT_EQ(second.exitCode(), 4) << secondErr.toStdString();
        EXPECT_TRUE(secondErr.contains(
            "O arquivo " + out + " já está sendo gravado por outra exportação com esse nome " +
            QStringLiteral("(processo %1 em %2)")
                .arg(firstProcess)
                .arg(host.isEmpty() ? QSysInfo::machineHostName() : host)))
            << secondErr.toStdString();
        QMap<QString, QByteArray> expected = annexIX;
        expected.insert("anexo_2012.png", "the user's own");
        const QMap<QString, QByteArray> now = contents(folder.path());
        EXPECT_EQ(now.keys(), expected.keys());
        EXPECT_TRUE(now == expected) << "the folder holds a mix of the two exports";
    }
}

// Annex I's five pages over an earlier five, killed (SIGKILL) at each change it makes in the
// folder from its first move on, the kill after its set was kept included (its record gone,
// the list of its pages not yet written): the next export of that name, annex II's one page,
// leaves no page of either five beside its own and nothing hidden, whichever five the kill
// left in place.
TEST_F(AnnexExportLockTest, AShorterExportAfterAKilledOneLeavesNoPageOfItBeside)
{
    const QProcessEnvironment plain = QProcessEnvironment::systemEnvironment();
    QTemporaryDir alone;
    const auto exported = [&](const QString &annex, const QString &out,
                              const QProcessEnvironment &environment) {
        QProcess program;
        start(program, arguments(annex, out), environment);
        program.waitForFinished(120000);
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    };
    ASSERT_EQ(exported("II", alone.filePath("anexo.png"), plain), 0);
    const QMap<QString, QByteArray> annexII = contents(alone.path());
    ASSERT_EQ(annexII.keys(), QStringList{"anexo.png"});

    // The changes annex I makes in a folder holding an earlier five pages of it.
    QTemporaryDir counted;
    ASSERT_EQ(exported("I", counted.filePath("anexo.png"), plain), 0);
    ASSERT_EQ(contents(counted.path()).size(), 5);
    QProcessEnvironment counting = plain;
    preload(counting, QStringLiteral(TCEPI_SIGNAL_AT_RENAME));
    counting.insert("SIGNAL_AT_STEP_FOLDER", counted.path());
    counting.insert("SIGNAL_AT_STEP_LOG", counted.filePath("passos.log"));
    ASSERT_EQ(exported("I", counted.filePath("anexo.png"), counting), 0);
    const QList<QByteArray> steps = bytes(counted.filePath("passos.log")).trimmed().split('\n');
    int firstMove = 0;
    for (const QByteArray &step : steps)
        if (firstMove == 0 && step.split('\t').value(1) == "rename")
            firstMove = step.split('\t').value(0).toInt();
    ASSERT_GT(firstMove, 0);

    for (int killedAt = firstMove; killedAt <= int(steps.size()); ++killedAt) {
        SCOPED_TRACE(steps.at(killedAt - 1).toStdString());
        QTemporaryDir folder;
        const QString out = folder.filePath("anexo.png");
        ASSERT_EQ(exported("I", out, plain), 0);
        QProcessEnvironment killing = plain;
        preload(killing, QStringLiteral(TCEPI_SIGNAL_AT_RENAME));
        killing.insert("SIGNAL_AT_STEP_FOLDER", folder.path());
        killing.insert("SIGNAL_AT_STEP_NUMBER", QString::number(killedAt));
        ASSERT_EQ(exported("I", out, killing), -1);
        ASSERT_EQ(exported("II", out, plain), 0);
        const QMap<QString, QByteArray> now = contents(folder.path());
        EXPECT_EQ(now.keys(), annexII.keys());
        EXPECT_TRUE(now == annexII);
    }
}

