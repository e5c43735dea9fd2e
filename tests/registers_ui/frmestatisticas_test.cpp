/*
 * Tests the statistics register form. Each test builds a fresh form over the fixture's private
 * database, drives it through its combos and buttons, and then checks both the form's state and
 * the rows in TCEPI_ESTATISTICA. The fixture's recorder answers and records every message box, and
 * database errors are collected in dbErrors instead of being shown. A test can therefore assert
 * exactly which questions were asked and whether a save reached the database. Reads go through
 * scalar straight to the database, so they see only what a save actually committed.
 */
#include "database/cached_dataset.h"
#include "widgets/db_line_edit.h"
#include "widgets/form_columns.h"
#include "widgets/modal_presenter.h"
#include "register_fixture.h"
#include "registers_ui/frmestatisticas.h"
#include "registers_ui/registers_menu.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QtTest/QTest>

namespace
{

// Each test gets its own visible form. It is built only after RegisterFixture has inserted the
// client record and opened the connection the form is given.
class StatisticsRegister : public RegisterFixture
{
protected:
    StatisticsRegister()
    {
        // The base class has already run, so *connection is open. The form is shown so that focus,
        // visibility and layout checks run against a real window.
        form = std::make_unique<TFrmEstatisticas>(*connection);
        form->show();
    }

    // Selects by visible text. findText gives -1 for a text not in the list, and -1 clears the
    // selection rather than failing.
    void chooseReference(QComboBox *combo, const QString &reference)
    {
        combo->setCurrentIndex(combo->findText(reference));
    }
    // Reads one column of a reference's row from the database, bypassing the form's dataset. The
    // tests read an invalid result as an empty column.
    QVariant stored(const QString &reference, const QString &column)
    {
        // column is pasted into the SQL text, so it must be a column name. Only the reference is
        // bound as a parameter.
        return scalar("SELECT " + column + " FROM TCEPI_ESTATISTICA WHERE REFERENCIA = ?",
                      {reference});
    }

    // Declared in the derived class, so it is destroyed before the base's connection and database
    // that it uses.
    std::unique_ptr<TFrmEstatisticas> form;
};

} // namespace

TEST_F(StatisticsRegister, ReferenceListsFollowTheFiscalYear)
{
    // The reference and new-reference combos both list the year's twelve months, and nothing is
    // chosen at start.
    ASSERT_EQ(form->cboReferencia->count(), 12);
    EXPECT_EQ(form->cboReferencia->itemText(0), QStringLiteral("01/2012"));
    EXPECT_EQ(form->cboNova->itemText(11), QStringLiteral("12/2012"));
    EXPECT_EQ(form->cboReferencia->currentIndex(), -1);
    // With no reference chosen, the dataset stays closed and the count fields stay disabled, but
    // the reference combo can still be used.
    EXPECT_FALSE(form->cdsESTAT()->isActive());
    EXPECT_FALSE(form->emEdicao());
    EXPECT_FALSE(form->campo(1)->isEnabled());
    EXPECT_TRUE(form->cboReferencia->isEnabled());
}

TEST_F(StatisticsRegister, ReferenceCreatedThenCopiedToAnotherMonth)
{
    // Choosing a reference with no stored row does not open edit mode. Only clicking the alter
    // button asks whether to create it.
    chooseReference(form->cboReferencia, "03/2012");
    EXPECT_FALSE(form->emEdicao());
    // No answer is set on the recorder here, yet the test expects the question to be followed by
    // edit mode.
    form->BitAlterar->click();
    ASSERT_EQ(recorder.texts(),
              QStringList{"A Referência 03/2012 não está cadastrada. Deseja cadastrá-la?"});
    ASSERT_TRUE(form->emEdicao());
    // While editing, the reference combo is locked so the record under edit cannot be swapped.
    EXPECT_FALSE(form->cboReferencia->isEnabled());
    type(form->campo(1), "120");
    type(form->campo(21), "7");
    form->BitOk->click();
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
    EXPECT_FALSE(form->emEdicao());
    EXPECT_EQ(stored("03/2012", "CAMPO_01").toInt(), 120);
    EXPECT_EQ(stored("03/2012", "CAMPO_21").toInt(), 7);
    // A count that was never typed is stored empty, not as zero.
    EXPECT_FALSE(stored("03/2012", "CAMPO_02").isValid());

    // Duplicate moves to page 2 and disables exit until the copy finishes or is left.
    form->BitDuplicar->click();
    EXPECT_EQ(form->RzPageControl1->currentWidget(), form->pagina2);
    EXPECT_FALSE(form->BitSair->isEnabled());
    chooseReference(form->cboBase, "03/2012");
    chooseReference(form->cboNova, "04/2012");
    // The copy carries every count, the empty one included. It then returns to page 1 on the new
    // reference, clears the base choice and enables exit again.
    form->AdvSmoothButton1->click();
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
    EXPECT_EQ(stored("04/2012", "CAMPO_01").toInt(), 120);
    EXPECT_EQ(stored("04/2012", "CAMPO_21").toInt(), 7);
    EXPECT_FALSE(stored("04/2012", "CAMPO_02").isValid());
    // Two rows, the original and the copy, so the copy inserted a row rather than moving the
    // first.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TCEPI_ESTATISTICA").toInt(), 2);
    EXPECT_EQ(form->RzPageControl1->currentWidget(), form->pagina1);
    EXPECT_EQ(form->cboReferencia->currentText(), QStringLiteral("04/2012"));
    EXPECT_EQ(form->cboBase->currentIndex(), -1);
    EXPECT_TRUE(form->BitSair->isEnabled());
    // Still only the first question: a successful copy shows no box.
    EXPECT_EQ(recorder.texts().size(), 1);

    // Choosing a stored reference opens it at once in edit mode.
    chooseReference(form->cboReferencia, "03/2012");
    EXPECT_TRUE(form->emEdicao());
    EXPECT_EQ(form->campo(1)->text(), QStringLiteral("120"));
    // Cancel leaves edit mode without asking anything.
    form->BitCancelar->click();
    EXPECT_FALSE(form->emEdicao());
}

TEST_F(StatisticsRegister, CopyChecksAreReportedAndKeepPage2)
{
    form->BitDuplicar->click();
    // With neither reference chosen, both indexes are -1 and therefore equal, so the first click
    // gets the "must differ" message.
    form->AdvSmoothButton1->click();
    chooseReference(form->cboBase, "01/2012");
    chooseReference(form->cboNova, "02/2012");
    // Now they differ, but the base has no row, so the second click is refused with the "not
    // stored" message.
    form->AdvSmoothButton1->click();
    EXPECT_EQ(recorder.texts(),
              (QStringList{
                  "A Referência Base deve ser diferente da Nova Referência...",
                  "A Referência Base 01/2012 não está cadastrada: não há dados para duplicar."}));
    EXPECT_EQ(form->RzPageControl1->currentWidget(), form->pagina2);
    // Neither attempt wrote anything, and the form stays on page 2 after both.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TCEPI_ESTATISTICA").toInt(), 0);
    // The page-2 back button returns to page 1 and enables duplicate again.
    form->AdvSmoothButton2->click();
    EXPECT_EQ(form->RzPageControl1->currentWidget(), form->pagina1);
    EXPECT_TRUE(form->BitDuplicar->isEnabled());
}

// A copy whose save fails leaves the register on the reference chosen on page 1: the counts
// then typed for it are stored under it, not under the copy's new reference.
TEST_F(StatisticsRegister, AFailedCopyLeavesTheChosenReferenceToAlter)
{
    // The base row is seeded so that the copy passes the form's checks and reaches the database.
    db.exec("INSERT INTO TCEPI_ESTATISTICA (REFERENCIA, CAMPO_01) VALUES ('03/2012', 5)");
    // The database itself refuses the insert under the new reference, so the failure comes from
    // the save, not from validation.
    db.exec("ALTER TABLE TCEPI_ESTATISTICA ADD CONSTRAINT CK_FIX_REF CHECK (REFERENCIA <> "
            "'09/2012')");
    // The reference chosen on page 1 before the copy is the one the register must return to.
    chooseReference(form->cboReferencia, "07/2012");
    form->BitDuplicar->click();
    chooseReference(form->cboBase, "03/2012");
    chooseReference(form->cboNova, "09/2012");
    form->AdvSmoothButton1->click();
    // Exactly one database error, from the refused copy.
    ASSERT_EQ(dbErrors.size(), 1);
    form->AdvSmoothButton2->click();
    ASSERT_EQ(form->cboReferencia->currentText(), QStringLiteral("07/2012"));

    recorder.answer(messages::mrYes);
    form->BitAlterar->click();
    EXPECT_EQ(recorder.texts(),
              QStringList{"A Referência 07/2012 não está cadastrada. Deseja cadastrá-la?"});
    type(form->campo(1), "8");
    form->BitOk->click();
    // Still one error: the save of the chosen reference went through.
    EXPECT_EQ(dbErrors.size(), 1) << dbErrors.join('|').toStdString();
    EXPECT_FALSE(form->emEdicao());
    EXPECT_EQ(stored("07/2012", "CAMPO_01").toInt(), 8);
    // The seeded row plus the new one. The failed copy left no row.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TCEPI_ESTATISTICA").toInt(), 2);
}

TEST_F(StatisticsRegister, RefusedSaveKeepsTheCountsInEditMode)
{
    // The constraint refuses 5000 and accepts 500, so one refused save can be followed by a
    // corrected one.
    db.exec("ALTER TABLE TCEPI_ESTATISTICA ADD CONSTRAINT CK_FIX_CAMPO CHECK (CAMPO_01 < 1000)");
    recorder.answer(messages::mrYes);
    chooseReference(form->cboReferencia, "05/2012");
    form->BitAlterar->click();
    type(form->campo(1), "5000");
    form->BitOk->click();
    ASSERT_EQ(dbErrors.size(), 1);
    // After the refusal the form stays in edit mode and keeps the typed text, so the user can
    // correct it.
    EXPECT_TRUE(form->emEdicao());
    EXPECT_EQ(form->campo(1)->text(), QStringLiteral("5000"));
    // No transaction is left open after the failure, so the next save starts clean.
    EXPECT_FALSE(connection->inTransaction());
    type(form->campo(1), "500");
    form->BitOk->click();
    EXPECT_EQ(stored("05/2012", "CAMPO_01").toInt(), 500);
}

// Closing while the counts are edited asks whether to save them: "Cancelar" keeps the form
// open with the edit, "Sim" saves and closes.
TEST_F(StatisticsRegister, ClosingWhileEditingAsksWhetherToSave)
{
    recorder.answer(messages::mrYes);
    chooseReference(form->cboReferencia, "06/2012");
    form->BitAlterar->click();
    type(form->campo(1), "42");
    // The cancel answer keeps the form open in edit mode with the unsaved text.
    closeAndCancel(*form);
    EXPECT_TRUE(form->emEdicao());
    EXPECT_EQ(form->campo(1)->text(), QStringLiteral("42"));
    // The next close gets yes to the save question, so the count is stored and the form closes.
    recorder.answer(messages::mrYes);
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(stored("06/2012", "CAMPO_01").toInt(), 42);
}

TEST_F(StatisticsRegister, MenuEntryShowsTheForm)
{
    QString caption;
    // The hook receives the modal dialog, records its title and rejects it, so the test does not
    // block on the modal run.
    recorder.setDialogHook([&](QDialog &d) {
        caption = d.windowTitle();
        return int(QDialog::Rejected);
    });
    // The form is created by its class name, the way the registers menu does.
    MostraModalComFundo(*novoForm("TFrmEstatisticas", *connection, nullptr));
    EXPECT_EQ(caption, QStringLiteral("Cadastro das Estatísticas do Município"));
}

// At its design size the counts stand in two columns, the first eleven in the first, each
// label whole; narrowed below that, in one column that scrolls.
TEST_F(StatisticsRegister, CountsInTwoColumnsAtTheDesignSizeAndInOneWhenNarrow)
{
    auto *counts = form->findChild<FormColumns *>("contagens");
    ASSERT_NE(counts, nullptr);
    // The design size, where the counts should fit in two columns.
    form->resize(900, 540);
    QApplication::processEvents();
    EXPECT_EQ(counts->columns(), 2);
    auto *first = form->findChild<QWidget *>("DBEdit1");
    auto *twelfth = form->findChild<QWidget *>("DBEdit12");
    // The twelfth field lying to the right of the first means it moved to the second column.
    EXPECT_GT(twelfth->mapTo(form.get(), QPoint()).x(), first->mapTo(form.get(), QPoint()).x());
    // Each label is at least as wide as its size hint, so no label text is cut.
    for (QLabel *label : counts->findChildren<QLabel *>())
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();

    form->resize(700, 540);
    QApplication::processEvents();
    EXPECT_EQ(counts->columns(), 1);
    // At the narrow width the twelfth field lines up under the first, in the single column.
    EXPECT_EQ(twelfth->mapTo(form.get(), QPoint()).x(), first->mapTo(form.get(), QPoint()).x());
}

// Narrow, while the counts are browsed (their fields disabled), Tab from the reference stops
// at the counts' box, where Page Down shows the counts below its edge.
TEST_F(StatisticsRegister, BrowsedCountsScrollByKeyboardWhenNarrow)
{
    form->resize(700, 540);
    form->activateWindow();
    // Key events and focus changes need the window to be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    auto *box = form->findChild<QScrollArea *>("contagensScroll");
    ASSERT_NE(box, nullptr);
    // No reference is chosen, so the count fields are disabled and cannot take Tab focus
    // themselves.
    ASSERT_FALSE(form->findChild<QWidget *>("DBEdit1")->isEnabled());
    form->cboReferencia->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    QTest::keyClick(form->cboReferencia, Qt::Key_Tab);
    QWidget *focused = QApplication::focusWidget();
    // Focus may land on the scroll area or on a child of it.
    ASSERT_TRUE(focused == box || box->isAncestorOf(focused));
    // Page Down on that focus scrolls the box, so counts below its edge come into view.
    QTest::keyClick(focused, Qt::Key_PageDown);
    EXPECT_GT(box->verticalScrollBar()->value(), 0);
}
