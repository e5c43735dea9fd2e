#include "support/annex_fixture.h"
#include "support/preload.h"
#include "support/server_year.h"
#include "support/signalled_program.h"
#include "support/tcp_relay.h"
#include "support/xlsx_reader.h"

#include "annexes/annex_x.h"
#include "report/report_page_file.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <csignal>

// The headless annex program as a user runs it: it makes an annex as the window does and
// refuses options that name nothing.
namespace
{

class AnnexProgramTest : public AnnexFixture
{
protected:
    void SetUp() override
    {
        AnnexFixture::SetUp();
        addAnnexXLines();
        // Annex II: one unit with one requisition; a link group.
        db.exec("INSERT INTO DESTINO (COD, DESTI, RESP, EMPRESA) VALUES ('000000001', 'SECRETARIA ADM', 'ANA', 1)");
        db.exec("INSERT INTO CENTROCUSTO (CODCCUSTO, DESCR, DESTINO) VALUES (1, 'ALMOX CENTRAL', '000000001')");
        db.exec("INSERT INTO CADEST (CADPRO, DISC1, UNID1) VALUES ('00000000001', 'PAPEL A4', 'RESMA')");
        db.exec("INSERT INTO REQUI (REQUI, DATAE, DTPAG, ENTR, SAID) VALUES (1, '2012-03-10', NULL, 'S', 'N')");
        db.exec("INSERT INTO ICADREQ (REQUI, CADPRO, CODCCUSTO, QUAN1, QUAN2, VATO1) "
                "VALUES (1, '00000000001', 1, 10, 0, 50.00)");
        db.exec("INSERT INTO VINGRUPO (VINGRUPO, VINGRUPONOME) VALUES ('02', 'TRANSFERENCIAS')");
        db.exec("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES ('02', '001', 'FUNDEB')");
        db.release();
    }

    struct Run
    {
        int exitCode = -1;
        bool crashed = true;
        QString out, err;
    };

    Run run(const QStringList &arguments, const QProcessEnvironment &environment =
                                              QProcessEnvironment::systemEnvironment())
    {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(TCEPI_ANNEX_BENCHMARK),
                      QStringList{"--db", db.location(), "--month", "3", "--repeat", "1"} + arguments);
        return ended(program);
    }

    static Run ended(QProcess &program)
    {
        Run r;
        if (!program.waitForFinished(120000))
            return r;
        r.exitCode = program.exitCode();
        r.crashed = program.exitStatus() != QProcess::NormalExit;
        r.out = QString::fromUtf8(program.readAllStandardOutput());
        r.err = QString::fromUtf8(program.readAllStandardError());
        return r;
    }

    // Returns once the server lists the program's attachment beside the monitor's own (or the
    // program ended, or a minute passed).
    static void waitForItsAttachment(DbConnection &monitor, const QProcess &program)
    {
        QDeadlineTimer deadline(60000);
        const auto attached = [&] {
            return monitor
                       .scalar("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0 "
                               "AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION")
                       .toInt() > 0;
        };
        while (!attached() && !deadline.hasExpired() && program.state() == QProcess::Running)
            QThread::msleep(20);
    }

    static QString text(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir out;
};

} // namespace

// The flag rewrite runs before the statements, as in the window: line 2 counts as a special
// credit and the total supplemented is that of line 1 alone.
TEST_F(AnnexProgramTest, AnnexXPrintsTheTotalTheWindowPrints)
{
    const QString file = out.filePath("anexo10.txt");
    const Run r = run({"--annex", "X", "--out", file});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("annex X, 03/2012, entity 00, link none")) << r.out.toStdString();
    EXPECT_TRUE(text(file).contains(
        QString::fromUtf8("TOTAL SUPLEMENTADO SOBRE A LEI ORÇAMENTÁRIA: 1.000,00  ( 10,000% )")))
        << text(file).toStdString();
}

// The program's spreadsheet is the window's: annex X on A4 landscape, its law's date a date.
TEST_F(AnnexProgramTest, AnnexXSpreadsheetPrintsOnTheAnnexsPaperWithTheLawsDateAsADate)
{
    const QString file = out.filePath("anexo10.xlsx");
    const Run r = run({"--annex", "X", "--out", file});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString xml = XlsxSheet::unzip(file, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(xml.contains("paperSize=\"9\"")) << xml.left(2000).toStdString();
    EXPECT_TRUE(xml.contains("orientation=\"landscape\""));
    const double lawDate = double(QDate(1899, 12, 30).daysTo(QDate(2011, 12, 20)));
    EXPECT_TRUE(XlsxSheet::read(file).numbers().contains(lawDate));
}

TEST_F(AnnexProgramTest, AnnexIIPrintsTheUnitsNameAsTheLookupDoes)
{
    const QString file = out.filePath("anexo2.txt");
    const Run r = run({"--annex", "II", "--unidade", "000000001", "--out", file});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(text(file).contains("UNIDADE/SETOR: SECRETARIA ADM")) << text(file).toStdString();
    EXPECT_TRUE(text(file).contains("PAPEL A4"));
}

TEST_F(AnnexProgramTest, OptionsThatNameNothingAreRefused)
{
    const struct {
        const char *name;
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {"entity not a number", {"--annex", "VII", "--entity", "abc"}, 2},
        {"entity of three digits", {"--annex", "VII", "--entity", "001"}, 2},
        {"entity that does not exist", {"--annex", "VII", "--entity", "7"}, 2},
        {"link group that does not exist", {"--annex", "VII", "--link", "09"}, 2},
        {"link code that does not exist", {"--annex", "VII", "--link", "02/999"}, 2},
        {"link longer than its edit", {"--annex", "VII", "--link", "1' OR 1=1 --"}, 2},
        {"link code longer than its edit", {"--annex", "VII", "--link", "02/0012345678"}, 2},
        {"link of three parts", {"--annex", "VII", "--link", "02/001/1"}, 2},
        {"yes-or-no option with another value", {"--annex", "VII", "--caixas", "yes"}, 2},
        {"yes-or-no option of annex VIII", {"--annex", "VIII", "--ocultar-anulacoes", "x"}, 2},
        {"yes-or-no option of annex XII", {"--annex", "XII", "--todos-exercicios", "talvez"}, 2},
        {"yes-or-no option answered", {"--annex", "VII", "--caixas", "nao"}, 0},
        {"unit that does not exist", {"--annex", "II", "--unidade", "000000999"}, 2},
        {"account that does not exist", {"--annex", "I", "--conta", "NADA"}, 2},
        {"month out of the year", {"--annex", "VII", "--month", "13"}, 2},
        {"repeat not a number", {"--annex", "VII", "--repeat", "x"}, 2},
        {"entity, link and unit that exist", {"--annex", "II", "--entity", "01", "--link", "02/001",
                                              "--filtro", "entidade"}, 0},
        {"consolidated as 0", {"--annex", "VII", "--entity", "0", "--link", "02"}, 0},
    };
    for (const auto &c : cases) {
        const QString file = out.filePath("refused.txt");
        QFile::remove(file);
        const Run r = run(c.arguments + QStringList{"--out", file});
        EXPECT_FALSE(r.crashed) << c.name;
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << "\n" << r.err.toStdString();
        EXPECT_EQ(QFile::exists(file), c.exitCode == 0) << c.name;
        if (c.exitCode == 2) {
            EXPECT_FALSE(r.err.isEmpty()) << c.name;
        }
    }
}

// Options refused before the database is read say what is wrong above the usage.
TEST_F(AnnexProgramTest, RefusedOptionsSayWhatIsWrong)
{
    const struct {
        QStringList arguments;
        const char *said;
    } cases[] = {
        {{"--annex", "VII", "--month", "13"}, "--month: \"13\" is not a month (1 to 12)"},
        {{"--annex", "XIII"}, "--annex: no annex \"XIII\""},
        {{"--annex", "VII", "--repeat", "x"}, "--repeat takes a number from 1, not \"x\""},
        {{"--annex", "I", "--conta", "1234567890123"},
         "--conta does not take \"1234567890123\": --conta <conta> one bank account (up to 12 "
         "characters)"},
        {{"--annex", "VII", "--caixas", "yes"},
         "--caixas does not take \"yes\": --caixas \"Só caixas\" (cash accounts only)"},
        {{"--annex", "VII", "--conta", "12345"}, "unknown option --conta 12345"},
    };
    for (const auto &c : cases) {
        const Run r = run(c.arguments + QStringList{"--out", out.filePath("refused.pdf")});
        EXPECT_EQ(r.exitCode, 2) << c.said;
        EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(c.said) + "\nusage: annex_benchmark"))
            << r.err.toStdString();
    }
}

// An output whose ending names no device is refused, not written as a PDF under that name.
TEST_F(AnnexProgramTest, AnOutputEndingThatNamesNoDeviceIsRefused)
{
    for (const char *name : {"anexo10.doc", "anexo10"}) {
        const QString file = out.filePath(name);
        const Run r = run({"--annex", "X", "--out", file});
        EXPECT_FALSE(r.crashed) << name;
        EXPECT_EQ(r.exitCode, 2) << name << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("--out")) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(file)) << name;
    }
}

// Annex III's working copy in a folder that cannot hold it: the annex's message and a
// failed run, not an abort.
TEST_F(AnnexProgramTest, AnnexIIIWorkingCopyThatCannotBeWrittenFailsTheRun)
{
    const QString notAFolder = out.filePath("plain-file");
    {
        QFile file(notAFolder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TCEPI_HOME", notAFolder);
    const QString file = out.filePath("anexo3.txt");
    const Run r = run({"--annex", "III", "--out", file}, environment);
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("tcepi_anx3n.xml")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(": uma parte do caminho não é uma pasta")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(file));
}

// An output in a folder that is a file: the run fails with the system's reason in
// Portuguese, as the window's export says it.
TEST_F(AnnexProgramTest, AnOutputThatCannotBeWrittenSaysWhyInPortuguese)
{
    const QString notAFolder = out.filePath("plain-file");
    {
        QFile file(notAFolder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString file = notAFolder + "/anexo7.pdf";
    const Run r = run({"--annex", "VII", "--out", file});
    EXPECT_FALSE(r.crashed);
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("cannot write " + file + ": Não foi possível gravar o arquivo " +
                               file + "\nMotivo: uma parte do caminho não é uma pasta"))
        << r.err.toStdString();
}

// SIGTERM or SIGINT while an annex is made ends the run as cancelled (exit code 5): neither
// annex III's working copy nor any file of the output is left, and an earlier file of the
// output's name stays as it was.
TEST_F(AnnexProgramTest, ATerminationSignalCancelsTheRun)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        QTemporaryDir home, folder;
        const QString file = folder.filePath("anexo3.pdf");
        {
            QFile earlier(file);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("the annex printed before");
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TCEPI_HOME", home.path());
        QProcess program;
        program.setProcessEnvironment(environment);
        // Repeated far longer than the test waits: the signal comes while it works.
        program.start(QStringLiteral(TCEPI_ANNEX_BENCHMARK),
                      {"--db", db.location(), "--month", "3", "--annex", "III", "--out", file,
                       "--repeat", "1000000"});
        ASSERT_TRUE(program.waitForStarted());
        // The signal comes once the program works on the database (it holds the file open).
        const QString fds = QStringLiteral("/proc/%1/fd").arg(program.processId());
        QDeadlineTimer deadline(60000);
        bool attached = false;
        while (!attached && !deadline.hasExpired() && program.state() == QProcess::Running) {
            for (const QFileInfo &fd : QDir(fds).entryInfoList(QDir::Files | QDir::System))
                attached = attached || fd.symLinkTarget() == QFileInfo(db.location()).canonicalFilePath();
            if (!attached)
                QThread::msleep(20);
        }
        ASSERT_TRUE(attached);
        ASSERT_EQ(::kill(pid_t(program.processId()), signal), 0);
        ASSERT_TRUE(program.waitForFinished(120000));
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        const QString err = QString::fromUtf8(program.readAllStandardError());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 5) << err.toStdString();
        EXPECT_TRUE(out.endsWith("cancelled\n")) << out.toStdString();
        EXPECT_FALSE(err.contains("Mensagem do servidor")) << err.toStdString();
        EXPECT_EQ(text(file), "the annex printed before");
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"anexo3.pdf"});
        EXPECT_TRUE(QDir(home.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
}

// An annex export of one page over an earlier one of four, killed (SIGKILL) as its page took
// its name, when every earlier page was aside and none of the new ones in: the next export of
// that name puts back and clears what the killed one left (its pages aside, its hidden files
// and folder, its record), then replaces the earlier pages as usual; the user's files that
// merely have a page's name stay byte for byte throughout.
TEST_F(AnnexProgramTest, AKilledPageExportIsSetRightByTheNextExportOfItsName)
{
    const QString path = out.filePath("anexo2.png");
    const QMap<QString, QByteArray> users{{"anexo2_2012.png", "the user's 2012"},
                                          {"anexo2_9.png", "the user's ninth"}};
    for (auto it = users.cbegin(); it != users.cend(); ++it) {
        QFile file(out.filePath(it.key()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(it.value());
    }
    ASSERT_EQ(report_page_file::writePages(
                  path, 4, [](int p, QString *) { return "earlier page " + QByteArray::number(p); },
                  nullptr)
                  .size(),
              4);
    const QStringList entries = {"--annex", "II", "--unidade", "000000001", "--out", path};
    QProcessEnvironment killing = QProcessEnvironment::systemEnvironment();
    preload(killing, TCEPI_SIGNAL_AT_RENAME);
    killing.insert("SIGNAL_AT_RENAME_TARGET", path); // not the page made in its hidden folder
    killing.insert("SIGNAL_AT_RENAME_NUMBER", QString::number(SIGKILL));
    const Run killed = run(entries, killing);
    ASSERT_TRUE(killed.crashed) << killed.err.toStdString();
    ASSERT_FALSE(QFile::exists(path)); // no page in place

    const Run next = run(entries);
    ASSERT_EQ(next.exitCode, 0) << next.err.toStdString();
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                             QDir::NoDotAndDotDot,
                                         QDir::Name),
              (QStringList{".anexo2.png.paginas", "anexo2.png", "anexo2_2012.png",
                           "anexo2_9.png"}));
    EXPECT_TRUE(text(path).startsWith("\x89PNG"));
    for (auto it = users.cbegin(); it != users.cend(); ++it)
        EXPECT_EQ(text(out.filePath(it.key())).toUtf8(), it.value());
}

// A termination signal that comes once the output is being put in place does not stop it:
// the run ends with the new file in place and says so, never as cancelled (which would say
// the earlier file was kept).
TEST_F(AnnexProgramTest, ASignalWhileTheOutputIsPutInPlaceDoesNotCancelTheRun)
{
    const QString path = out.filePath("anexo2.pdf");
    {
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("the annex printed before");
    }
    QProcessEnvironment signalled = QProcessEnvironment::systemEnvironment();
    preload(signalled, TCEPI_SIGNAL_AT_RENAME);
    signalled.insert("SIGNAL_AT_RENAME_TARGET", path);
    signalled.insert("SIGNAL_AT_RENAME_NUMBER", QString::number(SIGTERM));
    const Run r = run({"--annex", "II", "--unidade", "000000001", "--out", path}, signalled);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains("cancelled")) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("signal 15 came while the files were being put in place: the run "
                               "was not cancelled"))
        << r.err.toStdString();
    EXPECT_TRUE(text(path).startsWith("%PDF"));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                         QDir::NoDotAndDotDot),
              QStringList{"anexo2.pdf"});
}

// An output of one file per page takes the place of the earlier pages of its name as one
// set: the pages beyond the new count that an earlier export of that name wrote go, and
// nothing else does: files of the user that merely have a page's name stay byte for byte.
// One that cannot be put in place (a folder at its name) fails the run and leaves every
// earlier page as it was.
TEST_F(AnnexProgramTest, APageSetOutputReplacesTheEarlierPagesWhole)
{
    const auto plant = [this](const QString &name) {
        QFile file(out.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier " + name.toUtf8());
    };
    const QStringList users = {"anexo2_2012.png", "anexo2_9.png", "anexo2_02.png",
                               "anexo2_2.jpg", "outro_2.png"};
    for (const QString &name : users)
        plant(name);
    // An earlier export of four pages of that name.
    const QString path = out.filePath("anexo2.png");
    ASSERT_EQ(report_page_file::writePages(
                  path, 4, [](int p, QString *) { return "earlier page " + QByteArray::number(p); },
                  nullptr)
                  .size(),
              4);
    const QStringList entries = {"--annex",   "II",    "--unidade",
                                 "000000001", "--out", path};
    const Run r = run(entries);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto listing = [this] {
        return QDir(out.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
                                          QDir::Name);
    };
    QStringList expected = users + QStringList{"anexo2.png"};
    expected.sort();
    EXPECT_EQ(listing(), expected);
    EXPECT_TRUE(text(path).startsWith("\x89PNG"));
    for (const QString &name : users)
        EXPECT_EQ(text(out.filePath(name)), "earlier " + name) << name.toStdString();
    // Nothing hidden is left but the export's list of its pages.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Hidden | QDir::Files | QDir::Dirs |
                                         QDir::NoDotAndDotDot)
                  .filter(QRegularExpression("^\\.")),
              QStringList{".anexo2.png.paginas"});

    // The earlier set again, with a folder where the new first page would go.
    for (const char *name : {"anexo2_2.png", "anexo2_3.png"})
        plant(name);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir(out.path()).mkdir("anexo2.png"));
    const Run refused = run(entries);
    EXPECT_EQ(refused.exitCode, 1) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(path)) << refused.err.toStdString();
    expected << "anexo2_2.png" << "anexo2_3.png";
    expected.sort();
    EXPECT_EQ(listing(), expected);
    EXPECT_EQ(text(out.filePath("anexo2_2.png")), "earlier anexo2_2.png");
    EXPECT_EQ(text(out.filePath("anexo2_3.png")), "earlier anexo2_3.png");
}

// ---------------------------------------------------------------------------------------
// The annex program on a year of the Firebird server, as in an office: a database error is
// said as the window says it, the reason in Portuguese and the server's words below, and the
// run fails with exit 1 as before.

// The network fails while the program works (attached, annex VI's statements repeated far
// longer than the test waits): the lost connection as the registers say it.
TEST_F(AnnexProgramTest, AConnectionCutInTheRunIsSaidInPortuguese)
{
    DbConnection monitor;
    std::string why;
    ASSERT_TRUE(shareYearThroughTheServer(db, {&monitor}, why)) << why;
    TcpRelay relay(3050);
    ASSERT_TRUE(relay.start());
    const QString file = out.filePath("anexo6.pdf");
    QProcess program;
    program.start(QStringLiteral(TCEPI_ANNEX_BENCHMARK),
                  {"--db", QStringLiteral("127.0.0.1/%1:%2").arg(relay.port()).arg(db.location()),
                   "--annex", "VI", "--month", "3", "--out", file, "--repeat", "1000000"});
    ASSERT_TRUE(program.waitForStarted());
    // The cut comes once the server lists the program's attachment beside the test's own.
    waitForItsAttachment(monitor, program);
    ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
    relay.stop();
    const Run r = ended(program);
    ASSERT_FALSE(r.crashed);
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(saidInPortuguese(r.err, "A conexão com o banco de dados foi interrompida"));
    EXPECT_FALSE(r.err.contains("database error")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(file));
}

// The network stalls (nothing passes, no reset) and SIGINT comes: the run ends within a few
// seconds whatever the server does, as cancelled (exit 5), the earlier output kept; whether
// the stall comes while the program attaches or once it works.
TEST_F(AnnexProgramTest, AnInterruptEndsARunTheServerNoLongerAnswers)
{
    DbConnection monitor;
    std::string why;
    ASSERT_TRUE(shareYearThroughTheServer(db, {&monitor}, why)) << why;
    for (const bool attachedFirst : {true, false}) {
        SCOPED_TRACE(attachedFirst ? "stalled once attached" : "stalled while it attaches");
        TcpRelay relay(3050);
        ASSERT_TRUE(relay.start());
        const QString file = out.filePath("anexo6.pdf");
        {
            QFile earlier(file);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("the annex printed before");
        }
        if (!attachedFirst)
            relay.pause();
        QProcess program;
        program.start(QStringLiteral(TCEPI_ANNEX_BENCHMARK),
                      {"--db", QStringLiteral("127.0.0.1/%1:%2").arg(relay.port()).arg(db.location()),
                       "--annex", "VI", "--month", "3", "--out", file, "--repeat", "1000000"});
        ASSERT_TRUE(program.waitForStarted());
        if (attachedFirst) {
            waitForItsAttachment(monitor, program);
            QThread::msleep(300);
            relay.pause();
        }
        // Stalled: still running a second later.
        EXPECT_FALSE(program.waitForFinished(1000)) << program.readAllStandardError().toStdString();
        ASSERT_EQ(program.state(), QProcess::Running);
        const SignalledEnd end = endAfterSignal(program, SIGINT, relay);
        EXPECT_TRUE(end.ended) << "still running 10 s after SIGINT";
        EXPECT_LT(end.milliseconds, 10000);
        EXPECT_FALSE(end.crashed);
        EXPECT_EQ(end.exitCode, 5) << end.err.toStdString();
        EXPECT_TRUE(end.out.endsWith("cancelled\n")) << end.out.toStdString();
        EXPECT_TRUE(end.err.contains("signal 2: the run is cancelled")) << end.err.toStdString();
        EXPECT_EQ(text(file), "the annex printed before");
        EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"anexo6.pdf"});
    }
}

// A colleague's change of a budget line that annex X's flag rewrite updates, not yet saved:
// after the lock wait the line is said to be in use by another user.
TEST_F(AnnexProgramTest, AnnexXWithABudgetLineAColleagueHoldsSaysItIsInUse)
{
    DbConnection colleague;
    std::string why;
    ASSERT_TRUE(shareYearThroughTheServer(db, {&colleague}, why)) << why;
    colleague.startTransaction();
    colleague.execute("UPDATE DESDIS SET DOTAC = DOTAC WHERE FICHA = 2");
    const QString file = out.filePath("anexo10.txt");
    QProcess program;
    program.start(QStringLiteral(TCEPI_ANNEX_BENCHMARK),
                  {"--db", db.serverLocation(), "--annex", "X", "--month", "3", "--out", file,
                   "--repeat", "1"});
    const Run r = ended(program);
    colleague.rollback();
    ASSERT_FALSE(r.crashed);
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(saidInPortuguese(r.err, "O anexo X não pôde ser emitido agora: há registros que "
                                        "ele atualiza em uso por outro usuário."));
    EXPECT_FALSE(QFile::exists(file));
}
