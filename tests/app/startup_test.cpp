#include "app/form_slots.h"
#include "app/launch_check.h"
#include "app/managers_precheck.h"
#include "app/program_start.h"
#include "app/startup_fixups.h"
#include "app/tfrmprincipalpi2012.h"
#include "core/qt_translations.h"
#include "support/database_holder.h"
#include "support/fifo_watchdog.h"
#include "support/unwritable_file.h"
#include "year_fixture.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace
{

const QString kMissing = "Base de Dados do sistema não encontrada !!! O Sistema será finalizado.";

QStringList arguments(const QString &token, const QString &user = "ANA")
{
    return {"tcepi", token, user};
}

bool anyVisibleWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return true;
    return false;
}

class Startup : public YearFixture
{
protected:
    void insertClient(const QString &year)
    {
        db.exec("INSERT INTO CADCLI (CGC, MEXER, CLNT1) VALUES ('12345678/0001-90', ?, "
                "'PREFEITURA MUNICIPAL DE SÃO JOÃO')",
                {year});
    }
    // One error box, the database's `text`, and the program ends unconnected.
    void expectEndedWithDatabaseError(const QString &text)
    {
        ASSERT_EQ(recorder.boxes().size(), 1);
        EXPECT_EQ(recorder.boxes().at(0).caption, "Erro na Base de Dados");
        EXPECT_EQ(recorder.boxes().at(0).text, text);
        EXPECT_EQ(recorder.boxes().at(0).icon, messages::Icon::Error);
        EXPECT_EQ(endCodes.size(), 1u);
        EXPECT_FALSE(module.connected());
    }
    // The start with a pipe at `pipe`: one error box, `text`, never waiting on the pipe, and
    // the program ends unconnected.
    void expectStartRefusedAtPipe(const QString &pipe, const QString &text)
    {
        FifoWatchdog watchdog(pipe, std::chrono::seconds(20));
        TFrmPrincipalPI2012 window(arguments(launch_check::kLaunchToken));
        window.show();
        EXPECT_FALSE(watchdog.stop()) << "the start waited on the pipe";
        expectEndedWithDatabaseError(text);
    }
};

TEST_F(Startup, WrongOrMissingLaunchTokenRefusesBeforeAnyWindow)
{
    for (const QStringList &args :
         {arguments("outro"), QStringList{"tcepi"}, arguments(launch_check::kLaunchToken + " ")}) {
        recorder.clear();
        endCodes.clear();
        TFrmPrincipalPI2012 window(args);
        EXPECT_FALSE(window.launchAccepted());
        EXPECT_EQ(recorder.texts(),
                  QStringList{"Este programa só pode ser executado pelo Módulo Principal !"});
        EXPECT_EQ(endCodes.size(), 1u);
    }
    ProgramStart start(arguments("errado"));
    EXPECT_FALSE(start.start());
    EXPECT_FALSE(anyVisibleWindow());
}

TEST_F(Startup, ProgramStartShowsTheMainWindowConnected)
{
    insertClient("2012");
    {
        ProgramStart start(arguments(launch_check::kLaunchToken));
        ASSERT_TRUE(start.start());
        EXPECT_TRUE(start.mainWindow()->isVisible());
        EXPECT_EQ(&dm(), &start.dataModule());
        EXPECT_TRUE(start.dataModule().connected());
        EXPECT_EQ(FrmPrincipalPI2012, start.mainWindow());
        EXPECT_TRUE(recorder.boxes().isEmpty()) << recorder.texts().join("|").toStdString();
    }
    // The window disconnected the database when it went.
    EXPECT_EQ(installedDm(), nullptr);
    EXPECT_EQ(FrmPrincipalPI2012, nullptr);
}

TEST_F(Startup, MissingDatabaseEndsWithOneMessageAndNoSecondError)
{
    writeKebaIni(exeDir.path() + "/nada/", "2012");
    insertClient("2012");
    TFrmPrincipalPI2012 window(arguments(launch_check::kLaunchToken));
    window.show();
    ASSERT_NO_FATAL_FAILURE(expectEndedWithDatabaseError(kMissing));
    // Whatever reaches for the database before the loop ends finds it gone, silently.
    EXPECT_THROW(module.Conexao(), ProgramEnding);
    EXPECT_EQ(recorder.boxes().size(), 1);
}

// A second start while another program holds the year's database says that it is in use,
// with its path, instead of calling it missing.
TEST_F(Startup, ADatabaseHeldByAnotherProgramIsInUseNotMissing)
{
    insertClient("2012");
    db.release();
    DatabaseHolder otherProgram(db.location());
    ASSERT_TRUE(otherProgram.holding());
    TFrmPrincipalPI2012 window(arguments(launch_check::kLaunchToken));
    window.show();
    ASSERT_EQ(recorder.boxes().size(), 1);
    EXPECT_EQ(recorder.boxes().at(0).caption, "Erro na Base de Dados");
    EXPECT_TRUE(recorder.boxes().at(0).text.startsWith(
        "A Base de Dados do sistema está em uso por outro programa:\n" + db.location()))
        << recorder.boxes().at(0).text.toStdString();
    EXPECT_EQ(endCodes.size(), 1u);
    EXPECT_FALSE(module.connected());
}

// A year database the system will not let the program write is said with its path and the
// system's reason in Portuguese, the words the headless programs print.
TEST_F(Startup, ADatabaseThatCannotBeWrittenIsSaidWithTheSystemsReason)
{
    insertClient("2012");
    db.release();
    const UnwritableFile unwritable(db.location());
    if (!unwritable.made())
        GTEST_SKIP() << "no file can be made unwritable here";
    TFrmPrincipalPI2012 window(arguments(launch_check::kLaunchToken));
    window.show();
    ASSERT_EQ(recorder.boxes().size(), 1);
    EXPECT_EQ(recorder.boxes().at(0).caption, "Erro na Base de Dados");
    EXPECT_EQ(recorder.boxes().at(0).text,
              "A Base de Dados do sistema não pode ser aberta para gravação:\n" + db.location() +
                  "\nMotivo: " + UnwritableFile::reason() +
                  "\n\nO sistema precisa gravar nela: verifique as permissões do arquivo e da "
                  "pasta. O Sistema será finalizado.");
    EXPECT_EQ(endCodes.size(), 1u);
    EXPECT_FALSE(module.connected());
}

// A pipe at the year database's path is refused at once with its path, never handed to an
// engine, which would keep the start (and the loopback server) waiting on it for good.
TEST_F(Startup, APipeAtTheDatabasesPathIsRefusedAtOnce)
{
    insertClient("2012");
    const QString base = exeDir.path() + "/base/";
    ASSERT_TRUE(QDir().mkpath(base + "ARQ2012"));
    // Every folder on the way open to every user, as a shared installation is.
    ASSERT_EQ(::chmod(QFile::encodeName(exeDir.path()).constData(), 0755), 0);
    const QString pipe = base + "ARQ2012/KEBA2012.FDB";
    ASSERT_TRUE(plantReadablePipe(pipe));
    writeKebaIni(base, "2012");
    expectStartRefusedAtPipe(
        pipe, "A Base de Dados do sistema não pode ser aberta:\n" + pipe +
                  "\nMotivo: o caminho é um pipe (FIFO), não um arquivo de banco de dados\n\n"
                  "Verifique o caminho da base de dados na configuração. O Sistema será "
                  "finalizado.");
}

// A pipe at keba.ini's path is named, with why it cannot be read, instead of a database
// said to be missing at a path keba.ini never gave; the start never waits on the pipe.
TEST_F(Startup, APipeAtKebaIniIsNamedNotADatabase)
{
    insertClient("2012");
    const QString keba = exeDir.path() + "/keba.ini";
    ASSERT_TRUE(QFile::remove(keba));
    ASSERT_TRUE(plantReadablePipe(keba));
    expectStartRefusedAtPipe(
        keba, "O arquivo de configuração do sistema não pode ser lido:\n" + keba +
                  "\nMotivo: o caminho é um pipe (FIFO), não um arquivo comum\n\nÉ nele que o "
                  "sistema encontra a Base de Dados: ponha nesse caminho o arquivo de "
                  "configuração da instalação (ou peça a quem cuida da instalação que o faça). "
                  "O Sistema será finalizado.");
}

TEST_F(Startup, StandardDialogsSpeakPortuguese)
{
    insertClient("2012");
    ProgramStart start(arguments(launch_check::kLaunchToken));
    ASSERT_TRUE(start.start());
    QFileDialog save;
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.setAcceptMode(QFileDialog::AcceptSave);
    ASSERT_NE(save.findChild<QLabel *>("lookInLabel"), nullptr);
    EXPECT_EQ(save.findChild<QLabel *>("lookInLabel")->text(), "Procurar em:");
    EXPECT_EQ(save.findChild<QLabel *>("fileNameLabel")->text(), "&Nome do arquivo:");
    const auto *buttons = save.findChild<QDialogButtonBox *>("buttonBox");
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), "Cancelar");
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), "Imprimir");

    // The kinds of file in the list, which Qt's own file lacks.
    QTemporaryDir dir;
    EXPECT_EQ(QFileIconProvider().type(QFileInfo(dir.path())), "Pasta");
    const struct {
        const char *english, *portuguese;
    } cases[] = {{"Folder", "Pasta"},  {"File", "Arquivo"},        {"pdf File", "Arquivo pdf"},
                 {"Drive", "Unidade"}, {"Anexo VII", "Anexo VII"}, {"", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(qt_translations::fileKind(c.english), QString(c.portuguese)) << c.english;
}

TEST_F(Startup, TheProgramShowsItsOwnIcon)
{
    insertClient("2012");
    ProgramStart start(arguments(launch_check::kLaunchToken));
    ASSERT_TRUE(start.start());
    // A maximised child window shows the program's icon in the menu bar's corner, never
    // the toolkit's logo.
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_GE(icon.availableSizes().size(), 4);
    EXPECT_EQ(start.mainWindow()->windowIcon().cacheKey(), icon.cacheKey());
    QWidget child;
    EXPECT_EQ(child.windowIcon().cacheKey(), icon.cacheKey());
}

TEST_F(Startup, ShowConnectsThroughKebaIniAndFillsTheStatusBar)
{
    insertClient("2012");
    TFrmPrincipalPI2012 window(arguments(launch_check::kLaunchToken, "MARIA"));
    EXPECT_EQ(window.windowTitle(), "Tribunal de Contas do Estado do Piauí");
    window.show();
    EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join("|").toStdString();
    EXPECT_TRUE(module.connected());
    EXPECT_EQ(module.ANO, "2012");
    EXPECT_EQ(window.statusPanel(0), "2012");
    EXPECT_EQ(window.statusPanel(1), "PREFEITURA MUNICIPAL DE SÃO JOÃO");
    EXPECT_EQ(window.statusPanel(2), "Versão : " + QString(TCEPI_VERSION));
    EXPECT_EQ(window.statusPanel(3), "Usuário: MARIA");
    EXPECT_TRUE(endCodes.empty());
}

TEST_F(Startup, UpdateStampOfTheProductGoesIntoTheCaption)
{
    QFile stamp(exeDir.path() + "/pelag2012.exe");
    ASSERT_TRUE(stamp.open(QIODevice::WriteOnly));
    stamp.close();
    TFrmPrincipalPI2012 window(arguments(launch_check::kLaunchToken));
    EXPECT_TRUE(window.windowTitle().startsWith("KEBA 8.0 - MODULO TCE-PI - Atualizado dia "));
    EXPECT_TRUE(window.windowTitle().endsWith("   Versão : " + QString(TCEPI_VERSION)));
}

TEST_F(Startup, NoUserArgumentLeavesTheLabelAlone)
{
    TFrmPrincipalPI2012 window(QStringList{"tcepi", launch_check::kLaunchToken});
    EXPECT_EQ(window.statusPanel(3), "Usuário: ");
}

TEST_F(Startup, AnnexTitleFollowsTheFiscalYearOfTheClientRecord)
{
    const struct {
        const char *year, *title, *label;
    } cases[] = {
        {"2009", "Anexos - Resolução nº 1.605/2007", "Resolução nº 1.605/2007"},
        {"2010", "Anexos - Resolução nº 905/2009", "Resolução nº 905/2009"},
        {"2012", "Anexos - Resolução nº 905/2009", "Resolução nº 905/2009"},
    };
    insertClient("2012");
    for (const auto &c : cases) {
        db.exec("UPDATE CADCLI SET MEXER = ?", {QString(c.year)});
        module.disconnect();
        TFrmPrincipalPI2012 window(arguments(launch_check::kLaunchToken));
        window.show();
        EXPECT_EQ(module.MEXER, c.year);
        EXPECT_EQ(module.ResolucaoPI, c.title);
        auto *label = window.findChild<QLabel *>("lblResolucao");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), c.label);
        EXPECT_FALSE(label->isVisible());
    }
}

} // namespace
