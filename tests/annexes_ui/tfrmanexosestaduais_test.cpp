/*
 * Drives the state annex selector window against a year folder holding one client, one supplier,
 * one March commitment and one March cash credit. A row click needs a chosen month; then it writes
 * the layout's spreadsheet under the year's XLS folder, reports the path in a box and marks the
 * row with an icon. The fixture's dialog hook accepts every dialog and records its title, which is
 * how previews of filled layouts are counted, and the tests read each file back for header,
 * titles, headings and amounts.
 */
#include "annexes/state_annexes.h"
#include "annexes_ui/tfrmanexosestaduais.h"
#include "core/product_paths.h"
#include "support/xlsx_reader.h"
#include "support/year_folder_fixture.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QTreeWidget>

namespace
{

class StateAnnexSelector : public YearFolderFixture
{
protected:
    void SetUp() override
    {
        YearFolderFixture::SetUp();
        db.exec("INSERT INTO CADCLI (CGC, MEXER, CLNT1) VALUES ('1', '2012', 'PREFEITURA "
                "MUNICIPAL DE VÁRZEA')");
        db.exec("INSERT INTO DESFOR (CODIF, NOME) VALUES (7, 'JOSÉ DAS NEVES')");
        db.exec("INSERT INTO DESPES (PKEMP, NEMPG, CODIF, DATAE, VADEM) VALUES "
                "(1, 101, 7, '2012-03-05', 1234.56)");
        db.exec("INSERT INTO DESCON (CONTA, BANCO, EMPRESA) VALUES ('12345', '001', 1)");
        db.exec("INSERT INTO ORDCAI (DTLAN, ORDCRE, CONTA, NOME, CREDI, DEBIT) VALUES "
                "('2012-03-02', 1, '12345', 'FPM', 987.65, 0)");
        // Each dialog is accepted and only its title kept; the number of titles is the tests'
        // count of previews.
        recorder.setDialogHook([this](QDialog &dialog) {
            previews << dialog.windowTitle();
            return int(QDialog::Accepted);
        });
        window = std::make_unique<TfrmAnexosEstaduais>(db.connection());
    }

    void TearDown() override
    {
        // The window is destroyed before the fixture tears the year folder down.
        window.reset();
        YearFolderFixture::TearDown();
    }

    // Absolute folder where files are checked, from the fixture's local path for code "D"; the
    // success box shows state_annexes::xlsFolder() instead.
    QString xlsFolder() const { return localPath(CaminhoPorCodigo("D")) + "XLS/"; }

    std::unique_ptr<TfrmAnexosEstaduais> window;
    QStringList previews;
};

TEST_F(StateAnnexSelector, AClickBeforeChoosingAMonthOnlyAsksForIt)
{
    EXPECT_EQ(window->cbMesEst->currentText(), "");
    EXPECT_EQ(window->cbMesEst->placeholderText(), " <Escolha o Mês>");
    EXPECT_EQ(window->LstEstadual->topLevelItemCount(), 15);
    window->LstEstadualClick(0);
    ASSERT_EQ(recorder.boxes().size(), 1);
    EXPECT_EQ(recorder.boxes()[0].text, "Escolha o Mês de Referência !");
    EXPECT_EQ(recorder.boxes()[0].caption, "Atenção");
    // The warning comes before any export, so not even the XLS folder is created.
    EXPECT_FALSE(QFileInfo::exists(xlsFolder()));
}

TEST_F(StateAnnexSelector, EveryLayoutExportsItsSpreadsheetUnderXls)
{
    // Index 2 is March of the client's year 2012, giving the period 1 to 31 March.
    window->cbMesEst->setCurrentIndex(2); // March
    EXPECT_EQ(window->mexer, "2012");
    EXPECT_EQ(window->DtIni, QDate(2012, 3, 1));
    EXPECT_EQ(window->DtFim, QDate(2012, 3, 31));

    const QList<state_annexes::Layout> &layouts = state_annexes::layouts();
    for (int row = 0; row < layouts.size(); ++row) {
        const state_annexes::Layout &layout = layouts.at(row);
        recorder.clear();
        window->LstEstadualClick(row);
        // A row with an empty name gives no box and no file.
        if (layout.name.isEmpty()) {
            EXPECT_TRUE(recorder.boxes().isEmpty()) << row; // "ANEXO VII": nothing, silently
            continue;
        }
        const QString file = xlsFolder() + layout.fileName;
        ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        ASSERT_EQ(recorder.boxes().size(), 1) << row;
        // The box joins the path and the success words with a carriage return.
        EXPECT_EQ(recorder.boxes()[0].text, "Arquivo : " + state_annexes::xlsFolder() +
                                                layout.fileName + "\rGerado com sucesso !");
        const XlsxSheet sheet = XlsxSheet::read(file);
        const QStringList texts = sheet.texts();
        EXPECT_TRUE(texts.contains("PREFEITURA MUNICIPAL DE VÁRZEA")) << row;
        for (const QString &title : layout.titleLines)
            EXPECT_TRUE(texts.contains(title)) << row << " " << title.toStdString();
        // A heading may be stored trimmed in the sheet, so either form counts.
        for (const QString &heading : layout.texts)
            EXPECT_TRUE(texts.contains(heading.trimmed()) || texts.contains(heading))
                << row << " " << heading.toStdString();
        EXPECT_EQ(texts.contains(state_annexes::kResolution), layout.resolutionLine) << row;
        // Layouts without data filling must hold no numeric cells at all.
        if (layout.filling == state_annexes::Filling::None) {
            EXPECT_TRUE(sheet.numbers().isEmpty()) << row;
        }
    }
    // The two filled layouts were previewed first, and their amounts are numbers.
    EXPECT_EQ(previews.size(), 2);
    // AnexoIB.xlsx carries the 987.65 credit and Estadual.xlsx the 1234.56 commitment with its
    // supplier name.
    EXPECT_TRUE(XlsxSheet::read(xlsFolder() + "AnexoIB.xlsx").numbers().contains(987.65));
    const XlsxSheet empenhos = XlsxSheet::read(xlsFolder() + "Estadual.xlsx");
    EXPECT_TRUE(empenhos.numbers().contains(1234.56));
    EXPECT_TRUE(empenhos.texts().contains("JOSÉ DAS NEVES"));
    // Every row is marked once clicked, "ANEXO VII" too.
    for (int row = 0; row < layouts.size(); ++row)
        EXPECT_FALSE(window->LstEstadual->topLevelItem(row)->icon(0).isNull());
}

TEST_F(StateAnnexSelector, AnExportThatCannotBeWrittenIsReportedAndTheRowStaysUnmarked)
{
    window->cbMesEst->setCurrentIndex(2);
    // A folder where the spreadsheet should be: the file cannot be created.
    ASSERT_TRUE(QDir().mkpath(xlsFolder() + "AnexoI.xlsx"));
    const QIcon before = window->LstEstadual->topLevelItem(0)->icon(0);
    window->LstEstadualClick(0);
    ASSERT_EQ(recorder.boxes().size(), 1);
    EXPECT_EQ(recorder.boxes()[0].caption, "Erro");
    // Equal cache keys show the row's icon was left as it was after the failed write.
    EXPECT_EQ(window->LstEstadual->topLevelItem(0)->icon(0).cacheKey(), before.cacheKey());
}

} // namespace
