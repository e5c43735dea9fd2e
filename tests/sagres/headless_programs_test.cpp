#include "demo/demo_court_tables.h"
#include "demo/demo_data_generator.h"
#include "support/database_holder.h"
#include "support/fifo_watchdog.h"
#include "support/test_database.h"
#include "support/unwritable_file.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The headless programs as a user runs them, where they refuse to work.
namespace
{

struct Ended {
    bool finished = false;
    int exitCode = -1;
    QString out, err;
};

Ended runProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    Ended e;
    if (!process.waitForFinished(180000))
        return e;
    e.finished = process.exitStatus() == QProcess::NormalExit;
    e.exitCode = process.exitCode();
    e.out = QString::fromUtf8(process.readAllStandardOutput());
    e.err = QString::fromUtf8(process.readAllStandardError());
    return e;
}

// Each headless program with what follows "--db <location>" (%1 is the output folder) and
// its exit code for a year database it refuses.
struct Program {
    const char *path;
    QStringList arguments;
    int exitCode;
};

QList<Program> programs()
{
    return {
        {TCEPI_SAGRES_GENERATE, {"--month", "3", "--out", "%1", "--unit", "201001"}, 3},
        {TCEPI_SAGRES_BENCHMARK,
         {"--month", "3", "--out", "%1", "--unit", "201001", "--repeat", "1"},
         1},
        {TCEPI_ANNEX_BENCHMARK,
         {"--annex", "VII", "--month", "3", "--out", "%1/anexo7.pdf", "--repeat", "1"},
         1},
    };
}

// Runs the program on the database with an output folder of its own, which it must leave
// empty.
Ended runOn(const Program &program, const QString &location)
{
    QTemporaryDir out;
    QStringList arguments{"--db", location};
    for (const QString &argument : program.arguments)
        arguments << QString(argument).replace("%1", out.path());
    const Ended e = runProgram(program.path, arguments);
    EXPECT_TRUE(QDir(out.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    return e;
}

} // namespace

// A year database that is missing, cannot be written, is damaged or is held by another
// program: each headless program prints the message the program's window shows, in
// Portuguese and with the database's path, instead of the engine's English, writes
// nothing and ends with its code for an error outside the run.
TEST(HeadlessPrograms, AYearDatabaseThatDoesNotOpenIsSaidAsTheWindowSaysIt)
{
    TestDatabase db;
    db.release();
    const QString damaged = db.folder() + "/danificado.fdb";
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(32768, 'x'));
    }
    const QString missing = db.folder() + "/ARQ2013/KEBA2013.FDB";
    const QString locked = db.folder() + "/bloqueada.fdb";
    ASSERT_TRUE(QFile::copy(db.location(), locked));
    const UnwritableFile unwritable(locked);

    struct Database {
        const char *name;
        QString location;
        QString said;
    };
    QList<Database> databases = {
        {"cannot be written", locked,
         "A Base de Dados do sistema não pode ser aberta para gravação:\n" + locked +
             "\nMotivo: " + UnwritableFile::reason() + "\n"},
        {"missing", missing,
         "Base de Dados do sistema não encontrada !!! O Sistema será finalizado.\n" + missing +
             "\n"},
        {"damaged", damaged,
         "A Base de Dados do sistema não pôde ser aberta:\n" + damaged + "\nMotivo: "},
        {"held by another program", db.location(),
         "A Base de Dados do sistema está em uso por outro programa:\n" + db.location() + "\n"},
    };
    if (!unwritable.made()) {
        std::printf("no file can be made unwritable here: that case is left out\n");
        databases.removeFirst();
    }
    DatabaseHolder otherProgram(db.location());
    ASSERT_TRUE(otherProgram.holding());
    for (const Database &database : databases) {
        for (const Program &program : programs()) {
            SCOPED_TRACE(std::string(database.name) + ", " +
                         QFileInfo(program.path).fileName().toStdString());
            const Ended e = runOn(program, database.location);
            ASSERT_TRUE(e.finished);
            EXPECT_EQ(e.exitCode, program.exitCode) << e.err.toStdString();
            EXPECT_TRUE(e.err.contains(database.said)) << e.err.toStdString();
            EXPECT_FALSE(e.err.contains("database error")) << e.err.toStdString();
        }
    }
}

// A pipe or a folder at the year database's path is refused at once with the window's
// message and the path, never handed to an engine: a pipe would keep the program (and the
// loopback server the client library falls back to) waiting for good, deaf to SIGTERM.
TEST(HeadlessPrograms, SomethingOtherThanAFileAtTheDatabasesPathIsRefusedAtOnce)
{
    QTemporaryDir folder;
    const QString pipe = folder.filePath("KEBA2012.FDB");
    ASSERT_TRUE(plantReadablePipe(pipe));
    const QString directory = folder.filePath("ARQ2012.FDB");
    ASSERT_TRUE(QDir().mkdir(directory));
    const struct {
        QString location;
        const char *kind;
    } databases[] = {{pipe, "um pipe (FIFO)"}, {directory, "uma pasta"}};
    // A program that waits on the pipe gets it opened after the limit and fails the test.
    FifoWatchdog watchdog(pipe, std::chrono::seconds(60));
    for (const auto &database : databases) {
        for (const Program &program : programs()) {
            SCOPED_TRACE(std::string(database.kind) + ", " +
                         QFileInfo(program.path).fileName().toStdString());
            const Ended e = runOn(program, database.location);
            ASSERT_TRUE(e.finished);
            EXPECT_EQ(e.exitCode, program.exitCode) << e.err.toStdString();
            EXPECT_TRUE(e.err.contains("A Base de Dados do sistema não pode ser aberta:\n" +
                                       database.location + "\nMotivo: o caminho é " +
                                       QString::fromUtf8(database.kind) +
                                       ", não um arquivo de banco de dados\n"))
                << e.err.toStdString();
        }
    }
    EXPECT_FALSE(watchdog.stop()) << "a program waited on the pipe";
}

// The window benchmark compares the files of its two sides only when both runs wrote their
// files in this very run: a side that fails is named with its reason and the program ends
// with the run's code; files an earlier run left in a side's folder are not compared.
TEST(HeadlessPrograms, TheWindowBenchmarkComparesOnlyFilesBothSidesWroteNow)
{
    TestDatabase db;
    DemoDataGenerator(db.connection(), DemoDataGenerator::Size::Small).generate();
    db.release();
    QTemporaryDir tables, out;
    DemoCourtTables::writeTo(tables.path());
    const QStringList arguments{"--db",  db.location(), "--tables", tables.path(), "--month",  "3",
                                "--out", out.path(),    "--unit",   "201001",      "--repeat", "1"};
    // A first run leaves the same files on both sides.
    const Ended first = runProgram(TCEPI_SAGRES_WINDOW_BENCHMARK, arguments);
    ASSERT_TRUE(first.finished);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    ASSERT_TRUE(first.out.contains(" yes\n")) << first.out.toStdString();

    const struct {
        const char *name;
        const char *planted;   // a folder made at this path under the output folder
        const char *strayFile; // a SAGRES file an earlier run left there
        int exitCode;
        const char *said;
    } cases[] = {
        {"the headless side cannot keep its choices", "headless/TCEPIPARAM.ini", nullptr, 3,
         "month 03: the headless side's run failed: [Erro] Não foi possível gravar o arquivo "},
        {"the window cannot keep its choices", "TCEPIPARAM.ini", nullptr, 3,
         "month 03: the window side's run failed: [Erro] Não foi possível gravar o arquivo "},
        {"a file of an earlier run on one side", nullptr, "window/201001032012Antigo.txt", 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString planted = c.planted ? out.filePath(c.planted) : QString();
        if (c.planted) {
            QFile::remove(planted);
            ASSERT_TRUE(QDir().mkpath(planted));
        }
        if (c.strayFile) {
            QFile stray(out.filePath(c.strayFile));
            ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
            stray.write("a file of an earlier run\r\n");
        }
        const Ended e = runProgram(TCEPI_SAGRES_WINDOW_BENCHMARK, arguments);
        if (c.planted)
            QDir(planted).removeRecursively();
        ASSERT_TRUE(e.finished);
        EXPECT_EQ(e.exitCode, c.exitCode) << e.err.toStdString();
        EXPECT_TRUE(e.err.contains(QString::fromUtf8(c.said))) << e.err.toStdString();
        EXPECT_EQ(e.out.contains(" yes\n"), c.exitCode == 0) << e.out.toStdString();
        EXPECT_FALSE(e.out.contains(" NO\n")) << e.out.toStdString();
    }
}
