/*
 * Covers the forms that stamp DT_INSERIR export dates and the settings dialogs that write ini
 * files, driving each through its buttons against the fixture's database. The fixture's recorder
 * captures message boxes. Through its dialog hook it also plays any modal dialog a form opens,
 * such as a lookup or a QFileDialog, so the test can inspect it and return a result. Ini tests
 * first write a file into the per-test temporary folder and point the form at it with
 * setExecutableFolder or setParamsPath. They compare the file's text once the form is gone, and
 * reset the executable folder before ending.
 */
#include "core/product_paths.h"
#include "database/cached_dataset.h"
#include "register_fixture.h"
#include "support/file_chooser_check.h"
#include "registers_ui/relation_grid_model.h"
#include "registers_ui/tfrmacerto.h"
#include "registers_ui/tfrmcaminhonotas.h"
#include "registers_ui/tfrmcontacontabilpi.h"
#include "registers_ui/tfrmcontacorrentepi.h"
#include "registers_ui/tfrmcosulta.h"
#include "registers_ui/tfrmente.h"
#include "registers_ui/tfrmparamcaixa.h"
#include "widgets/tcolor.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

namespace
{

class ExportDateForms : public RegisterFixture
{
protected:
    // Scans the model's columns left to right and returns the first whose field name matches, or
    // -1 when none does.
    static int column(RelationGridForm &form, const QString &field)
    {
        for (int c = 0; c < form.model()->columnCount(); ++c)
            if (form.model()->fieldAt(c) == field)
                return c;
        return -1;
    }
    // Reads the whole file as Latin-1; a file that cannot be opened gives an empty string, so
    // later contains or startsWith checks simply fail.
    QString file(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    // ASSERT_TRUE in a void helper returns only from this helper, so the calling test carries on
    // after a failed open.
    void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Each test gets its own temporary directory, removed when the fixture is destroyed.
    QTemporaryDir folder;
};

} // namespace

TEST_F(ExportDateForms, AcertoDatesOneCodeWithTheChosenMonth)
{
    db.exec("INSERT INTO TABPROGRAMA (PROGRAMA, NOME) VALUES ('0001', 'GESTÃO')");
    db.exec("INSERT INTO TABPROJATIV (PROJATIV, NOME) VALUES ('2001', 'MANUTENÇÃO')");
    TfrmAcerto form(*connection);
    form.show();
    // Twelve months are offered; the third item reads "03.2012", so index 2 chosen below is March
    // 2012, and saving stamps the first of that month.
    ASSERT_EQ(form.cboAno->count(), 12);
    EXPECT_EQ(form.cboAno3->itemText(2), "03.2012");
    EXPECT_EQ(form.cboAno2->currentIndex(), -1);

    form.Edit1->setText("0001");
    form.BitBtn1->click(); // no month
    EXPECT_EQ(recorder.texts().last(), "Selecione um Referência Antes de Executar ...");
    form.cboAno->setCurrentIndex(2);
    form.BitBtn1->click();
    EXPECT_EQ(recorder.boxes().last().caption, "ATENÇÃO");
    EXPECT_EQ(recorder.texts().last(), "Operação Efetuada Com Sucesso!");
    // Only program 0001 exists, so this reads the row just stamped: index 2, March 2012, stored as
    // 2012-03-01.
    EXPECT_EQ(scalar("SELECT DT_INSERIR FROM TABPROGRAMA").toDate(), QDate(2012, 3, 1));

    // The month is typed through its mask "00.0000": complete, or it is refused.
    form.cboAno->setEditText("03/2012'");
    EXPECT_EQ(form.cboAno->currentText(), "03.2012");
    // "3.2012" lacks a month digit, "03.20" lacks two year digits and "13.2012" has no month 13;
    // each click must give exactly this one message.
    for (const char *incomplete : {"3.2012", "03.20", "13.2012"}) {
        recorder.clear();
        form.cboAno->setEditText(incomplete);
        form.BitBtn1->click();
        EXPECT_EQ(recorder.texts(),
                  QStringList{"Referência inválida: informe o mês como MM.AAAA."})
            << incomplete;
    }
    // Empty text counts as no month chosen and gives the first prompt, not the invalid-reference
    // message.
    form.cboAno->setEditText("");
    form.BitBtn1->click();
    EXPECT_EQ(recorder.texts().last(), "Selecione um Referência Antes de Executar ...");

    // Code 9999 is not in TABPROJATIV, so the second button reports it as not found.
    form.Edit2->setText("9999");
    form.cboAno2->setCurrentIndex(0);
    form.BitBtn2->click();
    EXPECT_EQ(recorder.texts().last(), "Ação Não Encontrada, Verifique a Existencia dessa Conta");

    // The lookup fills the code; its search text is bound.
    recorder.setDialogHook([](QDialog &dialog) {
        auto &lookup = dynamic_cast<TfrmCosulta &>(dialog);
        lookup.FormShow();
        lookup.ED->setText("0'1");
        lookup.SpeedButton1Click();
        if (!lookup.cds->isEmpty())
            return int(messages::mrCancel);
        lookup.ED->setText("200");
        lookup.SpeedButton1Click();
        return int(messages::mrOk);
    });
    form.Edit2->clear();
    form.SpeedButton1->click();
    EXPECT_EQ(form.Edit2->text(), "2001");
    // dbErrors gathers database failures; the apostrophe search must not have produced any.
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
}

TEST_F(ExportDateForms, ChartFilterAlterAllAndSave)
{
    db.exec("INSERT INTO CONPLA_KEBA (EMPRESA, BALCO, TITCO, D_C) VALUES (1, '111110', 'CAIXA', 'D')");
    db.exec("INSERT INTO CONPLA_KEBA (EMPRESA, BALCO, TITCO, D_C) VALUES (2, '111110', 'CAIXA', 'D')");
    db.exec("INSERT INTO CONPLA_KEBA (EMPRESA, BALCO, TITCO, D_C, DT_INSERIR) VALUES "
            "(1, '211100', 'FORNECEDORES', 'C', '2012-01-01')");
    TfrmContaContabilPI form(*connection);
    form.show();
    // Three rows across two companies are listed before any filter.
    ASSERT_EQ(form.dataset()->recordCount(), 3);
    const int data = column(form, "DT_INSERIR");
    EXPECT_EQ(form.model()->cellBackground(0, data, false), fromTColor(8421631));
    EXPECT_EQ(form.model()->cellBackground(0, data, true), fromTColor(7124735));
    // CONTA is not inserted by the test, so the form derives it: row 1 reads 11111002, the BALCO
    // 111110 followed by two more digits.
    EXPECT_EQ(form.dataset()->valueAt(1, form.dataset()->fieldIndex("CONTA")).toString(),
              "11111002");

    form.BitAlterarClick(); // no date
    EXPECT_EQ(recorder.texts().last(), "Data Inválida!");
    form.edData->setText("01/04/12"); // incomplete under the mask "00/00/0000"
    EXPECT_FALSE(form.edData->hasAcceptableInput());
    form.BitAlterarClick();
    EXPECT_EQ(recorder.texts().last(), "Data Inválida!");

    // A date typed in the grid is complete or empty.
    recorder.clear();
    // A two-digit year fails the "00/00/0000" mask, so the grid refuses the edit, reports it as
    // incomplete and leaves the field null.
    EXPECT_FALSE(form.model()->setData(form.model()->index(0, data), "01/04/12", Qt::EditRole));
    EXPECT_TRUE(recorder.texts().last().contains("incompleto")) << recorder.texts().join('|').toStdString();
    EXPECT_TRUE(form.dataset()->isNull("DT_INSERIR"));
    EXPECT_TRUE(form.model()->setData(form.model()->index(0, data), "02/04/2012", Qt::EditRole));
    // Separators alone count as an empty date and are accepted, clearing the date stored by the
    // line before.
    EXPECT_TRUE(form.model()->setData(form.model()->index(0, data), "//", Qt::EditRole));
    form.dataset()->setRecNo(1);
    EXPECT_TRUE(form.dataset()->isNull("DT_INSERIR"));

    form.edConta->setText("11111001");
    form.BitAplicar->click();
    // The full account matches one row; the shorter text "1111" then matches both CAIXA rows, one
    // per company.
    ASSERT_EQ(form.dataset()->recordCount(), 1);
    form.edConta->setText("1111");
    form.BitAplicar->click();
    ASSERT_EQ(form.dataset()->recordCount(), 2);
    form.edData->setText("01/04/2012");
    // Alterar stamps the typed date on each filtered row; saving writes both CAIXA rows with
    // 2012-04-01 while the FORNECEDORES row keeps 2012-01-01.
    form.BitAlterar->click();
    EXPECT_TRUE(form.btnOKClick());
    EXPECT_EQ(recorder.texts().last(), "Informações Salvas Com Sucesso!");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CONPLA_KEBA WHERE DT_INSERIR = '2012-04-01'").toInt(), 2);
    EXPECT_EQ(scalar("SELECT DT_INSERIR FROM CONPLA_KEBA WHERE BALCO = '211100'").toDate(),
              QDate(2012, 1, 1));
}

TEST_F(ExportDateForms, BankAccountDatesStayWithTheirEntity)
{
    db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA')");
    db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (2, 'FUNDO')");
    db.exec("INSERT INTO DESCON (CONTA, BANCO, BALCO, EMPRESA) VALUES ('12345', '001', '111201', 1)");
    db.exec("INSERT INTO DESCON (CONTA, BANCO, BALCO, EMPRESA) VALUES ('12345', '001', '111201', 2)");
    db.exec("INSERT INTO DESCON (CONTA, BANCO, BALCO, EMPRESA) VALUES ('9''9', '104', '111202', 2)");
    TfrmContaCorrentePI form(*connection);
    form.show();
    ASSERT_EQ(form.dataset()->recordCount(), 3);
    // Three entries are listed for the two companies.
    ASSERT_EQ(form.cboEnt->count(), 3);

    // Index 1 limits the filter to company 1. "234" then matches inside 12345 for that company
    // only, so the save leaves company 2's identical account undated.
    form.cboEnt->setCurrentIndex(1);
    form.edConta->setText("234");
    form.BitAplicar->click();
    ASSERT_EQ(form.dataset()->recordCount(), 1);
    form.edData->setText("01/06/2012");
    form.BitAlterar->click();
    EXPECT_TRUE(form.btnOKClick());
    EXPECT_EQ(scalar("SELECT DT_INSERIR FROM DESCON WHERE EMPRESA = 1").toDate(), QDate(2012, 6, 1));
    EXPECT_FALSE(scalar("SELECT DT_INSERIR FROM DESCON WHERE CONTA = '12345' AND EMPRESA = 2")
                     .isValid());

    form.cboEnt->setCurrentIndex(0);
    // The apostrophe in "9'" is bound as text and finds the stored account 9'9, which belongs to
    // company 2, with index 0 chosen.
    form.edConta->setText("9'");
    form.BitAplicar->click();
    EXPECT_EQ(form.dataset()->recordCount(), 1);
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
}

TEST_F(ExportDateForms, EditorPathKeepsEveryOtherLineOfKebaIni)
{
    // The file has CRLF line ends, a leading comment, a blank line and a spaced key with an inline
    // comment; every byte of it must survive as a prefix, with the editor's section appended
    // after.
    const QByteArray before = "; product settings\r\n[KEBA]\r\nAno=2012\r\nCaminho_Base_Dados=X\r\n"
                              "\r\n[OUTRO]\r\nChave = valor ; comment\r\n";
    write(folder.filePath("keba.ini"), before);
    // The form looks for keba.ini in the executable folder, pointed here at the temporary folder.
    setExecutableFolder(folder.path());
    {
        // The inner scope destroys the form before the file is read back below.
        TfrmCaminhoNotas form;
        form.show();
        EXPECT_EQ(form.edCaminho->text(), "");
        form.edCaminho->setText("/usr/bin/mousepad");
        form.btnOK->click();
        EXPECT_EQ(recorder.texts().last(), "Parâmetro Salvo Com Sucesso!");
    }
    const QString after = file(folder.filePath("keba.ini"));
    EXPECT_TRUE(after.startsWith(QString::fromLatin1(before))) << after.toStdString();
    EXPECT_TRUE(after.contains("[TCEPI]\r\nBLOCO_NOTAS=/usr/bin/mousepad"));
    // A fresh form must read back the path saved by the first one.
    TfrmCaminhoNotas again;
    again.show();
    EXPECT_EQ(again.edCaminho->text(), "/usr/bin/mousepad");
    // Resets the folder so the redirection does not outlast this test.
    setExecutableFolder(QString());
}

// The editor's path has no button to close it: Esc does, as in every dialog. Its file
// dialog starts on every file here, the programs of Windows kept as a choice.
TEST_F(ExportDateForms, EditorPathClosesWithEscAndBrowsesEveryFile)
{
    setExecutableFolder(folder.path());
    TfrmCaminhoNotas form;
    form.show();
    QStringList filters;
    QString chosen;
    // The hook receives the QFileDialog the button opens, records its filters and selected filter,
    // and rejects it so nothing is chosen.
    recorder.setDialogHook([&](QDialog &dialog) {
        auto &files = dynamic_cast<QFileDialog &>(dialog);
        filters = files.nameFilters();
        chosen = files.selectedNameFilter();
        return int(QDialog::Rejected);
    });
    form.btnAbrir->click();
    EXPECT_EQ(filters, (QStringList{"Aplicativos (*.exe)", "Todos os arquivos (*)"}));
    EXPECT_EQ(chosen, "Todos os arquivos (*)");
    // Esc is sent to the path edit, not the dialog, so it must reach the dialog from the focused
    // child.
    QTest::keyClick(form.edCaminho, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
    setExecutableFolder(QString());
}

// The editor's file dialog opens on the folder of the program chosen before, wide enough
// for each file's name, size, kind and date to show whole.
TEST_F(ExportDateForms, EditorPathDialogOpensOnTheChosenProgramShowingItsFolderWhole)
{
    setExecutableFolder(folder.path());
    QTemporaryDir programs;
    ASSERT_TRUE(QDir(programs.path()).mkdir("bin"));
    {
        QFile editor(programs.filePath("mousepad"));
        ASSERT_TRUE(editor.open(QIODevice::WriteOnly));
        editor.write(QByteArray(17920, 'x'));
    }
    TfrmCaminhoNotas form;
    form.show();
    form.edCaminho->setText(programs.filePath("mousepad"));
    QString opened;
    ::testing::AssertionResult whole = ::testing::AssertionFailure() << "no file dialog";
    recorder.setDialogHook([&](QDialog &dialog) {
        auto &files = dynamic_cast<QFileDialog &>(dialog);
        opened = files.directory().absolutePath();
        whole = file_chooser_check::shownWhole(files, 2);
        return int(QDialog::Rejected);
    });
    form.btnAbrir->click();
    // The dialog opens on the folder of the path already in the edit.
    EXPECT_EQ(opened, QDir(programs.path()).absolutePath());
    EXPECT_TRUE(whole);
    // The dialog was rejected, so the edit must keep its earlier text.
    EXPECT_EQ(form.edCaminho->text(), programs.filePath("mousepad")); // cancelled: kept
    setExecutableFolder(QString());
}

TEST_F(ExportDateForms, TransferParametersAreWrittenAsTyped)
{
    const QString ini = folder.filePath("TCEPIPARAM.ini");
    // A file with CAMINHO and CAM_REC_EXTRA already set; showing the form loads 2 into edReceita.
    write(ini, "[PCEPI]\r\nCAMINHO=/saida/\r\nCAM_REC_EXTRA=2\r\n");
    {
        TFrmEnte form;
        form.setParamsPath(ini);
        form.show();
        EXPECT_EQ(form.edReceita->text(), "2");
        EXPECT_FALSE(form.chLicita->isChecked());
        form.edEnte->setText("101");
        // A cleared field must be written as the key with an empty value, and the untouched
        // CAMINHO must be kept.
        form.edReceita->clear();
        form.btnOK->click();
        EXPECT_EQ(recorder.texts().last(), "Parâmetro Salvo Com Sucesso!");
    }
    const QString after = file(ini);
    EXPECT_TRUE(after.contains("CAMINHO=/saida/"));
    EXPECT_TRUE(after.contains("CAM_REC_EXTRA=\r\n"));
    EXPECT_TRUE(after.contains("ENTE_TRANS=101"));
    // The unchecked box is saved as 0; a file with LICITACAO=1 then checks it, and saving again
    // keeps 1.
    EXPECT_TRUE(after.contains("LICITACAO=0"));
    write(ini, "[PCEPI]\r\nLICITACAO=1\r\n");
    TFrmEnte licita;
    licita.setParamsPath(ini);
    licita.show();
    EXPECT_TRUE(licita.chLicita->isChecked());
    licita.btnOK->click();
    EXPECT_TRUE(file(ini).contains("LICITACAO=1"));
}

TEST_F(ExportDateForms, CashAccountIsSavedOnlyWhenItsRowIsWritten)
{
    TFrmParamCaixa form(*connection);
    form.show();
    form.DBEdit1->setText("31110101");
    // The first save updates the existing CADCLI row and confirms it with a message.
    EXPECT_TRUE(form.btnOKClick());
    EXPECT_EQ(recorder.texts().last(), "Alteração Salva Com Sucesso!");
    EXPECT_EQ(scalar("SELECT TCEPICAIXA FROM CADCLI").toString(), "31110101");

    recorder.clear();
    // With the row deleted, the next save finds nothing to write: btnOKClick returns false and
    // only the row-gone conflict message is shown.
    db.exec("DELETE FROM CADCLI");
    form.DBEdit1->setText("31110102");
    EXPECT_FALSE(form.btnOKClick());
    // The row is gone: said in Portuguese, not through the database-error messages.
    EXPECT_TRUE(dbErrors.isEmpty());
    EXPECT_EQ(recorder.texts(), QStringList{DbError::conflictMessage(DbError::Conflict::RowGone)});

    // The help maker is set through the class, not the instance, so it is cleared at the end to
    // keep it from reaching other tests.
    TFrmParamCaixa::setHelpMaker([](QWidget *parent) {
        auto help = std::make_unique<QDialog>(parent);
        help->setObjectName("FrmHelp");
        return help;
    });
    form.BitBtn1->click();
    // The recorder stands in for the modal help dialog, so it is recorded by object name rather
    // than shown.
    ASSERT_EQ(recorder.dialogs().size(), 1);
    EXPECT_EQ(recorder.dialogs()[0].objectName, "FrmHelp");
    TFrmParamCaixa::setHelpMaker({});
}
