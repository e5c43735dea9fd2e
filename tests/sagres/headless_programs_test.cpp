#include "demo/demo_court_tables.h"
#include "demo/demo_data_generator.h"
#include "support/as_account.h"
#include "support/database_holder.h"
#include "support/fifo_watchdog.h"
#include "support/preload.h"
#include "support/server_year.h"
#include "support/signalled_program.h"
#include "support/tcp_relay.h"
#include "support/test_database.h"
#include "support/unwritable_file.h"

#include "core/file_identity.h"
#include "database/court_table.h"
#include "sagres/generator_run.h"
#include "support/qstring_print.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <gtest/gtest.h>

// The headless programs as a user runs them, where they refuse to work.
namespace
{

struct Ended {
    bool finished = false;
    int exitCode = -1;
    QString out, err;
};

// `inChild`, when given, runs in the child before the program starts (to become another
// account).
Ended runProgram(const QString &program, const QStringList &arguments,
                 const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                 const std::function<void()> &inChild = {})
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (inChild)
        process.setChildProcessModifier(inChild);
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

// Runs the program on the database (or, with "--install", the installation's) with an output
// folder of its own, which it must leave empty.
Ended runOn(const Program &program, const QString &location,
            const QString &option = QStringLiteral("--db"))
{
    QTemporaryDir out;
    QStringList arguments{option, location};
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

// An installation whose keba.ini is a pipe: each headless program given it (--install) names
// keba.ini and why it cannot be read, as the window does, at once, and ends with its code for
// an error outside the run.
TEST(HeadlessPrograms, AnInstallationWhoseKebaIniIsAPipeIsSaidSo)
{
    QTemporaryDir install;
    const QString keba = install.filePath("keba.ini");
    ASSERT_TRUE(plantReadablePipe(keba));
    FifoWatchdog watchdog(keba, std::chrono::seconds(60));
    for (const Program &program : programs()) {
        SCOPED_TRACE(QFileInfo(program.path).fileName().toStdString());
        const Ended e = runOn(program, install.path(), QStringLiteral("--install"));
        ASSERT_TRUE(e.finished);
        EXPECT_EQ(e.exitCode, program.exitCode) << e.err.toStdString();
        EXPECT_TRUE(e.err.contains("O arquivo de configuração do sistema não pode ser lido:\n" +
                                   keba +
                                   "\nMotivo: o caminho é um pipe (FIFO), não um arquivo comum\n"))
            << e.err.toStdString();
        EXPECT_FALSE(e.err.contains("não encontrada")) << e.err.toStdString();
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

namespace
{

// Every file of a folder, hidden ones included, with its bytes; not the reports a check
// prints there (each run prints them anew).
QMap<QString, QByteArray> folderFiles(const QString &path)
{
    QMap<QString, QByteArray> files;
    const QDir folder(path);
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.endsWith(QLatin1String(".pdf")))
            continue;
        QFile file(folder.filePath(name));
        files.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?"));
    }
    return files;
}

// The folder's files made exactly `files`.
void setFolderFiles(const QString &path, const QMap<QString, QByteArray> &files)
{
    const QDir folder(path);
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(folder.filePath(name));
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QFile file(folder.filePath(it.key()));
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
            ADD_FAILURE() << it.key().toStdString();
    }
}

QStringList names(const QMap<QString, QByteArray> &files)
{
    return files.keys();
}

// March of managing unit 201001 on the demo year, run by the headless programs as a user
// runs them, its error log in a program folder of its own; a run can be killed or sent a
// signal at a chosen rename of its swap.
// Cuts the extra-expense court table of the folder short, as a damaged copy would be.
void damageCourtTable(const QString &folder)
{
    QFile damaged(QDir(folder).filePath(CourtTable::kExtraExpenseFile));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("<DATAPACKET");
}

struct MarchRuns {
    TestDatabase db;
    QTemporaryDir tables, out, home;

    MarchRuns()
    {
        DemoDataGenerator(db.connection(), DemoDataGenerator::Size::Small).generate();
        db.release();
        DemoCourtTables::writeTo(tables.path());
    }

    QStringList arguments(const QStringList &more = {}) const
    {
        return QStringList{"--db", db.location(), "--tables", tables.path(), "--month",
                           "3",    "--out",       out.path(), "--unit",      "201001"} +
               more;
    }
    // At the rename whose target ends with `target` the process gets `signal` (0: none).
    QProcessEnvironment environment(const QString &target = {}, int signal = 0) const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("TCEPI_HOME", home.path());
        if (signal != 0) {
            preload(e, TCEPI_SIGNAL_AT_RENAME);
            e.insert("SIGNAL_AT_RENAME_TARGET", target);
            e.insert("SIGNAL_AT_RENAME_NUMBER", QString::number(signal));
        }
        return e;
    }
    Ended generate(const QStringList &more = {}, const QString &target = {}, int signal = 0) const
    {
        return runProgram(TCEPI_SAGRES_GENERATE, arguments(more), environment(target, signal));
    }
};

// The new file a run killed before renaming it in leaves out: the 16 files before it are in
// place, the earlier ones hidden at their backup names.
const QString kKilledAt = QStringLiteral("/201001032012Pagamentos.txt");

// A headless program sent a signal in the middle of its run, and what its standard output
// then says of the run.
struct SignalledProgram {
    const char *name;
    const char *program;
    QStringList more;
    const char *said;
};

} // namespace

// A run killed in the middle of its swap, then a run of the same folder, unit and month that
// stops at a check: the second puts the earlier set back as soon as it holds the folder's
// lock, so after each stop the folder holds exactly the earlier set, byte for byte, and
// what it says is true. Another run holding the lock is no such stop: the folder stays as
// the killed run left it.
TEST(HeadlessPrograms, AKilledSwapIsPutBackByANextRunThatStopsAtACheck)
{
    MarchRuns f;
    const Ended first = f.generate();
    ASSERT_TRUE(first.finished);
    ASSERT_EQ(first.exitCode, 0) << first.out.toStdString() << first.err.toStdString();
    const QMap<QString, QByteArray> earlier = folderFiles(f.out.path());
    ASSERT_EQ(earlier.size(), 43) << names(earlier).join(' ').toStdString();

    // Killed (SIGKILL) at the rename of Pagamentos.txt.
    const Ended killed = f.generate({}, kKilledAt, SIGKILL);
    ASSERT_FALSE(killed.finished);
    const QMap<QString, QByteArray> left = folderFiles(f.out.path());
    ASSERT_EQ(names(left).filter(QRegularExpression("^\\.201001032012Orcamento\\.txt\\.[a-z0-9]{8}"
                                                    "\\.anterior$"))
                  .size(),
              1)
        << names(left).join(' ').toStdString();
    ASSERT_TRUE(left.contains("201001032012Orcamento.txt"));
    ASSERT_FALSE(left.contains("201001032012Pagamentos.txt"));

    QTemporaryDir damagedTables;
    DemoCourtTables::writeTo(damagedTables.path());
    {
        damageCourtTable(damagedTables.path());
    }
    const struct {
        const char *name;
        QStringList arguments;
        bool lockHeld;
        int exitCode;
        QString said; // a line of the output
    } cases[] = {
        {"a damaged court table",
         {"--tables", damagedTables.path()},
         false,
         3,
         GeneratorRun::kEarlierFilesPutBack},
        {"an entity that does not exist",
         {"--entity", "77"},
         false,
         4,
         GeneratorRun::kUnknownEntity.section('\r', 0, 0)},
        {"\"Sim\" to a check's question",
         {"--answer", "yes"},
         false,
         4,
         "[Atenção] Deseja interromper a exportação dos Arquivos ?\nstopped\n"},
        {"another run holds the folder's lock",
         {},
         true,
         4,
         "Já existe uma geração dos arquivos em andamento nesta pasta"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The folder as a run killed at that rename leaves it (its files and record are the
        // run's own: a copy of them would be other files).
        setFolderFiles(f.out.path(), earlier);
        ASSERT_FALSE(f.generate({}, kKilledAt, SIGKILL).finished);
        QStringList arguments = c.arguments;
        QMap<QString, QByteArray> expected = earlier;
        std::unique_ptr<QLockFile> other;
        if (c.lockHeld) {
            QFile::remove(f.out.filePath("201001032012.lock"));
            other = std::make_unique<QLockFile>(f.out.filePath("201001032012.lock"));
            ASSERT_TRUE(other->tryLock(0));
            expected = folderFiles(f.out.path());
        }
        QStringList all = f.arguments();
        if (!arguments.isEmpty()) {
            const qsizetype at = all.indexOf(arguments.first());
            if (at >= 0)
                all.remove(at, 2);
            all += arguments;
        }
        const Ended e = runProgram(TCEPI_SAGRES_GENERATE, all, f.environment());
        other.reset();
        ASSERT_TRUE(e.finished);
        EXPECT_EQ(e.exitCode, c.exitCode) << e.out.toStdString() << e.err.toStdString();
        EXPECT_TRUE(e.out.contains(c.said)) << e.out.toStdString();
        EXPECT_FALSE(e.out.contains(GeneratorRun::kEarlierFilesKept)) << e.out.toStdString();
        QMap<QString, QByteArray> now = folderFiles(f.out.path());
        if (c.lockHeld)
            expected.remove("201001032012.lock"), now.remove("201001032012.lock");
        EXPECT_EQ(names(now), names(expected));
        EXPECT_TRUE(now == expected);
    }
}

// A run killed in the middle of putting its files into a folder that held none of them: the
// next run, stopped at a check, deletes the new files it had put in and says only that, not
// that earlier files were put back (there were none).
TEST(HeadlessPrograms, AKilledRunIntoAnEmptyFolderIsClearedAndSaidSo)
{
    MarchRuns f;
    ASSERT_FALSE(f.generate({}, kKilledAt, SIGKILL).finished);
    QStringList left = names(folderFiles(f.out.path())).filter(QRegularExpression("^2010"));
    ASSERT_FALSE(left.isEmpty());
    QTemporaryDir damagedTables;
    DemoCourtTables::writeTo(damagedTables.path());
    damageCourtTable(damagedTables.path());
    QStringList arguments = f.arguments();
    arguments[arguments.indexOf("--tables") + 1] = damagedTables.path();
    const Ended e = runProgram(TCEPI_SAGRES_GENERATE, arguments, f.environment());
    ASSERT_TRUE(e.finished);
    EXPECT_EQ(e.exitCode, 3) << e.out.toStdString() << e.err.toStdString();
    EXPECT_TRUE(e.out.contains(GeneratorRun::kKilledRunsFilesRemoved)) << e.out.toStdString();
    EXPECT_FALSE(e.out.contains(GeneratorRun::kEarlierFilesPutBack)) << e.out.toStdString();
    QMap<QString, QByteArray> now = folderFiles(f.out.path());
    now.remove("201001032012.lock");
    EXPECT_EQ(names(now), QStringList()) << names(now).join(' ').toStdString();
}

// What a run finds in its folder that no killed run of its own left as it is: a record a
// colleague planted naming the 43 files as new, a record and files brought back by a restore
// of a copy taken while a run swapped, files the user copied in after a run was killed. A
// next run that stops at a check (a damaged court table) deletes, moves or puts back none of
// them: the folder ends with them byte for byte, and what the run says is true.
TEST(HeadlessPrograms, ARunLeavesAloneWhatAKilledRunOfItsOwnDidNotLeave)
{
    MarchRuns f;
    ASSERT_EQ(f.generate().exitCode, 0);
    const QMap<QString, QByteArray> earlier = folderFiles(f.out.path());
    ASSERT_EQ(earlier.size(), 43);
    const QString record = f.out.filePath(".201001032012.troca");
    QTemporaryDir damagedTables;
    DemoCourtTables::writeTo(damagedTables.path());
    damageCourtTable(damagedTables.path());
    const struct {
        const char *name;
        std::function<void()> setUp;
        QString said; // what the output says beside the failure
    } cases[] = {
        {"a record planted by a colleague naming the files as new",
         [&] {
             setFolderFiles(f.out.path(), earlier);
             QByteArray lines;
             for (const QString &name : earlier.keys())
                 lines += "novo\t" + name.toUtf8() + '\n';
             auto all = earlier;
             all.insert(".201001032012.troca", lines);
             setFolderFiles(f.out.path(), all);
         },
         GeneratorRun::kEarlierFilesKept + QStringLiteral("\nO arquivo %1 não é um registro que "
                                                           "este programa tenha gravado")
                                               .arg(record)},
        {"a restore of a copy taken while a run swapped",
         [&] {
             setFolderFiles(f.out.path(), earlier);
             ASSERT_FALSE(f.generate({}, kKilledAt, SIGKILL).finished);
             setFolderFiles(f.out.path(), folderFiles(f.out.path()));
         },
         GeneratorRun::kEarlierFilesKept +
             QStringLiteral("\nO registro %1 não corresponde aos arquivos da pasta").arg(record)},
        {"files copied in after a run into an empty folder was killed",
         [&] {
             setFolderFiles(f.out.path(), {});
             ASSERT_FALSE(f.generate({}, "/201001032012Programas.txt", SIGKILL).finished);
             ASSERT_TRUE(QFile::exists(record));
             for (auto it = earlier.cbegin(); it != earlier.cend(); ++it) {
                 QFile file(f.out.filePath(it.key()));
                 ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                 file.write(it.value());
             }
         },
         GeneratorRun::kEarlierFilesKept},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        const QMap<QString, QByteArray> before = folderFiles(f.out.path());
        QStringList arguments = f.arguments();
        arguments[arguments.indexOf("--tables") + 1] = damagedTables.path();
        const Ended e = runProgram(TCEPI_SAGRES_GENERATE, arguments, f.environment());
        ASSERT_TRUE(e.finished);
        EXPECT_EQ(e.exitCode, 3) << e.out.toStdString() << e.err.toStdString();
        EXPECT_TRUE(e.out.contains(c.said)) << e.out.toStdString();
        EXPECT_FALSE(e.out.contains(GeneratorRun::kEarlierFilesPutBack)) << e.out.toStdString();
        QMap<QString, QByteArray> now = folderFiles(f.out.path());
        QMap<QString, QByteArray> expected = before;
        // The killed run's lock, stale, is the run lock's to take over.
        expected.remove("201001032012.lock");
        if (QString(c.name).startsWith("files copied in")) {
            // The killed run's own hidden files and record go; the copied files stay, and
            // nothing was left alone to be said.
            expected = earlier;
            EXPECT_FALSE(e.out.contains("deixado como está")) << e.out.toStdString();
        }
        QStringList differing;
        for (const QString &name : names(now) + names(expected))
            if (now.value(name, "<none>") != expected.value(name, "<none>") &&
                !differing.contains(name))
                differing.append(name);
        EXPECT_EQ(differing, QStringList());
    }
}

// The headless generator run as another account (the tests run as root) over the folders
// of a MarchRuns: that account's own copy of the year, lock folder and home.
struct AccountRun {
    const MarchRuns &f;
    unsigned account;
    QTemporaryDir own;

    AccountRun(const MarchRuns &runs, unsigned id) : f(runs), account(id)
    {
        const QDir folder(own.path());
        EXPECT_TRUE(folder.mkdir("lock") && folder.mkdir("home"));
        EXPECT_TRUE(QFile::copy(f.db.location(), folder.filePath("year.fdb")));
        for (const QString &path : {own.path(), folder.filePath("lock"), folder.filePath("home"),
                                    folder.filePath("year.fdb")})
            EXPECT_EQ(::chown(QFile::encodeName(path).constData(), id, id), 0);
        EXPECT_EQ(::chmod(QFile::encodeName(f.out.path()).constData(), 01777), 0);
        EXPECT_EQ(::chmod(QFile::encodeName(f.tables.path()).constData(), 0755), 0);
    }

    // As MarchRuns::generate(), with the court tables of `tables` when given.
    Ended generate(const QString &tables = {}, const QString &target = {}, int signal = 0) const
    {
        QStringList arguments = f.arguments();
        arguments[arguments.indexOf("--db") + 1] = QDir(own.path()).filePath("year.fdb");
        if (!tables.isEmpty())
            arguments[arguments.indexOf("--tables") + 1] = tables;
        QProcessEnvironment environment = f.environment(target, signal);
        environment.insert("TCEPI_HOME", QDir(own.path()).filePath("home"));
        environment.insert("FIREBIRD_LOCK", QDir(own.path()).filePath("lock"));
        const unsigned id = account;
        return runProgram(TCEPI_SAGRES_GENERATE, arguments, environment, [id] {
            if (::setgroups(0, nullptr) != 0 || ::setresgid(id, id, id) != 0 ||
                ::setresuid(id, id, id) != 0)
                ::_exit(99);
        });
    }
};

QString accountName(unsigned id)
{
    const struct passwd *owner = ::getpwuid(id);
    return owner ? QString::fromLocal8Bit(owner->pw_name) : QString::number(id);
}

// Another account's run over the files of this one in a folder that lets each account
// replace only its own files (the sticky bit, as a shared folder has): the run is refused
// before it writes anything, saying why and whose files they are, and the folder keeps the
// earlier files byte for byte and nothing of that run.
TEST(HeadlessPrograms, AnotherAccountsRunOverFilesItMayNotReplaceStopsBeforeWriting)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the program as another account";
    MarchRuns f;
    ASSERT_EQ(f.generate().exitCode, 0);
    const QMap<QString, QByteArray> earlier = folderFiles(f.out.path());
    ASSERT_EQ(earlier.size(), 43);
    const AccountRun other(f, 65534);
    const Ended e = other.generate();
    const QString &out = e.out;
    EXPECT_EQ(e.exitCode, 3) << out.toStdString() << e.err.toStdString();
    EXPECT_TRUE(out.contains(
        QStringLiteral("Não foi possível substituir o arquivo %1: a pasta só deixa cada usuário "
                       "substituir ou apagar os próprios arquivos (bit sticky), e este é do "
                       "usuário %2")
            .arg(f.out.filePath("201001032012Orcamento.txt"), accountName(0))))
        << out.toStdString();
    EXPECT_TRUE(out.contains(GeneratorRun::kEarlierFilesKept)) << out.toStdString();
    // No file was written: no title of a file was shown.
    EXPECT_FALSE(out.contains("1. ")) << out.toStdString();
    QMap<QString, QByteArray> now = folderFiles(f.out.path());
    now.remove("201001032012.lock");
    EXPECT_EQ(names(now), names(earlier));
    EXPECT_TRUE(now == earlier);
}

// Two accounts of a folder with the sticky bit: what one of them (B) leaves there never makes
// the runs of the other (A) touch A's files or stop for good. B's record naming A's 43 files
// as new, with their true identities, and B's discard mark beside a killed run of A: A's next
// run, stopped at a check (a damaged court table), leaves A's files (or puts A's earlier files
// back, from A's own record) byte for byte and says what it left alone; A's run after it
// writes its files.
TEST(HeadlessPrograms, AnotherAccountsRecordOrMarkNeverMovesThisAccountsFiles)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the program as other accounts";
    MarchRuns f;
    QTemporaryDir damagedTables;
    DemoCourtTables::writeTo(damagedTables.path());
    damageCourtTable(damagedTables.path());
    ASSERT_EQ(::chmod(QFile::encodeName(damagedTables.path()).constData(), 0755), 0);
    const AccountRun a(f, 65533);
    const QString record = f.out.filePath(".201001032012.troca");
    const struct {
        const char *name;
        bool killA; // A's run killed at the rename of Pagamentos.txt first
        std::function<void()> byB;
        QString said;
    } cases[] = {
        {"B's record naming A's files as new", false,
         [&] {
             asAccount(65534, [&] {
                 QByteArray lines = "tcepi-conjunto 1\n";
                 for (const QString &name : QDir(f.out.path()).entryList({"*.txt"}, QDir::Files))
                     lines += "troca\t" + name.toUtf8() + "\t-\t-\t-\t-\t" +
                              FileIdentity::at(QFile::encodeName(f.out.filePath(name))).text() +
                              '\n';
                 QFile file(record);
                 return QByteArray(file.open(QIODevice::WriteOnly) && file.write(lines) > 0
                                       ? "written"
                                       : "not written");
             });
         },
         QStringLiteral("O arquivo %1, do usuário %2, foi deixado como está: o registro %3 é do "
                        "usuário %4, que não poderia alterá-lo.")
             .arg(f.out.filePath("201001032012Acao.txt"), accountName(65533), record,
                  accountName(65534))},
        {"B's discard mark beside A's killed run", true,
         [&] {
             asAccount(65534, [&] {
                 QFile file(f.out.filePath(".201001032012Acao.txt.descartado"));
                 return QByteArray(file.open(QIODevice::WriteOnly) ? "made" : "not made");
             });
         },
         GeneratorRun::kEarlierFilesPutBack},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setFolderFiles(f.out.path(), {});
        ASSERT_EQ(a.generate().exitCode, 0);
        const QMap<QString, QByteArray> earlier = folderFiles(f.out.path());
        ASSERT_EQ(earlier.size(), 43);
        if (c.killA) {
            ASSERT_FALSE(a.generate({}, kKilledAt, SIGKILL).finished);
        }
        c.byB();
        QMap<QString, QByteArray> expected = earlier;
        for (const QString &name : folderFiles(f.out.path()).keys())
            if (QFileInfo(f.out.filePath(name)).ownerId() == 65534)
                expected.insert(name, folderFiles(f.out.path()).value(name));
        const Ended stopped = a.generate(damagedTables.path());
        ASSERT_TRUE(stopped.finished);
        EXPECT_EQ(stopped.exitCode, 3) << stopped.out.toStdString() << stopped.err.toStdString();
        EXPECT_TRUE(stopped.out.contains(c.said)) << stopped.out.toStdString();
        QMap<QString, QByteArray> now = folderFiles(f.out.path());
        now.remove("201001032012.lock");
        EXPECT_EQ(names(now), names(expected));
        EXPECT_TRUE(now == expected);
        // Nothing B left stops A's next run.
        const Ended next = a.generate();
        EXPECT_EQ(next.exitCode, 0) << next.out.toStdString() << next.err.toStdString();
    }
}

// A killed swap whose new set had names the earlier set lacked: the next run, stopped by a
// damaged court table, leaves exactly the earlier set, the killed run's files of those names
// deleted.
TEST(HeadlessPrograms, AKilledSwapsFilesOfNamesTheEarlierSetLackedAreDeleted)
{
    MarchRuns f;
    const Ended first = f.generate();
    ASSERT_TRUE(first.finished);
    ASSERT_EQ(first.exitCode, 0) << first.out.toStdString() << first.err.toStdString();
    // An earlier set without three of the names (the first one renamed in among them).
    const QStringList lacked{"201001032012Orcamento.txt", "201001032012Programas.txt",
                             "201001032012Fornecedores.txt"};
    for (const QString &name : lacked)
        ASSERT_TRUE(QFile::remove(f.out.filePath(name)));
    const QMap<QString, QByteArray> earlier = folderFiles(f.out.path());

    const Ended killed = f.generate({}, kKilledAt, SIGKILL);
    ASSERT_FALSE(killed.finished);
    ASSERT_TRUE(QFile::exists(f.out.filePath(lacked[0])));
    ASSERT_TRUE(QFile::exists(f.out.filePath(lacked[1])));

    damageCourtTable(f.tables.path());
    const Ended e = f.generate();
    ASSERT_TRUE(e.finished);
    EXPECT_EQ(e.exitCode, 3) << e.out.toStdString() << e.err.toStdString();
    EXPECT_TRUE(e.out.contains(GeneratorRun::kEarlierFilesPutBack)) << e.out.toStdString();
    const QMap<QString, QByteArray> now = folderFiles(f.out.path());
    EXPECT_EQ(names(now), names(earlier));
    EXPECT_TRUE(now == earlier);
}

// SIGTERM while a run puts its files in place does not cancel it: both headless programs
// end with the files written (exit code 0), say nothing of a cancel, and say the signal did
// not cancel the run; the folder holds the new set and nothing of the swap.
TEST(HeadlessPrograms, ATerminationSignalDuringTheSwapLeavesTheRunWritten)
{
    const SignalledProgram programs[] = {
        {"sagres_generate", TCEPI_SAGRES_GENERATE, {}, "43 files written\n"},
        {"sagres_benchmark", TCEPI_SAGRES_BENCHMARK, {"--repeat", "1"}, "files with records: "},
    };
    MarchRuns f;
    const Ended first = f.generate();
    ASSERT_TRUE(first.finished);
    ASSERT_EQ(first.exitCode, 0) << first.out.toStdString() << first.err.toStdString();
    for (const auto &p : programs) {
        SCOPED_TRACE(p.name);
        const QMap<QString, QByteArray> before = folderFiles(f.out.path());
        const Ended e =
            runProgram(p.program, f.arguments(p.more), f.environment(kKilledAt, SIGTERM));
        ASSERT_TRUE(e.finished);
        EXPECT_EQ(e.exitCode, 0) << e.out.toStdString() << e.err.toStdString();
        EXPECT_TRUE(e.out.contains(p.said)) << e.out.toStdString();
        EXPECT_FALSE(e.out.contains("cancel")) << e.out.toStdString();
        EXPECT_FALSE(e.err.contains("the run is cancelled")) << e.err.toStdString();
        EXPECT_TRUE(e.err.contains("signal 15 came while the files were being put in place: "
                                   "the run was not cancelled"))
            << e.err.toStdString();
        // The benchmark keeps its error log beside the files.
        EXPECT_EQ(names(folderFiles(f.out.path())).filter(QRegularExpression("^[^L]")),
                  names(before).filter(QRegularExpression("^[^L]")));
        EXPECT_EQ(QDir(f.out.path()).entryList({"*.txt"}, QDir::Files).size(), 43);
    }
}

// SIGTERM while a run fails on its own (here while it puts back an earlier file a killed run
// left aside, before the damaged court table it then meets): neither headless program says
// the run was cancelled; each ends with the run's failure (exit code 3) and says the signal
// did not cancel it.
TEST(HeadlessPrograms, ATerminationSignalDuringARunThatFailsOnItsOwnIsNoCancel)
{
    const SignalledProgram programs[] = {
        {"sagres_generate", TCEPI_SAGRES_GENERATE, {}, "\nfailed\n"},
        {"sagres_benchmark", TCEPI_SAGRES_BENCHMARK, {"--repeat", "1"}, ", outcome 3, "},
    };
    MarchRuns f;
    QTemporaryDir damagedTables;
    DemoCourtTables::writeTo(damagedTables.path());
    damageCourtTable(damagedTables.path());
    for (const auto &p : programs) {
        SCOPED_TRACE(p.name);
        setFolderFiles(f.out.path(), {{"201001032012Acao.txt", "earlier\r\n"}});
        // A run killed with Acao.txt aside, before its new file took the name.
        ASSERT_FALSE(f.generate({}, "/201001032012Acao.txt", SIGKILL).finished);
        ASSERT_FALSE(QFile::exists(f.out.filePath("201001032012Acao.txt")));
        QStringList arguments = f.arguments(p.more);
        arguments[arguments.indexOf("--tables") + 1] = damagedTables.path();
        const Ended e = runProgram(p.program, arguments,
                                   f.environment("/201001032012Acao.txt", SIGTERM));
        ASSERT_TRUE(e.finished);
        EXPECT_EQ(e.exitCode, 3) << e.out.toStdString() << e.err.toStdString();
        EXPECT_TRUE(e.out.contains(p.said)) << e.out.toStdString();
        EXPECT_TRUE(e.out.contains("[Erro] ")) << e.out.toStdString();
        EXPECT_FALSE(e.err.contains("cancelled")) << e.err.toStdString();
        EXPECT_TRUE(e.err.contains("signal 15 did not cancel the run: it failed on its own\n"))
            << e.err.toStdString();
        EXPECT_EQ(folderFiles(f.out.path()).value("201001032012Acao.txt"), "earlier\r\n");
    }
}

// A damaged court table is said by the headless programs in the window's words: Qt's
// Brazilian translations are theirs too, so the XML parser's reason reads in Portuguese.
TEST(HeadlessPrograms, ADamagedCourtTableIsSaidInPortugueseAsTheWindowSaysIt)
{
    MarchRuns f;
    damageCourtTable(f.tables.path());
    const QString said = QStringLiteral("XML inválido (linha 1): Fim prematuro do documento.");
    const struct {
        const char *path;
        QStringList more;
    } programs[] = {{TCEPI_SAGRES_GENERATE, {}}, {TCEPI_SAGRES_BENCHMARK, {"--repeat", "1"}}};
    for (const auto &program : programs) {
        SCOPED_TRACE(program.path);
        const Ended e = runProgram(program.path, f.arguments(program.more), f.environment());
        ASSERT_TRUE(e.finished);
        EXPECT_EQ(e.exitCode, 3) << e.err.toStdString();
        const QString all = e.out + e.err;
        EXPECT_TRUE(all.contains(CourtTable::kExtraExpenseFile + QStringLiteral(": ") + said))
            << all.toStdString();
        EXPECT_FALSE(all.contains("Premature")) << all.toStdString();
    }
}

namespace
{

// A change the preloaded library saw a program make in its output folder: its number, the
// call and the entry's name.
struct FolderStep {
    int number = 0;
    QString call;
    QString name;
};

QList<FolderStep> folderSteps(const QString &log)
{
    QList<FolderStep> steps;
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return steps;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 3)
            steps.append({fields.at(0).toInt(), QString::fromUtf8(fields.at(1)),
                          QString::fromUtf8(fields.at(2))});
    }
    return steps;
}

// What kind of step it is: its call and its name with the random part of a hidden name and
// the name of a file of the set (as `names` matches them) made general.
QString stepKind(const FolderStep &step, const QString &folderName, const QRegularExpression &names)
{
    QString name = step.name == folderName ? QStringLiteral("<folder>") : step.name;
    name.replace(QRegularExpression("\\.[a-z0-9]{8}(\\.[a-z]+)?$"), ".<random>\\1");
    name.replace(names, "<file>");
    return step.call + ' ' + name;
}

// The steps to kill a program at: the first and the last of each kind of step it made in a
// run that ended well, so that every kind of step is met at both ends.
QList<int> stepsOfEachKind(const QList<FolderStep> &steps, const QString &folderName,
                           const QRegularExpression &names)
{
    QMap<QString, QPair<int, int>> kinds;
    for (const FolderStep &step : steps) {
        const QString kind = stepKind(step, folderName, names);
        if (!kinds.contains(kind))
            kinds.insert(kind, {step.number, step.number});
        kinds[kind].second = step.number;
    }
    QList<int> chosen;
    for (const QPair<int, int> &ends : kinds) {
        if (!chosen.contains(ends.first))
            chosen.append(ends.first);
        if (!chosen.contains(ends.second))
            chosen.append(ends.second);
    }
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

// The hidden entries of a folder.
QStringList hiddenEntries(const QString &path)
{
    return QDir(path)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::Name)
        .filter(QRegularExpression("^\\."));
}

// The environment that has the program write down each change of its output folder and, with
// `killedAt`, killed before that one.
QProcessEnvironment stepEnvironment(QProcessEnvironment environment, const QString &folder,
                                    const QString &log, int killedAt = 0)
{
    preload(environment, TCEPI_SIGNAL_AT_RENAME);
    environment.insert("SIGNAL_AT_STEP_FOLDER", folder);
    environment.insert("SIGNAL_AT_STEP_LOG", log);
    if (killedAt > 0)
        environment.insert("SIGNAL_AT_STEP_NUMBER", QString::number(killedAt));
    return environment;
}

// What a run says of a record of the folder: never anything after a kill of its own.
bool namesARecord(const QString &said)
{
    return said.contains(".troca") || said.contains("registro") ||
           said.contains("deixado como está");
}

// The user's own files in the output folder: one of them named like a hidden file of a run.
const QMap<QString, QByteArray> kUsersFiles{
    {"notas.txt", "the user's notes\n"},
    {".201001032012Acao.txt.abcd1234.novo", "the user's, named like a run's hidden file\n"}};

} // namespace

// A run killed before any one kind of change it makes in its output folder (its lock, its
// record, each file made, each earlier file's backup name reserved, each rename, each
// removal; the first and the last of each kind), over an earlier set and the user's own
// files: the next run that stops at a check (a damaged court table) leaves the earlier set
// (or the new one, once the killed run had kept it) and the user's files byte for byte and
// says nothing of a record; the run after it writes its files; and nothing hidden of the
// killed run is left but the user's own file.
TEST(HeadlessPrograms, AKillAtAnyStepOfARunIsClearedByTheNextRuns)
{
    MarchRuns f;
    ASSERT_EQ(f.generate().exitCode, 0);
    QMap<QString, QByteArray> start = folderFiles(f.out.path());
    ASSERT_EQ(start.size(), 43);
    for (auto it = start.begin(); it != start.end(); ++it)
        it.value() += "earlier\r\n";
    start.insert(kUsersFiles);
    setFolderFiles(f.out.path(), start);
    QTemporaryDir logs;
    const QString countLog = logs.filePath("count");
    const Ended counted = runProgram(TCEPI_SAGRES_GENERATE, f.arguments(),
                                     stepEnvironment(f.environment(), f.out.path(), countLog));
    ASSERT_EQ(counted.exitCode, 0) << counted.out.toStdString() << counted.err.toStdString();
    const QMap<QString, QByteArray> ended = folderFiles(f.out.path());
    const QRegularExpression setNames("201001032012[A-Za-z]+\\.txt");
    const QList<FolderStep> steps = folderSteps(countLog);
    const QList<int> chosen = stepsOfEachKind(steps, QFileInfo(f.out.path()).fileName(), setNames);
    ASSERT_GT(steps.size(), 43 * 4) << "steps seen: " << steps.size();
    QStringList kinds;
    for (const FolderStep &step : steps)
        if (chosen.contains(step.number))
            kinds << QString::number(step.number) + ' ' +
                         stepKind(step, QFileInfo(f.out.path()).fileName(), setNames);
    std::printf("%lld steps; killed before %s\n", qint64(steps.size()),
                qPrintable(kinds.join(", ")));

    QTemporaryDir damagedTables;
    DemoCourtTables::writeTo(damagedTables.path());
    damageCourtTable(damagedTables.path());
    QStringList stopped = f.arguments();
    stopped[stopped.indexOf("--tables") + 1] = damagedTables.path();
    const auto withoutLock = [&] {
        QMap<QString, QByteArray> now = folderFiles(f.out.path());
        now.remove("201001032012.lock");
        return now;
    };
    for (const int killedAt : chosen) {
        SCOPED_TRACE("killed before step " + std::to_string(killedAt));
        setFolderFiles(f.out.path(), start);
        const Ended killed = runProgram(
            TCEPI_SAGRES_GENERATE, f.arguments(),
            stepEnvironment(f.environment(), f.out.path(), logs.filePath("killed"), killedAt));
        ASSERT_FALSE(killed.finished) << killed.out.toStdString();

        const Ended failed = runProgram(TCEPI_SAGRES_GENERATE, stopped, f.environment());
        EXPECT_EQ(failed.exitCode, 3) << failed.out.toStdString() << failed.err.toStdString();
        EXPECT_FALSE(namesARecord(failed.out)) << failed.out.toStdString();
        const QMap<QString, QByteArray> now = withoutLock();
        EXPECT_TRUE(now == start || now == ended) << names(now).join(' ').toStdString();
        EXPECT_EQ(hiddenEntries(f.out.path()),
                  kUsersFiles.keys().filter(QRegularExpression("^\\.")));

        const Ended next = f.generate();
        EXPECT_EQ(next.exitCode, 0) << next.out.toStdString() << next.err.toStdString();
        EXPECT_FALSE(namesARecord(next.out)) << next.out.toStdString();
        EXPECT_TRUE(withoutLock() == ended) << names(withoutLock()).join(' ').toStdString();
        EXPECT_EQ(hiddenEntries(f.out.path()),
                  kUsersFiles.keys().filter(QRegularExpression("^\\.")));
    }
}

namespace
{

// The process a run's record names given as `pid` (the record rewritten in place, so it is
// still the record itself).
void recordNamesProcess(const QString &record, qint64 pid)
{
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QList<QByteArray> lines = file.readAll().split('\n');
    bool named = false;
    for (QByteArray &line : lines) {
        QList<QByteArray> fields = line.split('\t');
        if (fields.value(0) != "processo" || fields.size() < 2)
            continue;
        fields[1] = QByteArray::number(pid);
        line = fields.join('\t');
        named = true;
    }
    ASSERT_TRUE(named);
    ASSERT_TRUE(file.resize(0));
    file.write(lines.join('\n'));
}

} // namespace

// A run killed after its first 16 files went in, whose process number another program got
// since (numbers come round): that program is not the run, so the next run puts the earlier
// set back at once and says so if it stops at a check, and one that ends well leaves nothing
// of the killed run behind.
TEST(HeadlessPrograms, AKilledRunWhoseNumberAnotherProcessGotIsSetRight)
{
    MarchRuns f;
    ASSERT_EQ(f.generate().exitCode, 0);
    QMap<QString, QByteArray> earlier = folderFiles(f.out.path());
    ASSERT_EQ(earlier.size(), 43);
    for (auto it = earlier.begin(); it != earlier.end(); ++it)
        it.value() += "earlier\r\n";
    QTemporaryDir damagedTables;
    DemoCourtTables::writeTo(damagedTables.path());
    damageCourtTable(damagedTables.path());
    const QString record = f.out.filePath(".201001032012.troca");
    for (const bool endsWell : {false, true}) {
        SCOPED_TRACE(endsWell ? "a next run that ends well" : "a next run that stops at a check");
        setFolderFiles(f.out.path(), earlier);
        ASSERT_FALSE(f.generate({}, kKilledAt, SIGKILL).finished);
        QProcess other;
        other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        ASSERT_TRUE(other.waitForStarted());
        recordNamesProcess(record, other.processId());
        QStringList arguments = f.arguments();
        if (!endsWell)
            arguments[arguments.indexOf("--tables") + 1] = damagedTables.path();
        const Ended e = runProgram(TCEPI_SAGRES_GENERATE, arguments, f.environment());
        other.kill();
        other.waitForFinished();
        ASSERT_TRUE(e.finished);
        EXPECT_EQ(e.exitCode, endsWell ? 0 : 3) << e.out.toStdString() << e.err.toStdString();
        EXPECT_FALSE(namesARecord(e.out)) << e.out.toStdString();
        EXPECT_EQ(hiddenEntries(f.out.path()), QStringList());
        QMap<QString, QByteArray> now = folderFiles(f.out.path());
        now.remove("201001032012.lock");
        EXPECT_EQ(names(now), names(earlier));
        if (!endsWell) {
            EXPECT_TRUE(e.out.contains(GeneratorRun::kEarlierFilesPutBack)) << e.out.toStdString();
            EXPECT_TRUE(now == earlier);
        }
    }
}

// A run killed while it held its lock, and the next run of the folder on the same machine
// under another host name (the machine renamed, or a container of it): the killed run's
// process is gone, so the next run takes the lock and writes its files instead of being
// refused as if another run were under way.
TEST(HeadlessPrograms, ARunKilledWithItsLockIsFollowedUnderAnotherHostName)
{
    MarchRuns f;
    ASSERT_FALSE(f.generate({}, kKilledAt, SIGKILL).finished);
    ASSERT_TRUE(QFile::exists(f.out.filePath("201001032012.lock")));
    QProcessEnvironment renamed = f.environment();
    preload(renamed, TCEPI_SIGNAL_AT_RENAME);
    renamed.insert("FAKE_HOST_NAME", "outra-estacao");
    const Ended e = runProgram(TCEPI_SAGRES_GENERATE, f.arguments(), renamed);
    ASSERT_TRUE(e.finished);
    EXPECT_EQ(e.exitCode, 0) << e.out.toStdString() << e.err.toStdString();
    EXPECT_FALSE(e.out.contains("Já existe uma geração")) << e.out.toStdString();
    EXPECT_EQ(QDir(f.out.path()).entryList({"*.txt"}, QDir::Files).size(), 43);
    EXPECT_EQ(hiddenEntries(f.out.path()), QStringList());
}

// An annex exported over an earlier export of its name (of another month) and the user's own
// files, killed before any one kind of change the export makes in the folder (the first and
// the last of each kind), as one file per page (HTML) and as one file made in the export's own
// hidden folder and taken in (PDF): the next export of that name puts its files in place, says
// nothing of a record, and leaves nothing hidden but what an export that ends well leaves (the
// list of its pages) and the user's own file; the user's files stay byte for byte.
TEST(HeadlessPrograms, AKillAtAnyStepOfAnExportIsClearedByTheNextExport)
{
    MarchRuns f;
    QTemporaryDir logs;
    for (const char *output : {"anexo7.html", "anexo7.pdf"}) {
        SCOPED_TRACE(output);
        const QString path = f.out.filePath(output);
        const auto exportMonth = [&](int month, const QProcessEnvironment &environment) {
            return runProgram(TCEPI_ANNEX_BENCHMARK,
                              {"--db", f.db.location(), "--annex", "VII", "--month",
                               QString::number(month), "--out", path, "--repeat", "1"},
                              environment);
        };
        setFolderFiles(f.out.path(), {});
        ASSERT_EQ(exportMonth(2, f.environment()).exitCode, 0);
        QMap<QString, QByteArray> start = folderFiles(f.out.path());
        start.insert("anexo7_2012.html", "the user's page named like a page\n");
        start.insert("notas.txt", "the user's notes\n");
        start.insert(".anexo7.html.abcd1234.novo", "the user's, named like a hidden file\n");
        setFolderFiles(f.out.path(), start);
        const QString countLog = logs.filePath(QStringLiteral("count-%1").arg(output));
        const Ended counted =
            exportMonth(3, stepEnvironment(f.environment(), f.out.path(), countLog));
        ASSERT_EQ(counted.exitCode, 0) << counted.err.toStdString();
        const QMap<QString, QByteArray> ended = folderFiles(f.out.path());
        const QStringList hiddenEnded = hiddenEntries(f.out.path());
        const QRegularExpression pages("anexo7(_[0-9]+)?\\.(html|pdf)");
        const QList<FolderStep> steps = folderSteps(countLog);
        const QList<int> chosen = stepsOfEachKind(steps, QFileInfo(f.out.path()).fileName(), pages);
        std::printf("%s: %lld steps, killed before %lld of them\n", output, qint64(steps.size()),
                    qint64(chosen.size()));
        for (const int killedAt : chosen) {
            SCOPED_TRACE("killed before step " + std::to_string(killedAt));
            setFolderFiles(f.out.path(), start);
            const Ended killed = exportMonth(3, stepEnvironment(f.environment(), f.out.path(),
                                                                logs.filePath("killed"), killedAt));
            ASSERT_FALSE(killed.finished) << killed.err.toStdString();
            const Ended next = exportMonth(3, f.environment());
            EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
            EXPECT_FALSE(namesARecord(next.err)) << next.err.toStdString();
            EXPECT_EQ(names(folderFiles(f.out.path())), names(ended));
            EXPECT_EQ(hiddenEntries(f.out.path()), hiddenEnded);
            for (const char *own : {"anexo7_2012.html", "notas.txt", ".anexo7.html.abcd1234.novo"})
                EXPECT_EQ(folderFiles(f.out.path()).value(own), start.value(own)) << own;
        }
    }
}

// The server stops answering in the middle of a run (the network stalls with no reset: the
// relay passes nothing on) and SIGTERM comes: the run ends within a few seconds whatever
// the server does, as cancelled, its new files removed and the month's earlier ones kept.
TEST(HeadlessPrograms, ATerminationSignalEndsARunTheServerNoLongerAnswers)
{
    MarchRuns f;
    ASSERT_EQ(f.generate().exitCode, 0);
    const QMap<QString, QByteArray> earlier = folderFiles(f.out.path());
    ASSERT_EQ(earlier.size(), 43);

    DbConnection colleague;
    std::string why;
    ASSERT_TRUE(shareYearThroughTheServer(f.db, {&colleague}, why)) << why;
    TcpRelay relay(3050);
    ASSERT_TRUE(relay.start());
    QStringList arguments = f.arguments();
    arguments[arguments.indexOf("--db") + 1] =
        QStringLiteral("127.0.0.1/%1:%2").arg(relay.port()).arg(f.db.location());
    QProcess program;
    program.setProcessEnvironment(f.environment());
    program.start(TCEPI_SAGRES_GENERATE, arguments);
    ASSERT_TRUE(program.waitForStarted());
    // The network stalls once the run writes its files (the first hidden file is there).
    QElapsedTimer clock;
    clock.start();
    while (folderFiles(f.out.path()).keys() == earlier.keys() && clock.elapsed() < 60000 &&
           program.state() == QProcess::Running)
        QThread::usleep(500);
    relay.pause();
    // Stalled: still running a second later.
    EXPECT_FALSE(program.waitForFinished(1000)) << program.readAllStandardOutput().toStdString();
    ASSERT_NE(program.state(), QProcess::NotRunning) << "the run ended before the stall";

    ::kill(program.processId(), SIGTERM);
    clock.restart();
    const bool ended = program.waitForFinished(10000);
    const qint64 took = clock.elapsed();
    if (!ended) {
        relay.resume(); // the old course: the run goes on only once the server answers
        program.waitForFinished(60000);
    }
    EXPECT_TRUE(ended) << "still running 10 s after SIGTERM";
    EXPECT_LT(took, 10000);
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    EXPECT_EQ(program.exitCode(), 5) << out.toStdString() << err.toStdString();
    EXPECT_TRUE(err.contains("signal 15: the run is cancelled")) << err.toStdString();
    EXPECT_TRUE(out.endsWith("cancelled\n")) << out.toStdString();
    EXPECT_EQ(folderFiles(f.out.path()), earlier);
    relay.resume();
}

// The network stalls before the program attaches (nothing passes, no reset) and SIGINT
// comes while it waits for the server: each SAGRES program ends within a few seconds as
// cancelled (exit 5), rather than after the attachment's connect timeout, and the month's
// earlier files stay.
TEST(HeadlessPrograms, AnInterruptWhileTheProgramAttachesEndsItAsCancelled)
{
    MarchRuns f;
    ASSERT_EQ(f.generate().exitCode, 0);
    const QMap<QString, QByteArray> earlier = folderFiles(f.out.path());
    DbConnection colleague;
    std::string why;
    ASSERT_TRUE(shareYearThroughTheServer(f.db, {&colleague}, why)) << why;
    const SignalledProgram programs[] = {
        {"sagres_generate", TCEPI_SAGRES_GENERATE, {}, "cancelled\n"},
        {"sagres_benchmark", TCEPI_SAGRES_BENCHMARK, {"--repeat", "1"}, ""},
    };
    for (const SignalledProgram &p : programs) {
        SCOPED_TRACE(p.name);
        TcpRelay relay(3050);
        ASSERT_TRUE(relay.start());
        relay.pause();
        QStringList arguments = f.arguments(p.more);
        arguments[arguments.indexOf("--db") + 1] =
            QStringLiteral("127.0.0.1/%1:%2").arg(relay.port()).arg(f.db.location());
        QProcess program;
        program.setProcessEnvironment(f.environment());
        program.start(p.program, arguments);
        ASSERT_TRUE(program.waitForStarted());
        EXPECT_FALSE(program.waitForFinished(1000));
        const SignalledEnd end = endAfterSignal(program, SIGINT, relay);
        EXPECT_TRUE(end.ended) << "still running 10 s after SIGINT";
        EXPECT_LT(end.milliseconds, 10000);
        EXPECT_FALSE(end.crashed);
        EXPECT_EQ(end.exitCode, 5) << end.out.toStdString() << end.err.toStdString();
        EXPECT_EQ(end.err, "signal 2: the run is cancelled\n");
        EXPECT_EQ(end.out, QString::fromLatin1(p.said));
        EXPECT_EQ(folderFiles(f.out.path()), earlier);
    }
}
