/*
 * Tests TFrmPrincipalPI2012, the program's main window: the contents of its menu bar, side group
 * bar and status bar, and how its commands open children in the MDI area or dialogs through
 * form_slots registrations. It also covers how the window closes, how Esc behaves, the keyboard
 * focus order and menu activation. The fixture seeds a CADCLI row for 2012, clears all form_slots
 * registrations around each test, and builds the window from an argument list holding
 * launch_check::kLaunchToken. Tests register small BusyChild or plain widgets under the real form
 * names, or call registerSystemForms. The recorder and endCodes then show which boxes and dialogs
 * appeared and whether the program ended.
 */
#include "app/form_slots.h"
#include "app/group_bar.h"
#include "app/launch_check.h"
#include "app/system_forms.h"
#include "app/tfrmprincipalpi2012.h"
#include "year_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// A child window that refuses to close while `busy` (a generator run in progress).
class BusyChild : public QWidget
{
public:
    // While true, closeEvent ignores the close, so the window can neither replace this child nor
    // close it or itself.
    bool busy = false;
    void closeEvent(QCloseEvent *event) override
    {
        if (busy)
            event->ignore();
        else
            event->accept();
    }
};

// Builds a fresh main window per test on the YearFixture database.
class MainWindow : public YearFixture
{
protected:
    void SetUp() override
    {
        YearFixture::SetUp();
        // The client row for 2012 is in place before the window is built.
        db.exec("INSERT INTO CADCLI (CGC, MEXER, CLNT1) VALUES ('12345678/0001-90', '2012', 'P')");
        // Clears registrations so that factories from an earlier test cannot open forms here.
        form_slots::clear();
        // The launch token is passed as the second argument, after the program name.
        window = std::make_unique<TFrmPrincipalPI2012>(
            QStringList{"tcepi", launch_check::kLaunchToken, "ANA"});
    }
    void TearDown() override
    {
        // The window is destroyed before the registrations are cleared and before the base fixture
        // tears down.
        window.reset();
        form_slots::clear();
        YearFixture::TearDown();
    }

    // Finds the action by object name, or returns null when none matches.
    QAction *action(const char *name) { return window->findChild<QAction *>(name); }
    // Fails the test at once when no button has that name, rather than crashing on a null button.
    void click(const char *name)
    {
        auto *b = window->findChild<QAbstractButton *>(name);
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
    // The object names of the visible children, in the child area.
    QStringList children()
    {
        QStringList names;
        for (QMdiSubWindow *sub : window->mdiArea()->subWindowList())
            if (sub->isVisible())
                names << sub->objectName();
        return names;
    }
    // Registers a factory that makes a new BusyChild on each open. When made is given, it receives
    // the latest child, so the test can set busy on it.
    void registerChild(const QString &name, BusyChild **made = nullptr)
    {
        form_slots::registerChild(name, [made] {
            auto *child = new BusyChild;
            if (made)
                *made = child;
            return child;
        });
    }

    std::unique_ptr<TFrmPrincipalPI2012> window;
};

// Each menu is flattened into one string list: object name, caption, "yes"/"no" for visibility,
// then its entries. A "-" entry is a separator and a leading "!" marks a hidden entry. The whole
// list is compared at once, so order, captions and visibility must all match.
TEST_F(MainWindow, MenusHoldEveryItemWithItsCaptionSeparatorsAndVisibility)
{
    // Each menu: its name, caption, visibility, then its entries ("-" a separator, a leading
    // "!" a hidden item).
    const QList<QStringList> expected = {
        {"Cadastros1", "   Cadastros Auxiliares", "yes",
         "CadastrodeAgentesPolticos1=Cadastro de Agentes Políticos", "-",
         "CadastrodeOrdenadoresdeDespesas1=Cadastro de Ordenadores de Despesas (por Unidade "
         "Orçamentária)",
         "CadastrodeGestores1=Cadastro de Gestores (por Unidade Orçamentária)", "-",
         "CadastrodeEstatsticasdoMunicpioporRefernciaMESANO1=Cadastro de Estatísticas do "
         "Município por Referência (MES/ANO)"},
        {"RelacionamentodasTabelas1", "   Relacionamento das Tabelas", "yes",
         "RelacionamentodasEntidadesContbeisKEBASAGRES1=Relacionamento das Entidades Contábeis "
         "(KEBA - SAGRES)",
         "-",
         "RelacionamentodasUnidadesOramentriasKEBASIGFIS1=Relacionamento das Unidades "
         "Orçamentárias (KEBA - SAGRES)",
         "-", "N01RelacionamentodaFontedeRecurso1=Relacionamento dos Vinculos de Aplicação",
         "RelacionamentodasCategoriasEconmicas1=Relacionamento das Categorias Econômicas", "-",
         "N11RelacionamentoReceitaOramentria1=Relacionamento Receita Orçamentária",
         "N9RelacionamentoReceitaExtra1=Relacionamento Receita Extra",
         "N10RelacionamentoDespesaExtra1=Relacionamento Despesa Extra", "-",
         "VeculosRelacionarUnidadeOramentria1=Veículos - Relacionar Unidade Orçamentária"},
        {"Utilitrios1", "   Utilitários", "yes",
         "AcertarEnviodoElencoContbil1=Acertar Envio do Elenco Contábil", "-",
         "ConfiguraodasContasCorrentes1=Acertar Envio das Contas Correntes", "-",
         "AcertaCadastrosDuplicadorFornecedores1=Acerta Cadastros Duplicador  (Fornecedores)", "-",
         "AcertaInformaesGeraisparaImportao1=Acerta Informações Gerais para Importação", "-",
         "CaminhodoEditordeTextoBlocodeNotas1=Caminho do Editor de Texto (Bloco de Notas)"},
        {"ParmetrosdeConfigurao1", "   Configurações", "no",
         "!CdigodoEnteTransferidor1=Parâmetros de Transferência (SAGRES)"},
        {"Configuraes1", "Configurações", "no",
         "!ConfigurarElencoContabilparaasContasCaixa1=Configurar Elenco Contabil para as Contas "
         "Caixa"},
    };
    QMenuBar *bar = window->findChild<QMenuBar *>("MainMenu1");
    ASSERT_NE(bar, nullptr);
    QList<QStringList> actual;
    for (QAction *top : bar->actions()) {
        QStringList menu{top->objectName(), top->text(), top->isVisible() ? "yes" : "no"};
        for (QAction *entry : top->menu()->actions())
            menu << (entry->isSeparator() ? QString("-")
                                          : QString(entry->isVisible() ? "" : "!") +
                                                entry->objectName() + "=" + entry->text());
        actual << menu;
    }
    EXPECT_EQ(actual, expected);
}

TEST_F(MainWindow, SideBarGroupsButtonsAndStatusBar)
{
    // The bar has three groups. ESTADUAL is hidden, and each group holds one button with its
    // caption, hint and tag 99.
    auto *groups = window->findChild<GroupBar *>("RzGroupBar1");
    ASSERT_NE(groups, nullptr);
    ASSERT_EQ(groups->count(), 3);
    const struct {
        const char *group, *caption;
        bool visible;
        const char *button, *text, *hint;
    } expected[] = {
        {"RzGroup4", "S A G R E S", true, "SpeedButton3", "Gerar Arquivos",
         "Gerar Arquivos para o SAGRES"},
        {"RzGroup2", "MUNICIPAL", true, "SpeedButton2", "ANEXOS", "Impressão dos Anexos"},
        {"RzGroup1", "ESTADUAL", false, "SpeedButton6", "ANEXOS", "Impressão dos Anexos"},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(groups->page(i)->objectName(), expected[i].group);
        EXPECT_EQ(groups->caption(i), expected[i].caption);
        EXPECT_EQ(groups->isGroupVisible(i), expected[i].visible);
        auto *b = groups->page(i)->findChild<QAbstractButton *>(expected[i].button);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), expected[i].text);
        EXPECT_EQ(b->toolTip(), expected[i].hint);
        EXPECT_EQ(b->property("tag").toInt(), 99);
    }
    // Help and Sair also carry tag 99.
    for (auto [name, text] :
         {std::pair{"BitHelp", "Arquivo de Help"}, std::pair{"SpeedButton1", "Sair"}}) {
        auto *b = window->findChild<QAbstractButton *>(name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), text);
        EXPECT_EQ(b->property("tag").toInt(), 99);
    }
    EXPECT_NE(window->findChild<QWidget *>("painel2"), nullptr);
    EXPECT_NE(window->findChild<QWidget *>("StatusBar1"), nullptr);
    // Status panel 2 shows the build's TCEPI_VERSION after a fixed label.
    EXPECT_EQ(window->statusPanel(2), "Versão : " + QString(TCEPI_VERSION));
}

TEST_F(MainWindow, CommandsOfUnregisteredFormsDoNothing)
{
    window->show();
    recorder.clear();
    // Triggers every named action without a submenu, except the duplicate-supplier item, which
    // shows a box when its tool is absent. With no form registered, none of them may show, open or
    // end anything.
    for (QAction *a : window->findChildren<QAction *>()) {
        if (a->objectName().isEmpty() || a->menu() ||
            a->objectName() == "AcertaCadastrosDuplicadorFornecedores1")
            continue;
        a->trigger();
    }
    for (const char *name : {"SpeedButton3", "SpeedButton2", "SpeedButton6"})
        click(name);
    EXPECT_TRUE(recorder.boxes().isEmpty()) << recorder.texts().join("|").toStdString();
    EXPECT_TRUE(recorder.dialogs().isEmpty());
    EXPECT_TRUE(children().isEmpty());
    EXPECT_TRUE(endCodes.empty());
}

TEST_F(MainWindow, SairClosesTheChildFirstThenTheProgram)
{
    // Sair first closes the open child; the window keeps running, and only a second press ends the
    // program with code 0.
    registerChild("TfrmAnexosTCE");
    window->show();
    click("SpeedButton2");
    EXPECT_EQ(children(), QStringList{"TfrmAnexosTCE"});
    EXPECT_TRUE(window->findChild<QLabel *>("lblResolucao")->isVisible());
    click("SpeedButton1");
    EXPECT_TRUE(children().isEmpty());
    EXPECT_TRUE(endCodes.empty());
    click("SpeedButton1");
    EXPECT_EQ(endCodes, std::vector<int>{0});
}

// Opening Anexos replaces the generator child, so one child is open at a time. Once the generator
// refuses to close, Anexos cannot replace it, Sair cannot remove it and the window refuses to
// close. The window closes again only after busy is cleared.
TEST_F(MainWindow, OneChildAtATimeAndABusyChildStays)
{
    BusyChild *generator = nullptr;
    registerChild("TfrmGeraArquivoTXT", &generator);
    registerChild("TfrmAnexosTCE");
    window->show();
    click("SpeedButton3");
    EXPECT_EQ(children(), QStringList{"TfrmGeraArquivoTXT"});
    click("SpeedButton2");
    EXPECT_EQ(children(), QStringList{"TfrmAnexosTCE"});

    click("SpeedButton3");
    ASSERT_NE(generator, nullptr);
    generator->busy = true;
    click("SpeedButton2");
    EXPECT_EQ(children(), QStringList{"TfrmGeraArquivoTXT"});
    click("SpeedButton1");
    EXPECT_EQ(children(), QStringList{"TfrmGeraArquivoTXT"});
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(endCodes.empty());
    generator->busy = false;
    EXPECT_TRUE(window->close());
}

TEST_F(MainWindow, GerarArquivosOpensTheManagersRegisterAfterEmptyingIt)
{
    // The manager register is registered as a plain dialog, so its opening shows up in the
    // recorder only by object name.
    form_slots::registerDialog("TFrmAgPoliticoGestorUnidade", [](QWidget *parent) {
        auto dialog = std::make_unique<QDialog>(parent);
        dialog->setObjectName("FrmAgPoliticoGestorUnidade");
        return dialog;
    });
    registerChild("TfrmGeraArquivoTXT");
    // With a row in TCEPI_GESTOR, Gerar Arquivos shows the structure-change box, opens the
    // register, empties the table, then opens the generator.
    db.exec("INSERT INTO TCEPI_GESTOR (CODIGO, CODIGO_AG, UNIDADE) VALUES (1, 1, NULL)");
    window->show();
    recorder.clear();
    click("SpeedButton3");
    ASSERT_EQ(recorder.boxes().size(), 1);
    EXPECT_TRUE(recorder.texts().at(0).startsWith("Foi Necessário mudar a Estrutura"));
    ASSERT_EQ(recorder.dialogs().size(), 1);
    EXPECT_EQ(recorder.dialogs().at(0).objectName, "FrmAgPoliticoGestorUnidade");
    EXPECT_EQ(children(), QStringList{"TfrmGeraArquivoTXT"});
    EXPECT_EQ(db.connection().scalar("SELECT COUNT(*) FROM TCEPI_GESTOR").toInt(), 0);

    // Nothing to clean: the generator opens without the register.
    recorder.clear();
    // The table is empty now, so the second click goes straight to the generator.
    click("SpeedButton3");
    EXPECT_TRUE(recorder.dialogs().isEmpty());
    EXPECT_EQ(children(), QStringList{"TfrmGeraArquivoTXT"});
}

TEST_F(MainWindow, RevenueAndExpenseLineModesSetTitleAndTab)
{
    // The relation form is made in its mode; the window no longer reaches into it.
    registerSystemForms();
    window->show();
    recorder.clear();
    QStringList seen;
    // For each relation dialog, the hook records the pNome caption and the names of its visible
    // tabs, then accepts. All three commands must make TFM9, each in its own mode.
    recorder.setDialogHook([&](QDialog &dialog) {
        QStringList visible;
        auto *tabs = dialog.findChild<QTabWidget *>();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i))
                visible << tabs->widget(i)->objectName();
        seen << dialog.findChild<QLabel *>("pNome")->text() + "|" + visible.join(",");
        return int(QDialog::Accepted);
    });
    action("N11RelacionamentoReceitaOramentria1")->trigger();
    action("N9RelacionamentoReceitaExtra1")->trigger();
    action("N10RelacionamentoDespesaExtra1")->trigger();
    EXPECT_EQ(seen, (QStringList{"   08 - Relacionamento da Receita Orçamentária|tabOrcamentaria",
                                 "   09 - Relacionamento da Receita Extra|tReceita",
                                 "   10 - Relacionamento da Despesa Extra|tDespesa"}));
    QStringList classes;
    for (const MessageRecorder::DialogRecord &d : recorder.dialogs())
        classes << d.className;
    EXPECT_EQ(classes, (QStringList{"TFM9", "TFM9", "TFM9"}));
}

TEST_F(MainWindow, UtilityMenuItemsOpenTheCorrectionsAndSettings)
{
    registerSystemForms();
    window->show();
    recorder.clear();
    // Hidden actions still trigger, so the two settings items open their dialogs while their menus
    // stay hidden.
    for (const char *item :
         {"AcertarEnviodoElencoContbil1", "ConfiguraodasContasCorrentes1",
          "AcertaInformaesGeraisparaImportao1", "CaminhodoEditordeTextoBlocodeNotas1",
          "CdigodoEnteTransferidor1", "ConfigurarElencoContabilparaasContasCaixa1"})
        action(item)->trigger();
    QStringList opened;
    for (const MessageRecorder::DialogRecord &d : recorder.dialogs())
        opened << d.className;
    EXPECT_EQ(opened, (QStringList{"TfrmContaContabilPI", "TfrmContaCorrentePI", "TfrmAcerto",
                                   "TfrmCaminhoNotas", "TFrmEnte", "TFrmParamCaixa"}));
    // The settings' menus stay hidden.
    EXPECT_FALSE(action("CdigodoEnteTransferidor1")->isVisible());
    EXPECT_FALSE(action("ConfigurarElencoContabilparaasContasCaixa1")->isVisible());
}

TEST_F(MainWindow, RelationMenuItemsOpenTheRelationsOverTheBackdrop)
{
    registerSystemForms();
    window->show();
    recorder.clear();
    // Each relation item opens its own dialog class, in trigger order, without any box.
    for (const char *item :
         {"RelacionamentodasEntidadesContbeisKEBASAGRES1",
          "RelacionamentodasUnidadesOramentriasKEBASIGFIS1", "N01RelacionamentodaFontedeRecurso1",
          "RelacionamentodasCategoriasEconmicas1", "VeculosRelacionarUnidadeOramentria1"})
        action(item)->trigger();
    QStringList opened;
    for (const MessageRecorder::DialogRecord &d : recorder.dialogs())
        opened << d.className;
    EXPECT_EQ(opened, (QStringList{"TFSagreEntidade", "TFSagresUnidade", "TFrmRelacionarFonte",
                                   "TFrmRelacionarCATEC", "TFrmRelacionarVeiculos"}));
    EXPECT_TRUE(recorder.boxes().isEmpty()) << recorder.texts().join("|").toStdString();
}

TEST_F(MainWindow, RegisterMenuItemsOpenTheRegistersOverTheBackdrop)
{
    registerSystemForms();
    window->show();
    recorder.clear();
    // Each register item opens its own dialog class, in trigger order, without any box.
    for (const char *item :
         {"CadastrodeAgentesPolticos1", "CadastrodeOrdenadoresdeDespesas1", "CadastrodeGestores1",
          "CadastrodeEstatsticasdoMunicpioporRefernciaMESANO1"})
        action(item)->trigger();
    QStringList opened;
    for (const MessageRecorder::DialogRecord &d : recorder.dialogs())
        opened << d.className;
    EXPECT_EQ(opened, (QStringList{"TFrmAgPolitico", "TFrmAgPoliticoOrdenador",
                                   "TFrmAgPoliticoGestorUnidade", "TFrmEstatisticas"}));
    EXPECT_TRUE(recorder.boxes().isEmpty()) << recorder.texts().join("|").toStdString();
}

TEST_F(MainWindow, GerarArquivosOpensTheGeneratorWindow)
{
    registerSystemForms();
    window->show();
    recorder.clear();
    // With the real forms registered, the generator child holds its month combo cboMesSAGRES.
    click("SpeedButton3");
    EXPECT_EQ(children(), QStringList{"TfrmGeraArquivoTXT"});
    EXPECT_NE(window->findChild<QWidget *>("cboMesSAGRES"), nullptr);
    EXPECT_TRUE(recorder.boxes().isEmpty()) << recorder.texts().join("|").toStdString();
}

TEST_F(MainWindow, AnexosOpensTheMunicipalAnnexSelectorMaximised)
{
    registerSystemForms();
    window->show();
    recorder.clear();
    // The annex selector opens maximised in the child area, with the consolidated entity first and
    // the resolution label filled.
    click("SpeedButton2");
    EXPECT_EQ(children(), QStringList{"TfrmAnexosTCE"});
    EXPECT_TRUE(window->mdiArea()->subWindowList().at(0)->isMaximized());
    EXPECT_NE(window->findChild<QWidget *>("lstMunicipais"), nullptr);
    auto *entities = window->findChild<QComboBox *>("cboEnt");
    ASSERT_NE(entities, nullptr);
    EXPECT_EQ(entities->itemText(0), QString("00 - CONSOLIDADO"));
    EXPECT_EQ(window->findChild<QLabel *>("lblResolucao")->text(),
              QString("Resolução nº 905/2009"));
    EXPECT_TRUE(recorder.boxes().isEmpty()) << recorder.texts().join("|").toStdString();
}

TEST_F(MainWindow, MissingDuplicateSupplierToolIsExplained)
{
    action("AcertaCadastrosDuplicadorFornecedores1")->trigger();
    ASSERT_EQ(recorder.boxes().size(), 1);
    EXPECT_EQ(recorder.boxes().at(0).caption, "Atenção");
    // The text is built from kDuplicateToolAddress and executableFolder(), with "\r" line breaks,
    // so it tracks both values.
    EXPECT_EQ(recorder.texts().at(0),
              "O arquivo Necessário para Execução do Programa não foi Localizado\" !\r\r"
              "Arquivo: \"Vorledan.exe\"\r\r"
              "Faça um Donwload do Arquivo em: \"" +
                  TFrmPrincipalPI2012::kDuplicateToolAddress +
                  "\"!\r\rSalve em: " + executableFolder());
}

TEST_F(MainWindow, EscClosesTheWindowWhenItHasTheFocus)
{
    window->show();
    // Focus is cleared so that the Esc event is handled by the window itself and not by a focused
    // control.
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &esc);
    EXPECT_FALSE(window->isVisible());
}

// Esc on the side bar, which is the window's own, closes the window as Esc on the window
// does; Esc in a child's control does not.
TEST_F(MainWindow, EscOnTheSideBarClosesTheWindowButNotInAChild)
{
    // The child holds a single line edit, which the Esc check focuses.
    form_slots::registerChild("TfrmAnexosTCE", [] {
        auto *child = new QWidget;
        (new QVBoxLayout(child))->addWidget(new QLineEdit(child));
        return child;
    });
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    click("SpeedButton2");
    auto *edit = window->findChild<QLineEdit *>();
    edit->setFocus();
    // Esc inside the child's control leaves the main window open.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    auto *help = window->findChild<QWidget *>("BitHelp");
    help->setFocus();
    // Esc on the side bar's Help button closes the window.
    QTest::keyClick(help, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindow, FillsTheScreensAvailableAreaEvenWithoutAWindowManager)
{
    // Created maximised: the place is taken before showing, whatever the platform does with
    // the maximised state.
    const QRect area = window->screen()->availableGeometry();
    // The geometry is checked without show, so the window takes the screen's available area from
    // its constructor.
    EXPECT_EQ(window->geometry(), area);
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
}

TEST_F(MainWindow, SideBarAndBannerButtonsShowPicturesAndWholeCaptions)
{
    window->show();
    auto *barra = window->findChild<QWidget *>("Barra");
    ASSERT_NE(barra, nullptr);
    // The side bar must be at least 104 wide for its captions.
    EXPECT_GE(barra->width(), 104);
    for (const char *name : {"SpeedButton3", "SpeedButton2", "BitHelp", "SpeedButton1"}) {
        auto *b = window->findChild<QToolButton *>(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_FALSE(b->icon().isNull()) << name;
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon) << name;
        // Hidden buttons, such as those of a collapsed group, skip the size checks.
        if (!b->isVisible())
            continue;
        // The whole caption fits and the button lies inside its panel.
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << name;
        EXPECT_GE(b->width(), b->sizeHint().width()) << name;
        EXPECT_TRUE(b->parentWidget()->rect().contains(b->geometry())) << name;
    }
    auto *banner = window->findChild<QLabel *>("Image1");
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->pixmap().isNull());
}

} // namespace

namespace
{

// The side bar's buttons and group captions take the focus from the keyboard in the order the
// bar shows them; Enter or Space presses them.
TEST_F(MainWindow, SideBarButtonsTakeTheFocusInOrderAndPressByKey)
{
    // Both side-bar children are registered, so the key presses can open them.
    registerChild("TfrmGeraArquivoTXT");
    registerChild("TfrmAnexosTCE");
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The keyboard starts at the side bar's top, not at "Sair".
    auto *first = window->findChild<QWidget *>("RzGroup4Caption");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(window->focusWidget(), first);
    QStringList order;
    // Five Tabs show the order. SpeedButton2 is absent because its group is closed, and it becomes
    // visible only after Space on RzGroup2Caption.
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(window->focusWidget(), nullptr);
        order << window->focusWidget()->objectName();
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order, (QStringList{"RzGroup4Caption", "SpeedButton3", "RzGroup2Caption", "BitHelp",
                                  "SpeedButton1"}));

    auto *gerar = window->findChild<QWidget *>("SpeedButton3");
    gerar->setFocus();
    // Return on a focused side-bar button presses it, like a click.
    QTest::keyClick(gerar, Qt::Key_Return);
    EXPECT_EQ(children(), QStringList{"TfrmGeraArquivoTXT"});

    // The municipal group opens by Space on its caption; Tab then reaches its button.
    auto *municipal = window->findChild<QWidget *>("RzGroup2Caption");
    municipal->setFocus();
    QTest::keyClick(municipal, Qt::Key_Space);
    auto *anexos = window->findChild<QWidget *>("SpeedButton2");
    EXPECT_TRUE(anexos->isVisible());
    QTest::keyClick(municipal, Qt::Key_Tab);
    EXPECT_EQ(window->focusWidget(), anexos);
    // Keypad Enter presses the button as Return does.
    QTest::keyClick(anexos, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(children(), QStringList{"TfrmAnexosTCE"});
    EXPECT_TRUE(recorder.boxes().isEmpty()) << recorder.texts().join("|").toStdString();
}

// With a child open, Tab past its last control and Shift+Tab before its first reach the
// side bar, and Tab from "Sair" goes back into the child.
TEST_F(MainWindow, TabLeavesTheChildForTheSideBarAndComesBack)
{
    // The child has two edits, so the test can leave it from either end and come back.
    form_slots::registerChild("TfrmAnexosTCE", [] {
        auto *child = new QWidget;
        auto *column = new QVBoxLayout(child);
        for (const char *name : {"firstEdit", "lastEdit"}) {
            auto *edit = new QLineEdit(child);
            edit->setObjectName(name);
            column->addWidget(edit);
        }
        return child;
    });
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    click("SpeedButton2");
    auto *first = window->findChild<QLineEdit *>("firstEdit");
    auto *last = window->findChild<QLineEdit *>("lastEdit");
    ASSERT_NE(last, nullptr);
    last->setFocus();
    // Tab past the child's last control goes to the first group caption.
    QTest::keyClick(last, Qt::Key_Tab);
    EXPECT_EQ(window->focusWidget()->objectName(), QString("RzGroup4Caption"));
    first->setFocus();
    // Shift+Tab before the child's first control goes to Sair, and Tab from Sair returns to
    // firstEdit.
    QTest::keyClick(first, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window->focusWidget()->objectName(), QString("SpeedButton1"));
    QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(window->focusWidget(), first);
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(window->focusWidget(), last);
    auto *caption = window->findChild<QWidget *>("RzGroup4Caption");
    caption->setFocus();
    // Shift+Tab from the first caption goes back to the child's last control.
    QTest::keyClick(caption, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window->focusWidget(), last);
}

// F10 opens the first menu; Alt arms the menu bar and the armed menu shows it.
TEST_F(MainWindow, F10OpensTheMenuAndTheArmedMenuBarShowsIt)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QMenuBar *bar = window->menuBar();
    QAction *cadastros = action("Cadastros1");
    const QRect item = bar->actionGeometry(cadastros);
    // The item's idle look is captured before any activation, so the armed look below can be
    // compared with it.
    const QImage idle = bar->grab(item).toImage();

    QTest::keyClick(window.get(), Qt::Key_F10);
    EXPECT_EQ(bar->activeAction(), cadastros);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->findChild<QMenu *>("Cadastros1")->isVisible(); }));
    window->findChild<QMenu *>("Cadastros1")->close();
    // The menu is closed and the bar cleared first, so the Alt check starts from an idle bar.
    bar->setActiveAction(nullptr);
    QApplication::processEvents();

    // Pressing and releasing Alt arms the bar on Cadastros1, and the item must then look different
    // from its idle capture.
    QTest::keyPress(window.get(), Qt::Key_Alt);
    QTest::keyRelease(window.get(), Qt::Key_Alt);
    EXPECT_EQ(bar->activeAction(), cadastros);
    EXPECT_NE(bar->grab(item).toImage(), idle);
}

} // namespace
