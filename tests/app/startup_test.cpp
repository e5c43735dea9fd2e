#include "app/form_slots.h"
#include "app/launch_check.h"
#include "app/managers_precheck.h"
#include "app/program_start.h"
#include "app/startup_fixups.h"
#include "app/tfrmprincipalpi2012.h"
#include "year_fixture.h"

#include <QApplication>
#include <QLabel>

namespace {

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

TEST_F(Startup, MissingDatabaseEndsWithOneMessageAndNoSecondError)
{
    writeKebaIni(exeDir.path() + "/nada/", "2012");
    insertClient("2012");
    TFrmPrincipalPI2012 window(arguments(launch_check::kLaunchToken));
    window.show();
    ASSERT_EQ(recorder.boxes().size(), 1);
    EXPECT_EQ(recorder.boxes().at(0).caption, "Erro na Base de Dados");
    EXPECT_EQ(recorder.boxes().at(0).text, kMissing);
    EXPECT_EQ(recorder.boxes().at(0).icon, messages::Icon::Error);
    EXPECT_EQ(endCodes.size(), 1u);
    EXPECT_FALSE(module.connected());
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

TEST_F(Startup, NoUserArgumentLeavesTheLabelAlone)
{
    TFrmPrincipalPI2012 window(QStringList{"tcepi", launch_check::kLaunchToken});
    EXPECT_EQ(window.statusPanel(3), "Usuário: ");
}

TEST_F(Startup, AnnexTitleFollowsTheFiscalYearOfTheClientRecord)
{
    const struct
    {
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
