#include "core/ini_file.h"
#include "database/court_table.h"
#include "records/error_log.h"
#include "records/status_entry.h"
#include "sagres/generator_preconditions.h"
#include "sagres/generator_run.h"
#include "sagres/run_order.h"
#include "sagres_ui/error_grid_widget.h"
#include "sagres_ui/frmopendiretorio.h"
#include "sagres_ui/frmpesquisaempresa.h"
#include "sagres_ui/run_panes.h"
#include "sagres_ui/status_list_widget.h"
#include "sagres_ui/tfrmgeraarquivotxt.h"
#include "support/fake_run.h"
#include "support/fifo_watchdog.h"
#include "support/generator_window_fixture.h"
#include "support/hooked_source.h"
#include "support/message_recorder.h"
#include "support/qstring_print.h"
#include "support/relayed_server_wait.h"
#include "support/server_year.h"
#include "support/test_database.h"
#include "support/wait_window_events.h"
#include "widgets/frmaguarde.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

TEST(GeneratorWindow, ControlsAndTheirStartingState)
{
    GeneratorWindowFixture f;
    TfrmGeraArquivoTXT &w = *f.window;
    EXPECT_EQ(w.windowTitle(), "Gera Arquivo TXT");
    EXPECT_EQ(frmGeraArquivoTXT, &w);
    EXPECT_EQ(w.pTitulo->text(), "S A G R E S  -  2012");
    EXPECT_EQ(w.mexer, "2012");
    EXPECT_EQ(w.cboMesSAGRES->count(), 12);
    EXPECT_EQ(w.cboMesSAGRES->itemText(2), "03 - Março");
    EXPECT_EQ(w.cboMesSAGRES->currentIndex(), -1);
    EXPECT_EQ(w.cboMesSAGRES->placeholderText(), " <Escolha o Mês>");
    EXPECT_EQ(w.edCaminho->text(), f.out.path() + '/');
    EXPECT_EQ(w.edUnidade->text(), "201001");
    EXPECT_TRUE(w.chConsolidado->isChecked());
    EXPECT_FALSE(w.chINICIAL->isChecked());
    EXPECT_EQ(w.chINICIAL->toolTip(), "01. ORÇAMENTO\n24. RESTOS INSCRITOS\n29. SALDO INICIAL");
    for (const char *hidden : {"chFORNECEDOR", "chObra", "chValidar", "btnVisualizar"}) {
        auto *control = w.findChild<QWidget *>(hidden);
        ASSERT_NE(control, nullptr) << hidden;
        EXPECT_FALSE(control->isVisible()) << hidden;
    }
    for (const char *name :
         {"lstStatus", "DBGrid1", "RzSplitter1", "GTodos", "GParte", "BitParar", "btnGeraArq",
          "spHelp", "lblStatus", "lblNome", "btnAbrir", "btnEntidade", "BitVerificacao"})
        EXPECT_NE(w.findChild<QWidget *>(name), nullptr) << name;
    EXPECT_EQ(w.BitParar->text(), "Cancelar");
    EXPECT_EQ(w.btnVisualizar->text(), "Imprimir Erros");
    EXPECT_EQ(w.BitVerificacao->text(), "Verificar Unid. Orçamentária");
    EXPECT_EQ(w.panes()->statusPercent(), 100);
}

TEST(GeneratorWindow, MonthChoiceSetsTheOptionDefaults)
{
    GeneratorWindowFixture f;
    TfrmGeraArquivoTXT &w = *f.window;
    w.cboMesSAGRES->setCurrentIndex(2);
    EXPECT_EQ(w.cboMesSAGRES->month(), 3);
    EXPECT_TRUE(w.chINICIAL->isChecked());
    EXPECT_FALSE(w.chElenco->isChecked());
    w.cboMesSAGRES->setCurrentIndex(0);
    EXPECT_FALSE(w.chINICIAL->isChecked());
    EXPECT_TRUE(w.chElenco->isChecked());
}

TEST(GeneratorWindow, InputsAreDisabledAndTheWindowStaysOpenDuringARun)
{
    GeneratorWindowFixture f;
    QList<bool> enabledDuringRun;
    bool closable = true;
    bool cancelEnabled = false;
    f.hook = [&](const SqlStatement &) {
        if (!enabledDuringRun.isEmpty())
            return;
        for (QWidget *input : f.inputs())
            enabledDuringRun.append(input->isEnabled());
        cancelEnabled = f.window->BitParar->isEnabled();
        closable = f.window->canCloseNow();
        f.window->close();
    };
    f.generate(3);
    ASSERT_FALSE(enabledDuringRun.isEmpty());
    EXPECT_FALSE(enabledDuringRun.contains(true));
    EXPECT_TRUE(cancelEnabled);
    EXPECT_FALSE(closable);
    EXPECT_TRUE(f.window->isVisible()); // the close was refused
    for (QWidget *input : f.inputs())
        EXPECT_TRUE(input->isEnabled()) << input->objectName().toStdString();
    EXPECT_TRUE(f.window->canCloseNow());
    EXPECT_EQ(f.window->panes()->statusList()->topLevelItemCount(), 43);
    EXPECT_EQ(f.recorder.texts(), QStringList{GeneratorRun::kEndedWithoutData});
    EXPECT_EQ(f.window->lblStatus->text(), "");
    EXPECT_EQ(f.window->GTodos->value(), 0);
}

TEST(GeneratorWindow, CancelWhileFile3IsWritten)
{
    GeneratorWindowFixture f;
    f.addProgram("12", "Saúde");
    // An earlier file 3, far larger than the new one, which stays.
    const QByteArray earlier(5000, 'x');
    QFile old(f.out.filePath("201001032012Programas.txt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(earlier);
    old.close();
    f.hook = [&](const SqlStatement &s) {
        if (s.sql.contains("TABPROGRAMA"))
            f.window->BitParar->click();
    };
    f.generate(3);
    EXPECT_EQ(f.recorder.texts(),
              QStringList{"Operação Cancelada!!\r" + GeneratorRun::kEarlierFilesKept});
    EXPECT_EQ(f.recorder.boxes().first().caption, "Atenção");
    // File 3 shows as written, with its own lines and size, not the earlier file's.
    StatusListWidget *list = f.window->panes()->statusList();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(2)->text(StatusListWidget::ColFile), "201001032012Programas.txt");
    EXPECT_EQ(list->topLevelItem(2)->text(StatusListWidget::ColLines), "1");
    EXPECT_EQ(list->topLevelItem(2)->text(StatusListWidget::ColSize),
              StatusEntry::sizeText(run_order::allFiles().at(2).recordLength + 2));
    EXPECT_EQ(readAll(old.fileName()), earlier);
    EXPECT_FALSE(QFile::exists(f.out.filePath("201001032012Acao.txt")));
    EXPECT_TRUE(f.window->btnGeraArq->isEnabled());
}

// The window's runs write the first four files, file 3 over an earlier one ("earlier\r\n"),
// whose path is returned.
QString runFourFilesOverAnEarlierFile3(GeneratorWindowFixture &f)
{
    f.addProgram("12", "Saúde");
    f.window->setFiles(run_order::allFiles().mid(0, 4));
    const QString earlier = f.out.filePath("201001032012Programas.txt");
    QFile file(earlier);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("earlier\r\n");
    return earlier;
}

// A run that ends without putting its files in place (cancelled, or an error in a file)
// leaves the earlier files: the rows of the files it wrote keep their condition, lines and
// size, but no longer name a path, so they neither say the file is there nor open the
// earlier file of that name. A run that ends written names its files.
TEST(GeneratorWindow, RowsOfARunThatKeptTheEarlierFilesSaySoAndOpenNothing)
{
    struct Case {
        const char *name;
        std::function<void(GeneratorWindowFixture &)> atFile4;
        bool kept; // the run's files took their names
    };
    const Case cases[] = {
        {"cancelled", [](GeneratorWindowFixture &f) { f.window->BitParar->click(); }, false},
        {"an error in file 4",
         [](GeneratorWindowFixture &) { throw std::runtime_error("conexão perdida"); }, false},
        {"ended written", [](GeneratorWindowFixture &) {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GeneratorWindowFixture f;
        const QString earlier = runFourFilesOverAnEarlierFile3(f);
        bool file3 = false;
        f.hook = [&](const SqlStatement &s) {
            if (s.sql.contains("TABPROGRAMA"))
                file3 = true;
            else if (file3)
                c.atFile4(f);
        };
        StatusListWidget *list = f.window->panes()->statusList();
        list->setEditorPath([] { return QStringLiteral("/bin/true"); });
        f.generate(3);
        ASSERT_EQ(list->topLevelItemCount(), 4);
        // File 3 ended written and shows so, with its own lines.
        QTreeWidgetItem *programs = list->topLevelItem(2);
        EXPECT_EQ(programs->text(StatusListWidget::ColFile), "201001032012Programas.txt");
        EXPECT_EQ(list->conditionOf(programs), FileCondition::Written);
        EXPECT_EQ(programs->text(StatusListWidget::ColLines), "1");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            EXPECT_EQ(list->topLevelItem(i)->text(StatusListWidget::ColPath) ==
                          StatusEntry::kNotKept,
                      !c.kept)
                << i;
        list->setCurrentItem(programs);
        EXPECT_EQ(list->lstStatusDblClick(), c.kept);
        if (!c.kept) {
            EXPECT_EQ(readAll(earlier), "earlier\r\n");
        }
    }
}

// A January run in the window into a folder holding the month's earlier files, ended by a
// held row, a damaged court table, an error in a file or the program's end: the earlier
// file stays byte for byte, the export dates as they were, the window says so (but for the
// program's end, which shows nothing), no wait window is left and the next run can start.
TEST(GeneratorWindow, AJanuaryRunThatDoesNotEndWrittenKeepsTheEarlierFilesAndSaysSo)
{
    struct Case {
        const char *name;
        std::function<void(GeneratorWindowFixture &, std::vector<std::function<void()>> &)> setUp;
        const char *said; // in the one box; empty: no box
    };
    const Case cases[] = {
        {"a row another user holds",
         [](GeneratorWindowFixture &f, std::vector<std::function<void()>> &undo) {
             std::shared_ptr<DbConnection> holder = f.db.connect();
             holder->startTransaction();
             holder->execute("UPDATE DESCON SET DT_INSERIR = DT_INSERIR");
             f.connection->setLockTimeout(1);
             f.window->setExportDatesWait(0);
             undo.push_back([holder] { holder->rollback(); });
         },
         "em uso por outro usuário"},
        {"a damaged court table",
         [](GeneratorWindowFixture &f, std::vector<std::function<void()>> &) {
             QFile damaged(f.data.filePath(CourtTable::kExtraExpenseFile));
             if (!damaged.open(QIODevice::WriteOnly) || damaged.write("<DATAPACKET") < 0)
                 ADD_FAILURE();
             f.window->setTableFolder(f.data.path() + '/');
             f.window->setFiles(run_order::allFiles()); // one of them reads the table
         },
         "XML inválido"},
        {"an error in file 4",
         [](GeneratorWindowFixture &f, std::vector<std::function<void()>> &) {
             f.hook = [file3 = false](const SqlStatement &s) mutable {
                 if (s.sql.contains("TABPROGRAMA"))
                     file3 = true;
                 else if (file3)
                     throw std::runtime_error("conexão perdida");
             };
         },
         "conexão perdida"},
        {"the program ending while file 3 is written",
         [](GeneratorWindowFixture &f, std::vector<std::function<void()>> &) {
             f.hook = [&f](const SqlStatement &s) {
                 if (s.sql.contains("TABPROGRAMA"))
                     f.window->abortRun();
             };
         },
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GeneratorWindowFixture f;
        f.addProgram("12", "Saúde");
        f.db.exec("INSERT INTO DESCON (CONTA, BANCO, EMPRESA, DT_INSERIR) VALUES ('1', '001', 1, "
                  "'2012-05-05')");
        f.window->setFiles(run_order::allFiles().mid(0, 4));
        QHash<QString, QByteArray> earlier;
        for (const FileDeclaration &file : run_order::allFiles().mid(0, 4)) {
            const QString path = f.out.filePath("201001012012" + file.name);
            earlier.insert(path, "000000 sent earlier\r\n");
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(earlier.value(path));
        }
        std::vector<std::function<void()>> undo;
        c.setUp(f, undo);
        f.generate(1);
        for (const auto &u : undo)
            u();
        for (auto it = earlier.cbegin(); it != earlier.cend(); ++it)
            EXPECT_EQ(readAll(it.key()), it.value()) << it.key().toStdString();
        EXPECT_EQ(QDir(f.out.path()).entryList(QDir::Files | QDir::Hidden).size(), 4);
        EXPECT_EQ(f.db.connection().scalar("SELECT DT_INSERIR FROM DESCON").toDate(),
                  QDate(2012, 5, 5));
        if (*c.said == '\0') {
            EXPECT_TRUE(f.recorder.texts().isEmpty()) << f.recorder.texts().join('|').toStdString();
        } else {
            ASSERT_EQ(f.recorder.texts().size(), 1) << f.recorder.texts().join('|').toStdString();
            EXPECT_TRUE(f.recorder.texts()[0].contains(QString::fromUtf8(c.said)))
                << f.recorder.texts()[0].toStdString();
            EXPECT_TRUE(f.recorder.texts()[0].endsWith(GeneratorRun::kEarlierFilesKept));
        }
        StatusListWidget *list = f.window->panes()->statusList();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            EXPECT_EQ(list->topLevelItem(i)->text(StatusListWidget::ColPath), StatusEntry::kNotKept)
                << i;
        // The wait window shown while the update waited is gone.
        EXPECT_TRUE(f.window->findChildren<Tfrmaguarde *>().isEmpty());
        EXPECT_TRUE(f.window->btnGeraArq->isEnabled());
    }
}

// A pipe at the error log's lock: the window is not frozen by it; it says what is there and
// is ready for the next run.
TEST(GeneratorWindow, APipeAtTheLogsLockIsNamedAndTheWindowStaysUsable)
{
    GeneratorWindowFixture f;
    const QString path = ErrorLog::lockPath(f.data.path());
    ASSERT_TRUE(plantPipeOrFolder(path, true));
    FifoWatchdog watchdog(path, std::chrono::seconds(10));
    f.generate(3);
    EXPECT_FALSE(watchdog.stop()) << "the window waited on the pipe";
    ASSERT_EQ(f.recorder.boxes().size(), 1);
    const QString box = f.recorder.texts().first();
    EXPECT_TRUE(box.contains(path + " é um pipe (FIFO), não um arquivo de trava"))
        << box.toStdString();
    EXPECT_EQ(f.recorder.boxes().first().caption, "Atenção");
    EXPECT_TRUE(f.window->btnGeraArq->isEnabled());
    EXPECT_TRUE(QDir(f.out.path()).entryList({"*.txt"}, QDir::Files).isEmpty());
}

TEST(GeneratorWindow, PrintErrorsFollowsTheLastRun)
{
    GeneratorWindowFixture f;
    f.addProgram("12", ""); // a program without a name logs an error
    f.generate(3);
    EXPECT_TRUE(f.window->btnVisualizar->isVisible());
    EXPECT_EQ(f.recorder.texts(), QStringList{GeneratorRun::kEndedWithErrors});
    EXPECT_LT(f.window->panes()->statusPercent(), 100); // the error pane opened
    f.window->btnVisualizar->click();                   // the log's report, previewed
    ASSERT_EQ(f.recorder.dialogs().size(), 1);
    EXPECT_EQ(f.recorder.dialogs().first().className, "ReportPreview");

    f.db.exec("UPDATE TABPROGRAMA SET NOME = 'Saúde'");
    f.recorder.clear();
    f.generate(3);
    EXPECT_FALSE(f.window->btnVisualizar->isVisible());
    EXPECT_EQ(f.recorder.texts(), QStringList{GeneratorRun::kEndedWithData});
}

TEST(GeneratorWindow, JanuaryRunShowsTheReminderAndTheCashHelp)
{
    GeneratorWindowFixture f;
    f.db.exec("INSERT INTO PPA_CADASTRO (LEI, DTAPROV, TIPO_LANC, MODULO) VALUES ('15', "
              "'2009-12-20', 'NV', 'PPA')");
    f.db.exec("INSERT INTO PPA_CADASTRO (LEI, DTAPROV, TIPO_LANC, MODULO) VALUES ('123', "
              "'2011-07-01', 'NV', 'LDO')");
    // An agent registered in January: a January without one is logged as an error.
    f.db.exec("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, CPF, RG, ORGAO, NOME, EMAIL, TIPO, DATA) "
              "VALUES (1, '123.456.789-09', '12', 'SSP', 'ANA', 'a@b.c', '1', '2012-01-02')");
    f.generate(1);
    EXPECT_EQ(f.recorder.texts(),
              QStringList({GeneratorRun::kEndedWithData, GeneratorRun::kCashReminder}));
    ASSERT_EQ(f.recorder.dialogs().size(), 1);
    EXPECT_EQ(f.recorder.dialogs().first().className, "TFrmHelp");
    EXPECT_TRUE(QFile::exists(f.out.filePath("201001012012Orcamento.txt")));
}

TEST(GeneratorWindow, AnEntityThatIsNotANumberStopsAConsolidatedlessRun)
{
    GeneratorWindowFixture f;
    f.window->chConsolidado->setChecked(false);
    f.window->edEmpresa->setText("1 OR 1=1");
    f.generate(3);
    ASSERT_EQ(f.recorder.texts().size(), 1);
    EXPECT_TRUE(f.recorder.texts().first().startsWith("Entidade Contábil Inválida!"));
    EXPECT_EQ(f.window->panes()->statusList()->topLevelItemCount(), 0);
    EXPECT_TRUE(QDir(f.out.path()).isEmpty());
    EXPECT_TRUE(f.window->btnGeraArq->isEnabled());
}

TEST(GeneratorWindow, ClosingKeepsTheSplitterShare)
{
    // Closed with the grid hidden, the window stores the share the grid last opened with
    // (70 before any), never 100: a stored 100 kept the grid shut in later runs.
    GeneratorWindowFixture f;
    EXPECT_TRUE(f.window->close());
    EXPECT_EQ(IniFile(f.paramsPath()).readString("PCEPI", "PNLERRO"), "70");
}

// The grid opens at the stored share (70 for one that would keep it shut), but never
// lower than its first rows, the status list keeping at least its least share.
TEST(GeneratorWindow, AnErrorRowOpensTheGridWhateverShareWasStored)
{
    for (const char *stored : {"100", "0", "40"}) {
        SCOPED_TRACE(stored);
        GeneratorWindowFixture f;
        IniFile(f.paramsPath()).writeString("PCEPI", "PNLERRO", stored);
        f.addProgram("12", ""); // a program without a name logs an error
        f.generate(3);
        RunPanes *panes = f.window->panes();
        ErrorGridWidget *grid = panes->errorGrid();
        EXPECT_TRUE(grid->isVisible());
        const int shown = panes->statusPercent();
        if (QByteArray(stored) == "40") {
            EXPECT_NEAR(shown, 40, 2); // room enough: the stored share
        } else {
            EXPECT_LT(shown, 70); // 70 would leave the grid two rows high here
            EXPECT_GE(shown, RunPanes::kStatusLeast);
        }
        EXPECT_TRUE(grid->height() >= grid->heightForRows(RunPanes::kOpeningRows) - 2 ||
                    shown == RunPanes::kStatusLeast)
            << grid->height();
        // Closed while the grid shows, the window keeps the share it shows.
        EXPECT_TRUE(f.window->close());
        EXPECT_NEAR(IniFile(f.paramsPath()).readString("PCEPI", "PNLERRO").toInt(), shown, 2);
    }
}

TEST(GeneratorWindow, AnEndingProgramStopsTheRunAtItsNextRecordWithoutABox)
{
    GeneratorWindowFixture f;
    f.addProgram("12", "Saúde");
    f.addProgram("13", "Educação");
    f.hook = [&](const SqlStatement &s) {
        if (s.sql.contains("TABPROGRAMA"))
            f.window->abortRun(); // what SIGTERM does
    };
    f.generate(3);
    EXPECT_TRUE(f.recorder.texts().isEmpty());
    EXPECT_EQ(f.window->lastOutcome(), GeneratorRun::Outcome::Cancelled);
    // Every file of the run is dropped, the one being written and those before it.
    EXPECT_FALSE(QFile::exists(f.out.filePath("201001032012UnidadeOrcamentaria.txt")));
    EXPECT_FALSE(QFile::exists(f.out.filePath("201001032012Programas.txt")));
    EXPECT_FALSE(QFile::exists(f.out.filePath("201001032012Acao.txt")));
    EXPECT_TRUE(f.window->canCloseNow());
}

TEST(GeneratorWindow, AFileThatStopsTheRunEmptiesTheListWithoutAnEndMessage)
{
    GeneratorWindowFixture f;
    f.addProgram("12", ""); // file 3 logs an error before the stop
    QList<FileDeclaration> files = run_order::allFiles().mid(0, 3);
    FileDeclaration stopping = run_order::allFiles().at(7);
    stopping.skip = {}; // an empty slot until its file is written
    stopping.prepare = [](FileRun &run) {
        run.stopRun(
            {QStringLiteral("ATENÇÃO"),
             QStringLiteral("Existem Registro Sem Relacionamento de Receita Orçamentária ")});
    };
    files << stopping << run_order::allFiles().at(8);
    f.window->setFiles(files);
    f.generate(3);
    // The file's own box, then what became of the folder.
    ASSERT_EQ(f.recorder.boxes().size(), 2);
    EXPECT_EQ(f.recorder.boxes()[0].caption, "ATENÇÃO");
    EXPECT_EQ(f.recorder.boxes()[1].caption, "Atenção");
    EXPECT_EQ(f.recorder.boxes()[1].text, GeneratorRun::kEarlierFilesKept);
    EXPECT_EQ(f.window->lastOutcome(), GeneratorRun::Outcome::StoppedByFile);
    EXPECT_EQ(f.window->panes()->statusList()->topLevelItemCount(), 0);
    EXPECT_FALSE(f.window->btnVisualizar->isVisible());
    EXPECT_FALSE(f.window->errorLog().errorFlag());
    EXPECT_EQ(f.window->GTodos->value(), 0);
    EXPECT_EQ(f.window->lblStatus->text(), "");
    EXPECT_FALSE(f.window->Parar);
    EXPECT_TRUE(f.window->btnGeraArq->isEnabled());
    // No file of the stopped run is kept.
    EXPECT_EQ(QDir(f.out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A January run of the window through the server that file 8 stops (a revenue line marked
// for export without its court code): while the file's box and the box after it are open,
// the window's connection has no transaction and another user saves a bank account the run
// had dated, at once. The run's dates are rolled back; the other user's change is kept.
TEST(GeneratorWindow, AJanuaryRunStoppedByFile8HoldsNoRowWhileItsBoxesAreOpen)
{
    GeneratorWindowFixture f;
    f.db.exec("INSERT INTO DESCON (CONTA, BANCO, EMPRESA, DT_INSERIR) VALUES ('1', '001', 1, "
              "'2012-05-05')");
    f.db.exec("INSERT INTO CONPLA_KEBA (EMPRESA, BALCO, TITCO, D_C, DT_INSERIR) VALUES "
              "(1, '311201', 'Banco do Brasil', 'D', '2012-05-05')");
    f.db.exec("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112.02.00.00', 'IPTU')");
    f.db.exec("INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA, EXP_TCE, COD_TCE, TOTOR) VALUES "
              "(1, '1112.02.00.00', 1, 'N', 'S', NULL, '1000.00')");
    f.window->setFiles(run_order::allFiles().mid(0, 9));
    // The window keeps its connection object; it is attached again through the server.
    DbConnection other;
    f.connection->detach();
    if (std::string why; !shareYearThroughTheServer(f.db, {f.connection.get(), &other}, why))
        GTEST_SKIP() << why;
    other.setLockTimeout(1);
    QDate saved(2012, 7, 1);
    QStringList refusals;
    int openTransactions = 0;
    f.recorder.setBoxHook([&](const messages::Box &) {
        openTransactions += f.connection->inTransaction() ? 1 : 0;
        saved = saved.addDays(1);
        const QString refused = saveBankAccountDate(other, saved);
        if (!refused.isEmpty())
            refusals.append(refused);
        return int(messages::mrOk);
    });
    f.generate(1);
    ASSERT_EQ(f.recorder.boxes().size(), 2) << f.recorder.texts().join('|').toStdString();
    EXPECT_EQ(f.recorder.boxes()[0].caption, "ATENÇÃO");
    EXPECT_EQ(f.recorder.boxes()[1].text, GeneratorRun::kEarlierFilesKept);
    EXPECT_EQ(f.window->lastOutcome(), GeneratorRun::Outcome::StoppedByFile);
    EXPECT_EQ(openTransactions, 0);
    EXPECT_EQ(refusals, QStringList());
    EXPECT_EQ(other.scalar("SELECT DT_INSERIR FROM DESCON").toDate(), saved);
    EXPECT_EQ(other.scalar("SELECT DT_INSERIR FROM CONPLA_KEBA").toDate(), QDate(2012, 5, 5));
    EXPECT_EQ(f.window->panes()->statusList()->topLevelItemCount(), 0);
    EXPECT_TRUE(QDir(f.out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(f.window->btnGeraArq->isEnabled());
}

TEST(GeneratorWindow, AsAMaximisedMdiChildWithoutCloseBox)
{
    GeneratorWindowFixture f;
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    auto *window = new TfrmGeraArquivoTXT(*f.connection);
    window->setParamsPath(f.paramsPath());
    QMdiSubWindow *sub = area.addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
    EXPECT_TRUE(sub->isVisible());
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_FALSE(sub->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(frmGeraArquivoTXT, window);
    QPointer<QMdiSubWindow> guard(sub);
    EXPECT_TRUE(sub->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(frmGeraArquivoTXT, nullptr); // the global instance goes with the window
}

TEST(GeneratorWindow, EntityLookupAndFolderPickerFillTheirFields)
{
    GeneratorWindowFixture f;
    TfrmGeraArquivoTXT &w = *f.window;
    QString codaudesp = "201003";
    f.recorder.setDialogHook([&](QDialog &dialog) {
        if (auto *lookup = qobject_cast<TFrmPesquisaEmpresa *>(&dialog)) {
            lookup->EMPRESA = 3;
            lookup->NOME = "CAMARA MUNICIPAL";
            lookup->CODAUDESP = codaudesp;
            return int(QDialog::Accepted);
        }
        if (auto *picker = qobject_cast<TfrmOpenDiretorio *>(&dialog)) {
            picker->DiretorioSelecionado = f.data.path() + '/';
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    w.btnEntidadeClick();
    EXPECT_EQ(w.edEmpresa->text(), "3");
    EXPECT_EQ(w.lblNome->text(), "CAMARA MUNICIPAL");
    EXPECT_EQ(w.edUnidade->text(), "201003");
    EXPECT_TRUE(f.recorder.texts().isEmpty());

    // An entity without its court code keeps the managing unit and warns.
    codaudesp.clear();
    w.btnEntidadeClick();
    EXPECT_EQ(w.edUnidade->text(), "201003");
    ASSERT_EQ(f.recorder.boxes().size(), 1);
    EXPECT_EQ(f.recorder.boxes().first().icon, messages::Icon::Warning);

    w.btnAbrirClick();
    EXPECT_EQ(w.edCaminho->text(), f.data.path() + '/');
}

// The folder picker opens at the folder in the output field, or at the nearest folder of it
// that exists; a field without a folder leaves it at the home folder.
TEST(GeneratorWindow, TheFolderPickerOpensAtTheFolderInTheField)
{
    GeneratorWindowFixture f;
    QString opened;
    f.recorder.setDialogHook([&opened](QDialog &dialog) {
        opened = static_cast<TfrmOpenDiretorio &>(dialog).caminhoAtual();
        return int(QDialog::Rejected);
    });
    TfrmGeraArquivoTXT &w = *f.window;
    ASSERT_TRUE(QDir(f.out.path()).mkpath("mes/03"));
    const QList<std::pair<QString, QString>> cases = {
        {f.out.path() + "/mes/03/", f.out.path() + "/mes/03/"},
        {f.out.path() + "/mes/03", f.out.path() + "/mes/03/"},
        {f.out.path() + "/mes/04/novo/", f.out.path() + "/mes/"},
        {QString(), QDir::homePath() + '/'},
    };
    for (const auto &[field, start] : cases) {
        SCOPED_TRACE(field.toStdString());
        w.edCaminho->setText(field);
        w.btnAbrirClick();
        EXPECT_EQ(opened, start);
        EXPECT_EQ(w.edCaminho->text(), field); // left with "Sair": the field is kept
    }
}

TEST(GeneratorWindow, ChecksShowTheirReportsInThePreviewBeforeAsking)
{
    GeneratorWindowFixture f;
    f.db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (1, 'PREFEITURA', 201001)");
    f.db.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES "
              "('02', '001', '01', '0200101', 'GABINETE', 20010)");
    f.db.exec("INSERT INTO DESDIS (FICHA, CODLO, EMPRESA, EXTRA) VALUES (1, '0200101', 1, 'N')");
    for (int agent : {1, 2}) {
        f.db.exec("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, CPF) VALUES (?, ?)",
                  {agent, QStringLiteral("CPF %1").arg(agent)});
        f.db.exec("INSERT INTO TCEPI_GESTOR (CODIGO, CODIGO_AG, UNIDADE) VALUES (?, ?, '20010')",
                  {agent, agent});
    }
    auto checks = std::make_shared<GeneratorPreconditions>(*f.connection);
    f.window->setPreconditions(
        [checks](const RunContext &c, GeneratorView &v) { return checks->check(c, v); });
    f.window->setVerification([checks](int year, GeneratorView &v) { checks->verify(year, v); });
    // Each report is previewed and closed before the next box.
    QStringList seen;
    f.recorder.setDialogHook([&](QDialog &dialog) {
        seen << QStringLiteral("%1 after %2 boxes")
                    .arg(QString::fromLatin1(dialog.metaObject()->className()))
                    .arg(f.recorder.boxes().size());
        return int(QDialog::Rejected);
    });

    f.window->BitVerificacao->click();
    EXPECT_EQ(seen, (QStringList{"ReportPreview after 1 boxes", "ReportPreview after 1 boxes"}));
    ASSERT_EQ(f.recorder.texts().size(), 1);
    EXPECT_TRUE(f.recorder.texts().first().startsWith("Existem Unidade Orçamentárias Duplicadas,"));
    EXPECT_TRUE(f.window->btnGeraArq->isEnabled());

    // January: the same reports, then the question; "Sim" stops before anything is written.
    seen.clear();
    f.recorder.clear();
    f.recorder.answer(messages::mrOk);
    f.recorder.answer(messages::mrYes);
    f.generate(1);
    EXPECT_EQ(seen, (QStringList{"ReportPreview after 1 boxes", "ReportPreview after 1 boxes"}));
    ASSERT_EQ(f.recorder.texts().size(), 2);
    EXPECT_EQ(f.recorder.texts().last(), "Foi Encontrado Problemas com as Unidades "
                                         "Orçamentárias!, Deseja Interromper a Exportação?");
    EXPECT_TRUE(QDir(f.out.path()).isEmpty());
    EXPECT_EQ(f.window->panes()->statusList()->topLevelItemCount(), 0);
    EXPECT_TRUE(f.window->btnGeraArq->isEnabled());
}

// The budget-unit check, from its button or as a January run's first check, shows the
// wait window painted before its first query, and reads all it needs under it: no query
// comes after a box or a report with the wait window gone. The user sees the window, then
// the reports and boxes, with nothing running between them.
TEST(GeneratorWindow, BudgetUnitCheckReadsEverythingUnderThePaintedWaitWindow)
{
    const char *const unitOfTwoManagers[] = {
        "INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, CPF) VALUES (2, 'CPF 2')",
        "INSERT INTO TCEPI_GESTOR (CODIGO, CODIGO_AG, UNIDADE) VALUES (2, 2, '20010')"};
    // A resto a pagar whose unit is no longer in the year.
    const char *const restoOfAUnitGone[] = {
        "INSERT INTO DESDIS (FICHA, CODLO, EMPRESA, EXTRA, BALCO) "
        "VALUES (5, '0200101', 1, 'N', '321101')",
        "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, DATAE, VADEM, CODLO_ANT) "
        "VALUES (50, 55, 5, '2011-04-01', 90, '0209901')"};
    const QString duplicated = "box Existem Unidade Orçamentárias Duplicadas";
    const QString nothingFound = "box " + GeneratorPreconditions::kNoUnitProblem;
    const QString stopQuestion = "box Foi Encontrado Problemas com as Unidades Orçamentárias!";
    const struct {
        const char *name;
        int january; // 0: the button; 1: a January run
        QStringList rows;
        QStringList seen;
    } cases[] = {
        {"button, nothing found", 0, {}, {"painted", "work", nothingFound}},
        {"button, a unit of two managers and a resto of a unit gone",
         0,
         QStringList(std::begin(unitOfTwoManagers), std::end(unitOfTwoManagers)) +
             QStringList(std::begin(restoOfAUnitGone), std::end(restoOfAUnitGone)),
         {"painted", "work", "preview 1", duplicated, "preview 2", "preview 3"}},
        {"January run, a unit of two managers",
         1,
         QStringList(std::begin(unitOfTwoManagers), std::end(unitOfTwoManagers)),
         {"painted", "work", duplicated, "preview 1", "preview 2", stopQuestion}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GeneratorWindowFixture f;
        f.db.exec(
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (1, 'PREFEITURA', 201001)");
        f.db.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES "
                  "('02', '001', '01', '0200101', 'GABINETE', 20010)");
        f.db.exec(
            "INSERT INTO DESDIS (FICHA, CODLO, EMPRESA, EXTRA) VALUES (1, '0200101', 1, 'N')");
        f.db.exec("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, CPF) VALUES (1, 'CPF 1')");
        f.db.exec("INSERT INTO TCEPI_GESTOR (CODIGO, CODIGO_AG, UNIDADE) VALUES (1, 1, '20010')");
        for (const QString &sql : c.rows)
            f.db.exec(sql);
        auto checks = std::make_shared<GeneratorPreconditions>(*f.connection);
        f.window->setPreconditions([checks](const RunContext &context, GeneratorView &v) {
            return checks->check(context, v);
        });
        f.window->setVerification(
            [checks](int year, GeneratorView &v) { checks->verify(year, v); });
        f.window->cboMesSAGRES->setCurrentIndex(0);
        QStringList seen;
        {
            WaitWindowEvents events(*f.connection);
            f.recorder.setBoxHook([&](const messages::Box &box) {
                events.note("box " + box.text.section('\r', 0, 0).section(',', 0, 0));
                // "Sim" to the January question: the run stops before it writes.
                return int(box.buttons == messages::Buttons::YesNo ? messages::mrYes
                                                                   : messages::mrOk);
            });
            int previews = 0;
            f.recorder.setDialogHook([&](QDialog &) {
                events.note(QStringLiteral("preview %1").arg(++previews));
                return int(QDialog::Rejected);
            });
            if (c.january)
                f.generate(1);
            else
                f.window->BitVerificacao->click();
            seen = events.events;
        }
        EXPECT_EQ(seen.join(" | "), c.seen.join(" | "));
        EXPECT_EQ(Tfrmaguarde::shownCount(), 0);
        EXPECT_TRUE(QDir(f.out.path()).isEmpty());
    }
}

// The managing unit typed in the window is checked before anything is written.
TEST(GeneratorWindow, AManagingUnitThatIsNotACourtCodeIsRefused)
{
    GeneratorWindowFixture f;
    f.window->edUnidade->setText("../outra/");
    f.generate(3);
    EXPECT_EQ(f.recorder.texts(),
              QStringList{GeneratorRequest::kInvalidUnit.arg(GeneratorRequest::kUnitMaxDigits)});
    EXPECT_TRUE(QDir(f.out.path()).isEmpty());
    EXPECT_TRUE(f.window->btnGeraArq->isEnabled());
}

TEST(GeneratorWindow, ButtonsKeepTheirPlacesWhileARunStartsAndEnds)
{
    GeneratorWindowFixture f;
    TfrmGeraArquivoTXT &w = *f.window;
    const auto places = [&w] {
        return QList<QRect>{w.BitParar->geometry(), w.btnGeraArq->geometry(), w.spHelp->geometry()};
    };
    const QList<QRect> before = places();
    QList<QRect> during;
    f.hook = [&](const SqlStatement &) {
        if (during.isEmpty())
            during = places();
    };
    f.addProgram("12", ""); // a program without a name logs an error: "Imprimir Erros" shows
    f.generate(3);
    ASSERT_TRUE(w.btnVisualizar->isVisible());
    EXPECT_EQ(during, before);
    EXPECT_EQ(places(), before);
    // "Imprimir Erros" had its room all along, beside "Cancelar".
    EXPECT_GT(w.btnVisualizar->x(), w.BitParar->geometry().right());
    EXPECT_LT(w.btnVisualizar->geometry().right(), w.btnGeraArq->x());

    f.db.exec("UPDATE TABPROGRAMA SET NOME = 'Saúde'");
    during.clear();
    f.generate(3); // hides it again
    EXPECT_FALSE(w.btnVisualizar->isVisible());
    EXPECT_EQ(during, before);
    EXPECT_EQ(places(), before);
}

TEST(GeneratorWindow, TheEndMessageShowsTheTotalBarFull)
{
    GeneratorWindowFixture f;
    f.addProgram("12", "Saúde");
    int total = -1, maximum = -1;
    QString label;
    f.recorder.setBoxHook([&](const messages::Box &) {
        total = f.window->GTodos->value();
        maximum = f.window->GTodos->maximum();
        return int(messages::mrOk);
    });
    f.generate(3);
    EXPECT_EQ(f.recorder.texts(), QStringList{GeneratorRun::kEndedWithData});
    EXPECT_EQ(maximum, 43);
    EXPECT_EQ(total, 43);
    // Once the message is answered the bars are back at 0.
    EXPECT_EQ(f.window->GTodos->value(), 0);
}

TEST(GeneratorWindow, TheEntityNameFollowsTheTypedNumber)
{
    GeneratorWindowFixture f;
    f.db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (1, 'PREFEITURA', 201001)");
    f.db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (2, 'CAMARA', 201002)");
    TfrmGeraArquivoTXT &w = *f.window;
    const struct {
        const char *typed, *name;
    } cases[] = {
        {"2", "CAMARA"},     {"", ""},
        {"1", "PREFEITURA"}, {"9", "Entidade não cadastrada!"},
        {"1", "PREFEITURA"}, {"1x", "Entidade não cadastrada!"},
        {" ", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        w.edEmpresa->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(w.lblNome->text(), QString::fromUtf8(c.name));
    }
    EXPECT_TRUE(f.recorder.boxes().isEmpty());
}

// Entity 0 is the consolidated run while "Exportar Dados Consolidados" is checked, not an
// entity missing from TABEMPRESA; the label follows the box as it is checked and unchecked.
// An entity 0 that TABEMPRESA holds keeps its own name.
TEST(GeneratorWindow, EntityZeroIsTheConsolidatedRunWhileTheBoxIsChecked)
{
    GeneratorWindowFixture f;
    f.db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (1, 'PREFEITURA', 201001)");
    TfrmGeraArquivoTXT &w = *f.window;
    const struct {
        const char *typed;
        bool consolidated;
        const char *name;
    } cases[] = {
        {"0", true, "Consolidado"},
        {"0", false, "Entidade não cadastrada!"},
        {"0", true, "Consolidado"},
        {"00", true, "Consolidado"},
        {"1", true, "PREFEITURA"},
        {"9", true, "Entidade não cadastrada!"},
        {"1", false, "PREFEITURA"},
        {"", true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.consolidated ? " consolidated" : ""));
        w.edEmpresa->setText(QString::fromUtf8(c.typed));
        w.chConsolidado->setChecked(c.consolidated);
        EXPECT_EQ(w.lblNome->text(), QString::fromUtf8(c.name));
    }
    f.db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (0, 'CONSOLIDADO GERAL', 201000)");
    w.edEmpresa->setText("0");
    w.chConsolidado->setChecked(true);
    EXPECT_EQ(w.lblNome->text(), "CONSOLIDADO GERAL");
    EXPECT_TRUE(f.recorder.boxes().isEmpty());
}

TEST(GeneratorWindow, AnExistingFolderWithoutItsFinalSeparatorIsTaken)
{
    GeneratorWindowFixture f;
    TfrmGeraArquivoTXT &w = *f.window;
    w.edCaminho->setText(f.out.path());
    f.generate(3);
    EXPECT_EQ(f.recorder.texts(), QStringList{GeneratorRun::kEndedWithoutData});
    EXPECT_EQ(w.edCaminho->text(), f.out.path() + '/');
    EXPECT_TRUE(QFile::exists(f.out.filePath("201001032012Programas.txt")));
    EXPECT_EQ(IniFile(f.paramsPath()).readString("PCEPI", "CAMINHO"), f.out.path() + '/');

    // A folder that does not exist keeps its message.
    f.recorder.clear();
    const QString missing = f.out.filePath("nao-existe");
    w.edCaminho->setText(missing);
    f.generate(3);
    EXPECT_EQ(f.recorder.texts(),
              QStringList{"Caminho Onde Serão Salvos o Arquivos Não Existe ou Está Inacessível!"});
    EXPECT_EQ(w.edCaminho->text(), missing);
}

// The server stops answering in the middle of a run in the window (the network stalls with
// no reset): the wait window offers "Cancelar", and stopping the wait fails the run, said in
// Portuguese, with the earlier files kept and nothing of the run left in the folder. The
// next run, once the server answers, attaches again and writes its files.
TEST(GeneratorWindow, StoppingTheWaitForAServerThatNoLongerAnswersFailsTheRun)
{
    GeneratorWindowFixture f;
    const QString earlier = runFourFilesOverAnEarlierFile3(f);
    RelayedServerWait server;
    std::string why;
    ASSERT_TRUE(server.attach(f.db, *f.connection, why)) << why;
    TcpRelay &relay = server.relay;

    // The network stalls once file 3 is written.
    bool file3 = false;
    f.hook = [&](const SqlStatement &s) {
        if (s.sql.contains("TABPROGRAMA"))
            file3 = true;
        else if (file3)
            relay.pause();
    };
    bool waitShown = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (QPushButton *cancel = serverWaitCancel()) {
            waitShown = true;
            cancel->click();
        }
    });
    user.start(50);
    {
        // Should nothing end the wait, the network comes back after a while so that the
        // test ends all the same (and fails).
        const ResumeRelayAfter networkBack(relay, std::chrono::seconds(20));
        f.generate(3);
    }
    user.stop();

    EXPECT_TRUE(waitShown);
    ASSERT_EQ(f.recorder.texts().size(), 1) << f.recorder.texts().join('|').toStdString();
    EXPECT_EQ(f.recorder.boxes().first().caption, "Erro");
    EXPECT_TRUE(f.recorder.texts().first().startsWith(
        "O servidor do banco de dados não respondeu, e a espera por ele foi cancelada"))
        << f.recorder.texts().first().toStdString();
    EXPECT_TRUE(f.recorder.texts().first().endsWith(GeneratorRun::kEarlierFilesKept))
        << f.recorder.texts().first().toStdString();
    EXPECT_EQ(readAll(earlier), "earlier\r\n");
    EXPECT_EQ(QDir(f.out.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"201001032012Programas.txt"});
    EXPECT_EQ(Tfrmaguarde::shownCount(), 0);
    EXPECT_TRUE(f.window->btnGeraArq->isEnabled());

    relay.resume();
    f.hook = [](const SqlStatement &) {};
    f.recorder.clear();
    f.generate(3);
    ASSERT_EQ(f.recorder.boxes().size(), 1) << f.recorder.texts().join('|').toStdString();
    EXPECT_NE(f.recorder.boxes().first().caption, "Erro")
        << f.recorder.texts().join('|').toStdString();
    EXPECT_NE(readAll(earlier), "earlier\r\n");
}
