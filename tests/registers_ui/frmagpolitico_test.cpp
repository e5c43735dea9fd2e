/*
 * Drives the political-agent register TFrmAgPolitico through its buttons, edits and list page
 * against the fixture's database. Each test checks what reaches TCEPI_AGENTEPOLITICO, what the
 * message recorder captured and whether the form stays in edit mode. The fixture constructor
 * creates and shows a fresh form for every test. Helpers read the list's keys in row order and set
 * up row-lock conflicts through a second connection that holds an uncommitted update. The cases
 * cover CPF check digits, required fields, masked dates, refused saves, locked and concurrently
 * changed rows, search, navigation and deletion of agents in use. The agent search dialog and the
 * menu's modal presenter come last.
 */
#include "database/cached_dataset.h"
#include "register_fixture.h"
#include "support/qstring_print.h"
#include "registers_ui/frmagpolitico.h"
#include "registers_ui/frmpesqagentepublico.h"
#include "registers_ui/registers_menu.h"
#include "widgets/dataset_table_model.h"
#include "widgets/db_combo_box.h"
#include "widgets/db_date_edit.h"
#include "widgets/db_line_edit.h"
#include "widgets/modal_presenter.h"
#include "widgets/radio_group.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QWindow>
#include <functional>
#include <thread>

namespace
{

// A CPF the form accepts; the same digits ending in 24 are refused in a later test.
const QString kCpfValido = QStringLiteral("529.982.247-25");

class AgentRegister : public RegisterFixture
{
protected:
    AgentRegister()
    {
        form = std::make_unique<TFrmAgPolitico>(*connection);
        form->show();
    }

    // Keys come in cdsLista's row order, so comparing lists checks order as well as content.
    QList<int> listed() const
    {
        QList<int> keys;
        CachedDataset *lista = form->cdsLista;
        for (int row = 0; row < lista->recordCount(); ++row)
            keys << lista->valueAt(row, lista->fieldIndex("CODIGO")).toInt();
        return keys;
    }

    // A second connection that changed the agent's row and has not committed.
    std::unique_ptr<DbConnection> rowHeldByAnotherUser(int key)
    {
        // The uncommitted UPDATE takes the row's lock, so the form's save must wait until this
        // connection rolls back, commits or the lock timeout ends the wait; the caller keeps the
        // returned connection and its open transaction.
        auto other = db.connect();
        other->startTransaction();
        other->execute("UPDATE TCEPI_AGENTEPOLITICO SET NOME = 'OUTRO USUÁRIO' WHERE CODIGO = ?",
                       {key});
        return other;
    }
    // Loads the first agent for change and types a new name.
    void typeNameWithLockTimeout(int seconds)
    {
        // Bounds how long the form's save waits on a held row lock.
        connection->setLockTimeout(seconds);
        form->spFirst->click();
        form->BitAlterar->click();
        type(form->DBEdit2, QStringLiteral("DIGITADO"));
    }

    std::unique_ptr<TFrmAgPolitico> form;
};

} // namespace

TEST_F(AgentRegister, InsertThenAlterAtOnceActsOnTheSavedRow)
{
    // Outside edit mode Ok is disabled and Insert enabled; entering an insert swaps them and
    // disables navigation.
    EXPECT_FALSE(form->BitOk->isEnabled());
    EXPECT_TRUE(form->BitInsirir->isEnabled());
    form->BitInsirir->click();
    ASSERT_TRUE(form->emEdicao());
    EXPECT_TRUE(form->BitOk->isEnabled());
    EXPECT_FALSE(form->BitInsirir->isEnabled());
    EXPECT_FALSE(form->spNext->isEnabled());
    type(form->DBEdit9, kCpfValido);
    type(form->DBEdit2, QStringLiteral("JOSÉ D'ÁVILA"));
    type(form->DBEdit5, QStringLiteral("PI"));
    // Combo index 4 is saved as TIPO "5" and listed as "SECRETARIO MUNICIPAL": the stored value is
    // the index plus one.
    choose(form->DBComboBox1, 4);
    form->DBDateEdit1->setDate(QDate(2012, 1, 2));
    form->BitOk->click();
    EXPECT_TRUE(recorder.boxes().isEmpty()) << recorder.texts().join('|').toStdString();
    EXPECT_TRUE(dbErrors.isEmpty());
    EXPECT_FALSE(form->emEdicao());

    const int key = scalar("SELECT MAX(CODIGO) FROM TCEPI_AGENTEPOLITICO").toInt();
    EXPECT_GT(key, 0);
    // After the insert the dataset, the code edit and the list all hold the generated key, so the
    // Alter below updates this row instead of inserting another.
    EXPECT_EQ(form->cdsAGENTE()->value("CODIGO").toInt(), key);
    EXPECT_EQ(form->DBEdit1->text(), QString::number(key));
    EXPECT_EQ(listed(), QList<int>{key});
    EXPECT_EQ(form->pnMsg->text(), QStringLiteral(".: 1 Registros encontrados."));
    EXPECT_EQ(form->cdsLista->value("TIPO").toString(), QStringLiteral("SECRETARIO MUNICIPAL"));

    form->BitAlterar->click();
    ASSERT_TRUE(form->emEdicao());
    type(form->DBEdit2, QStringLiteral("JOSÉ D'ÁVILA NETO"));
    form->BitOk->click();
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
    // Still one row: the alter updated the saved agent in place.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO").toInt(), 1);
    EXPECT_EQ(scalar("SELECT NOME FROM TCEPI_AGENTEPOLITICO WHERE CODIGO = ?", {key}).toString(),
              QStringLiteral("JOSÉ D'ÁVILA NETO"));
    EXPECT_EQ(scalar("SELECT TIPO FROM TCEPI_AGENTEPOLITICO").toString(), QStringLiteral("5"));

    // Deleting right after the insert removes that same row.
    form->BitExcluir->click();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO").toInt(), 0);
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(AgentRegister, CpfWithWrongCheckDigitsIsRefused)
{
    form->BitInsirir->click();
    type(form->DBEdit9, QStringLiteral("529.982.247-24"));
    // Return in the CPF edit runs the check; the refusal keeps the focus in the edit.
    QTest::keyClick(form->DBEdit9, Qt::Key_Return);
    EXPECT_EQ(recorder.texts(), QStringList{"CPF do Agente Político Inválido!"});
    EXPECT_EQ(form->focusWidget(), form->DBEdit9);

    type(form->DBEdit2, QStringLiteral("FULANO"));
    form->DBDateEdit1->setDate(QDate(2012, 1, 2));
    form->BitOk->click();
    // Ok checks the CPF again, adding a second message and keeping the insert open with nothing
    // written.
    EXPECT_EQ(recorder.texts().size(), 2);
    EXPECT_TRUE(form->emEdicao());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO").toInt(), 0);

    // Corrected, the agent is saved.
    type(form->DBEdit9, kCpfValido);
    QTest::keyClick(form->DBEdit9, Qt::Key_Return);
    // A valid CPF passes the focus on to the next edit.
    EXPECT_EQ(form->focusWidget(), form->DBEdit3);
    form->BitOk->click();
    EXPECT_FALSE(form->emEdicao());
    EXPECT_EQ(scalar("SELECT CPF FROM TCEPI_AGENTEPOLITICO").toString(), kCpfValido);
}

// The agents' file needs the CPF, the name and the registration date: an agent without
// them is not saved, the user is told which are missing and the edit stays.
TEST_F(AgentRegister, AnAgentWithoutCpfNameOrDateIsNotSaved)
{
    form->BitInsirir->click();
    form->PagMan->setCurrentWidget(form->TabVis);
    // Ok is pressed from the list page, so the refusal must bring the register page back, where
    // the missing fields are.
    form->BitOk->click();
    EXPECT_EQ(recorder.texts(), QStringList{"O registro não foi salvo. Informe: CPF do Agente, "
                                            "Nome do Agente, Data Cadastro."});
    EXPECT_EQ(form->PagMan->currentWidget(), form->TabCad);
    EXPECT_TRUE(form->emEdicao());
    type(form->DBEdit9, kCpfValido);
    type(form->DBEdit2, QStringLiteral("FULANO"));
    form->BitOk->click();
    // Only the fields still missing are named, in the same order as before.
    EXPECT_EQ(recorder.texts().last(), "O registro não foi salvo. Informe: Data Cadastro.");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO").toInt(), 0);
    form->DBDateEdit1->setDate(QDate(2012, 1, 2));
    form->BitOk->click();
    EXPECT_FALSE(form->emEdicao());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO").toInt(), 1);
}

// "Data Cadastro" typed as digits alone is saved; an impossible date is refused on leaving
// the edit, kept as typed, and keeps the agent from being saved.
TEST_F(AgentRegister, RegistrationDateTypedAsDigitsIsSavedAndAnImpossibleOneRefused)
{
    // Date refusal happens on leaving the edit, which needs an active window for focus changes to
    // occur.
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->BitInsirir->click();
    type(form->DBEdit9, kCpfValido);
    type(form->DBEdit2, QStringLiteral("FULANO"));
    // Digits alone are typed; the mask places the slashes, giving "31/02/2012".
    type(form->DBDateEdit1, "31022012");
    QTest::keyClick(form->DBDateEdit1, Qt::Key_Tab);
    // February has no 31st, so leaving with Tab refuses the date while keeping the typed text.
    expectDateRefused(*form, form->DBDateEdit1,
                      "A data \"31/02/2012\" de \"Data Cadastro\" não existe", "31/02/2012");
    form->BitOk->click();
    // Ok refuses the save with one more message, making two.
    EXPECT_EQ(recorder.texts().size(), 2);
    EXPECT_TRUE(form->emEdicao());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO").toInt(), 0);

    type(form->DBDateEdit1, "15032012");
    form->BitOk->click();
    EXPECT_FALSE(form->emEdicao());
    EXPECT_EQ(scalar("SELECT DATA FROM TCEPI_AGENTEPOLITICO").toDate(), QDate(2012, 3, 15));
    // A valid date saves without adding any message.
    EXPECT_EQ(recorder.texts().size(), 2);
}

// An unfinished "Data Cadastro" left by a click that a hand holds for a moment: the click
// happens first. "Cancelar" gives the stored date back without a word; "Ok", another field
// and the tab of the list refuse the date once, with the focus (and its page) back in it.
TEST_F(AgentRegister, AnUnfinishedDateLeftByAHeldClickIsRefusedOnceAfterTheClick)
{
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Returns a widget's centre in screen coordinates; the mouse events below are sent to the
    // window, not to the widget.
    const auto centre = [](QWidget *w) { return w->mapToGlobal(w->rect().center()); };
    const struct {
        const char *clicked;
        std::function<QPoint()> where; // on the screen
        bool refused;
        const char *shown;
    } cases[] = {
        {"Cancelar", [&] { return centre(form->BitCancelar); }, false, ""},
        {"Ok", [&] { return centre(form->BitOk); }, true, "12/3"},
        {"CPF", [&] { return centre(form->DBEdit9); }, true, "12/3"},
        {"Visualizar",
         [&] {
             QTabBar *tabs = form->PagMan->tabBar();
             return tabs->mapToGlobal(tabs->tabRect(1).center());
         },
         true, "12/3"},
    };
    QWindow *window = form->windowHandle();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.clicked);
        form->BitInsirir->click();
        type(form->DBDateEdit1, "123");
        recorder.clear();
        // Mapping into window coordinates makes press and release go through the window, which
        // finds the widget under the point as a real click would.
        const QPoint at = window->mapFromGlobal(c.where());
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        // Running events between press and release lets the focus leave the date edit while the
        // button is still down.
        QApplication::processEvents(); // the button still held
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
        QApplication::processEvents();
        // "123" typed into the mask shows as "12/3"; after Cancelar the edit shows empty.
        EXPECT_EQ(form->DBDateEdit1->text(), c.shown);
        EXPECT_EQ(form->emEdicao(), c.refused);
        if (c.refused) {
            expectDateRefused(*form, form->DBDateEdit1,
                              "A data \"12/3\" de \"Data Cadastro\" está incompleta", "12/3");
            EXPECT_EQ(form->PagMan->currentWidget(), form->TabCad);
            // Cancelling ends the insert, so the next case starts a fresh one.
            form->BitCancelar->click();
        } else {
            EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('|').toStdString();
        }
    }
    // None of the cases wrote a row.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO").toInt(), 0);
}

TEST_F(AgentRegister, RefusedSaveKeepsTheInputAndShowsTheError)
{
    // This check constraint makes the database refuse the insert of the name RECUSADO.
    db.exec(
        "ALTER TABLE TCEPI_AGENTEPOLITICO ADD CONSTRAINT CK_FIX_NOME CHECK (NOME <> 'RECUSADO')");
    form->BitInsirir->click();
    type(form->DBEdit9, kCpfValido);
    type(form->DBEdit2, QStringLiteral("RECUSADO"));
    form->DBDateEdit1->setDate(QDate(2012, 1, 2));
    form->BitOk->click();
    ASSERT_EQ(dbErrors.size(), 1);
    EXPECT_TRUE(dbErrors.first().contains("CK_FIX_NOME")) << dbErrors.first().toStdString();
    EXPECT_TRUE(form->emEdicao());
    EXPECT_TRUE(form->BitOk->isEnabled());
    EXPECT_EQ(form->DBEdit2->text(), QStringLiteral("RECUSADO"));
    EXPECT_EQ(form->DBEdit9->text(), kCpfValido);
    // The refused save leaves no transaction open, so the retry starts clean.
    EXPECT_FALSE(connection->inTransaction());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO").toInt(), 0);

    type(form->DBEdit2, QStringLiteral("ACEITO"));
    form->BitOk->click();
    // Still one error: the second save added none.
    EXPECT_EQ(dbErrors.size(), 1);
    EXPECT_FALSE(form->emEdicao());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO").toInt(), 1);
    EXPECT_EQ(scalar("SELECT NOME FROM TCEPI_AGENTEPOLITICO").toString(), QStringLiteral("ACEITO"));
}

// Another user (a second connection) holds the row: the save gives up within the lock
// timeout, says the record is in use and keeps the form in edit mode with the input; the
// deadlock path, which ends the program, is not taken. Once the row is free it saves.
TEST_F(AgentRegister, ARowHeldByAnotherUserKeepsTheInputAndSaysItIsInUse)
{
    const int key = agente("ORIGINAL", kCpfValido);
    const auto otherUser = rowHeldByAnotherUser(key);
    typeNameWithLockTimeout(1);
    QElapsedTimer waited;
    waited.start();
    form->BitOk->click();
    // The form waits with a one-second lock timeout; four seconds catches a save that hangs or
    // waits far longer.
    EXPECT_LT(waited.elapsed(), 4000);
    EXPECT_EQ(recorder.texts(), QStringList{registers::kRecordInUse});
    EXPECT_EQ(recorder.boxes().first().icon, messages::Icon::Warning);
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
    EXPECT_TRUE(form->emEdicao());
    EXPECT_TRUE(form->BitOk->isEnabled());
    EXPECT_EQ(form->DBEdit2->text(), QStringLiteral("DIGITADO"));
    // Giving up on the lock leaves no transaction open on the form's connection.
    EXPECT_FALSE(connection->inTransaction());

    // Rolling back frees the row, so the second Ok writes the typed name.
    otherUser->rollback();
    form->BitOk->click();
    // Success adds no message: the count stays at the single in-use warning.
    EXPECT_EQ(recorder.texts().size(), 1);
    EXPECT_FALSE(form->emEdicao());
    EXPECT_EQ(scalar("SELECT NOME FROM TCEPI_AGENTEPOLITICO WHERE CODIGO = ?", {key}).toString(),
              QStringLiteral("DIGITADO"));
}

// A conflict the engine reports itself before the wait runs out (here the other user
// commits a change of the row meanwhile) is said as a change by another user, not through
// the database-error messages, whose deadlock message would end the program; a second
// "&Ok" writes what was typed.
TEST_F(AgentRegister, AChangeCommittedDuringTheWaitIsSaidAndTheInputKept)
{
    const int key = agente("ORIGINAL", kCpfValido);
    const auto otherUser = rowHeldByAnotherUser(key);
    // A five-second timeout leaves room for the commit at 300 ms to end the wait first.
    typeNameWithLockTimeout(5);
    // The commit runs on another thread because the click blocks this thread while the save waits
    // on the lock.
    std::thread commitSoon([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        otherUser->commit();
    });
    form->BitOk->click();
    // Joined before the checks, so the other connection's commit has finished.
    commitSoon.join();
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
    EXPECT_EQ(recorder.texts(),
              QStringList{DbError::conflictMessage(DbError::Conflict::RowChanged)});
    // After the first Ok the other user's committed name stands and the typed one is kept only in
    // the form.
    EXPECT_EQ(scalar("SELECT NOME FROM TCEPI_AGENTEPOLITICO WHERE CODIGO = ?", {key}).toString(),
              QStringLiteral("OUTRO USUÁRIO"));
    EXPECT_TRUE(form->emEdicao());
    EXPECT_EQ(form->DBEdit2->text(), QStringLiteral("DIGITADO"));

    // The second Ok overwrites the committed name with the typed one.
    form->BitOk->click();
    EXPECT_EQ(recorder.texts().size(), 1);
    EXPECT_FALSE(form->emEdicao());
    EXPECT_EQ(scalar("SELECT NOME FROM TCEPI_AGENTEPOLITICO WHERE CODIGO = ?", {key}).toString(),
              QStringLiteral("DIGITADO"));
}

// A search reads the list again: the record its highlighted row shows is the one "Alterar"
// changes, not the record shown before.
TEST_F(AgentRegister, AfterASearchAlterChangesTheHighlightedRecord)
{
    const int jose = agente("JOSÉ D'ÁVILA", kCpfValido);
    const int maria = agente("MARIA SILVA", kCpfValido);
    // The last record is MARIA; the search must move the current record to JOSÉ.
    form->spLast->click();
    ASSERT_EQ(form->cdsAGENTE()->value("CODIGO").toInt(), maria);
    form->PagMan->setCurrentWidget(form->TabVis);
    form->edPesquisar->setText("D'Á");
    form->BitPesquisar->click();
    ASSERT_EQ(listed(), QList<int>{jose});
    // The search highlights its first row and makes it the current record.
    EXPECT_EQ(form->DBGrid1->currentIndex().row(), 0);
    EXPECT_EQ(form->cdsAGENTE()->value("CODIGO").toInt(), jose);

    form->BitAlterar->click();
    type(form->DBEdit2, QStringLiteral("JOSÉ D'ÁVILA NETO"));
    form->BitOk->click();
    EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('|').toStdString();
    EXPECT_EQ(scalar("SELECT NOME FROM TCEPI_AGENTEPOLITICO WHERE CODIGO = ?", {jose}).toString(),
              QStringLiteral("JOSÉ D'ÁVILA NETO"));
    EXPECT_EQ(scalar("SELECT NOME FROM TCEPI_AGENTEPOLITICO WHERE CODIGO = ?", {maria}).toString(),
              QStringLiteral("MARIA SILVA"));
}

TEST_F(AgentRegister, ListSearchBindsTypedText)
{
    const int jose = agente("JOSÉ D'ÁVILA");
    agente("MARIA SILVA");
    form->PagMan->setCurrentWidget(form->TabVis);
    form->edPesquisar->setText("D'Á");
    form->BitPesquisar->click();
    EXPECT_EQ(listed(), QList<int>{jose});

    // Case as typed: the list search is case-sensitive.
    form->edPesquisar->setText("silva");
    form->BitPesquisar->click();
    EXPECT_TRUE(listed().isEmpty());

    form->rdOpcao->setItemIndex(0);
    // In code mode text that is not a number is refused with a message; no database error may
    // follow.
    form->edPesquisar->setText("1 or 1=1");
    form->BitPesquisar->click();
    EXPECT_EQ(recorder.texts(), QStringList{"Informe um Código numérico para a Pesquisa!"});
    form->edPesquisar->setText(QString::number(jose));
    form->BitPesquisar->click();
    EXPECT_EQ(listed(), QList<int>{jose});
    EXPECT_TRUE(dbErrors.isEmpty());

    // A double click loads the row on the register page.
    form->DBGrid1->doubleClicked(form->listModel->index(0, 0));
    EXPECT_EQ(form->PagMan->currentWidget(), form->TabCad);
    EXPECT_EQ(form->DBEdit2->text(), QStringLiteral("JOSÉ D'ÁVILA"));
}

TEST_F(AgentRegister, NavigationWalksTheListInKeyOrder)
{
    const int a = agente("PRIMEIRO");
    agente("SEGUNDO");
    // The third agent gets "7", the value the check at the end expects to list as empty.
    const int c = agente("TERCEIRO", QString(), "7");
    form->spLast->click();
    EXPECT_EQ(form->cdsAGENTE()->value("CODIGO").toInt(), c);
    form->spNext->click(); // at the end the same row is reopened
    EXPECT_EQ(form->DBEdit2->text(), QStringLiteral("TERCEIRO"));
    form->spPrior->click();
    EXPECT_EQ(form->DBEdit2->text(), QStringLiteral("SEGUNDO"));
    form->spFirst->click();
    EXPECT_EQ(form->cdsAGENTE()->value("CODIGO").toInt(), a);
    // A type outside 1 to 5 shows empty in the list.
    form->cdsLista->last();
    EXPECT_EQ(form->cdsLista->value("TIPO").toString(), QString());
}

TEST_F(AgentRegister, AgentInUseIsNotDeleted)
{
    const int key = agente("GESTOR EM USO");
    // One gestor and two ordenador rows refer to the agent; the refusal counts each table, giving
    // "1 registro(s) de Gestores e 2".
    db.exec("INSERT INTO TCEPI_GESTOR (CODIGO, CODIGO_AG, UNIDADE) VALUES (0, ?, '101')", {key});
    db.exec("INSERT INTO TCEPI_ORDENADOR (CODIGO, CODIGO_AG, UNIDADE) VALUES (0, ?, '101')", {key});
    db.exec("INSERT INTO TCEPI_ORDENADOR (CODIGO, CODIGO_AG, UNIDADE) VALUES (0, ?, '102')", {key});
    form->spFirst->click();
    form->BitExcluir->click();
    ASSERT_EQ(recorder.texts().size(), 1);
    EXPECT_TRUE(recorder.texts().first().contains("1 registro(s) de Gestores e 2"))
        << recorder.texts().first().toStdString();
    // The row stays in the table and on the form.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO").toInt(), 1);
    EXPECT_EQ(form->DBEdit2->text(), QStringLiteral("GESTOR EM USO"));
}

// The search opens with the focus in its edit: what is typed first is the search text.
TEST_F(AgentRegister, SearchDialogOpensWithTheFocusInItsEdit)
{
    agente("MARIA SILVA");
    TFrmPesqAgentePublico search(*connection);
    search.show();
    // ASSERT because the keys below go to whatever widget has focus.
    ASSERT_EQ(search.focusWidget(), search.MaskEdit1);
    QTest::keyClicks(search.focusWidget(), "MARIA");
    EXPECT_EQ(search.MaskEdit1->text(), QString("MARIA"));
}

TEST_F(AgentRegister, SearchDialogFindsNamesWithApostrophes)
{
    const int jose = agente("JOSÉ D'ÁVILA", kCpfValido);
    const int joao = agente("JOÃO SILVA");
    agente("MARIA SILVA");
    TFrmPesqAgentePublico search(*connection);
    search.show();
    // No query runs until a search is made.
    EXPECT_EQ(search.Query1->isActive(), false);
    auto keys = [&] {
        QList<int> result;
        for (int row = 0; row < search.Query1->recordCount(); ++row)
            result << search.Query1->valueAt(row, 0).toInt();
        return result;
    };
    // Contains-search for "d'" finds only JOSÉ D'ÁVILA; the status shows one of one.
    search.RadioGroup1->setItemIndex(SearchDialog::Contem);
    search.MaskEdit1->setText("d'");
    QTest::keyClick(search.MaskEdit1, Qt::Key_Return);
    EXPECT_EQ(keys(), QList<int>{jose});
    EXPECT_EQ(search.statusText(), QStringLiteral(" Registro 1 de 1"));

    search.RadioGroup1->setItemIndex(SearchDialog::ComecaCom);
    search.MaskEdit1->setText("jo;silva");
    // Starts-with on "jo;silva" must list JOÃO SILVA alone, although JOSÉ's name also starts with
    // JO.
    search.BitBtn3->click();
    EXPECT_EQ(keys(), QList<int>{joao});

    // Accented letters typed in lower case find the upper-case name.
    search.RadioGroup1->setItemIndex(SearchDialog::Contem);
    search.MaskEdit1->setText("josé d'á");
    search.BitBtn3->click();
    EXPECT_EQ(keys(), QList<int>{jose});

    search.RadioGroup1->setItemIndex(SearchDialog::Codigo);
    search.MaskEdit1->setText("x'");
    search.BitBtn3->click();
    EXPECT_EQ(recorder.texts(), QStringList{"Informe um Código numérico para a Pesquisa!"});
    // Empty text lists all three agents.
    search.MaskEdit1->setText(QString());
    search.BitBtn3->click();
    EXPECT_EQ(keys().size(), 3);
    EXPECT_TRUE(dbErrors.isEmpty());
    search.BitBtn5->click();
    // Return in the grid accepts the dialog; the current row is José's, the only agent created
    // with a CPF.
    QTest::keyClick(search.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(search.result(), QDialog::Accepted);
    EXPECT_EQ(search.Query1->value("CPF").toString(), kCpfValido);
}

TEST_F(AgentRegister, MenuEntryShowsTheRegisterOverTheBackdrop)
{
    QString caption;
    // The hook records the title of the modal the presenter opens and rejects it so the test is
    // not blocked.
    recorder.setDialogHook([&](QDialog &d) {
        caption = d.windowTitle();
        return int(QDialog::Rejected);
    });
    // Builds the register by class name, as the menu does.
    MostraModalComFundo(*novoForm("TFrmAgPolitico", *connection, nullptr));
    EXPECT_EQ(caption, QStringLiteral("Cadastro de Agente Político"));
}
