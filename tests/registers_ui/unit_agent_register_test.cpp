#include "database/cached_dataset.h"
#include "register_fixture.h"
#include "registers_ui/frmagpoliticogestorunidade.h"
#include "registers_ui/frmagpoliticoordenador.h"
#include "registers_ui/frmpesqagentepublico.h"
#include "registers_ui/frmpesqunidadeorc.h"
#include "registers_ui/registers_menu.h"
#include "widgets/dataset_table_model.h"
#include "widgets/db_date_edit.h"
#include "widgets/db_line_edit.h"
#include "widgets/modal_presenter.h"
#include "widgets/radio_group.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace
{

// Three budget units in use through the year's budget lines, one without a court code.
class UnitRegisterFixture : public RegisterFixture
{
protected:
    UnitRegisterFixture()
    {
        db.exec(
            "INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (1, 'PREFEITURA', 201001)");
        const QString unit =
            "INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) "
            "VALUES ('02', ?, '01', ?, ?, ?)";
        db.exec(unit, {"001", "0200101", "GABINETE DO PREFEITO", 20010});
        db.exec(unit, {"002", "0200201", "SECRETARIA D'ADMINISTRAÇÃO", 20020});
        db.exec(unit, {"003", "0200301", "FUNDO SEM CÓDIGO", QVariant()});
        const QString line =
            "INSERT INTO DESDIS (FICHA, CODLO, EMPRESA, EXTRA) VALUES (?, ?, 1, 'N')";
        db.exec(line, {1, "0200101"});
        db.exec(line, {2, "0200201"});
        db.exec(line, {3, "0200301"});
        db.exec(line, {4, "0200201"});
        agenteKey = agente("JOSÉ D'ÁVILA", "529.982.247-25");
    }

    // Answers the next search dialog: the hook types the text, searches and picks the first
    // row (or goes back when ok is false).
    void answerSearch(int option, const QString &text, bool ok = true)
    {
        recorder.setDialogHook([=](QDialog &d) {
            auto &search = dynamic_cast<SearchDialog &>(d);
            search.RadioGroup1->setItemIndex(option);
            search.MaskEdit1->setText(text);
            search.BitBtn3Click();
            if (ok)
                search.BitBtn1Click();
            else
                search.reject();
            return d.result();
        });
    }

    int agenteKey = 0;
};

struct Case {
    const char *table;
    std::function<UnitAgentRegister *(DbConnection &)> make;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.table;
}

class BothRegisters : public UnitRegisterFixture, public ::testing::WithParamInterface<Case>
{
protected:
    BothRegisters()
    {
        form.reset(GetParam().make(*connection));
        form->show();
    }
    QString table() const { return GetParam().table; }
    // The end date typed anew, the row is saved with its period.
    void expectSavedPeriod(const QString &end, const QString &storedStart, const QString &storedEnd)
    {
        type(form->DBDateEdit2, end);
        form->BitOk->click();
        EXPECT_FALSE(form->emEdicao());
        EXPECT_EQ(count(" WHERE DTINI = " + storedStart + " AND DTFIM = " + storedEnd), 1);
    }
    void typePeriod(const QString &start, const QString &end)
    {
        type(form->DBDateEdit1, start);
        type(form->DBDateEdit2, end);
    }
    int count(const QString &where = QString())
    {
        return scalar("SELECT COUNT(*) FROM " + table() + where).toInt();
    }

    std::unique_ptr<UnitAgentRegister> form;
};

} // namespace

TEST_P(BothRegisters, InsertByTheSearchesThenAlterAtOnce)
{
    form->BitInsirir->click();
    ASSERT_TRUE(form->emEdicao());
    EXPECT_TRUE(form->btnPasta->isEnabled());
    answerSearch(SearchDialog::Contem, "d'");
    form->btnPasta->click();
    EXPECT_EQ(form->DBEdit1->text(), QString::number(agenteKey));
    EXPECT_EQ(form->lblNome->text(), QStringLiteral("JOSÉ D'ÁVILA"));
    answerSearch(SearchDialog::ComecaCom, "secretaria d'");
    form->btnPasta1->click();
    EXPECT_EQ(form->DBEdit2->text(), QStringLiteral("20020"));
    EXPECT_EQ(form->lblNomeUnidade->text(), QStringLiteral("SECRETARIA D'ADMINISTRAÇÃO"));
    form->DBDateEdit1->setDate(QDate(2012, 1, 1));
    form->BitOk->click();
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
    EXPECT_FALSE(form->emEdicao());
    const int key = form->registro()->value("CODIGO").toInt();
    EXPECT_GT(key, 0);
    EXPECT_EQ(scalar("SELECT UNIDADE FROM " + table() + " WHERE CODIGO = ?", {key}).toString(),
              QStringLiteral("20020"));

    form->BitAlterar->click();
    form->DBDateEdit2->setDate(QDate(2012, 6, 30));
    // A typed unit code takes the unit whose court code starts with it.
    type(form->DBEdit2, "2001");
    form->DBEdit2Exit();
    EXPECT_EQ(form->lblNomeUnidade->text(), QStringLiteral("GABINETE DO PREFEITO"));
    form->BitOk->click();
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(scalar("SELECT UNIDADE FROM " + table()).toString(), QStringLiteral("20010"));
    EXPECT_EQ(scalar("SELECT DTFIM FROM " + table()).toDate(), QDate(2012, 6, 30));
    EXPECT_EQ(form->cdsLista->value("NOME_UNIDADE").toString(),
              QStringLiteral("GABINETE DO PREFEITO"));
    EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('|').toStdString();
}

// The authorisers' and managers' files need the agent, the unit and the start date: a row
// without them is not saved, the user is told which are missing and the edit stays.
TEST_P(BothRegisters, ARowWithoutAgentUnitOrStartIsNotSaved)
{
    form->BitInsirir->click();
    form->BitOk->click();
    EXPECT_EQ(recorder.texts(), QStringList{"O registro não foi salvo. Informe: Agente Político, "
                                            "Unidade Orçamentária, Data Início."});
    EXPECT_TRUE(form->emEdicao());
    EXPECT_EQ(count(), 0);

    type(form->DBEdit1, QString::number(agenteKey));
    form->DBEdit1Exit();
    type(form->DBEdit2, "20010");
    form->DBEdit2Exit();
    form->BitOk->click();
    EXPECT_EQ(recorder.texts().last(), "O registro não foi salvo. Informe: Data Início.");
    EXPECT_TRUE(form->emEdicao());
    EXPECT_EQ(count(), 0);

    form->DBDateEdit1->setDate(QDate(2012, 1, 1));
    form->BitOk->click();
    EXPECT_FALSE(form->emEdicao());
    EXPECT_EQ(count(), 1);
}

// The court's files of managers and authorisers select their rows by the period: a row
// whose end comes before its start is refused, naming both dates, and the edit stays; so
// is the fill-all action on such a period. A period of one day is a period.
// Tab reaches each search button right after the code it fills; Enter goes on from field to
// field past them.
TEST_P(BothRegisters, SearchButtonsFollowTheFieldsTheyFillInTheTabOrder)
{
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->BitInsirir->click();
    form->DBEdit1->setFocus();
    // The control that holds the focus (a date edit takes it in its own edit).
    auto owner = [this]() -> QWidget * {
        for (QWidget *w : {static_cast<QWidget *>(form->DBEdit1),
                           static_cast<QWidget *>(form->btnPasta), static_cast<QWidget *>(form->DBEdit2),
                           static_cast<QWidget *>(form->btnPasta1), static_cast<QWidget *>(form->DBDateEdit1),
                           static_cast<QWidget *>(form->DBDateEdit2)})
            if (form->focusWidget() == w || w->isAncestorOf(form->focusWidget()))
                return w;
        return form->focusWidget();
    };
    QList<QWidget *> order{owner()};
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(form->focusWidget(), Qt::Key_Tab);
        order << owner();
    }
    EXPECT_EQ(order, (QList<QWidget *>{form->DBEdit1, form->btnPasta, form->DBEdit2,
                                       form->btnPasta1, form->DBDateEdit1,
                                       form->DBDateEdit2}));
    form->DBEdit1->setFocus();
    QTest::keyClick(form->DBEdit1, Qt::Key_Return);
    EXPECT_EQ(form->focusWidget(), form->DBEdit2);
    QTest::keyClick(form->DBEdit2, Qt::Key_Return);
    EXPECT_EQ(owner(), form->DBDateEdit1);
    QTest::keyClick(form->focusWidget(), Qt::Key_Up);
    EXPECT_EQ(owner(), form->DBEdit2);
}

TEST_P(BothRegisters, APeriodEndingBeforeItStartsIsRefused)
{
    form->BitInsirir->click();
    type(form->DBEdit1, QString::number(agenteKey));
    form->DBEdit1Exit();
    typePeriod("01012012", "31122011");
    form->BitOk->click();
    EXPECT_EQ(recorder.texts(),
              QStringList{"O registro não foi salvo. Informe: Unidade Orçamentária. A Data Final "
                          "(31/12/2011) é anterior à Data Início (01/01/2012)."});
    type(form->DBEdit2, "20010");
    form->DBEdit2Exit();
    recorder.clear();
    form->BitOk->click();
    EXPECT_EQ(recorder.texts(), QStringList{"O registro não foi salvo. A Data Final (31/12/2011) "
                                            "é anterior à Data Início (01/01/2012)."});
    EXPECT_EQ(form->focusWidget(), form->DBDateEdit2);
    EXPECT_TRUE(form->emEdicao());
    EXPECT_EQ(form->DBDateEdit2->text(), "31/12/2011");
    EXPECT_EQ(count(), 0);

    recorder.clear();
    form->btnPasta2->click();
    EXPECT_EQ(recorder.texts(), QStringList{"A Data Final (31/12/2011) é anterior à Data Início "
                                            "(01/01/2012). Operação Cancelada."});
    EXPECT_EQ(count(), 0);

    expectSavedPeriod("01012012", "'2012-01-01'", "'2012-01-01'");
}

// "15032012" typed in the start date is saved as 15/03/2012; "123" is refused, kept as
// typed, and keeps the save from happening until it is a date.
TEST_P(BothRegisters, DatesTypedAsDigitsAreSavedAndUnfinishedOnesRefused)
{
    form->BitInsirir->click();
    type(form->DBEdit1, QString::number(agenteKey));
    form->DBEdit1Exit();
    type(form->DBEdit2, "20010");
    form->DBEdit2Exit();
    typePeriod("15032012", "123");
    EXPECT_EQ(form->DBDateEdit1->text(), "15/03/2012");
    form->BitOk->click();
    expectDateRefused(*form, form->DBDateEdit2, "A data \"12/3\" de \"Data Final\" está incompleta",
                      "12/3");
    EXPECT_TRUE(form->emEdicao());
    EXPECT_EQ(count(), 0);

    expectSavedPeriod("30062012", "'2012-03-15'", "'2012-06-30'");
}

// Closing with the close box or Esc while editing asks whether to save: "Cancelar" keeps
// the form open with the edit, "Não" drops it, "Sim" saves it.
TEST_P(BothRegisters, ClosingWhileEditingAsksWhetherToSave)
{
    const auto edita = [&] {
        form->BitInsirir->click();
        type(form->DBEdit1, QString::number(agenteKey));
        form->DBEdit1Exit();
        type(form->DBEdit2, "20010");
        form->DBEdit2Exit();
        form->DBDateEdit1->setDate(QDate(2012, 1, 1));
    };
    edita();
    closeAndCancel(*form);
    EXPECT_TRUE(form->emEdicao());
    EXPECT_EQ(form->DBEdit2->text(), "20010");

    recorder.answer(messages::mrNo);
    QTest::keyClick(form->DBEdit2, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(count(), 0);

    form->show();
    edita();
    recorder.answer(messages::mrYes);
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(count(), 1);

    // Outside edit mode nothing is asked.
    form->show();
    recorder.clear();
    form->close();
    EXPECT_TRUE(recorder.boxes().isEmpty());
    EXPECT_FALSE(form->isVisible());
}

// The list's columns fit their contents: the agent's and the unit's names are not cut, an
// empty end date stays narrow and the agent's name takes the room left.
TEST_P(BothRegisters, ListColumnsFitTheirContents)
{
    const QString longUnit = "SECRETARIA MUNICIPAL DE DESENVOLVIMENTO ECONÔMICO E TURISMO";
    db.exec("UPDATE TABUNIDADE SET NOME = ? WHERE CODAUDESP = 20020", {longUnit});
    db.exec("INSERT INTO " + table() +
                " (CODIGO, CODIGO_AG, UNIDADE, DTINI) VALUES (0, ?, '20020', '2012-01-01')",
            {agenteKey});
    form->resize(1000, 600);
    form->spFirstClick();
    QTableView *grid = form->DBGrid1;
    QApplication::processEvents();
    const auto widthOf = [&](const QString &field) {
        for (int c = 0; c < form->listModel->columnCount(); ++c)
            if (form->listModel->fieldAt(c) == field)
                return grid->columnWidth(c);
        return -1;
    };
    const QFontMetrics metrics(grid->font());
    EXPECT_GE(widthOf("NOME_UNIDADE"), metrics.horizontalAdvance(longUnit));
    EXPECT_GE(widthOf("NOME"), metrics.horizontalAdvance(QStringLiteral("JOSÉ D'ÁVILA")));
    EXPECT_LT(widthOf("DTFIM"), widthOf("NOME_UNIDADE") / 2);
    int total = 0;
    for (int c = 0; c < form->listModel->columnCount(); ++c)
        total += grid->columnWidth(c);
    EXPECT_GE(total, grid->viewport()->width());
}

TEST_P(BothRegisters, TypedCodesThatMatchNothingEmptyTheFields)
{
    form->BitInsirir->click();
    type(form->DBEdit1, "999");
    form->DBEdit1Exit();
    type(form->DBEdit2, "x'1");
    form->DBEdit2Exit();
    EXPECT_EQ(recorder.texts(), (QStringList{"Código do Agente Político não Encontrada!",
                                             "Unidade Orçamentária não Encontrada!"}));
    EXPECT_TRUE(form->DBEdit1->text().isEmpty());
    EXPECT_TRUE(form->DBEdit2->text().isEmpty());
    // The unit search by a code that is no number finds nothing and fails nowhere.
    answerSearch(SearchDialog::Codigo, "abc'", false);
    form->btnPasta1->click();
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
}

TEST_P(BothRegisters, FillAllSkipsUnitsWithoutCourtCodeInOneTransaction)
{
    form->BitInsirir->click();
    type(form->DBEdit1, QString::number(agenteKey));
    form->DBEdit1Exit();
    form->DBDateEdit1->setDate(QDate(2012, 1, 1));
    form->btnPasta2->click();
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
    const QStringList texts = recorder.texts();
    ASSERT_EQ(texts.size(), 3) << texts.join('|').toStdString();
    EXPECT_TRUE(texts[0].startsWith("Deseja Cadastrar o Mesmo"));
    EXPECT_TRUE(texts[1].contains("FUNDO SEM CÓDIGO")) << texts[1].toStdString();
    EXPECT_TRUE(texts[2].contains("Com Sucesso!\n2 Unidade(s)")) << texts[2].toStdString();
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(
        count(" WHERE UNIDADE IN ('20010', '20020') AND DTINI = '2012-01-01' AND CODIGO_AG = " +
              QString::number(agenteKey)),
        2);
    EXPECT_FALSE(form->emEdicao());
    EXPECT_EQ(form->cdsLista->recordCount(), 2);
    EXPECT_EQ(form->registro()->value("UNIDADE").toString(), QStringLiteral("20010"));
}

TEST_P(BothRegisters, FillAllFailureRollsBackAndNamesTheUnit)
{
    db.exec("ALTER TABLE " + table() + " ADD CONSTRAINT CK_FIX_UNIDADE CHECK (UNIDADE <> '20020')");
    recorder.answer(messages::mrYes);
    form->BitInsirir->click();
    type(form->DBEdit1, QString::number(agenteKey));
    form->DBDateEdit1->setDate(QDate(2012, 1, 1));
    form->btnPasta2->click();
    ASSERT_EQ(dbErrors.size(), 1);
    EXPECT_TRUE(recorder.texts().last().contains("SECRETARIA D'ADMINISTRAÇÃO (20020)"))
        << recorder.texts().last().toStdString();
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(connection->inTransaction());
    EXPECT_TRUE(form->emEdicao());
    EXPECT_EQ(form->DBEdit1->text(), QString::number(agenteKey));
}

TEST_P(BothRegisters, FillAllOnARecordGoneMeanwhileFailsWhole)
{
    db.exec("INSERT INTO " + table() + " (CODIGO, CODIGO_AG, UNIDADE) VALUES (0, ?, '20010')",
            {agenteKey});
    form->spFirst->click();
    form->BitAlterar->click();
    form->DBDateEdit1->setDate(QDate(2012, 1, 1));
    db.exec("DELETE FROM " + table()); // someone else deleted the record being changed
    recorder.answer(messages::mrYes);
    form->btnPasta2->click();
    // Said in Portuguese as a record gone, not through the database-error messages.
    EXPECT_TRUE(dbErrors.isEmpty());
    EXPECT_TRUE(recorder.texts().contains(DbError::conflictMessage(DbError::Conflict::RowGone)))
        << recorder.texts().join('|').toStdString();
    EXPECT_EQ(count(), 0);
    for (const QString &text : recorder.texts())
        EXPECT_FALSE(text.contains("Com Sucesso")) << text.toStdString();
    EXPECT_TRUE(form->emEdicao());
    EXPECT_FALSE(connection->inTransaction());
}

TEST_P(BothRegisters, AManagerIsNeverSavedWithoutAUnit)
{
    // A manager without a unit would make the managers pre-check empty the whole register
    // at its next opening, and an authoriser without one is no use to its file: the save
    // refuses it and keeps the input.
    form->BitInsirir->click();
    type(form->DBEdit1, QString::number(agenteKey));
    form->DBEdit1Exit();
    form->DBDateEdit1->setDate(QDate(2012, 1, 1));
    form->BitOk->click();
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(form->emEdicao());
    EXPECT_EQ(recorder.texts(),
              QStringList{"O registro não foi salvo. Informe: Unidade Orçamentária."});
    EXPECT_EQ(form->DBEdit1->text(), QString::number(agenteKey));
    type(form->DBEdit2, "2001");
    form->DBEdit2Exit();
    form->BitOk->click();
    EXPECT_EQ(count(" WHERE UNIDADE = '20010'"), 1);
    EXPECT_FALSE(form->emEdicao());
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
}

TEST_P(BothRegisters, ListWithEmptyOrOddUnitsReads)
{
    const QString insert =
        "INSERT INTO " + table() + " (CODIGO, CODIGO_AG, UNIDADE) VALUES (0, ?, ?)";
    db.exec(insert, {agenteKey, ""});
    db.exec(insert, {agenteKey, QVariant()});
    db.exec(insert, {agenteKey, "ABC"});
    db.exec(insert, {agenteKey, "20010"});
    db.exec(insert, {agenteKey + 100, "20020"}); // its agent is gone
    form->close();
    form->show();
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
    ASSERT_EQ(form->cdsLista->recordCount(), 5);
    form->cdsLista->locate("UNIDADE", {"20010"});
    EXPECT_EQ(form->cdsLista->value("NOME_UNIDADE").toString(),
              QStringLiteral("GABINETE DO PREFEITO"));
    form->spFirst->click();
    form->spNext->click();
    form->spLast->click();
    EXPECT_TRUE(dbErrors.isEmpty());
    EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('|').toStdString();
    EXPECT_EQ(form->registro()->value("UNIDADE").toString(), QStringLiteral("20020"));
}

TEST_P(BothRegisters, DeleteAllEmptiesTheTableOnYes)
{
    db.exec("INSERT INTO " + table() + " (CODIGO, CODIGO_AG, UNIDADE) VALUES (0, ?, '20010')",
            {agenteKey});
    recorder.answer(messages::mrNo);
    form->BitExcluirTodos->click();
    EXPECT_EQ(count(), 1);
    form->BitExcluirTodos->click();
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(recorder.boxes().first().caption, QStringLiteral("TCE-PE"));
    EXPECT_EQ(recorder.texts().last(), QStringLiteral("Operação Realizada com Sucesso!"));
    EXPECT_EQ(form->cdsLista->recordCount(), 0);
}

// The highlighted row of the list is the record the fields, "Alterar" and "Excluir" act on,
// after a save re-read the list, also when that row is out of view at 800x600.
TEST_P(BothRegisters, TheHighlightedRowIsTheRecordShownAfterASave)
{
    const QString insert = "INSERT INTO " + table() +
                           " (CODIGO, CODIGO_AG, UNIDADE, DTINI) VALUES (0, ?, ?, '2012-01-01')";
    for (int i = 0; i < 11; ++i)
        db.exec(insert, {agenteKey, i % 2 ? "20010" : "20020"});
    form->close();
    form->resize(800, 600);
    form->show();
    const auto expectHighlightedIsShown = [this](const char *after) {
        SCOPED_TRACE(after);
        const QVariant shown = form->registro()->value("CODIGO");
        ASSERT_TRUE(shown.isValid());
        EXPECT_EQ(form->cdsLista->value("CODIGO"), shown);
        const QModelIndex current = form->DBGrid1->currentIndex();
        ASSERT_TRUE(current.isValid());
        EXPECT_EQ(current.row(), form->cdsLista->recNo() - 1);
        EXPECT_TRUE(form->DBGrid1->viewport()->rect().contains(
            form->DBGrid1->visualRect(current).center()));
    };

    form->spLast->click();
    form->BitAlterar->click();
    type(form->DBDateEdit2, "30/04/2012");
    form->BitOk->click();
    ASSERT_FALSE(form->emEdicao());
    expectHighlightedIsShown("a change saved");

    form->BitInsirir->click();
    type(form->DBEdit1, QString::number(agenteKey));
    form->DBEdit1Exit();
    type(form->DBEdit2, "2002");
    form->DBEdit2Exit();
    form->DBDateEdit1->setDate(QDate(2012, 2, 1));
    form->BitOk->click();
    ASSERT_FALSE(form->emEdicao());
    EXPECT_EQ(count(), 12);
    expectHighlightedIsShown("a new record saved");

    // A deletion shows the record the list highlights afterwards.
    form->BitExcluir->click();
    EXPECT_EQ(count(), 11);
    expectHighlightedIsShown("a record deleted");

    // A new record begun and cancelled: the fields show the highlighted record again, which
    // "Alterar" and "Excluir" act on.
    const QVariant highlighted = form->cdsLista->value("CODIGO");
    form->BitInsirir->click();
    type(form->DBDateEdit2, "30/04/2012");
    form->BitCancelar->click();
    ASSERT_FALSE(form->emEdicao());
    expectHighlightedIsShown("a new record cancelled");
    EXPECT_EQ(form->registro()->value("CODIGO"), highlighted);
    form->BitAlterar->click();
    EXPECT_TRUE(form->emEdicao());
    form->BitCancelar->click();

    // The user highlights another row, by a click or the arrow keys: its record is shown,
    // and "Alterar" changes it.
    const QModelIndex third = form->DBGrid1->model()->index(2, 0);
    form->DBGrid1->scrollTo(third);
    QTest::mouseClick(form->DBGrid1->viewport(), Qt::LeftButton, {},
                      form->DBGrid1->visualRect(third).center());
    ASSERT_EQ(form->DBGrid1->currentIndex().row(), 2);
    expectHighlightedIsShown("a row clicked");
    QTest::keyClick(form->DBGrid1, Qt::Key_Down);
    ASSERT_EQ(form->DBGrid1->currentIndex().row(), 3);
    expectHighlightedIsShown("the next row reached by the arrow key");
    const QVariant fourth = form->cdsLista->value("CODIGO");
    form->BitAlterar->click();
    type(form->DBDateEdit2, "31/05/2012");
    form->BitOk->click();
    ASSERT_FALSE(form->emEdicao());
    EXPECT_EQ(scalar("SELECT DTFIM FROM " + table() + " WHERE CODIGO = ?", {fourth}).toDate(),
              QDate(2012, 5, 31));
    expectHighlightedIsShown("the highlighted row changed");
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
}

// Fill-all while another user holds the record being changed: the message names that
// record's unit, not the first unit of the list.
TEST_P(BothRegisters, FillAllNamesTheUnitOfTheRecordHeld)
{
    db.exec("INSERT INTO " + table() + " (CODIGO, CODIGO_AG, UNIDADE) VALUES (0, ?, '20020')",
            {agenteKey});
    auto colleague = db.connect();
    colleague->startTransaction();
    colleague->execute("UPDATE " + table() + " SET DTFIM = '2012-12-31'");
    connection->setLockTimeout(1);
    form->spFirst->click();
    form->BitAlterar->click();
    form->DBDateEdit1->setDate(QDate(2012, 1, 1));
    recorder.answer(messages::mrYes);
    form->btnPasta2->click();
    colleague->rollback();
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
    ASSERT_GE(recorder.texts().size(), 2);
    EXPECT_TRUE(recorder.texts().contains(DbError::conflictMessage(DbError::Conflict::RowHeld)));
    EXPECT_EQ(recorder.texts().last(),
              QStringLiteral("O registro em alteração, da Unidade Orçamentária SECRETARIA "
                             "D'ADMINISTRAÇÃO (20020), não pôde ser gravado; nenhuma unidade "
                             "foi cadastrada."))
        << recorder.texts().join('|').toStdString();
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(form->emEdicao());
}

// "Excluir Todos" while another user holds a row deletes nothing and says so, in the words
// of a deletion.
TEST_P(BothRegisters, DeleteAllWithARowHeldSaysNothingWasDeleted)
{
    const QString insert =
        "INSERT INTO " + table() + " (CODIGO, CODIGO_AG, UNIDADE) VALUES (0, ?, ?)";
    db.exec(insert, {agenteKey, "20010"});
    db.exec(insert, {agenteKey, "20020"});
    form->close();
    form->show();
    auto colleague = db.connect();
    colleague->startTransaction();
    colleague->execute("UPDATE " + table() + " SET DTFIM = '2012-12-31' WHERE UNIDADE = '20020'");
    connection->setLockTimeout(1);
    recorder.answer(messages::mrYes);
    form->BitExcluirTodos->click();
    colleague->rollback();
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
    ASSERT_EQ(recorder.texts().size(), 2) << recorder.texts().join('|').toStdString();
    EXPECT_EQ(recorder.texts().last(),
              QStringLiteral("Nenhum registro foi excluído: um deles está em uso por outro "
                             "usuário.\n\nAguarde alguns instantes e tente novamente."));
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(form->cdsLista->recordCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Registers, BothRegisters,
                         ::testing::Values(Case{"TCEPI_GESTOR",
                                                [](DbConnection &c) -> UnitAgentRegister * {
                                                    return new TFrmAgPoliticoGestorUnidade(c);
                                                }},
                                           Case{"TCEPI_ORDENADOR",
                                                [](DbConnection &c) -> UnitAgentRegister * {
                                                    return new TFrmAgPoliticoOrdenador(c);
                                                }}),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             return std::string(info.param.table).substr(6);
                         });

TEST_F(UnitRegisterFixture, UnitSearchListsUnitsInUseOnceByCourtCode)
{
    // A second product unit with the same court code and name is the same unit to the court.
    db.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) "
            "VALUES ('02', '002', '02', '0200202', 'SECRETARIA D''ADMINISTRAÇÃO', 20020)");
    db.exec("INSERT INTO DESDIS (FICHA, CODLO, EMPRESA, EXTRA) VALUES (5, '0200202', 1, 'N')");
    TFrmPesqUnidadeOrc search(*connection);
    search.show();
    search.MaskEdit1->setText(QString());
    search.BitBtn3Click();
    ASSERT_TRUE(search.Query1->isActive());
    EXPECT_EQ(search.Query1->recordCount(), 3);
    search.RadioGroup1->setItemIndex(SearchDialog::Codigo);
    search.MaskEdit1->setText("2002");
    search.BitBtn3Click();
    EXPECT_EQ(search.Query1->recordCount(), 1);
    EXPECT_EQ(search.Query1->value("NOME").toString(),
              QStringLiteral("SECRETARIA D'ADMINISTRAÇÃO"));
    EXPECT_EQ(search.statusText(), QStringLiteral(" Registro 1 de 1"));
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
}

TEST_F(UnitRegisterFixture, MenuEntriesShowTheTwins)
{
    QStringList captions;
    recorder.setDialogHook([&](QDialog &d) {
        captions << d.windowTitle();
        return int(QDialog::Rejected);
    });
    MostraModalComFundo(*novoForm("TFrmAgPoliticoGestorUnidade", *connection, nullptr));
    MostraModalComFundo(*novoForm("TFrmAgPoliticoOrdenador", *connection, nullptr));
    EXPECT_EQ(captions, (QStringList{"Cadastro de Gestores por Unidade Orçamentária ",
                                     "Cadastro de Ordenador de Despesa"}));
}
