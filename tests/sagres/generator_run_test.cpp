#include "core/ini_file.h"
#include "core/safe_file.h"
#include "core/safe_file_set.h"
#include "core/system_reason.h"
#include "database/court_table.h"
#include "demo/demo_data_generator.h"
#include "records/error_log.h"
#include "records/status_entry.h"
#include "sagres/generator_run.h"
#include "sagres/relation_files.h"
#include "sagres/run_order.h"
#include "support/fifo_watchdog.h"
#include "support/hooked_source.h"
#include "support/qstring_print.h"
#include "support/recording_view.h"
#include "support/server_year.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <memory>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <sys/stat.h>

namespace
{

// A set as a kill leaves it: never ended nor destroyed, since its destructor would put the
// folder back. It stays reachable to the end of the program, where a kill's would be gone,
// so that the leak checker takes it for what it is.
SafeFileSet *setLeftAsKilled(const QString &record)
{
    static auto *left = new std::vector<std::unique_ptr<SafeFileSet>>;
    return left->emplace_back(std::make_unique<SafeFileSet>(record)).get();
}

// A run of March 2012 (or another month) of managing unit 201001 on a private database,
// its files and error log in temporary folders.
struct RunFixture {
    TestDatabase db;
    std::unique_ptr<DbConnection> connection = db.connect();
    QTemporaryDir out;
    QTemporaryDir logDir;
    ErrorLog log;
    RecordingView view;
    GeneratorRequest request;

    // Another user who has saved the bank accounts and not yet committed: the run's January
    // update waits for their rows up to its connection's lock timeout (seconds).
    std::unique_ptr<DbConnection> holdBankAccounts(int lockTimeout = 1)
    {
        auto holder = db.connect();
        holder->startTransaction();
        holder->execute("UPDATE DESCON SET DT_INSERIR = '2012-06-06'");
        connection->setLockTimeout(lockTimeout);
        return holder;
    }

    explicit RunFixture(int month = 3)
    {
        request.mexer = QStringLiteral("2012");
        request.month = month;
        request.entityText = QStringLiteral("1");
        request.folder = out.path() + QLatin1Char('/');
        request.unit = QStringLiteral("201001");
        // As the month choice sets it: the initial files only in January.
        request.skipInitialFiles = month != 1;
    }

    QList<FileDeclaration> files; // the 43 files unless set
    QString tableFolder;          // the product's unless set
    int exportDatesWaitMs = 0;    // a January update meeting held rows is not tried again

    GeneratorRun::Result run(RowSource *source = nullptr)
    {
        GeneratorRun run(*connection, log, view);
        run.setFiles(files);
        run.setLogFolder(logDir.path());
        run.setParamsFile(logDir.filePath(QStringLiteral("TCEPIPARAM.ini")));
        run.setRowSource(source);
        run.setExportDatesWait(exportDatesWaitMs);
        if (!tableFolder.isEmpty())
            run.setTableFolder(tableFolder);
        return run.run(request);
    }

    QString path(const QString &name, const QString &prefix = QStringLiteral("201001032012")) const
    {
        return out.filePath(prefix + name);
    }

    void addProgram(const char *code, const char *name)
    {
        db.exec("INSERT INTO TABPROGRAMA (PROGRAMA, NOME, DT_INSERIR) VALUES (?, ?, '2012-03-01')",
                {QString::fromLatin1(code), QString::fromLatin1(name)});
    }
};

} // namespace

TEST(GeneratorRun, PeriodAndOutputPrefix)
{
    struct Case {
        int month;
        QDate first, last;
    };
    for (const Case &c : {Case{3, QDate(2012, 3, 1), QDate(2012, 3, 31)},
                          Case{2, QDate(2012, 2, 1), QDate(2012, 2, 29)},
                          Case{1, QDate(2012, 1, 1), QDate(2012, 1, 31)}}) {
        const RunContext context = RunContext::forMonth(2012, c.month);
        EXPECT_EQ(context.periodStart, c.first);
        EXPECT_EQ(context.periodEnd, c.last);
    }
    GeneratorRequest r;
    r.mexer = "2012";
    r.month = 3;
    r.unit = "201001";
    EXPECT_EQ(r.snapshot().outputPrefix(), "201001032012");
    r.unit.clear();
    EXPECT_EQ(r.snapshot().outputPrefix(), "032012");
}

TEST(GeneratorRun, InputChecksStopBeforeAnything)
{
    struct Case {
        int month;
        const char *mexer, *entity;
        bool consolidated;
        const char *message, *control;
    };
    const Case cases[] = {
        {0, "2012", "1", true, "Escolha o Mês de Referência !", "cboMesSAGRES"},
        {3, "12", "1", true, "O Exercício (12) não é Válido!", ""},
        {3, "2012", " ", true, "Entidade Contábil, Não Pode Ficar Vázio!", "edEmpresa"},
        // Not consolidated, the entity filters every query: it must be a whole number.
        {3, "2012", "1 OR 1=1", false,
         "Entidade Contábil Inválida! Informe o número da entidade ou marque \"Exportar Dados "
         "Consolidados\".",
         "edEmpresa"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        RunFixture f;
        f.request.month = c.month;
        f.request.mexer = c.mexer;
        f.request.entityText = c.entity;
        f.request.consolidated = c.consolidated;
        EXPECT_EQ(f.run().outcome, GeneratorRun::Outcome::Stopped);
        EXPECT_EQ(f.view.boxes, QStringList{c.message});
        EXPECT_EQ(f.view.focused, c.control);
        EXPECT_EQ(f.view.started, 0);
        EXPECT_TRUE(QDir(f.out.path()).isEmpty());
        // The error log was emptied all the same.
        EXPECT_TRUE(QFile::exists(f.log.filePath()));
    }
    RunFixture noFolder;
    noFolder.request.folder = noFolder.out.path(); // no final separator
    noFolder.run();
    EXPECT_EQ(noFolder.view.focused, "edCaminho");
}

TEST(GeneratorRun, AnExistingFolderTypedWithoutItsFinalSeparatorGetsIt)
{
    QTemporaryDir dir;
    const QString existing = dir.path();
    const QString missing = dir.filePath("nao-existe");
    const struct {
        QString typed, completed;
    } cases[] = {
        {existing, existing + '/'},
        {existing + '/', existing + '/'},
        {existing + '\\', existing + '\\'},
        {missing, missing}, // refused by the run's check, with its message
        {QString(), QString()},
        {QStringLiteral("   "), QStringLiteral("   ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(GeneratorRequest::withFinalSeparator(c.typed), c.completed);
    }
}

TEST(GeneratorRun, WritesThe43FilesInOrderAndSavesTheParameters)
{
    RunFixture f;
    f.addProgram("12", "Saúde");
    const GeneratorRun::Result r = f.run();
    EXPECT_EQ(r.outcome, GeneratorRun::Outcome::Completed);
    EXPECT_EQ(r.filesDone, 43);
    ASSERT_EQ(f.view.titles.size(), 43);
    EXPECT_EQ(f.view.titles.first(), "1. ORCAMENTO");
    EXPECT_EQ(f.view.titles.last(), "42. UTILIZAÇÃO DOS VEICULOS");
    ASSERT_EQ(f.view.statuses.size(), 86);
    EXPECT_EQ(f.view.statuses[4], "201001032012Programas.txt:2");
    EXPECT_EQ(f.view.statuses[5], "201001032012Programas.txt:1");
    EXPECT_EQ(f.view.statuses.last(), "201001032012UtilizacaoVeiculos.txt:3");
    for (const run_order::Slot &slot : run_order::fileSlots())
        EXPECT_TRUE(QFile::exists(f.path(slot.name))) << slot.name.toStdString();
    EXPECT_EQ(QFileInfo(f.path("Empenhos.txt")).size(), 0);
    EXPECT_TRUE(QDir(f.out.filePath("201001032012")).exists());
    EXPECT_EQ(f.view.boxes, QStringList{GeneratorRun::kEndedWithData});
    EXPECT_EQ(f.view.cashHelp, 0);
    EXPECT_FALSE(f.view.running);
    EXPECT_EQ(f.view.total, 43);
    const IniFile params(f.logDir.filePath("TCEPIPARAM.ini"));
    EXPECT_EQ(params.readString("PCEPI", "CAMINHO"), f.request.folder);
    EXPECT_EQ(params.readString("PCEPI", "UNIDADE"), "201001");

    RunFixture empty;
    empty.run();
    EXPECT_EQ(empty.view.boxes, QStringList{GeneratorRun::kEndedWithoutData});
}

TEST(GeneratorRun, CancelWhileFile3IsWritten)
{
    RunFixture f;
    f.addProgram("12", "Saúde");
    f.addProgram("13", "Educação");
    // The files of an earlier run of the same folder, unit and month stay, as another
    // month's do.
    QFile old(f.path("Empenhos.txt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("000000 of an earlier run\r\n");
    old.close();
    QFile february(f.path("Empenhos.txt", "201001022012"));
    ASSERT_TRUE(february.open(QIODevice::WriteOnly));
    february.close();
    // A killed run's hidden file of the same month goes too (its record says it made it);
    // a file that merely has such a name stays.
    auto *killedRun = setLeftAsKilled(f.out.filePath(".201001032012.troca"));
    QByteArray hidden;
    const int fd = killedRun->create(f.path("Empenhos.txt"), hidden);
    ASSERT_GE(fd, 0);
    ::close(fd);
    QFile killed(QFile::decodeName(hidden));
    QFile lookalike(f.out.filePath(".201001032012Empenhos.txt.k1ll3d"));
    ASSERT_TRUE(lookalike.open(QIODevice::WriteOnly));
    lookalike.close();

    f.view.onTitle = [&](const QString &title) {
        if (title == "3. PROGRAMAS")
            f.view.cancel = true;
    };
    const GeneratorRun::Result r = f.run();
    EXPECT_EQ(r.outcome, GeneratorRun::Outcome::Cancelled);
    EXPECT_EQ(r.filesDone, 3);
    EXPECT_EQ(f.view.titles.last(), "3. PROGRAMAS");
    // File 3 shows as written, but no file of the cancelled run takes its name.
    EXPECT_EQ(f.view.statuses.last(), "201001032012Programas.txt:1");
    EXPECT_FALSE(QFile::exists(f.path("Programas.txt")));
    EXPECT_FALSE(QFile::exists(f.path("Acao.txt")));
    EXPECT_EQ(readAll(f.path("Empenhos.txt")), "000000 of an earlier run\r\n");
    EXPECT_TRUE(QFile::exists(f.path("Empenhos.txt", "201001022012")));
    EXPECT_FALSE(QFile::exists(killed.fileName()));
    EXPECT_TRUE(QFile::exists(lookalike.fileName()));
    EXPECT_EQ(f.view.boxes,
              QStringList{GeneratorRun::kCancelled + '\r' + GeneratorRun::kEarlierFilesKept});
    EXPECT_FALSE(f.view.running);
}

TEST(GeneratorRun, PrintErrorsShownAfterARunWithErrorsAndHiddenByTheNext)
{
    RunFixture f;
    f.addProgram("12", ""); // a program without a name logs an error
    f.run();
    EXPECT_TRUE(f.log.errorFlag());
    EXPECT_TRUE(f.view.printErrorsVisible);
    EXPECT_EQ(f.view.boxes, QStringList{GeneratorRun::kEndedWithErrors});

    f.db.exec("UPDATE TABPROGRAMA SET NOME = 'Saúde'");
    f.view.boxes.clear();
    f.run();
    EXPECT_FALSE(f.view.printErrorsVisible);
    EXPECT_TRUE(f.log.rows().isEmpty());
    EXPECT_EQ(f.view.boxes, QStringList{GeneratorRun::kEndedWithData});
}

TEST(GeneratorRun, JanuarySetsExportDatesAndShowsTheCashHelp)
{
    RunFixture f(1);
    f.db.exec("INSERT INTO PPA_CADASTRO (LEI, DTAPROV, TIPO_LANC, MODULO) VALUES "
              "('15', '2009-12-20', 'NV', 'PPA')");
    f.db.exec("INSERT INTO PPA_CADASTRO (LEI, DTAPROV, TIPO_LANC, MODULO) VALUES "
              "('123', '2011-07-01', 'NV', 'LDO')");
    f.db.exec("INSERT INTO CONPLA_KEBA (EMPRESA, BALCO, TITCO, D_C, DT_INSERIR) VALUES "
              "(1, '311201', 'Banco do Brasil', 'D', '2012-05-05')");
    f.db.exec("INSERT INTO DESCON (CONTA, BANCO, AGENCIA, RECUR, BALCO, EMPRESA, CLASSPI, "
              "DT_INSERIR) VALUES ('1001', '001', '123', 'Conta Movimento', '311201', 1, '1', "
              "'2012-05-05')");
    // An agent registered in January: a January without one is logged as an error.
    f.db.exec("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, CPF, RG, ORGAO, NOME, EMAIL, TIPO, DATA) "
              "VALUES (1, '123.456.789-09', '12', 'SSP', 'ANA', 'a@b.c', '1', '2012-01-02')");
    f.request.exportChart = true;
    EXPECT_EQ(f.run().outcome, GeneratorRun::Outcome::Completed);
    EXPECT_EQ(f.db.connection().scalar("SELECT DT_INSERIR FROM CONPLA_KEBA").toDate(),
              QDate(2012, 1, 1));
    EXPECT_EQ(f.db.connection().scalar("SELECT DT_INSERIR FROM DESCON").toDate(),
              QDate(2012, 1, 1));
    EXPECT_EQ(f.view.boxes,
              QStringList({GeneratorRun::kEndedWithData, GeneratorRun::kCashReminder}));
    EXPECT_EQ(f.view.cashHelp, 1);
    QFile elenco(f.path("ElencoContas.txt", "201001012012"));
    ASSERT_TRUE(elenco.open(QIODevice::ReadOnly));
    EXPECT_EQ(elenco.readAll().count('\n'), 2); // the bank's account and the cash record
}

TEST(GeneratorRun, JanuaryUpdateIsAllOrNothing)
{
    RunFixture f(1);
    f.db.exec("INSERT INTO DESCON (CONTA, BANCO, EMPRESA, DT_INSERIR) VALUES ('1', '001', 1, "
              "'2012-05-05')");
    f.db.exec("CREATE EXCEPTION FIX_NO_UPDATE 'chart locked'");
    f.db.exec("CREATE TRIGGER FIX_CONPLA_KEBA_LOCK FOR CONPLA_KEBA BEFORE UPDATE AS "
              "BEGIN EXCEPTION FIX_NO_UPDATE; END");
    f.db.exec(
        "INSERT INTO CONPLA_KEBA (EMPRESA, BALCO, TITCO, D_C) VALUES (1, '311201', 'Banco', 'D')");
    EXPECT_EQ(f.run().outcome, GeneratorRun::Outcome::Failed);
    // The bank account keeps its date: the three updates are one transaction.
    EXPECT_EQ(f.db.connection().scalar("SELECT DT_INSERIR FROM DESCON").toDate(),
              QDate(2012, 5, 5));
    ASSERT_EQ(f.view.boxes.size(), 1);
    EXPECT_TRUE(f.view.boxes[0].contains("chart locked"));
    EXPECT_TRUE(QDir(f.out.path()).isEmpty());
    EXPECT_FALSE(f.view.running);
}

TEST(GeneratorRun, JanuaryUpdateMeetingAHeldRowSaysSoAndWritesNothing)
{
    RunFixture f(1);
    f.db.exec("INSERT INTO DESCON (CONTA, BANCO, EMPRESA, DT_INSERIR) VALUES ('1', '001', 1, "
              "'2012-05-05')");
    auto holder = f.holdBankAccounts();
    EXPECT_EQ(f.run().outcome, GeneratorRun::Outcome::Failed);
    holder->rollback();
    EXPECT_EQ(f.view.boxes, QStringList{GeneratorRun::kExportDatesInUse});
    EXPECT_EQ(f.db.connection().scalar("SELECT DT_INSERIR FROM DESCON").toDate(),
              QDate(2012, 5, 5));
    EXPECT_TRUE(QDir(f.out.path()).entryList(QStringList{"*.txt"}, QDir::Files).isEmpty());
    EXPECT_FALSE(f.view.running);
}

// A budget line another user holds when the January update comes. With no wait left the
// run is refused with the Portuguese message, whether the holder keeps the row past the
// lock timeout or saves a change of it while the run waits, the earlier files and the export
// dates as they were. With time to wait, the run tries again in a new snapshot once the row
// is saved or given back, and writes its files.
TEST(GeneratorRun, JanuaryUpdateMeetingAHeldRowWaitsForItOrIsRefused)
{
    enum class Holder { Keeps, Saves, GivesBack };
    struct Case {
        const char *name;
        int lockTimeout;
        int waitMs;
        Holder holder;
        int holderMs; // after the run shows its wait window
        bool written;
        QDate after;
    };
    const Case cases[] = {
        {"kept past the wait", 1, 0, Holder::Keeps, 0, false, QDate(2012, 5, 5)},
        {"saved while the run waits, no wait", 30, 0, Holder::Saves, 200, false, QDate(2012, 6, 6)},
        {"saved while the run waits", 30, 20000, Holder::Saves, 200, true, QDate(2012, 1, 1)},
        {"given back after the lock timeout", 1, 20000, Holder::GivesBack, 1500, true,
         QDate(2012, 1, 1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RunFixture f(1);
        f.exportDatesWaitMs = c.waitMs;
        f.db.exec("INSERT INTO DESCON (CONTA, BANCO, EMPRESA, DT_INSERIR) VALUES ('1', '001', 1, "
                  "'2012-05-05')");
        const QString earlier = f.path("Orcamento.txt", "201001012012");
        {
            QFile file(earlier);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("earlier\r\n");
        }
        auto holder = f.holdBankAccounts(c.lockTimeout);
        // The holder ends while the run waits for the row: it is started when the run shows
        // its wait window, with the run's transaction open, so that however slow the machine
        // it comes after the run's snapshot began.
        std::thread ender;
        if (c.holder != Holder::Keeps)
            f.view.onWait = [&] {
                if (!ender.joinable())
                    ender = std::thread([&] {
                        std::this_thread::sleep_for(std::chrono::milliseconds(c.holderMs));
                        if (c.holder == Holder::Saves)
                            holder->commit();
                        else
                            holder->rollback();
                    });
            };
        const GeneratorRun::Result result = f.run();
        if (ender.joinable())
            ender.join();
        else
            holder->rollback();
        EXPECT_EQ(f.db.connection().scalar("SELECT DT_INSERIR FROM DESCON").toDate(), c.after);
        EXPECT_FALSE(f.view.running);
        // Tries wait a second each, and the connection keeps its own lock timeout.
        EXPECT_EQ(f.connection->lockTimeout(), c.lockTimeout);
        if (c.written) {
            EXPECT_EQ(result.outcome, GeneratorRun::Outcome::Completed);
            EXPECT_FALSE(f.view.boxes.contains(GeneratorRun::kExportDatesInUse));
            EXPECT_NE(readAll(earlier), "earlier\r\n");
        } else {
            EXPECT_EQ(result.outcome, GeneratorRun::Outcome::Failed);
            EXPECT_EQ(f.view.boxes, QStringList{GeneratorRun::kExportDatesInUse});
            EXPECT_EQ(QDir(f.out.path()).entryList(QDir::Files | QDir::Hidden),
                      QStringList{"201001012012Orcamento.txt"});
        }
    }
}

TEST(GeneratorRun, EveryFileReadsTheSnapshotTakenWhenWritingStarted)
{
    RunFixture f;
    // While file 1 is read, another user posts a program: file 3 must not see it.
    bool posted = false;
    HookedSource source(*f.connection, [&](const SqlStatement &) {
        if (!posted) {
            posted = true;
            f.addProgram("99", "Programa Novo");
        }
    });
    f.run(&source);
    EXPECT_TRUE(posted);
    EXPECT_EQ(QFileInfo(f.path("Programas.txt")).size(), 0);
    EXPECT_EQ(f.view.boxes, QStringList{GeneratorRun::kEndedWithoutData});
}

TEST(GeneratorRun, RunOrderHoldsEveryDeclaredFileInItsSlot)
{
    const QList<FileDeclaration> files = run_order::allFiles();
    ASSERT_EQ(files.size(), run_order::kFileCount);
    for (int i = 0; i < files.size(); ++i) {
        const run_order::Slot &slot = run_order::fileSlots().at(i);
        EXPECT_EQ(slot.number, i + 1);
        EXPECT_EQ(files[i].number, slot.number);
        EXPECT_EQ(files[i].name, slot.name);
        EXPECT_EQ(files[i].title, slot.title);
        EXPECT_EQ(files[i].setsAnyData, slot.number <= 21);
    }
}

namespace
{

// A file of the run whose rows come from canned rows: one record per row, an error row for
// a code "ERR".
FileDeclaration cannedFile(int number, const QString &name)
{
    FileDeclaration f = FileDeclaration::numbered(number, name, QStringLiteral("%1. X").arg(number),
                                                  QStringLiteral("X"), 14);
    f.query = [](const RunContext &) {
        return SqlStatement{QStringLiteral("SELECT C FROM T"), {}};
    };
    f.fields = {RecordField::frame(), RecordField::code(QStringLiteral("C"), 8)};
    f.checkRow = [](const QueryRow &row, FileRun &run) {
        if (row.text("C") == "ERR")
            run.logError("ERR", "ERRO", "CORRIJA");
        return true;
    };
    return f;
}

} // namespace

TEST(GeneratorRun, AFileThatStopsTheRunResetsItWithoutAnEndMessage)
{
    RunFixture f;
    FakeRowSource rows;
    rows.answer("FROM T", {QueryRow{{"C", "ERR"}}});
    FileDeclaration stopping = cannedFile(2, QStringLiteral("Relacao.txt"));
    stopping.prepare = [](FileRun &run) {
        run.stopRun(
            {QStringLiteral("ATENÇÃO"), QStringLiteral("Existem Registro Sem Relacionamento")});
    };
    f.files = {cannedFile(1, QStringLiteral("Primeiro.txt")), stopping,
               cannedFile(3, QStringLiteral("Terceiro.txt"))};
    const GeneratorRun::Result r = f.run(&rows);
    EXPECT_EQ(r.outcome, GeneratorRun::Outcome::StoppedByFile);
    // The file's own box, then what became of the folder; no end message.
    EXPECT_EQ(f.view.boxes, QStringList({"Existem Registro Sem Relacionamento",
                                         GeneratorRun::kEarlierFilesKept}));
    EXPECT_EQ(f.view.captions, QStringList({"ATENÇÃO", "Atenção"}));
    EXPECT_EQ(f.view.stops, 1);
    EXPECT_TRUE(f.view.statuses.isEmpty()); // the status list was emptied
    EXPECT_FALSE(f.view.printErrorsVisible);
    EXPECT_FALSE(f.log.errorFlag());
    EXPECT_EQ(f.log.rows().size(), 1); // the rows logged so far stay
    EXPECT_FALSE(f.view.running);
    // The files before the stop are dropped with the one that stopped.
    EXPECT_EQ(QDir(f.out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(GeneratorRun, AnEntityThatDoesNotExistIsRefusedBeforeAnythingIsWritten)
{
    RunFixture f;
    f.request.consolidated = false;
    f.request.entityText = QStringLiteral("7");
    EXPECT_EQ(f.run().outcome, GeneratorRun::Outcome::Stopped);
    EXPECT_EQ(f.view.boxes, QStringList{GeneratorRun::kUnknownEntity});
    EXPECT_EQ(f.view.captions, QStringList{"Atenção"});
    EXPECT_EQ(f.view.focused, "edEmpresa");
    EXPECT_EQ(f.view.started, 0);
    EXPECT_TRUE(QDir(f.out.path()).isEmpty());

    f.db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (7, 'CAMARA MUNICIPAL')");
    f.view.boxes.clear();
    EXPECT_EQ(f.run().outcome, GeneratorRun::Outcome::Completed);
    EXPECT_EQ(f.view.boxes, QStringList{GeneratorRun::kEndedWithoutData});
}

TEST(GeneratorRun, ASecondRunOfTheSameFolderUnitAndMonthIsRefused)
{
    RunFixture f;
    const QString lockPath = GeneratorRun::lockPath(f.request.snapshot());
    {
        QLockFile other(lockPath);
        ASSERT_TRUE(other.tryLock(0));
        EXPECT_EQ(f.run().outcome, GeneratorRun::Outcome::Stopped);
        ASSERT_EQ(f.view.boxes.size(), 1);
        EXPECT_TRUE(f.view.boxes[0].startsWith("Já existe uma geração dos arquivos em andamento"))
            << f.view.boxes[0].toStdString();
        EXPECT_TRUE(f.view.boxes[0].contains("201001"));
        EXPECT_EQ(f.view.started, 0);
        EXPECT_EQ(QDir(f.out.path()).entryList(QDir::Files), QStringList{"201001032012.lock"});

        // Another month of the same folder is not held up.
        f.view.boxes.clear();
        f.request.month = 4;
        f.request.skipInitialFiles = true;
        EXPECT_EQ(f.run().outcome, GeneratorRun::Outcome::Completed);
        f.request.month = 3;
    }
    // The lock of a process that died is taken over.
    QString stale;
    {
        QLockFile dead(lockPath);
        ASSERT_TRUE(dead.tryLock(0));
        QFile file(lockPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        stale = QString::fromUtf8(file.readAll());
    }
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    QStringList lines = stale.split('\n');
    lines[0] = QString::number(deadPid);
    QFile file(lockPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines.join('\n').toUtf8());
    file.close();
    f.view.boxes.clear();
    EXPECT_EQ(f.run().outcome, GeneratorRun::Outcome::Completed);
    EXPECT_EQ(f.view.boxes, QStringList{GeneratorRun::kEndedWithoutData});
    EXPECT_FALSE(QFile::exists(lockPath)); // released at the end
}

TEST(GeneratorRun, TheOutputIsPreparedBeforeTheJanuaryUpdate)
{
    RunFixture f(1);
    f.db.exec("INSERT INTO DESCON (CONTA, BANCO, EMPRESA, DT_INSERIR) VALUES ('1', '001', 1, "
              "'2012-05-05')");
    // An old file that cannot be deleted (a folder of that name, with something in it).
    const QString blocked = f.path("Orcamento.txt", "201001012012");
    ASSERT_TRUE(QDir().mkpath(blocked + "/x"));
    EXPECT_EQ(f.run().outcome, GeneratorRun::Outcome::Failed);
    ASSERT_EQ(f.view.boxes.size(), 1);
    EXPECT_TRUE(f.view.boxes[0].contains("201001012012Orcamento.txt"))
        << f.view.boxes[0].toStdString();
    EXPECT_EQ(f.db.connection().scalar("SELECT DT_INSERIR FROM DESCON").toDate(),
              QDate(2012, 5, 5));
    // The parameters were kept before anything was deleted: the run had proved it can write.
    EXPECT_TRUE(QFile::exists(f.logDir.filePath("TCEPIPARAM.ini")));
    EXPECT_FALSE(QFile::exists(GeneratorRun::lockPath(f.request.snapshot())));
}

TEST(GeneratorRun, AFolderThatCannotBeWrittenFailsAndIsNotKept)
{
    RunFixture f;
    f.request.folder = QStringLiteral("/proc/");
    EXPECT_EQ(f.run().outcome, GeneratorRun::Outcome::Failed);
    ASSERT_EQ(f.view.boxes.size(), 1);
    EXPECT_TRUE(f.view.boxes[0].startsWith("Não foi possível gravar na pasta /proc"))
        << f.view.boxes[0].toStdString();
    // As every run that ends without its files, it says what became of the earlier ones.
    EXPECT_TRUE(f.view.boxes[0].endsWith('\r' + GeneratorRun::kEarlierFilesKept))
        << f.view.boxes[0].toStdString();
    EXPECT_EQ(f.view.captions, QStringList{"Erro"});
    EXPECT_FALSE(QFile::exists(f.logDir.filePath("TCEPIPARAM.ini")));
}

// A whole run of the 43 files on the demo year: the revenue procedure is executed once, by
// the first of files 6, 8, 11 and 19, and the others read its rows kept by the run's source;
// no statement of a file executes it in its own SQL.
TEST(GeneratorRun, AWholeRunExecutesTheRevenueProcedureOnce)
{
    for (const int month : {1, 3}) {
        SCOPED_TRACE(month);
        RunFixture f(month);
        DemoDataGenerator(f.db.connection(), DemoDataGenerator::Size::Small).generate();
        int inSql = 0;
        int computed = 0;
        HookedSource source(*f.connection, [&](const SqlStatement &statement) {
            inSql += statement.sql.contains(QLatin1String("RECEITA_NIVEL("));
            computed += statement.computed != nullptr;
        });
        const GeneratorRun::Result result = f.run(&source);
        EXPECT_EQ(result.outcome, GeneratorRun::Outcome::Completed);
        EXPECT_EQ(result.filesDone, 43);
        EXPECT_EQ(inSql, 0);
        // Files 6, 8 and 19, and file 11 with the initial files of January.
        EXPECT_EQ(computed, month == 1 ? 4 : 3);
        const QString period = month == 1 ? "01/01/2012, 31/01/2012" : "01/03/2012, 31/03/2012";
        EXPECT_EQ(source.database().procedures().executions(),
                  QStringList{"RECEITA_NIVEL(" + period + ")"});
    }
}

// The managing unit starts every file name: only the court's code of digits is taken, in
// the window and in the headless programs alike, before anything is written or deleted.
TEST(GeneratorRun, AManagingUnitThatIsNotACourtCodeIsRefused)
{
    const QString units[] = {"../victimdir/", "*",       QString(300, QLatin1Char('1')),
                             "20A001",        " 201001", "2010/01"};
    for (const QString &unit : units) {
        SCOPED_TRACE(unit.left(20).toStdString());
        RunFixture f;
        // Another unit's file being written: a wildcard must not reach it.
        QFile inFlight(f.out.filePath(".201002032012Empenhos.txt.w0rk"));
        ASSERT_TRUE(inFlight.open(QIODevice::WriteOnly));
        inFlight.close();
        f.request.unit = unit;
        EXPECT_EQ(f.run().outcome, GeneratorRun::Outcome::Stopped);
        EXPECT_EQ(f.view.boxes, QStringList{GeneratorRequest::kInvalidUnit.arg(
                                    GeneratorRequest::kUnitMaxDigits)});
        EXPECT_EQ(f.view.focused, "edUnidade");
        EXPECT_EQ(f.view.started, 0);
        EXPECT_TRUE(inFlight.exists());
        EXPECT_EQ(
            QDir(f.out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{".201002032012Empenhos.txt.w0rk"});
        EXPECT_FALSE(QFile::exists(f.logDir.filePath("TCEPIPARAM.ini")));
    }
}

// The stale hidden files a run deletes are those its record says a killed run of the same
// folder, unit and month made: another unit's or month's file being written stays, and so
// does any file that merely has the name of one of its own.
TEST(GeneratorRun, OnlyTheRunsOwnStaleTemporariesAreDeleted)
{
    RunFixture f;
    const QStringList others{
        ".2010010320121Empenhos.txt.a1",  ".201001042012Empenhos.txt.b2",
        ".20100032012Empenhos.txt.c3",    ".201001032012Outro.txt.d4",
        ".201001032012Empenhos.txt.k1ll", ".201001032012Empenhos.txt.abcd1234.novo"};
    for (const QString &name : others) {
        QFile file(f.out.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A run killed while it wrote Empenhos.txt: its hidden file, in its record.
    auto *killed = setLeftAsKilled(f.out.filePath(".201001032012.troca"));
    QByteArray hidden;
    const int fd = killed->create(f.out.filePath("201001032012Empenhos.txt"), hidden);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(f.run().outcome, GeneratorRun::Outcome::Completed);
    for (const QString &name : others)
        EXPECT_TRUE(QFile::exists(f.out.filePath(name))) << name.toStdString();
    EXPECT_FALSE(QFile::exists(QFile::decodeName(hidden)));
    EXPECT_FALSE(QFile::exists(f.out.filePath(".201001032012.troca")));
}

// A lock file that names no process (empty, or damaged) is taken over at once; one that a
// live run holds refuses the run and names the lock file.
TEST(GeneratorRun, ALockThatNamesNoProcessIsTakenOverAndARefusalNamesTheLock)
{
    for (const QByteArray &content : {QByteArray(), QByteArray("garbage\x01\nnot a lock\n")}) {
        SCOPED_TRACE(content.toStdString());
        RunFixture f;
        const QString lockPath = GeneratorRun::lockPath(f.request.snapshot());
        QFile lock(lockPath);
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(content);
        lock.close();
        EXPECT_EQ(f.run().outcome, GeneratorRun::Outcome::Completed);
        EXPECT_EQ(f.view.boxes, QStringList{GeneratorRun::kEndedWithoutData});
        EXPECT_FALSE(QFile::exists(lockPath));
    }
    RunFixture f;
    const QString lockPath = GeneratorRun::lockPath(f.request.snapshot());
    QLockFile live(lockPath);
    ASSERT_TRUE(live.tryLock(0));
    EXPECT_EQ(f.run().outcome, GeneratorRun::Outcome::Stopped);
    ASSERT_EQ(f.view.boxes.size(), 1);
    EXPECT_TRUE(f.view.boxes[0].contains(
        QStringLiteral("processo %1").arg(QCoreApplication::applicationPid())))
        << f.view.boxes[0].toStdString();
    EXPECT_TRUE(f.view.boxes[0].endsWith("Arquivo de trava: " + lockPath))
        << f.view.boxes[0].toStdString();
}

// Something other than a lock file at a lock's path, of the output folder or of the error
// log (a pipe someone made there, a folder, a second name of another file): the run is
// refused at once with the path and what is there, is neither held up by a pipe nor told that
// another run is going on, and the file a hard link names is not written.
TEST(GeneratorRun, APipeOrAFolderAtALockPathIsNamedAtOnce)
{
    enum class Put { Pipe, Folder, HardLink };
    const struct {
        const char *name;
        bool logLock;
        Put put;
        const char *kind;
    } cases[] = {
        {"pipe at the output folder's lock", false, Put::Pipe, "um pipe (FIFO)"},
        {"folder at the output folder's lock", false, Put::Folder, "uma pasta"},
        {"hard link at the output folder's lock", false, Put::HardLink,
         "um arquivo com mais de um nome (link físico)"},
        {"pipe at the error log's lock", true, Put::Pipe, "um pipe (FIFO)"},
        {"folder at the error log's lock", true, Put::Folder, "uma pasta"},
        {"hard link at the error log's lock", true, Put::HardLink,
         "um arquivo com mais de um nome (link físico)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RunFixture f;
        const QString path = c.logLock ? ErrorLog::lockPath(f.logDir.path())
                                       : GeneratorRun::lockPath(f.request.snapshot());
        const QString victim = QFileInfo(path).absoluteDir().filePath("victim.dat");
        const QByteArray victimBytes = "someone's file\n";
        if (c.put == Put::HardLink) {
            QFile file(victim);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(victimBytes);
            file.close();
            ASSERT_EQ(
                ::link(QFile::encodeName(victim).constData(), QFile::encodeName(path).constData()),
                0);
        } else {
            ASSERT_TRUE(plantPipeOrFolder(path, c.put == Put::Pipe));
        }
        FifoWatchdog watchdog(path, std::chrono::seconds(10));
        const GeneratorRun::Result r = f.run();
        EXPECT_FALSE(watchdog.stop()) << "the run waited on the pipe";
        EXPECT_EQ(r.outcome, GeneratorRun::Outcome::Stopped);
        ASSERT_EQ(f.view.boxes.size(), 1);
        const QString box = f.view.boxes[0];
        EXPECT_TRUE(
            box.contains(path + " é " + QString::fromUtf8(c.kind) + ", não um arquivo de trava"))
            << box.toStdString();
        EXPECT_FALSE(box.contains("em andamento")) << box.toStdString();
        EXPECT_EQ(f.view.captions, QStringList{"Atenção"});
        EXPECT_EQ(f.view.started, 0);
        EXPECT_FALSE(f.view.running);
        EXPECT_TRUE(QDir(f.out.path()).entryList({"*.txt"}, QDir::Files).isEmpty());
        struct stat there {
        };
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &there), 0); // left as it was
        EXPECT_EQ(S_ISFIFO(there.st_mode), c.put == Put::Pipe);
        if (c.put == Put::HardLink) {
            EXPECT_EQ(there.st_nlink, 2u);
            QFile file(victim);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), victimBytes);
        }
    }
}

// TCEPIPARAM.ini that cannot be written (a folder in its place) stops a January run before
// it destroys anything: the earlier files and the export dates stay as they were.
TEST(GeneratorRun, UnwritableParametersStopTheRunBeforeAnythingIsDestroyed)
{
    RunFixture f(1);
    f.db.exec("INSERT INTO DESCON (CONTA, BANCO, EMPRESA, DT_INSERIR) VALUES ('1', '001', 1, "
              "'2012-05-05')");
    QFile earlier(f.path("Orcamento.txt", "201001012012"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("000000 of an earlier run");
    earlier.close();
    const QString params = f.logDir.filePath("TCEPIPARAM.ini");
    ASSERT_TRUE(QDir().mkpath(params + "/x"));

    EXPECT_EQ(f.run().outcome, GeneratorRun::Outcome::Failed);
    ASSERT_EQ(f.view.boxes.size(), 1);
    const QString box = f.view.boxes[0];
    EXPECT_TRUE(box.startsWith("Não foi possível gravar o arquivo " + params)) << box.toStdString();
    EXPECT_TRUE(box.contains("\nMotivo: o caminho é uma pasta, não um arquivo"))
        << box.toStdString();
    EXPECT_EQ(f.view.captions, QStringList{"Erro"});
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "000000 of an earlier run");
    EXPECT_EQ(f.db.connection().scalar("SELECT DT_INSERIR FROM DESCON").toDate(),
              QDate(2012, 5, 5));
    EXPECT_FALSE(QFile::exists(GeneratorRun::lockPath(f.request.snapshot())));
    EXPECT_FALSE(f.view.running);
}

// While a run holds the program folder's error log, a second run of that folder is refused
// before it touches the log; the first run's rows are never written over.
TEST(GeneratorRun, ASecondRunOfTheSameProgramFolderIsRefusedWhileTheLogIsHeld)
{
    RunFixture first;
    first.addProgram("12", ""); // logs an error
    // The second run, of another month into the same folders, starts while the first writes.
    RunFixture second(4);
    second.request.skipInitialFiles = true;
    GeneratorRun::Result secondResult;
    first.view.onTitle = [&](const QString &title) {
        if (title != "3. PROGRAMAS")
            return;
        GeneratorRun run(*second.connection, second.log, second.view);
        run.setLogFolder(first.logDir.path());
        second.request.folder = first.request.folder;
        secondResult = run.run(second.request);
    };
    EXPECT_EQ(first.run().outcome, GeneratorRun::Outcome::Completed);
    EXPECT_EQ(secondResult.outcome, GeneratorRun::Outcome::Stopped);
    ASSERT_EQ(second.view.boxes.size(), 1);
    const QString logPath = first.logDir.filePath("LOG_ERROS.XML");
    EXPECT_TRUE(second.view.boxes[0].startsWith("Outra geração dos arquivos deste programa está "
                                                "em andamento (processo"))
        << second.view.boxes[0].toStdString();
    EXPECT_TRUE(second.view.boxes[0].contains(logPath));
    EXPECT_TRUE(second.view.boxes[0].contains(ErrorLog::lockPath(first.logDir.path())));
    EXPECT_EQ(second.view.started, 0);
    // The first run's row is in its saved log.
    ErrorLog saved;
    saved.load(logPath);
    EXPECT_EQ(saved.rows().size(), 1);
    EXPECT_FALSE(QFile::exists(ErrorLog::lockPath(first.logDir.path()))); // released
}

// A program folder that fills up before the log's final save: the files are written, the
// run says the log was not saved, where and why, and its rows stay in the log.
TEST(GeneratorRun, ALogThatCannotBeSavedAtTheEndIsReportedBesideTheWrittenFiles)
{
    RunFixture f;
    f.addProgram("12", ""); // logs an error
    int logWrites = 0;
    safe_file::setFault([&](const QString &path) {
        if (!path.endsWith("LOG_ERROS.XML") || ++logWrites == 1) // the empty log at the start
            return QString();
        return QStringLiteral("File too large");
    });
    const GeneratorRun::Result r = f.run();
    safe_file::setFault({});
    EXPECT_EQ(r.outcome, GeneratorRun::Outcome::Completed);
    EXPECT_EQ(r.filesDone, 43);
    EXPECT_EQ(r.logNotSaved, "File too large");
    ASSERT_EQ(f.view.boxes.size(), 2);
    EXPECT_EQ(f.view.boxes[0], GeneratorRun::kEndedWithErrors);
    EXPECT_EQ(f.view.boxes[1],
              GeneratorRun::kLogNotSaved.arg(43).arg(f.log.filePath(), "File too large"));
    EXPECT_FALSE(f.view.boxes[1].contains("anterior"));
    EXPECT_EQ(f.log.rows().size(), 1);
    EXPECT_TRUE(QFile::exists(f.path("Programas.txt")));
}

// A write refused by the system names the system's reason, never "erro desconhecido".
TEST(GeneratorRun, AFolderThatRefusesTheLockGivesTheSystemsReason)
{
    RunFixture f;
    f.request.folder = QStringLiteral("/proc/");
    EXPECT_EQ(f.run().outcome, GeneratorRun::Outcome::Failed);
    ASSERT_EQ(f.view.boxes.size(), 1);
    EXPECT_FALSE(f.view.boxes[0].contains("erro desconhecido")) << f.view.boxes[0].toStdString();
    EXPECT_TRUE(f.view.boxes[0].startsWith("Não foi possível gravar na pasta /proc/: "))
        << f.view.boxes[0].toStdString();
    EXPECT_GT(f.view.boxes[0].size(),
              QStringLiteral("Não foi possível gravar na pasta /proc/: ").size());
}

// A program that is ending when the checks pass (a termination signal while the last
// question was open) goes no further: nothing is deleted or changed, and no box follows.
TEST(GeneratorRun, AnEndingProgramAfterTheChecksDestroysNothing)
{
    struct EndingView : RecordingView {
        bool ending = false;
        bool abortRequested() override { return ending; }
    };
    RunFixture f(1);
    f.db.exec("INSERT INTO DESCON (CONTA, BANCO, EMPRESA, DT_INSERIR) VALUES ('1', '001', 1, "
              "'2012-05-05')");
    QFile earlier(f.path("Orcamento.txt", "201001012012"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.close();
    EndingView view;
    GeneratorRun run(*f.connection, f.log, view);
    run.setLogFolder(f.logDir.path());
    run.setParamsFile(f.logDir.filePath("TCEPIPARAM.ini"));
    run.setPreconditions([&](const RunContext &, GeneratorView &) {
        view.ending = true;
        return true;
    });
    const GeneratorRun::Result r = run.run(f.request);
    EXPECT_EQ(r.outcome, GeneratorRun::Outcome::Cancelled);
    EXPECT_TRUE(r.aborted);
    EXPECT_TRUE(earlier.exists());
    EXPECT_EQ(f.db.connection().scalar("SELECT DT_INSERIR FROM DESCON").toDate(),
              QDate(2012, 5, 5));
    EXPECT_FALSE(QFile::exists(f.logDir.filePath("TCEPIPARAM.ini")));
    EXPECT_TRUE(view.boxes.isEmpty());
    EXPECT_EQ(view.started, 0);
}

// A termination signal while a check's question is open closes it unanswered, and the check
// stops the run: the run is cancelled by the program's end (a headless run's exit code 5),
// not stopped by the check, and nothing is deleted or changed.
TEST(GeneratorRun, AChecksStopByAnEndingProgramIsACancel)
{
    struct EndingView : RecordingView {
        bool ending = false;
        bool abortRequested() override { return ending; }
    };
    RunFixture f(1);
    QFile earlier(f.path("Orcamento.txt", "201001012012"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.close();
    for (const bool ending : {true, false}) {
        SCOPED_TRACE(ending);
        EndingView view;
        GeneratorRun run(*f.connection, f.log, view);
        run.setLogFolder(f.logDir.path());
        run.setPreconditions([&](const RunContext &, GeneratorView &) {
            view.ending = ending;
            return false;
        });
        const GeneratorRun::Result r = run.run(f.request);
        EXPECT_EQ(r.outcome,
                  ending ? GeneratorRun::Outcome::Cancelled : GeneratorRun::Outcome::Stopped);
        EXPECT_EQ(r.aborted, ending);
        EXPECT_TRUE(earlier.exists());
        EXPECT_TRUE(view.boxes.isEmpty());
        EXPECT_EQ(view.started, 0);
    }
}

// DEL and the bytes Windows-1252 leaves unassigned never reach a court file: a supplier's
// name holding them is written with blanks in their places.
TEST(GeneratorRun, DelAndUnassignedBytesBecomeBlanksInCourtFiles)
{
    RunFixture f;
    FakeRowSource rows;
    QString name = QStringLiteral("ANA");
    for (char16_t c : {u'\x7F', u'\x81', u'\x8D', u'\x8F', u'\x90', u'\x9D'})
        name += QChar(c) + QStringLiteral("B");
    rows.answer("FROM T", {QueryRow{{"C", name + QChar(0x7F)}}});
    FileDeclaration suppliers = cannedFile(31, QStringLiteral("Fornecedores.txt"));
    suppliers.fields = {RecordField::frame(), RecordField::text(QStringLiteral("C"), 16)};
    f.files = {suppliers};
    EXPECT_EQ(f.run(&rows).outcome, GeneratorRun::Outcome::Completed);
    QFile file(f.path("Fornecedores.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("000000ANA B B B B B B \r\n"));
}

// A court table that is not valid XML ends the run with a message that names the table.
TEST(GeneratorRun, ADamagedCourtTableIsNamed)
{
    RunFixture f;
    QTemporaryDir tables;
    QFile damaged(tables.filePath("TCEPI_FONTE_RECURSO.XML"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.close();
    FileDeclaration file = cannedFile(1, QStringLiteral("Orcamento.txt"));
    file.prepare = [](FileRun &run) {
        FileRun::ValueMap sources;
        run.loadCourtTable(sources, QStringLiteral("TCEPI_FONTE_RECURSO.XML"),
                           {QStringLiteral("CODIGO")});
    };
    FakeRowSource rows;
    GeneratorRun run(*f.connection, f.log, f.view);
    run.setFiles({file});
    run.setLogFolder(f.logDir.path());
    run.setTableFolder(tables.path() + QLatin1Char('/'));
    run.setRowSource(&rows);
    EXPECT_EQ(run.run(f.request).outcome, GeneratorRun::Outcome::Failed);
    ASSERT_EQ(f.view.boxes.size(), 1);
    EXPECT_EQ(f.view.boxes[0], "Arquivo " + damaged.fileName() +
                                   ": XML inválido (linha 1): Premature end of document.\r" +
                                   GeneratorRun::kEarlierFilesKept);
}

namespace
{

// A January run into a folder that holds the month's earlier 43 files (what the user may
// have sent to the court), over a year whose three dated tables hold a row each.
struct JanuaryOverEarlierFiles : RunFixture {
    QHash<QString, QByteArray> earlier; // file name -> content

    JanuaryOverEarlierFiles() : RunFixture(1)
    {
        db.exec("INSERT INTO DESCON (CONTA, BANCO, EMPRESA, DT_INSERIR) VALUES ('1', '001', 1, "
                "'2012-05-05')");
        db.exec("INSERT INTO CONPLA_KEBA (EMPRESA, BALCO, TITCO, D_C, DT_INSERIR) VALUES "
                "(1, '311201', 'Banco do Brasil', 'D', '2012-05-05')");
        addProgram("12", "Saúde");
        for (const run_order::Slot &slot : run_order::fileSlots()) {
            const QString name = QStringLiteral("201001012012") + slot.name;
            earlier.insert(name, "000000 sent earlier: " + name.toUtf8() + "\r\n");
            QFile file(out.filePath(name));
            if (!file.open(QIODevice::WriteOnly) || file.write(earlier.value(name)) < 0)
                ADD_FAILURE() << name.toStdString();
        }
    }

    // What a run killed in its swap leaves of the budget file: the earlier file moved aside,
    // the killed run's file under its name and the record that says so (the set is left as
    // a kill leaves it: never ended). Returns the path the earlier file waits at.
    QString leaveKilledSwap()
    {
        const QString name = QStringLiteral("201001012012Orcamento.txt");
        auto *killed = setLeftAsKilled(out.filePath(".201001012012.troca"));
        killed->write(out.filePath(name), "000000 of the killed run\r\n");
        killed->putInPlace();
        const QStringList aside =
            QDir(out.path()).entryList({"." + name + ".*.anterior"}, QDir::Files | QDir::Hidden);
        EXPECT_EQ(aside.size(), 1);
        return out.filePath(aside.value(0));
    }

    QDate exportDate(const char *table)
    {
        return db.connection()
            .scalar(QStringLiteral("SELECT DT_INSERIR FROM %1").arg(QLatin1String(table)))
            .toDate();
    }

    // The folder holds the earlier files byte for byte and nothing beside them: no temporary
    // file, no earlier file left aside, no lock; the export dates are as they were.
    void expectEarlierFilesWhole()
    {
        expectEarlierFolder();
        EXPECT_EQ(exportDate("DESCON"), QDate(2012, 5, 5));
        EXPECT_EQ(exportDate("CONPLA_KEBA"), QDate(2012, 5, 5));
    }

    // The folder part of expectEarlierFilesWhole(), but for the run's lock while it runs.
    void expectEarlierFolder(const QString &lock = QString())
    {
        QStringList present =
            QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        present.removeAll(lock);
        QStringList expected = earlier.keys();
        expected.sort();
        EXPECT_EQ(present, expected);
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
        for (auto it = earlier.cbegin(); it != earlier.cend(); ++it)
            EXPECT_EQ(readAll(out.filePath(it.key())), it.value()) << it.key().toStdString();
    }
};

// A case's preparation of a January run over earlier files, with the steps that undo it.
using JanuarySetUp =
    std::function<void(JanuaryOverEarlierFiles &, std::vector<std::function<void()>> &)>;

} // namespace

// Whatever ends a January run before its files are whole (a file that cannot be moved, a
// damaged court table, a row another user holds, "Cancelar", a termination signal, an error
// in the middle) leaves the earlier files byte for byte and the export dates as they were,
// and the run's message says the earlier files were kept.
TEST(GeneratorRun, AJanuaryRunThatDoesNotEndWrittenKeepsTheEarlierFilesAndDates)
{
    struct Case {
        const char *name;
        JanuarySetUp setUp;
        GeneratorRun::Outcome outcome;
        const char *boxContains; // empty: no box
        bool started;            // the run got as far as its files
        bool dropped = true;     // files it wrote were dropped: their rows say so
    };
    const auto failRename = [](const char *fragment, const char *target, int error) {
        return [=](JanuaryOverEarlierFiles &, std::vector<std::function<void()>> &undo) {
            SafeFileSet::setFault([=](const QString &from, const QString &to) {
                return from.contains(QLatin1String(fragment)) && !from.endsWith(".anterior") &&
                               to.endsWith(QLatin1String(target))
                           ? error
                           : 0;
            });
            undo.push_back([] { SafeFileSet::setFault({}); });
        };
    };
    const Case cases[] = {
        {"an earlier file that cannot be moved aside",
         failRename("/201001012012Pagamentos.txt", ".anterior", EPERM),
         GeneratorRun::Outcome::Failed, "201001012012Pagamentos.txt", true},
        {"a new file that cannot take its name, after others took theirs",
         failRename("/.201001012012Fornecedores.txt.", "/201001012012Fornecedores.txt", EIO),
         GeneratorRun::Outcome::Failed, "201001012012Fornecedores.txt", true},
        {"a damaged court table",
         [](JanuaryOverEarlierFiles &f, std::vector<std::function<void()>> &undo) {
             auto tables = std::make_shared<QTemporaryDir>();
             QFile damaged(tables->filePath(CourtTable::kExtraExpenseFile));
             if (!damaged.open(QIODevice::WriteOnly) || damaged.write("<DATAPACKET") < 0)
                 ADD_FAILURE();
             f.tableFolder = tables->path() + '/';
             undo.push_back([tables] {});
         },
         GeneratorRun::Outcome::Failed, "TCEPI_DESPESAEXT_2010.XML: XML inválido", false, false},
        {"a row another user holds",
         [](JanuaryOverEarlierFiles &f, std::vector<std::function<void()>> &undo) {
             std::shared_ptr<DbConnection> holder = f.db.connect();
             holder->startTransaction();
             holder->execute("UPDATE CONPLA_KEBA SET TITCO = 'Banco'");
             f.connection->setLockTimeout(1);
             undo.push_back([holder] { holder->rollback(); });
         },
         GeneratorRun::Outcome::Failed, "em uso por outro usuário", true, false},
        {"Cancelar while file 20 is written",
         [](JanuaryOverEarlierFiles &f, std::vector<std::function<void()>> &) {
             f.view.onTitle = [&f](const QString &title) {
                 f.view.cancel = title.startsWith("20. ");
             };
         },
         GeneratorRun::Outcome::Cancelled, "Operação Cancelada!!", true},
        {"a termination signal while file 9 is written",
         [](JanuaryOverEarlierFiles &f, std::vector<std::function<void()>> &) {
             f.view.onTitle = [&f](const QString &title) {
                 f.view.ending = title.startsWith("9. ");
             };
         },
         GeneratorRun::Outcome::Cancelled, "", true},
        {"an error while file 30 is written",
         [](JanuaryOverEarlierFiles &f, std::vector<std::function<void()>> &) {
             f.view.onTitle = [](const QString &title) {
                 if (title.startsWith("30. "))
                     throw std::runtime_error("conexão perdida");
             };
         },
         GeneratorRun::Outcome::Failed, "conexão perdida", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        JanuaryOverEarlierFiles f;
        std::vector<std::function<void()>> undo;
        c.setUp(f, undo);
        const GeneratorRun::Result r = f.run();
        for (const auto &u : undo)
            u();
        EXPECT_EQ(r.outcome, c.outcome);
        f.expectEarlierFilesWhole();
        EXPECT_EQ(f.view.started, c.started ? 1 : 0);
        EXPECT_FALSE(f.view.running);
        EXPECT_EQ(f.view.notKept, c.dropped ? 1 : 0);
        if (c.dropped) {
            EXPECT_EQ(f.view.notKeptNote, StatusEntry::kNotKept);
        }
        if (*c.boxContains == '\0') {
            EXPECT_TRUE(f.view.boxes.isEmpty()) << f.view.boxes.join('|').toStdString();
            continue;
        }
        ASSERT_EQ(f.view.boxes.size(), 1);
        EXPECT_TRUE(f.view.boxes[0].contains(QString::fromUtf8(c.boxContains)))
            << f.view.boxes[0].toStdString();
        EXPECT_TRUE(f.view.boxes[0].endsWith("os arquivos anteriores foram mantidos"))
            << f.view.boxes[0].toStdString();
    }
}

namespace
{

// A revenue line marked for export without its court code: file 8 stops the run.
void addLineWithoutCourtCode(TestDatabase &db)
{
    db.exec("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112.02.00.00', 'IPTU')");
    db.exec("INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA, EXP_TCE, COD_TCE, TOTOR) VALUES "
            "(1, '1112.02.00.00', 1, 'N', 'S', NULL, '1000.00')");
}

} // namespace

// Whatever ends a January run without its files ("Cancelar" while it waits for a held row
// or while it writes, an error in the middle, the stop of file 8, a new file that cannot take
// its name) ends its transaction before any box:
// while each box is open the run holds no row, another user through the server saves a bank
// account that the run had dated, at once, and the folder is already as it was. The run's
// dates are rolled back and the other user's change is kept. A run that ends written has
// committed its dates with its files before its end messages.
TEST(GeneratorRun, AJanuaryRunShowsItsBoxesWithoutHoldingRows)
{
    struct Case {
        const char *name;
        JanuarySetUp setUp;
        GeneratorRun::Outcome outcome;
        QStringList captions;
        // A third user holds the ledger account: the run waits for it (its wait window).
        bool chartHeld = false;
    };
    const auto none = [](JanuaryOverEarlierFiles &, std::vector<std::function<void()>> &) {};
    const Case cases[] = {
        {"Cancelar while the run waits for a row another user holds",
         none,
         GeneratorRun::Outcome::Cancelled,
         {"Atenção"},
         true},
        {"Cancelar while file 20 is written",
         [](JanuaryOverEarlierFiles &f, std::vector<std::function<void()>> &) {
             f.view.onTitle = [&f](const QString &title) {
                 f.view.cancel = title.startsWith("20. ");
             };
         },
         GeneratorRun::Outcome::Cancelled,
         {"Atenção"}},
        {"an error while file 30 is written",
         [](JanuaryOverEarlierFiles &f, std::vector<std::function<void()>> &) {
             f.view.onTitle = [](const QString &title) {
                 if (title.startsWith("30. "))
                     throw std::runtime_error("conexão perdida");
             };
         },
         GeneratorRun::Outcome::Failed,
         {"Erro"}},
        {"file 8 stops the run",
         [](JanuaryOverEarlierFiles &f, std::vector<std::function<void()>> &) {
             addLineWithoutCourtCode(f.db);
         },
         GeneratorRun::Outcome::StoppedByFile,
         {"ATENÇÃO", "Atenção"}},
        {"a new file that cannot take its name",
         [](JanuaryOverEarlierFiles &, std::vector<std::function<void()>> &undo) {
             SafeFileSet::setFault([](const QString &from, const QString &to) {
                 return from.contains("/.201001012012Fornecedores.txt.") &&
                                !from.endsWith(".anterior") &&
                                to.endsWith("/201001012012Fornecedores.txt")
                            ? EIO
                            : 0;
             });
             undo.push_back([] { SafeFileSet::setFault({}); });
         },
         GeneratorRun::Outcome::Failed,
         {"Erro"}},
        {"written", none, GeneratorRun::Outcome::Completed, {"TCE-PI", "TCE-PI"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        JanuaryOverEarlierFiles f;
        std::vector<std::function<void()>> undo;
        c.setUp(f, undo);
        DbConnection other, holder;
        f.connection.reset();
        f.connection = std::make_unique<DbConnection>();
        if (std::string why;
            !shareYearThroughTheServer(f.db, {f.connection.get(), &other, &holder}, why))
            GTEST_SKIP() << why;
        other.setLockTimeout(1);
        if (c.chartHeld) {
            holder.startTransaction();
            holder.execute("UPDATE CONPLA_KEBA SET TITCO = 'Banco'");
            f.connection->setLockTimeout(1);
            f.exportDatesWaitMs = 20000;
            f.view.onWait = [&f] { f.view.cancel = true; };
        }
        const bool written = c.outcome == GeneratorRun::Outcome::Completed;
        QDate saved(2012, 7, 1);
        QStringList refusals;
        f.view.onBox = [&](const messages::Box &) {
            EXPECT_FALSE(f.connection->inTransaction());
            if (!written)
                f.expectEarlierFolder(QStringLiteral("201001012012.lock"));
            saved = saved.addDays(1);
            const QString refused = saveBankAccountDate(other, saved);
            if (!refused.isEmpty())
                refusals.append(refused);
        };
        const GeneratorRun::Result r = f.run();
        for (const auto &u : undo)
            u();
        if (holder.inTransaction())
            holder.rollback();
        EXPECT_EQ(r.outcome, c.outcome);
        if (c.chartHeld) { // cancelled while it waited, before it began its files
            EXPECT_EQ(f.view.titles, QStringList());
            EXPECT_EQ(f.view.notKept, 0);
        }
        EXPECT_EQ(f.view.captions, c.captions) << f.view.boxes.join('|').toStdString();
        EXPECT_EQ(refusals, QStringList());
        // The other user's saves are kept; the run's dates only with its files.
        EXPECT_EQ(other.scalar("SELECT DT_INSERIR FROM DESCON").toDate(), saved);
        EXPECT_EQ(other.scalar("SELECT DT_INSERIR FROM CONPLA_KEBA").toDate(),
                  written ? QDate(2012, 1, 1) : QDate(2012, 5, 5));
        if (!written)
            f.expectEarlierFolder();
    }
}

// A file that stops the run: its own box comes first, with the run's transaction ended and
// the folder as it was (the status list still shows the files written before it), then the
// box that says the earlier files were kept, with the list emptied.
TEST(GeneratorRun, AFileStopShowsItsBoxAfterTheFolderIsPutBack)
{
    JanuaryOverEarlierFiles f;
    addLineWithoutCourtCode(f.db);
    QList<int> statusRows;
    f.view.onBox = [&](const messages::Box &) {
        EXPECT_FALSE(f.connection->inTransaction());
        f.expectEarlierFolder(QStringLiteral("201001012012.lock"));
        statusRows.append(int(f.view.statuses.size()));
    };
    EXPECT_EQ(f.run().outcome, GeneratorRun::Outcome::StoppedByFile);
    EXPECT_EQ(f.view.boxes, QStringList({relation_files::kMissingBudgetRevenue,
                                         GeneratorRun::kEarlierFilesKept}));
    EXPECT_EQ(f.view.captions, QStringList({"ATENÇÃO", "Atenção"}));
    ASSERT_EQ(statusRows.size(), 2);
    EXPECT_GT(statusRows[0], 0);
    EXPECT_EQ(statusRows[1], 0);
    EXPECT_EQ(f.view.stops, 1);
    f.expectEarlierFilesWhole();
}

// Outside January the run reads one snapshot, which ends before any box too: a cancel, a
// failure, a file's stop or the end messages leave no transaction open while they are shown.
TEST(GeneratorRun, ARunsSnapshotEndsBeforeItsBoxes)
{
    struct Case {
        const char *name;
        std::function<void(RunFixture &)> setUp;
        GeneratorRun::Outcome outcome;
    };
    const Case cases[] = {
        {"Cancelar",
         [](RunFixture &f) {
             f.view.onTitle = [&f](const QString &title) {
                 f.view.cancel = title.startsWith("5. ");
             };
         },
         GeneratorRun::Outcome::Cancelled},
        {"an error",
         [](RunFixture &f) {
             f.view.onTitle = [](const QString &title) {
                 if (title.startsWith("5. "))
                     throw std::runtime_error("conexão perdida");
             };
         },
         GeneratorRun::Outcome::Failed},
        {"file 8 stops the run", [](RunFixture &f) { addLineWithoutCourtCode(f.db); },
         GeneratorRun::Outcome::StoppedByFile},
        {"written", [](RunFixture &) {}, GeneratorRun::Outcome::Completed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RunFixture f;
        f.request.skipInitialFiles = false;
        c.setUp(f);
        int open = 0;
        f.view.onBox = [&](const messages::Box &) {
            open += f.connection->inTransaction() ? 1 : 0;
        };
        EXPECT_EQ(f.run().outcome, c.outcome);
        EXPECT_FALSE(f.view.boxes.isEmpty());
        EXPECT_EQ(open, 0);
    }
}

// A January run whose new file cannot take its name, and whose earlier file then cannot be
// put back either: the message says where that earlier file is, and the status rows do not
// say the earlier files were kept but send the user to the message.
TEST(GeneratorRun, AnEarlierFileThatCannotBePutBackIsNotSaidToBeKept)
{
    JanuaryOverEarlierFiles f;
    SafeFileSet::setFault([](const QString &from, const QString &to) {
        if (from.contains("/.201001012012Fornecedores.txt.") && !from.endsWith(".anterior") &&
            to.endsWith("/201001012012Fornecedores.txt"))
            return EIO;
        return from.contains("/.201001012012Pagamentos.txt.") && from.endsWith(".anterior") ? EIO
                                                                                            : 0;
    });
    const GeneratorRun::Result r = f.run();
    SafeFileSet::setFault({});
    EXPECT_EQ(r.outcome, GeneratorRun::Outcome::Failed);
    ASSERT_EQ(f.view.boxes.size(), 1);
    const QStringList aside =
        QDir(f.out.path())
            .entryList({".201001012012Pagamentos.txt.*.anterior"}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(f.view.boxes[0].contains(
        QStringLiteral("O arquivo anterior %1 ficou guardado como %2.")
            .arg(f.path("Pagamentos.txt", "201001012012"), f.out.filePath(aside.first()))))
        << f.view.boxes[0].toStdString();
    EXPECT_FALSE(f.view.boxes[0].contains(GeneratorRun::kEarlierFilesKept));
    EXPECT_EQ(f.view.notKeptNote, StatusEntry::kNotKeptEarlierAside);
    EXPECT_EQ(readAll(f.out.filePath(aside.first())),
              f.earlier.value("201001012012Pagamentos.txt"));
}

// The same January run that ends written replaces every earlier file and dates the rows,
// and leaves nothing beside its files.
TEST(GeneratorRun, AJanuaryRunThatEndsWrittenReplacesTheEarlierFiles)
{
    JanuaryOverEarlierFiles f;
    EXPECT_EQ(f.run().outcome, GeneratorRun::Outcome::Completed);
    const QStringList present =
        QDir(f.out.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QStringList expected = f.earlier.keys();
    expected.sort();
    EXPECT_EQ(present, expected);
    for (auto it = f.earlier.cbegin(); it != f.earlier.cend(); ++it)
        EXPECT_NE(readAll(f.out.filePath(it.key())), it.value()) << it.key().toStdString();
    EXPECT_EQ(readLines(f.path("Programas.txt", "201001012012")).size(), 1);
    EXPECT_EQ(f.exportDate("DESCON"), QDate(2012, 1, 1));
    EXPECT_EQ(f.exportDate("CONPLA_KEBA"), QDate(2012, 1, 1));
}

// An earlier file that a killed run had moved aside is put back by the next run of the same
// folder, unit and month before it starts, and so is kept when that run is cancelled.
TEST(GeneratorRun, AnEarlierFileAKilledRunMovedAsideIsPutBack)
{
    JanuaryOverEarlierFiles f;
    f.leaveKilledSwap();
    f.view.cancel = true;
    EXPECT_EQ(f.run().outcome, GeneratorRun::Outcome::Cancelled);
    f.expectEarlierFilesWhole();
}

// The January update refused for a held row after the run put back what a killed run left:
// its message says the earlier files were put back, not that nothing was changed.
TEST(GeneratorRun, AHeldRowAfterARecoverySaysTheEarlierFilesWerePutBack)
{
    JanuaryOverEarlierFiles f;
    f.leaveKilledSwap();
    auto holder = f.holdBankAccounts();
    EXPECT_EQ(f.run().outcome, GeneratorRun::Outcome::Failed);
    holder->rollback();
    EXPECT_EQ(f.view.boxes, QStringList{GeneratorRun::kExportDatesInUseText +
                                        GeneratorRun::kEarlierFilesPutBack});
    f.expectEarlierFilesWhole();
}

// A run killed after its files and its January update were kept, while it deleted the
// earlier files it had moved aside: the next run deletes those still aside instead of
// putting them back over the kept files.
TEST(GeneratorRun, EarlierFilesAKilledRunWasDeletingStayDeleted)
{
    JanuaryOverEarlierFiles f;
    const QByteArray kept = "000000 of the kept run\r\n";
    const QString record = f.out.filePath(".201001012012.troca");
    // The set as a run killed in keep() leaves it: its record says it was kept, and the
    // first earlier file is already deleted, the others still aside.
    auto *killed = setLeftAsKilled(record);
    for (auto it = f.earlier.begin(); it != f.earlier.end(); ++it) {
        killed->write(f.out.filePath(it.key()), kept);
        it.value() = kept;
    }
    killed->putInPlace();
    QFile journal(record);
    ASSERT_TRUE(journal.open(QIODevice::Append));
    journal.write("mantido\n");
    journal.close();
    const QStringList aside =
        QDir(f.out.path()).entryList({"*.anterior"}, QDir::Files | QDir::Hidden, QDir::Name);
    ASSERT_EQ(aside.size(), f.earlier.size());
    ASSERT_TRUE(QFile::remove(f.out.filePath(aside.first())));
    f.view.cancel = true;
    EXPECT_EQ(f.run().outcome, GeneratorRun::Outcome::Cancelled);
    // Nothing beside the kept files (now the set the folder holds), each as left.
    f.expectEarlierFilesWhole();
}

// An earlier file the system keeps from any change (immutable, as root can make it on a file
// system that knows the attribute) refuses the run before any file is written, naming it.
TEST(GeneratorRun, AnImmutableEarlierFileRefusesTheRunAtTheStart)
{
    JanuaryOverEarlierFiles f;
    const QString name = f.path("Pagamentos.txt", "201001012012");
    const auto setFlags = [&](bool immutable) {
        const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC);
        int flags = 0;
        bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        if (fd >= 0)
            ::close(fd);
        return done;
    };
    if (!setFlags(true))
        GTEST_SKIP() << "the immutable attribute cannot be set here (needs root and a file "
                        "system that keeps it)";
    const GeneratorRun::Result r = f.run();
    setFlags(false);
    EXPECT_EQ(r.outcome, GeneratorRun::Outcome::Failed);
    EXPECT_TRUE(f.view.titles.isEmpty()); // no file was written
    ASSERT_EQ(f.view.boxes.size(), 1);
    EXPECT_TRUE(f.view.boxes[0].startsWith("Não foi possível substituir o arquivo " + name))
        << f.view.boxes[0].toStdString();
    EXPECT_TRUE(f.view.boxes[0].endsWith("os arquivos anteriores foram mantidos"));
    f.expectEarlierFilesWhole();
}

// An earlier file that a killed run left aside and that the next run cannot put back (the
// system refuses the rename): that run ends before any check, names the file and does not
// say the earlier files were kept; a later run puts it back first, and says so when it is
// then cancelled.
TEST(GeneratorRun, AnEarlierFileARecoveryCannotPutBackIsNotSaidToBeKept)
{
    JanuaryOverEarlierFiles f;
    const QString name = QStringLiteral("201001012012Orcamento.txt");
    const QString aside = f.leaveKilledSwap();
    SafeFileSet::setFault(
        [](const QString &from, const QString &) { return from.endsWith(".anterior") ? EIO : 0; });
    const GeneratorRun::Result r = f.run();
    SafeFileSet::setFault({});
    EXPECT_EQ(r.outcome, GeneratorRun::Outcome::Failed);
    EXPECT_EQ(f.view.started, 0);
    ASSERT_EQ(f.view.boxes.size(), 1);
    EXPECT_EQ(f.view.boxes[0], QStringLiteral("Não foi possível repor o arquivo anterior %1, "
                                              "guardado como %2: %3\r")
                                       .arg(f.out.filePath(name), aside, systemReason(EIO)) +
                                   GeneratorRun::kEarlierFilesAside);
    EXPECT_EQ(readAll(aside), f.earlier.value(name));

    f.view.boxes.clear();
    f.view.cancel = true;
    EXPECT_EQ(f.run().outcome, GeneratorRun::Outcome::Cancelled);
    EXPECT_EQ(f.view.boxes,
              QStringList{GeneratorRun::kCancelled + '\r' + GeneratorRun::kEarlierFilesPutBack});
    f.expectEarlierFilesWhole();
}
