/*
 * Drives the data-aware controls of a register form through an in-memory CachedDataset, plus one
 * case through a real table saved back to the database. ControlsForm builds the dataset and binds
 * two line edits, a date edit, a combo box and a check box to its fields. DateTyping also shows
 * the form, puts the row in edit state and focuses the date edit, while a MessageRecorder collects
 * the warnings raised. The cases follow keys, clicks and pastes down to the field's value, and
 * dataset moves back to what the controls show.
 */
#include "database/cached_dataset.h"
#include "widgets/db_check_box.h"
#include "widgets/db_combo_box.h"
#include "widgets/db_date_edit.h"
#include "widgets/db_line_edit.h"
#include "widgets/edit_mode.h"
#include "widgets/focus_navigator.h"
#include "database/salvar_dataset.h"
#include "support/message_recorder.h"
#include "support/qstring_print.h"
#include "support/test_database.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDate>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace
{

// A small register form: the controls of the agents register on an in-memory dataset.
class ControlsForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // CODIGO is the key and is required; the string sizes become the line edits' maxLength, as
        // the first case checks.
        ds.setFields({FieldDef("CODIGO", FieldType::Integer).asKey().asRequired(),
                      {"CPF", FieldType::String, 15},
                      {"NOME", FieldType::String, 60},
                      {"TIPO", FieldType::String, 1},
                      {"DATA", FieldType::Date},
                      {"ATIVO", FieldType::String, 1}});
        ds.createDataSet();
        // Row 2 has a NULL date and the type code "9", which none of tipo's items hold.
        ds.loadRows({{1, "111", "ANA", "1", QDate(2012, 1, 2), "S"},
                     {2, "222", "BRUNO", "9", QVariant(), "N"}});
        // The widgets are created in this same order, and later cases expect focus to move cpf,
        // nome, data, tipo, ativo.
        auto *layout = new QVBoxLayout(&form);
        for (QWidget *w : std::initializer_list<QWidget *>{&cpf, &nome, &data, &tipo, &ativo})
            layout->addWidget(w);
        cpf.setField(&ds, "CPF");
        cpf.setDigitsOnly(true);
        nome.setField(&ds, "NOME");
        data.setField(&ds, "DATA");
        // Each item pairs the text shown with the code stored, e.g. "VEREADOR" stores "3".
        tipo.setItems({{"PREFEITO", "1"}, {"VICE-PREFEITO", "2"}, {"VEREADOR", "3"}});
        tipo.setField(&ds, "TIPO");
        // The box keeps its default values here: the first row's "S" shows as checked and the
        // second row's "N" as unchecked.
        ativo.setField(&ds, "ATIVO");
    }

    void typeInto(QLineEdit *edit, const QString &text)
    {
        // Selecting everything first makes the keys replace the whole text instead of adding to
        // it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // Declared first, so it is destroyed last, after the controls bound to it.
    CachedDataset ds;
    QWidget form;
    // The controls are members and also children of form; members are destroyed in reverse order,
    // so each control goes before form would delete its children.
    DbLineEdit cpf{&form};
    DbLineEdit nome{&form};
    DbDateEdit data{&form};
    DbComboBox tipo{&form};
    DbCheckBox ativo{&form};
};

TEST_F(ControlsForm, ControlsShowTheCurrentRowAndFollowNavigation)
{
    EXPECT_EQ(nome.text(), "ANA");
    EXPECT_EQ(nome.maxLength(), 60);
    EXPECT_EQ(cpf.maxLength(), 15);
    EXPECT_EQ(data.text(), "02/01/2012");
    EXPECT_EQ(tipo.currentText(), "PREFEITO");
    EXPECT_TRUE(ativo.isChecked());
    ds.next();
    EXPECT_EQ(nome.text(), "BRUNO");
    EXPECT_EQ(data.text(), "");
    EXPECT_FALSE(data.date().isValid());
    EXPECT_EQ(tipo.currentIndex(), -1); // a code outside the items shows nothing
    EXPECT_FALSE(ativo.isChecked());
    // Once the dataset is closed, the controls show nothing.
    ds.close();
    EXPECT_EQ(nome.text(), "");
    for (QWidget *w : std::initializer_list<QWidget *>{&cpf, &nome, &data, &tipo, &ativo}) {
        // Each bound control carries a "dataAware" property and is found by both lookups; a plain
        // QLineEdit is found by neither.
        EXPECT_TRUE(w->property("dataAware").toBool());
        EXPECT_TRUE(DataAwareControl::isDataAware(w));
        EXPECT_NE(DbControl::of(w), nullptr);
    }
    QLineEdit plain;
    EXPECT_FALSE(DataAwareControl::isDataAware(&plain));
    EXPECT_EQ(DbControl::of(&plain), nullptr);
}

TEST_F(ControlsForm, TypingEditsTheCurrentRow)
{
    typeInto(&nome, "ANABELA");
    EXPECT_EQ(ds.state(), CachedDataset::State::Edit); // typing starts the edit
    EXPECT_EQ(ds.value("NOME").toString(), "ANABELA");
    EXPECT_EQ(nome.text(), "ANABELA");
    // The letter is dropped while typing, so both the edit and the field hold "123".
    typeInto(&cpf, "12a3");
    EXPECT_EQ(cpf.text(), "123"); // digits only
    EXPECT_EQ(ds.value("CPF").toString(), "123");
    tipo.setCurrentIndex(2);
    // The activated signal, which a user's pick emits, is sent by hand after the index is set.
    emit tipo.activated(2);
    EXPECT_EQ(ds.value("TIPO").toString(), "3");
    // Clicking the checked box stores "N", the unchecked value of the default pair.
    ativo.click();
    EXPECT_EQ(ds.value("ATIVO").toString(), "N");
    ds.post();
    // One changed row, however many of its fields changed.
    EXPECT_EQ(ds.changeCount(), 1);
    ds.next();
    // Moving away and back reloads the controls from the posted row.
    ds.prior();
    EXPECT_EQ(nome.text(), "ANABELA");
    EXPECT_EQ(tipo.currentText(), "VEREADOR");

    nome.selectAll();
    QTest::keyClick(&nome, Qt::Key_Delete);
    EXPECT_FALSE(ds.value("NOME").isValid()); // empty text is NULL
}

TEST_F(ControlsForm, CheckBoxStoresItsOwnValues)
{
    // The first value is stored when checked and the second when unchecked, so "1" shows as
    // checked and a click stores "0".
    ativo.setValues(1, 0);
    ds.edit();
    ds.setValue("ATIVO", "1");
    EXPECT_TRUE(ativo.isChecked());
    ativo.click();
    EXPECT_EQ(ds.value("ATIVO").toString(), "0");
}

TEST_F(ControlsForm, DateEditTypesPicksAndClearsToNull)
{
    QLineEdit *text = &data;
    typeInto(text, "15/03/20");
    EXPECT_EQ(ds.value("DATA").toDate(), QDate(2012, 1, 2)); // not a whole date yet
    // "13" completes the year, so the whole date 15/03/2013 is stored.
    QTest::keyClicks(text, "13");
    EXPECT_EQ(ds.value("DATA").toDate(), QDate(2013, 3, 15));

    typeInto(text, "31/02/2013"); // no such day: not stored
    EXPECT_EQ(ds.value("DATA").toDate(), QDate(2013, 3, 15));

    text->selectAll();
    // Backspace on a full selection empties the edit.
    QTest::keyClick(text, Qt::Key_Backspace);
    EXPECT_EQ(text->text(), "");
    EXPECT_FALSE(ds.value("DATA").isValid()); // cleared to NULL
    ds.post();
    EXPECT_FALSE(ds.value("DATA").isValid());

    // The action opens the calendar; a click on a day stores that day, shows it in the edit and
    // hides the calendar.
    data.calendarAction()->trigger();
    EXPECT_TRUE(data.calendar()->isVisible());
    emit data.calendar()->clicked(QDate(2012, 12, 31));
    EXPECT_FALSE(data.calendar()->isVisible());
    EXPECT_EQ(ds.value("DATA").toDate(), QDate(2012, 12, 31));
    EXPECT_EQ(text->text(), "31/12/2012");
    // clearDate() stores NULL, the same as emptying the edit.
    data.clearDate();
    EXPECT_FALSE(ds.value("DATA").isValid());

    // Read-only also disables the calendar action, so no date can be picked.
    data.setReadOnly(true);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_FALSE(data.calendarAction()->isEnabled());
}

// The date edit on a shown form, the focus in it and its row in edit state: what the
// user types, what the edit shows and stores, and what leaving it says.
class DateTyping : public ControlsForm
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the controls exist and are bound before the form is shown.
        ControlsForm::SetUp();
        // The warnings quote this name, as the refusal texts below show.
        data.setAccessibleName("Data Cadastro");
        form.show();
        QApplication::setActiveWindow(&form);
        // The cases check hasFocus and Tab, so the test stops here if the window never became
        // active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        ds.edit();
        data.setFocus();
    }

    MessageRecorder recorder;
};

TEST_F(DateTyping, DigitsGetTheirSlashesAndWhatIsNoDateIsKeptAndRefused)
{
    // The first row's stored date; every refused case leaves it in the field.
    const QDate before(2012, 1, 2);
    // Each row traces one input. "15032012" gets slashes after the day and the month; "1/3/2012"
    // is shown as typed and padded to "01/03/2012" on leaving; "150312" counts as incomplete,
    // because a two-digit year is not completed.
    const struct {
        const char *typed;
        const char *shown;     // while typing
        QVariant stored;       // in the field
        const char *left;      // shown after Tab, or after the refusal
        const char *refusal;   // part of the warning; empty when the edit may be left
    } cases[] = {
        {"15032012", "15/03/2012", QDate(2012, 3, 15), "15/03/2012", ""},
        {"15/03/2012", "15/03/2012", QDate(2012, 3, 15), "15/03/2012", ""},
        {"1/3/2012", "1/3/2012", QDate(2012, 3, 1), "01/03/2012", ""},
        {"15.03-2012", "15/03/2012", QDate(2012, 3, 15), "15/03/2012", ""},
        {"150320129", "15/03/2012", QDate(2012, 3, 15), "15/03/2012", ""}, // a 5th year digit
        {"15a0b3", "15/03", before, "15/03", "\"15/03\" de \"Data Cadastro\" está incompleta"},
        {"123", "12/3", before, "12/3", "A data \"12/3\" de \"Data Cadastro\" está incompleta"},
        {"150312", "15/03/12", before, "15/03/12", "\"15/03/12\" de \"Data Cadastro\" está "
                                                   "incompleta"},
        {"31022012", "31/02/2012", before, "31/02/2012", "\"31/02/2012\" de \"Data Cadastro\" "
                                                         "não existe"},
        {"29022011", "29/02/2011", before, "29/02/2011", "não existe"},
        {"00/00/0000", "00/00/0000", before, "00/00/0000", "não existe"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // cancel() then edit() gives each case the stored date back in a fresh edit state.
        ds.cancel();
        ds.edit();
        // Clears the previous case's boxes, so each count below is this case's alone.
        recorder.clear();
        data.setFocus();
        typeInto(&data, QString::fromUtf8(c.typed));
        EXPECT_EQ(data.text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(ds.value("DATA"), c.stored);
        // True exactly for the refused cases, those with a refusal text.
        EXPECT_EQ(data.holdsUnfinishedDate(), *c.refusal != '\0');

        // Tab tries to leave the edit; an acceptable date lets the focus go on to tipo.
        QTest::keyClick(&data, Qt::Key_Tab);
        EXPECT_EQ(data.text(), QString::fromUtf8(c.left)); // nothing typed vanishes
        if (*c.refusal == '\0') {
            EXPECT_TRUE(recorder.boxes().isEmpty()) << recorder.texts().join('|').toStdString();
            EXPECT_TRUE(tipo.hasFocus());
            continue;
        }
        // Exactly one warning for the refused date.
        ASSERT_EQ(recorder.boxes().size(), 1);
        EXPECT_TRUE(recorder.texts().first().contains(QString::fromUtf8(c.refusal)))
            << recorder.texts().first().toStdString();
        EXPECT_EQ(recorder.boxes().first().icon, messages::Icon::Warning);
        EXPECT_TRUE(data.hasFocus()); // the focus stays in the field
        EXPECT_EQ(ds.value("DATA"), c.stored);

        // Esc gives the stored date back, and the edit may be left.
        QTest::keyClick(&data, Qt::Key_Escape);
        // Esc shows the stored date again.
        EXPECT_EQ(data.text(), "02/01/2012");
        QTest::keyClick(&data, Qt::Key_Tab);
        EXPECT_TRUE(tipo.hasFocus());
        // The Tab after Esc raises no second box.
        EXPECT_EQ(recorder.boxes().size(), 1);
    }
}

// Typing inside a whole date, deleting in it and pasting over it: no digit is lost. A digit
// typed inside takes the place of the one at the cursor (past a slash), as in a masked
// edit; blanks around a pasted date are dropped.
TEST_F(DateTyping, TypingInsideAWholeDateAndPastingOverItLoseNoDigit)
{
    // Cursor 2 sits before the slash, so "04" skips it and replaces the month's digits. Cursor 3
    // with "9" gives month 93, which does not exist, so the field keeps March.
    const struct {
        const char *what;
        int cursor;         // in "15/03/2012"; -1 selects all
        const char *keys;   // typed there, or
        const char *pasted; // pasted there
        const char *shown;
        QDate stored;
    } cases[] = {
        {"a day typed over", 0, "2", nullptr, "25/03/2012", QDate(2012, 3, 25)},
        {"a month typed over past the slash", 2, "04", nullptr, "15/04/2012", QDate(2012, 4, 15)},
        {"a year typed over", 6, "1999", nullptr, "15/03/1999", QDate(1999, 3, 15)},
        {"a month typed over into none", 3, "9", nullptr, "15/93/2012", QDate(2012, 3, 15)},
        {"a digit deleted inside", 4, "\b", nullptr, "15/3/2012", QDate(2012, 3, 15)},
        {"a pasted date with blanks", -1, nullptr, " 16/03/2012 ", "16/03/2012",
         QDate(2012, 3, 16)},
        {"a pasted cell of a sheet", -1, nullptr, "16/03/2012\n", "16/03/2012", QDate(2012, 3, 16)},
        {"a pasted date of dots", -1, nullptr, "16.03.2012", "16/03/2012", QDate(2012, 3, 16)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from "15/03/2012" on the row that SetUp put in edit state.
        data.setDate(QDate(2012, 3, 15));
        if (c.cursor < 0)
            data.selectAll();
        else
            data.setCursorPosition(c.cursor);
        // With the cursor at 4, Backspace removes the "0" of "03". "15/3/2012" still stores 15
        // March.
        if (c.keys && QByteArray(c.keys) == "\b") {
            QTest::keyClick(&data, Qt::Key_Backspace);
        } else if (c.keys) {
            QTest::keyClicks(&data, QString::fromUtf8(c.keys));
        } else {
            // The clipboard text is pasted over a full selection: surrounding blanks and the
            // newline are dropped and dots become slashes.
            QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
            data.paste();
        }
        EXPECT_EQ(data.text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(ds.value("DATA").toDate(), c.stored);
    }
    // None of these cases raised a warning.
    EXPECT_TRUE(recorder.boxes().isEmpty());
}

TEST_F(DateTyping, AnEmptyDateMayBeLeftAndAClickAwayIsRefusedAfterTheClick)
{
    data.selectAll();
    QTest::keyClick(&data, Qt::Key_Delete);
    QTest::keyClick(&data, Qt::Key_Tab);
    // An empty date may be left without a warning and is stored as NULL.
    EXPECT_TRUE(recorder.boxes().isEmpty());
    EXPECT_FALSE(ds.value("DATA").isValid());

    // A click elsewhere: the refusal waits for the click to finish, and does not come when
    // the click gave the stored date back meanwhile (as "Cancelar" does).
    data.setFocus();
    typeInto(&data, "3103");
    // Focus moves with the mouse reason, as a click moves it; the warning is not raised yet.
    nome.setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(recorder.boxes().isEmpty());
    // Once pending events run, the deferred refusal shows its box and brings the focus back to
    // data.
    QApplication::processEvents();
    ASSERT_EQ(recorder.boxes().size(), 1);
    EXPECT_TRUE(data.hasFocus());
    nome.setFocus(Qt::MouseFocusReason);
    // The cancel runs before the deferred check, so the check finds the stored date shown and
    // raises no second box.
    ds.cancel(); // the click's own work shows the stored value again
    QApplication::processEvents();
    EXPECT_EQ(recorder.boxes().size(), 1);
    EXPECT_EQ(data.text(), "02/01/2012");
}

// A click away that opens a window of its own (a search): the refusal waits until the
// form is the active window again, and then keeps the focus.
TEST_F(DateTyping, AClickThatOpensAWindowIsRefusedWhenTheFormIsActiveAgain)
{
    // A dialog owned by the form, opened as a search window would be.
    QDialog search(&form);
    typeInto(&data, "3103");
    nome.setFocus(Qt::MouseFocusReason); // the click took the focus
    search.show();                       // and opened a window
    QApplication::setActiveWindow(&search);
    QApplication::processEvents();
    // While the dialog is the active window, the refusal waits.
    EXPECT_TRUE(recorder.boxes().isEmpty()) << recorder.texts().join('|').toStdString();
    search.hide();
    QApplication::setActiveWindow(&form);
    QApplication::processEvents();
    // With the form active again, the single warning appears; the focus returns to data and the
    // typed "31/03" stays.
    ASSERT_EQ(recorder.boxes().size(), 1);
    EXPECT_TRUE(recorder.texts().first().contains("\"31/03\" de \"Data Cadastro\" está incompleta"))
        << recorder.texts().first().toStdString();
    EXPECT_TRUE(data.hasFocus());
    EXPECT_EQ(data.text(), "31/03");
}

TEST_F(ControlsForm, CalendarOpensOnTheDateShownOrInTheYearWorkedOn)
{
    const QDate today = QDate::currentDate();
    // The working year is used only when the field holds no date.
    data.setWorkingYear(2012);
    EXPECT_EQ(data.calendarStartDate(), QDate(2012, 1, 2)); // the field's date
    ds.edit();
    data.clearDate();
    const QDate start = data.calendarStartDate();
    EXPECT_EQ(start.year(), 2012); // not today's year
    EXPECT_EQ(start.month(), today.month());
    // The day is today's, limited to the number of days that month has in 2012.
    EXPECT_EQ(start.day(), std::min(today.day(), start.daysInMonth()));
    data.calendarAction()->trigger();
    EXPECT_EQ(data.calendar()->selectedDate(), start);
    EXPECT_EQ(data.calendar()->yearShown(), 2012);
    data.setWorkingYear(0);
    // With working year 0 the calendar starts on today.
    EXPECT_EQ(data.calendarStartDate(), today);
}

TEST_F(ControlsForm, EnterAndArrowsMoveBetweenControls)
{
    FocusNavigator navigator;
    navigator.install(&form);
    bool cpfValid = false;
    // Enter leaves cpf only when this check returns true.
    navigator.setCheck(&cpf, [&] { return cpfValid; });
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    cpf.setFocus();
    QTest::keyClick(&cpf, Qt::Key_Return);
    EXPECT_TRUE(cpf.hasFocus()); // the check failed: the focus stays
    cpfValid = true;
    QTest::keyClick(&cpf, Qt::Key_Return);
    EXPECT_TRUE(nome.hasFocus());
    QTest::keyClick(&nome, Qt::Key_Down);
    EXPECT_TRUE(data.hasFocus());
    // Keypad Enter moves the focus the same way as Return.
    QTest::keyClick(&data, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(tipo.hasFocus());
    QTest::keyClick(&tipo, Qt::Key_Up);
    EXPECT_TRUE(data.hasFocus());
    QTest::keyClick(&data, Qt::Key_Up);
    EXPECT_TRUE(nome.hasFocus());
    EXPECT_EQ(tipo.currentText(), "PREFEITO"); // the arrows did not change the choice
}

TEST_F(ControlsForm, BrowseAndEditModesLockTheControlsAndKeepTheirValues)
{
    // BloqueiaEdicao disables every control of the form and the date edit's calendar action; the
    // values shown stay.
    BloqueiaEdicao(form);
    for (QWidget *w : std::initializer_list<QWidget *>{&cpf, &nome, &data, &tipo, &ativo})
        EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    EXPECT_FALSE(data.calendarAction()->isEnabled());
    EXPECT_EQ(nome.text(), "ANA");
    EXPECT_EQ(data.text(), "02/01/2012");
    LiberaEdicao(form);
    for (QWidget *w : std::initializer_list<QWidget *>{&cpf, &nome, &data, &tipo, &ativo})
        EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
    EXPECT_TRUE(data.calendarAction()->isEnabled());
    EXPECT_EQ(nome.text(), "ANA"); // data-aware edits are not cleared
    EXPECT_EQ(data.text(), "02/01/2012");
    EXPECT_EQ(tipo.currentText(), "PREFEITO");
}

TEST(DbControlsOnTheDatabase, DateClearedInTheEditIsSavedAsNull)
{
    TestDatabase db;
    // The row is written straight into the table, so the dataset below opens on a real record.
    db.exec("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, NOME, DATA) VALUES (5, 'ANA', "
            "'2012-01-02')");
    CachedDataset ds;
    ds.setConnection(&db.connection());
    // The table name names where saving writes; the command selects the one row through the CODIGO
    // parameter.
    ds.setTableName("TCEPI_AGENTEPOLITICO");
    ds.setCommandText("SELECT * FROM TCEPI_AGENTEPOLITICO WHERE CODIGO =:CODIGO");
    ds.setParam("CODIGO", 5);
    ds.open();
    DbDateEdit data;
    DbLineEdit nome;
    data.setField(&ds, "DATA");
    nome.setField(&ds, "NOME");
    EXPECT_EQ(nome.maxLength(), 60); // the column's size
    EXPECT_EQ(data.text(), "02/01/2012");
    data.selectAll();
    QTest::keyClick(&data, Qt::Key_Delete);
    // Writes the edited row back through the connection. The count of 1 afterwards shows the row
    // was updated and not added a second time.
    salvarDataset(ds, db.connection());
    EXPECT_FALSE(
        db.connection().scalar("SELECT DATA FROM TCEPI_AGENTEPOLITICO WHERE CODIGO = 5").isValid());
    EXPECT_EQ(db.connection().scalar("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO").toInt(), 1);
}

} // namespace
