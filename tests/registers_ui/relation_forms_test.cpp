/*
 * Tests the relation grid forms and their pickers, which link local records to court codes read
 * from XML court tables in a temporary folder. Each test seeds rows with db.exec and writes, or
 * leaves out, the court table files. It then opens a form with abre and edits cells through the
 * model or through an F2 picker. Finally it checks code states, cell colours, the messages caught
 * by the recorder and what btnOKClick writes. Pickers are answered by dialog hooks that run the
 * picker's FormShow and either choose a row or cancel. Most checks read the database directly, so
 * they see only what a save actually committed.
 */
#include "database/cached_dataset.h"
#include "database/court_table.h"
#include "database/court_table_defaults.h"
#include "demo/demo_court_tables.h"
#include "register_fixture.h"
#include "registers_ui/relation_grid_model.h"
#include "registers_ui/tflista.h"
#include "registers_ui/tflistacatec.h"
#include "registers_ui/tflunidades.h"
#include "registers_ui/tfm9.h"
#include "registers_ui/tfrmrelacionarcatec.h"
#include "registers_ui/tfrmrelacionarfonte.h"
#include "registers_ui/tfrmrelacionarveiculos.h"
#include "registers_ui/tfsagreentidade.h"
#include "registers_ui/tfsagresunidade.h"
#include "widgets/tcolor.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

namespace
{

// Expected backgrounds, converted from the form's colour integers. kBadCode is what a code cell
// with a missing or unknown code shows when not current. kRed and kCurrent are checked on current
// cells, case by case in each test.
const QColor kBadCode = fromTColor(8421631);
const QColor kRed = fromTColor(255);
const QColor kCurrent = fromTColor(7124735);

// Answers the next picker with the row whose field holds the value (OK), or cancels when
// value is empty.
MessageRecorder::DialogHook pick(const QString &field, const QString &value,
                                 QString *seenStatus = nullptr)
{
    // The hook calls FormShow itself so the picker's rows are loaded before it searches them.
    return [field, value, seenStatus](QDialog &dialog) {
        if (auto *lista = qobject_cast<TFLista *>(&dialog)) {
            lista->FormShow();
            if (seenStatus)
                *seenStatus = lista->lblStatus->text();
            // locate moves the picker to the matching row, and OK then hands that row back to the
            // form. An empty value or no match answers cancel.
            if (value.isEmpty() || !lista->cdsDados->locate(field, {value}))
                return int(messages::mrCancel);
        } else if (auto *unidades = qobject_cast<TFLUnidades *>(&dialog)) {
            unidades->FormShow();
            if (seenStatus)
                *seenStatus = unidades->lblStatus->text();
            // The unit picker is searched with the value as an integer.
            if (value.isEmpty() || !unidades->cdsDados->locate(field, {value.toInt()}))
                return int(messages::mrCancel);
        }
        // A dialog of any other class is answered OK without being touched.
        return int(messages::mrOk);
    };
}

class RelationForms : public RegisterFixture
{
protected:
    // Puts the form on screen (its rows load) with the court tables of the test folder.
    template <typename Form> void abre(Form &form)
    {
        // The folder is set before show, because showing the form loads its rows and court tables.
        form.setTableFolder(tables.path());
        form.show();
    }
    void writeTable(const QString &file, const XmlPacket &packet)
    {
        // A packet written here replaces the table the picker would otherwise build from its
        // defaults.
        ClientDatasetXml::writeFile(QDir(tables.path()).filePath(file), packet);
    }
    // A parameter file with the given text beside the court tables; its path.
    QString writeParams(const QByteArray &text)
    {
        // EXPECT rather than ASSERT is used because the helper returns a value. The path is
        // returned for setParamsPath.
        QFile ini(QDir(tables.path()).filePath("TCEPIPARAM.ini"));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(text);
        return ini.fileName();
    }
    // Finds the column by field name and sets the value through the model, as an edit in the grid
    // would. CheckStateRole is passed for check columns. The test fails if no column holds the
    // field.
    static void typeCell(RelationGridForm &form, int row, const QString &field,
                         const QVariant &value, int role = Qt::EditRole)
    {
        RelationGridModel *model = form.model();
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->fieldAt(c) == field) {
                model->setData(model->index(row, c), value, role);
                return;
            }
        FAIL() << "no column " << field.toStdString();
    }
    // Gives -1 when no column holds the field.
    static int column(RelationGridForm &form, const QString &field)
    {
        for (int c = 0; c < form.model()->columnCount(); ++c)
            if (form.model()->fieldAt(c) == field)
                return c;
        return -1;
    }
    static void pressF2(RelationGridForm &form, int row)
    {
        // Records are numbered from 1 and rows from 0, so row 0 is record 1. F2 on the grid opens
        // the picker for the current record.
        form.dataset()->setRecNo(row + 1);
        QTest::keyClick(form.grid(), Qt::Key_F2);
    }

    // Removed with the fixture, so every test starts with an empty table folder.
    QTemporaryDir tables;
};

} // namespace

TEST_F(RelationForms, PickerBuildsTheDefaultTableOnceAndFiltersInMemory)
{
    {
        // No file for list 08 exists yet, so the picker builds its 26 default rows and saves them
        // to the folder, showing no box.
        TFLista picker;
        picker.setTableFolder(tables.path());
        picker.LISTA = "08";
        picker.FormShow();
        EXPECT_EQ(picker.cdsDados->recordCount(), 26);
        EXPECT_TRUE(recorder.boxes().isEmpty()) << recorder.texts().join('|').toStdString();
        ASSERT_TRUE(QFile::exists(QDir(tables.path()).filePath(CourtTable::kExtraRevenueFile)));

        struct Case {
            const char *code, *text;
            int rows;
            const char *first;
        };
        // Worked cases: code prefix 1000006 leaves 10 rows starting at 10000060, and text "prev"
        // leaves 5. Both together still give the same 10. A quote in either box gives no rows and
        // no first code.
        const Case cases[] = {
            {"1000006", "", 10, "10000060"}, {"", "", 26, "10000010"},
            {"", "prev", 5, "10000070"},     {"1000006", "prev", 10, "10000060"},
            {"", "d'avila", 0, ""},          {"'", "", 0, ""},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.code) + "/" + c.text);
            picker.edPesquisa->setText(c.text);
            // Setting the code searches at once, and the click then searches with the text and
            // code together.
            picker.edCodigo->setText(c.code); // every change of the code searches
            picker.BitPesquisarClick();
            EXPECT_EQ(picker.cdsDados->recordCount(), c.rows);
            EXPECT_EQ(picker.valor("CODIGO"), QString(c.first));
        }
    }
    // The next use reads the saved file.
    XmlPacket one = court_table_defaults::extraRevenue();
    // Only the first default row is kept, so a count of 1 proves the next picker read the saved
    // file rather than rebuilding the defaults.
    one.rows = {one.rows.first()};
    writeTable(CourtTable::kExtraRevenueFile, one);
    TFLista again;
    again.setTableFolder(tables.path());
    again.LISTA = "08";
    // A code set before FormShow already filters the first load.
    again.edCodigo->setText("1000"); // a code given by the caller filters at once
    again.FormShow();
    EXPECT_EQ(again.cdsDados->recordCount(), 1);
}

TEST_F(RelationForms, PickerWithoutTheRevenueTableOrAWritableFolder)
{
    // List 11 has no defaults to fall back on. It shows one warning, lists no rows and creates no
    // file.
    TFLista revenue;
    revenue.setTableFolder(tables.path());
    revenue.LISTA = "11";
    revenue.FormShow();
    ASSERT_EQ(recorder.boxes().size(), 1);
    EXPECT_EQ(recorder.boxes()[0].caption, "ATENÇÃO");
    EXPECT_TRUE(recorder.boxes()[0].text.startsWith(
        "Arquivo XML não encontrado, faça o Download do Módulo:\n\nArquivos Auxiliares (Tabdef)"));
    EXPECT_FALSE(revenue.temLinhas());
    EXPECT_FALSE(QFile::exists(QDir(tables.path()).filePath(CourtTable::kBudgetRevenueFile)));

    recorder.clear();
    // A plain file named tabdef is used as the table folder, so the default table cannot be
    // written under it.
    QFile blocker(QDir(tables.path()).filePath("tabdef"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TFLista readOnly;
    readOnly.setTableFolder(blocker.fileName());
    readOnly.LISTA = "01";
    readOnly.FormShow();
    // List 01 still gives its 12 default rows. The one box shown names the path it tried to use.
    EXPECT_EQ(readOnly.cdsDados->recordCount(), 12); // the defaults all the same
    ASSERT_EQ(recorder.boxes().size(), 1);
    EXPECT_TRUE(recorder.boxes()[0].text.contains(
        QDir(blocker.fileName()).filePath(CourtTable::kFundingSourcesFile)));
}

TEST_F(RelationForms, SubElementPickerStaysWithinTheElement)
{
    writeTable(CourtTable::kSubElementsFile, DemoCourtTables::subElements());
    TFListaCATEC picker;
    picker.setTableFolder(tables.path());
    // Element 30, desdobro 07: five sub-elements are listed, and the picker starts on 007.
    picker.ELEMENTO = "30";
    picker.DESDOBRO = "07";
    picker.FormShow();
    EXPECT_EQ(picker.cdsDados->recordCount(), 5);
    EXPECT_EQ(picker.valor("SUB"), "007");
    // A code change filters without a click: "9" leaves one row.
    picker.edCodigo->setText("9");
    EXPECT_EQ(picker.cdsDados->recordCount(), 1);
    EXPECT_EQ(picker.valor("DESCRICAO"), "OUTROS MATERIAIS DE CONSUMO");
    picker.edCodigo->clear();
    // "PESSOA" is looked for only among element 30's rows, so nothing is listed.
    picker.edPesquisa->setText("PESSOA"); // other elements' texts are never listed
    picker.BitPesquisarClick();
    EXPECT_FALSE(picker.temLinhas());
}

TEST_F(RelationForms, FundingSourcesAreColouredPickedSavedAndDropped)
{
    // Three sources: one with no court code, one with "1.3", and one with "77", which the court
    // table does not hold.
    db.exec("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME, VINCODIGO_TCE) VALUES "
            "('001', '001', 'PRÓPRIOS', NULL)");
    db.exec("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME, VINCODIGO_TCE) VALUES "
            "('001', '002', 'FUNDEB', '1.3')");
    db.exec("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME, VINCODIGO_TCE) VALUES "
            "('002', '001', 'OUTRO', '77')");
    writeTable(CourtTable::kFundingSourcesFile, court_table_defaults::fundingSources());
    TFrmRelacionarFonte form(*connection);
    abre(form);
    ASSERT_EQ(form.dataset()->recordCount(), 3);
    const int code = column(form, "VINCODIGO_TCE");
    const int name = column(form, "DESCRICAO");
    RelationGridModel &m = *form.model();
    EXPECT_EQ(form.codeStateAt(0), CourtCodeState::Missing);
    // "1.3" matches the table by its digits alone, as 13.
    EXPECT_EQ(form.codeStateAt(1), CourtCodeState::Known); // looked up by its digits
    EXPECT_EQ(form.codeStateAt(2), CourtCodeState::Unknown);
    EXPECT_EQ(m.cellBackground(0, code, false), kBadCode);
    EXPECT_EQ(m.cellBackground(0, code, true), kRed);
    EXPECT_EQ(m.cellBackground(0, name, true), kRed);
    EXPECT_EQ(m.cellBackground(1, code, false), fromTColor(16251385));
    EXPECT_EQ(m.cellBackground(1, name, true), kCurrent);
    EXPECT_EQ(m.cellBackground(2, code, false), kBadCode);

    QString status;
    // The picker is answered with code 13. status captures the label the picker shows for the row
    // being related.
    recorder.setDialogHook(pick("CODIGO", "13", &status));
    pressF2(form, 0);
    EXPECT_EQ(status, "001 001 - PRÓPRIOS");
    // The picked code is in the dataset, but the database is unchanged until the save.
    EXPECT_EQ(form.dataset()->value("VINCODIGO_TCE").toString(), "13");
    EXPECT_EQ(form.codeStateAt(0), CourtCodeState::Known);
    EXPECT_EQ(form.lblTitulo2->text(),
              QString(17, ' ') + "Recursos Próprios - (Ordinário, não vinculado)");
    EXPECT_EQ(recorder.dialogs().at(0).className, "TFLista");
    EXPECT_FALSE(scalar("SELECT VINCODIGO_TCE FROM VINCODIGO WHERE VINGRUPO = '001' AND "
                        "VINCODIGO = '001'")
                     .isValid()); // nothing written before "Salvar"

    EXPECT_TRUE(form.btnOKClick());
    EXPECT_EQ(recorder.texts().last(), "Alteração Salva Com Sucesso!");
    EXPECT_EQ(scalar("SELECT VINCODIGO_TCE FROM VINCODIGO WHERE VINGRUPO = '001' AND "
                     "VINCODIGO = '001'")
                  .toString(),
              "13");

    // An edit followed by cancel is discarded, and the row keeps 77.
    typeCell(form, 2, "VINCODIGO_TCE", "99");
    form.btncancelarClick();
    EXPECT_EQ(scalar("SELECT VINCODIGO_TCE FROM VINCODIGO WHERE VINGRUPO = '002'").toString(),
              "77");
}

TEST_F(RelationForms, AFailingSaveIsReportedRolledBackAndKeepsTheEdits)
{
    db.exec("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES "
            "('001', '001', 'A')");
    db.exec("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, VINCODIGONOME) VALUES "
            "('001', '002', 'B')");
    // The constraint refuses "66", so the second row's update fails partway through the save.
    db.exec("ALTER TABLE VINCODIGO ADD CONSTRAINT CK_TESTE CHECK (VINCODIGO_TCE <> '66')");
    TFrmRelacionarFonte form(*connection);
    abre(form);
    typeCell(form, 0, "VINCODIGO_TCE", "05");
    typeCell(form, 1, "VINCODIGO_TCE", "66");
    // The whole save is rolled back: the first row's "05" is not stored either. Both edits stay
    // pending (changeCount 2) so the save can be retried.
    EXPECT_FALSE(form.btnOKClick());
    EXPECT_EQ(dbErrors.size(), 1);
    EXPECT_FALSE(recorder.texts().contains("Alteração Salva Com Sucesso!"));
    EXPECT_FALSE(connection->inTransaction());
    EXPECT_FALSE(scalar("SELECT VINCODIGO_TCE FROM VINCODIGO WHERE VINCODIGO = '001'").isValid());
    EXPECT_EQ(form.dataset()->changeCount(), 2);

    // With the bad value corrected, the retry writes both rows.
    typeCell(form, 1, "VINCODIGO_TCE", "06");
    EXPECT_TRUE(form.btnOKClick());
    EXPECT_EQ(scalar("SELECT VINCODIGO_TCE FROM VINCODIGO WHERE VINCODIGO = '001'").toString(),
              "05");
    EXPECT_EQ(scalar("SELECT VINCODIGO_TCE FROM VINCODIGO WHERE VINCODIGO = '002'").toString(),
              "06");
}

TEST_F(RelationForms, CategoriesAreWrittenByTheirOwnKeyOnly)
{
    for (const char *catec : {"3.3.90.30.07", "3.3.90.39.00", "3.3.91.39.00"}) {
        const QString c = catec;
        // ELEMENTO and DESDOBRO are sliced from the dotted category. For 3.3.90.30.07, mid(7,2) is
        // "30" and mid(10,2) is "07".
        db.exec("INSERT INTO TABCATEC (CATEC, ELEMENTO, DESDOBRO, NOME) VALUES (?, ?, ?, ?)",
                {c, c.mid(7, 2), c.mid(10, 2), "CAT " + c});
    }
    db.exec("UPDATE TABCATEC SET COD_TCE = '3.3.91.39.999' WHERE CATEC = '3.3.91.39.00'");
    db.exec("INSERT INTO DESPES (PKEMP, CATEC) VALUES (1, '3.3.90.30.07')");
    db.exec("INSERT INTO DESPES (PKEMP, CATEC) VALUES (2, '3.3.90.39.00')");
    // Only last year's category links the third row, yet it is still listed, giving 3 rows.
    db.exec("INSERT INTO DESPES (PKEMP, CATEC_ANT) VALUES (3, '3.3.91.39.00')"); // last year's
    writeTable(CourtTable::kSubElementsFile, DemoCourtTables::subElements());
    TFrmRelacionarCATEC form(*connection);
    abre(form);
    ASSERT_EQ(form.dataset()->recordCount(), 3);
    EXPECT_EQ(form.codeStateAt(0), CourtCodeState::Missing);
    EXPECT_EQ(form.codeStateAt(2), CourtCodeState::Known);
    EXPECT_EQ(form.dataset()->valueAt(2, form.dataset()->fieldIndex("NDESDO_TCE")).toString(),
              "OUTROS SERVIÇOS DE TERCEIROS - PESSOA JURÍDICA - DEMAIS");

    QString status;
    recorder.setDialogHook([&](QDialog &dialog) {
        auto &picker = dynamic_cast<TFListaCATEC &>(dialog);
        picker.FormShow();
        // The picker opens on the category's own desdobro, 07, shown as sub 007.
        status = picker.valor("SUB"); // it starts on the category's own desdobro
        return int(messages::mrOk);
    });
    pressF2(form, 0);
    EXPECT_EQ(status, "007");
    EXPECT_EQ(form.dataset()->value("COD_TCE").toString(), "3.3.90.30.007");
    EXPECT_EQ(form.dataset()->value("NDESDO_TCE").toString(), "GÊNEROS DE ALIMENTAÇÃO");

    // The mask "0.0.00.00.000": an incomplete code is refused and the cell keeps its value.
    const int code = column(form, "COD_TCE");
    recorder.clear();
    typeCell(form, 1, "COD_TCE", "3.3.90.39.12");
    EXPECT_TRUE(recorder.texts().last().contains("incompleto")) << recorder.texts().join('|').toStdString();
    // The refused incomplete code leaves the cell empty, so the row's state stays Missing.
    EXPECT_FALSE(form.dataset()->valueAt(1, form.dataset()->fieldIndex("COD_TCE")).isValid());
    EXPECT_EQ(form.codeStateAt(1), CourtCodeState::Missing);

    typeCell(form, 1, "COD_TCE", "3.3.90.39.123"); // not in the table: told, kept
    EXPECT_EQ(recorder.texts().last(), "Categorias Econômicas não encontrada na tabela do TCE-PR!");
    EXPECT_EQ(form.codeStateAt(1), CourtCodeState::Unknown);
    // An unknown code keeps its light red, and the current colour when current.
    EXPECT_EQ(form.model()->cellBackground(1, code, false), kBadCode);
    EXPECT_EQ(form.model()->cellBackground(1, code, true), kCurrent);
    // Record 1 is row 0. The clear action empties its code again.
    form.dataset()->setRecNo(1);
    form.LimparaCategoriaTCE1->trigger();
    EXPECT_TRUE(form.dataset()->isNull("COD_TCE"));
    // An empty code turns the current cell pure red; the other columns keep the current colour.
    EXPECT_EQ(form.model()->cellBackground(0, code, true), kRed);
    EXPECT_EQ(form.model()->cellBackground(0, code, false), kBadCode);
    EXPECT_EQ(form.model()->cellBackground(0, column(form, "NOME"), true), kCurrent);
    EXPECT_TRUE(form.model()->boldWhenCurrent());
    // The code column holds its codes also in bold, as the current cell shows them.
    QFont bold = form.grid()->font();
    bold.setBold(true);
    // The code column is as wide as its widest code drawn in bold, so the current cell's code is
    // not cut.
    EXPECT_GE(form.grid()->columnWidth(code),
              QFontMetrics(bold).horizontalAdvance(QStringLiteral("3.3.91.39.999")));
    EXPECT_NE(form.findChild<QToolButton *>("spHelp"), nullptr);

    // Through the grid's own editor: the mask makes '0' a required digit.
    form.grid()->setCurrentIndex(form.model()->index(0, code));
    form.grid()->edit(form.model()->index(0, code));
    auto *editor = form.grid()->findChild<QLineEdit *>("InplaceEditor");
    ASSERT_NE(editor, nullptr);
    editor->setText("3.3.90.39.1");
    EXPECT_FALSE(editor->hasAcceptableInput());
    editor->setText("");
    // Return with an empty editor stores nothing, so the code stays empty.
    QTest::keyClick(editor, Qt::Key_Return); // empty: stays empty
    EXPECT_TRUE(form.dataset()->isNull("COD_TCE"));

    // Someone relates the untouched category meanwhile: only changed rows are written.
    db.exec("UPDATE TABCATEC SET COD_TCE = '3.3.91.39.000' WHERE CATEC = '3.3.91.39.00'");
    EXPECT_TRUE(form.btnOKClick());
    EXPECT_EQ(recorder.texts().last(), "Arquivos alterados com sucesso!");
    // Row 0 ends empty and row 1 gets its typed code. The untouched row keeps the other session's
    // value, because only changed rows are written.
    EXPECT_FALSE(scalar("SELECT COD_TCE FROM TABCATEC WHERE CATEC = '3.3.90.30.07'").isValid());
    EXPECT_EQ(scalar("SELECT COD_TCE FROM TABCATEC WHERE CATEC = '3.3.90.39.00'").toString(),
              "3.3.90.39.123");
    EXPECT_EQ(scalar("SELECT COD_TCE FROM TABCATEC WHERE CATEC = '3.3.91.39.00'").toString(),
              "3.3.91.39.000");
}

TEST_F(RelationForms, VehiclesTakeAUnitWithACourtNumber)
{
    // Only the first unit has a court number. The second has none, and the picker is expected to
    // return 101.
    db.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES "
            "('02', '001', '01', '0201', 'GABINETE', 101)");
    db.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES "
            "('02', '002', '01', '0202', 'SEM CODIGO')");
    db.exec("INSERT INTO VEICULO (PLACA, ANO, MODELO, INATIVO, EXP_TCE) VALUES "
            "('ABC1234', '2010', 'GOL', 0, 'N')");
    db.exec("INSERT INTO VEICULO (PLACA, ANO, MODELO, INATIVO, EXP_TCE, CODAUDESP) VALUES "
            "('XYZ9999', '2001', 'UNO', 1, 'N', 7)");
    TFrmRelacionarVeiculos form(*connection);
    abre(form);
    // The inactive vehicle is not listed, and its stored code is left at 7.
    ASSERT_EQ(form.dataset()->recordCount(), 1); // the inactive one is left out
    EXPECT_EQ(form.model()->cellBackground(0, column(form, "CODAUDESP"), false), kBadCode);
    EXPECT_EQ(form.model()->cellBackground(0, column(form, "MODELO"), true), kRed);

    QString status;
    recorder.setDialogHook(pick("CODIGO", "101", &status));
    pressF2(form, 0);
    EXPECT_EQ(status, "ABC1234 - GOL");
    // Checking the export box stores "S".
    typeCell(form, 0, "EXP_TCE", Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(form.btnOKClick());
    EXPECT_EQ(scalar("SELECT CODAUDESP FROM VEICULO WHERE PLACA = 'ABC1234'").toInt(), 101);
    EXPECT_EQ(scalar("SELECT EXP_TCE FROM VEICULO WHERE PLACA = 'ABC1234'").toString(), "S");
    EXPECT_EQ(scalar("SELECT CODAUDESP FROM VEICULO WHERE PLACA = 'XYZ9999'").toInt(), 7);
}

TEST_F(RelationForms, EntitiesAndUnitsTakeTheCourtNumbers)
{
    db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA')");
    db.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES "
            "('02', '001', '01', '0201', 'GABINETE')");
    db.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES "
            "('02', '009', '01', '0209', 'SEM USO')");
    {
        // No unit is linked to a budget line yet, so opening shows only the "no unit found"
        // message.
        TFSagresUnidade empty(*connection);
        abre(empty);
        EXPECT_EQ(recorder.texts(), QStringList{"Nenhuma Unidade Orçamentária foi Encontrada "
                                                "Nessa Base de Dados!"});
    }
    recorder.clear();
    db.exec("INSERT INTO DESDIS (FICHA, CODLO, EMPRESA, EXTRA) VALUES (1, '0201', 1, 'N')");
    // Earlier units of commitments count only when their budget line has an entity: 0209
    // through a line of no entity or a missing line is left out, as the generator does.
    db.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES "
            "('02', '010', '01', '0210', 'ANTERIOR')");
    // The second line has no entity, and fiche 99 has no line at all. Unit 0209 is reached only
    // through these two, so it is left out.
    db.exec("INSERT INTO DESDIS (FICHA, CODLO, EMPRESA, EXTRA) VALUES (2, '0201', NULL, 'S')");
    db.exec("INSERT INTO DESPES (PKEMP, FICHA, CODLO_ANT) VALUES (1, 2, '0209')");
    db.exec("INSERT INTO DESPES (PKEMP, FICHA, CODLO_ANT) VALUES (2, 99, '0209')");
    // Fiche 1 has entity 1, so unit 0210 is listed by its earlier code, giving 2 rows.
    db.exec("INSERT INTO DESPES (PKEMP, FICHA, CODLO_ANT) VALUES (3, 1, '0210')");
    TFSagresUnidade units(*connection);
    abre(units);
    ASSERT_EQ(units.dataset()->recordCount(), 2);
    EXPECT_EQ(units.dataset()->valueAt(1, units.dataset()->fieldIndex("CODLO")).toString(),
              "0210");
    typeCell(units, 0, "CODAUDESP", "10203");
    EXPECT_TRUE(units.btnOKClick());
    EXPECT_EQ(scalar("SELECT CODAUDESP FROM TABUNIDADE WHERE CODLO = '0201'").toInt(), 10203);

    TFSagreEntidade entities(*connection);
    abre(entities);
    typeCell(entities, 0, "CODAUDESP", "55");
    // Someone else relates the entity meanwhile: the save fails instead of overwriting.
    db.exec("UPDATE TABEMPRESA SET CODAUDESP = 77 WHERE EMPRESA = 1");
    recorder.clear();
    EXPECT_FALSE(entities.btnOKClick());
    EXPECT_TRUE(dbErrors.isEmpty());
    EXPECT_EQ(recorder.texts(), QStringList{DbError::conflictMessage(DbError::Conflict::RowGone)});
    EXPECT_EQ(scalar("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 1").toInt(), 77);
    // Saved again, the row is read again first: what was typed is stored.
    recorder.clear();
    // The retry saves the typed 55 over the changed value.
    EXPECT_TRUE(entities.btnOKClick());
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
    EXPECT_EQ(scalar("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 1").toInt(), 55);
}

TEST_F(RelationForms, BudgetRevenueOpeningRelatesAndSaves)
{
    db.exec("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112.02.00.00', 'IPTU')");
    db.exec("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112.04.31.00', 'IRRF')");
    // Revenue codes are stored with dots. Fiche 2 already holds a dotted court code, and fiche 1
    // has none.
    db.exec("INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA, EXP_TCE) VALUES "
            "(1, '1112.02.00.00', 1, 'N', 'S')");
    db.exec("INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA, EXP_TCE, COD_TCE) VALUES "
            "(2, '1112.04.31.00', 1, 'N', 'S', '1112.04.31.00')");
    writeTable(CourtTable::kBudgetRevenueFile, DemoCourtTables::budgetRevenue());
    TFM9 form(*connection, relation_lines::Mode::Receita08);
    abre(form);
    EXPECT_EQ(form.windowTitle(), "Relacionamento da Receita Orçamentária");
    EXPECT_EQ(form.pNome->text(), "   08 - Relacionamento da Receita Orçamentária");
    // Opening finds fiche 1 without a code and saves at once. 1112.02.00.00 becomes 11120200, and
    // the dotted 1112.04.31.00 becomes 11120431.
    EXPECT_EQ(recorder.texts(), QStringList{"Informações Salvas Com Sucesso!"});
    EXPECT_FALSE(form.lblCorrigido->isHidden());
    EXPECT_EQ(scalar("SELECT COD_TCE FROM RECDIS WHERE FICHA = 1").toString(), "11120200");
    EXPECT_EQ(scalar("SELECT COD_TCE FROM RECDIS WHERE FICHA = 2").toString(), "11120431");
    EXPECT_EQ(form.codeStateAt(0), CourtCodeState::Known);
    EXPECT_NE(form.findChild<QTableView *>("wwDBGrid4"), nullptr);
    EXPECT_EQ(form.findChild<QLabel *>("lblTitulo2")->text(),
              QString(17, ' ') + "11120200  IMPOSTO SOBRE A PROPRIEDADE PREDIAL E TERRITORIAL URBANA");

    // F2 opens the picker on the codes that begin with the line's first four characters
    // (dots included: "1.1.1.2.02" starts it on "1.1.").
    db.exec("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1.1.1.2.02.00', 'IPTU')");
    // The line's revenue code now starts with "1.1.", and the dataset is reopened below so that
    // the change is read.
    db.exec("UPDATE RECDIS SET CODRE = '1.1.1.2.02.00' WHERE FICHA = 2");
    QString seen;
    recorder.setDialogHook([&](QDialog &dialog) {
        auto &picker = dynamic_cast<TFLista &>(dialog);
        picker.FormShow();
        seen = picker.edCodigo->text() + "|" + QString::number(picker.cdsDados->recordCount());
        return int(messages::mrCancel);
    });
    pressF2(form, 0);
    // The first four characters, 1112, are put in the picker's code box, and five table rows
    // match.
    EXPECT_EQ(seen, "1112|5");
    form.dataset()->close();
    form.dataset()->open();
    pressF2(form, 0);
    // With the dotted code the prefix is "1.1.", and the picker lists nothing.
    EXPECT_EQ(seen, "1.1.|0");
}

TEST_F(RelationForms, ExtraLinesFilterByEntityAndTheExcludedPrefix)
{
    db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA')");
    db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (123, 'FUNDO')");
    db.exec("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9.1', 'CONSIGNACAO')");
    db.exec("INSERT INTO RECDIS (FICHA, CODRE, BALCO, EMPRESA, EXTRA, EXP_TCE, COD_TCE) VALUES "
            "(1, '9.1', '211101', 1, 'S', 'S', '10000010')");
    db.exec("INSERT INTO RECDIS (FICHA, CODRE, BALCO, EMPRESA, EXTRA, EXP_TCE, COD_TCE) VALUES "
            "(2, '9.1', '411101', 123, 'S', 'N', '10000099')");
    // CAM_REC_EXTRA=2 is the excluded prefix: lines whose ledger account starts with 2 are dropped
    // when filtering.
    const QString params = writeParams("[PCEPI]\r\nCAM_REC_EXTRA=2\r\n");
    writeTable(CourtTable::kExtraRevenueFile, court_table_defaults::extraRevenue());
    TFM9 form(*connection, relation_lines::Mode::ReceitaExtra09);
    form.setParamsPath(params);
    abre(form);
    // Both lines have a court code, so opening saves nothing and shows no box. The second code is
    // not in the table.
    EXPECT_TRUE(recorder.boxes().isEmpty()); // every line has a code: nothing saved
    ASSERT_EQ(form.dataset()->recordCount(), 2);
    EXPECT_EQ(form.codeStateAt(1), CourtCodeState::Unknown);
    ASSERT_EQ(form.cboEnt->count(), 3);
    EXPECT_EQ(form.cboEnt->itemText(2), "123 - FUNDO");

    // Entry 0 covers every entity. With prefix 2 dropped, only fiche 2, ledger 411101, remains.
    form.cboEnt->setCurrentIndex(0);
    form.BitAplicar->click();
    ASSERT_EQ(form.dataset()->recordCount(), 1); // ledger accounts starting with 2 left out
    EXPECT_EQ(form.dataset()->value("FICHA").toInt(), 2);

    form.cboEnt->setCurrentIndex(1);
    form.BitAplicar->click();
    EXPECT_EQ(form.dataset()->recordCount(), 0); // entity 1's only line begins with 2

    // Marks, then "Voltar": nothing reaches the database.
    form.cboEnt->setCurrentIndex(2);
    form.BitAplicar->click();
    ASSERT_EQ(form.dataset()->recordCount(), 1);
    // Marks every line, then cancels; the stored export flag stays "N".
    form.marcaTodos(true, false);
    form.btncancelarClick();
    EXPECT_EQ(scalar("SELECT EXP_TCE FROM RECDIS WHERE FICHA = 2").toString(), "N");
}

// "Filtrar" counts the lines without a court code over every entity: with entity 1 chosen, a
// line of entity 123 without its code still reopens and saves the list, and the user hears
// of it.
TEST_F(RelationForms, ExtraFilterCountsLinesWithoutCodeOfEveryEntity)
{
    db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA')");
    db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (123, 'FUNDO')");
    db.exec("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9.1', 'CONSIGNACAO')");
    db.exec("INSERT INTO RECDIS (FICHA, CODRE, BALCO, EMPRESA, EXTRA, EXP_TCE, COD_TCE) VALUES "
            "(1, '9.1', '411101', 1, 'S', 'S', '10000010')");
    // This line of entity 123 has no court code, so opening saves.
    db.exec("INSERT INTO RECDIS (FICHA, CODRE, BALCO, EMPRESA, EXTRA, EXP_TCE) VALUES "
            "(2, '9.1', '411102', 123, 'S', 'N')");
    const QString params = writeParams("[PCEPI]\r\n");
    TFM9 form(*connection, relation_lines::Mode::ReceitaExtra09);
    form.setParamsPath(params);
    abre(form);
    EXPECT_EQ(recorder.texts(), QStringList{"Informações Salvas Com Sucesso!"});
    recorder.clear();

    // Entity 1's own line has its code, but the codeless line of entity 123 still makes the filter
    // save again.
    form.cboEnt->setCurrentIndex(1); // entity 1: its only line has its code
    form.BitAplicar->click();
    ASSERT_EQ(form.dataset()->recordCount(), 1);
    EXPECT_EQ(form.dataset()->value("FICHA").toInt(), 1);
    EXPECT_EQ(recorder.texts(), QStringList{"Informações Salvas Com Sucesso!"});

    // Once every line has its code, "Filtrar" saves nothing and says nothing.
    db.exec("UPDATE RECDIS SET COD_TCE = '10000099' WHERE FICHA = 2");
    recorder.clear();
    form.BitAplicar->click();
    EXPECT_TRUE(recorder.boxes().isEmpty()) << recorder.texts().join('|').toStdString();
}

TEST_F(RelationForms, ExtraExpenseLinesPickFromTheDefaultTable)
{
    db.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES "
            "('02', '001', '01', '0201', 'GABINETE')");
    // Fiche 7 has a code and fiche 8 does not. No extra-expense file is written here, so the
    // picker builds its default.
    db.exec("INSERT INTO DESDIS (FICHA, CODLO, BALCO, EMPRESA, EXTRA, EXP_TCE, COD_TCE) VALUES "
            "(7, '0201', '211201', 1, 'S', 'N', '20000051')");
    db.exec("INSERT INTO DESDIS (FICHA, CODLO, BALCO, EMPRESA, EXTRA, EXP_TCE) VALUES "
            "(8, '0201', '211202', 1, 'S', 'N')");
    TFM9 form(*connection, relation_lines::Mode::DespesaExtra10);
    abre(form);
    // A line without a court code makes the opening save (nothing changed).
    EXPECT_EQ(recorder.texts(), QStringList{"Informações Salvas Com Sucesso!"});
    ASSERT_EQ(form.dataset()->recordCount(), 2);
    EXPECT_EQ(form.codeStateAt(1), CourtCodeState::Missing);
    EXPECT_NE(form.findChild<QLabel *>("lblTituloDESP"), nullptr);

    QString status;
    recorder.setDialogHook(pick("CODIGO", "20000076", &status));
    // The picker is answered with 20000076 for the line without a code. Afterwards the default
    // file exists in the folder.
    pressF2(form, 1);
    EXPECT_EQ(status, "0201 - GABINETE");
    EXPECT_TRUE(QFile::exists(QDir(tables.path()).filePath(CourtTable::kExtraExpenseFile)));
    EXPECT_EQ(form.dataset()->value("COD_TCE").toString(), "20000076");
    // After marking, both lines are stored as exported, and fiche 8 gets the picked code.
    form.findChild<QPushButton *>("BitMarcar")->click();
    EXPECT_TRUE(form.btnOKClick());
    EXPECT_EQ(scalar("SELECT COD_TCE FROM DESDIS WHERE FICHA = 8").toString(), "20000076");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DESDIS WHERE EXP_TCE = 'S'").toInt(), 2);
}
