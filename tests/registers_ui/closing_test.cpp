#include "database/cached_dataset.h"
#include "register_fixture.h"
#include "registers_ui/frmagpolitico.h"
#include "registers_ui/frmagpoliticogestorunidade.h"
#include "registers_ui/frmagpoliticoordenador.h"
#include "registers_ui/frmestatisticas.h"
#include "widgets/db_date_edit.h"
#include "widgets/db_line_edit.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <functional>
#include <optional>
#include <vector>

namespace
{

// Each register with one stored row: the agents', the managers' and the authorisers'
// (an agent from 02/01/2012, a unit's period from 01/01/2012) and the statistics' (03/2012
// with one count).
class ClosingRegisters : public RegisterFixture
{
protected:
    struct Register {
        const char *name;
        std::function<std::unique_ptr<QDialog>()> make;
        std::function<void(QDialog &)> openStored;   // edit mode on the stored row
        std::function<void(QDialog &)> openNew;      // edit mode on a new row, nothing typed
        std::function<QLineEdit *(QDialog &)> field; // an edit of the stored row
        QString shown;                               // its text as read
        QString typed;                               // a change typed into it
        std::function<DbDateEdit *(QDialog &)> date; // a date edit, when the register has one
        QString table;
        QString row; // a stored row as text, for comparing before and after
    };

    ClosingRegisters()
    {
        const int key = agente("ANA", "529.982.247-25");
        for (const char *table : {"TCEPI_GESTOR", "TCEPI_ORDENADOR"})
            db.exec(QStringLiteral("INSERT INTO %1 (CODIGO, CODIGO_AG, UNIDADE, DTINI) "
                                   "VALUES (0, ?, '20010', '2012-01-01')")
                        .arg(QLatin1String(table)),
                    {key});
        db.exec("INSERT INTO TCEPI_ESTATISTICA (REFERENCIA, CAMPO_01) VALUES ('03/2012', 5)");

        const auto recordEditor = [](const char *name, auto make, const char *shown,
                                     const char *typed, const char *table, const char *row) {
            return Register{
                name,
                make,
                [](QDialog &d) {
                    auto &f = dynamic_cast<RecordEditorForm &>(d);
                    f.spFirst->click();
                    f.BitAlterar->click();
                },
                [](QDialog &d) { dynamic_cast<RecordEditorForm &>(d).BitInsirir->click(); },
                [](QDialog &d) { return d.findChild<QLineEdit *>("DBDateEdit1"); },
                shown,
                typed,
                [](QDialog &d) { return d.findChild<DbDateEdit *>("DBDateEdit1"); },
                table,
                row};
        };
        registers = {
            recordEditor(
                "agentes", [this] { return std::make_unique<TFrmAgPolitico>(*connection); },
                "02/01/2012", "15032012", "TCEPI_AGENTEPOLITICO",
                "CODIGO || '=' || COALESCE(DATA, '')"),
            recordEditor(
                "gestores",
                [this] { return std::make_unique<TFrmAgPoliticoGestorUnidade>(*connection); },
                "01/01/2012", "01022012", "TCEPI_GESTOR", "CODIGO || '=' || COALESCE(DTINI, '')"),
            recordEditor(
                "ordenadores",
                [this] { return std::make_unique<TFrmAgPoliticoOrdenador>(*connection); },
                "01/01/2012", "01022012", "TCEPI_ORDENADOR",
                "CODIGO || '=' || COALESCE(DTINI, '')"),
            Register{"estatísticas",
                     [this] { return std::make_unique<TFrmEstatisticas>(*connection); },
                     [](QDialog &d) { chooseReference(d, "03/2012"); },
                     [this](QDialog &d) {
                         recorder.answer(messages::mrYes); // create the reference
                         chooseReference(d, "07/2012");
                         dynamic_cast<TFrmEstatisticas &>(d).BitAlterar->click();
                     },
                     [](QDialog &d) -> QLineEdit * {
                         return dynamic_cast<TFrmEstatisticas &>(d).campo(1);
                     },
                     "5",
                     "6",
                     {},
                     "TCEPI_ESTATISTICA",
                     "REFERENCIA || '=' || COALESCE(CAMPO_01, '')"},
        };
    }

    static void chooseReference(QDialog &d, const QString &reference)
    {
        QComboBox *combo = dynamic_cast<TFrmEstatisticas &>(d).cboReferencia;
        combo->setCurrentIndex(combo->findText(reference));
    }
    // The rows of the register's table as they are stored.
    QString storedRows(const Register &r)
    {
        return scalar("SELECT LIST(CAST(" + r.row + " AS VARCHAR(100)), ';') FROM " + r.table)
            .toString();
    }
    // Closes the form; true when it closed.
    bool closeWith(QDialog &form, std::optional<int> answer = {})
    {
        recorder.clear();
        if (answer)
            recorder.answer(*answer);
        form.close();
        return !form.isVisible();
    }

    std::vector<Register> registers;
};

} // namespace

// Closing asks whether to save only when something was changed: right after "Inserir" or
// choosing a reference nothing was, nor when a value was typed back as it was read; the
// form then closes as "Não" would, saving nothing.
TEST_F(ClosingRegisters, AnUnchangedEditClosesWithoutAQuestion)
{
    for (const Register &r : registers) {
        SCOPED_TRACE(r.name);
        const QString before = storedRows(r);
        for (const bool novo : {false, true}) {
            SCOPED_TRACE(novo ? "new row" : "stored row");
            auto form = r.make();
            form->show();
            (novo ? r.openNew : r.openStored)(*form);
            ASSERT_TRUE(form->findChild<QPushButton *>("BitOk")->isEnabled());
            if (!novo) {
                EXPECT_EQ(r.field(*form)->text(), r.shown);
                type(r.field(*form), r.typed);
                type(r.field(*form), r.shown);
            }
            EXPECT_TRUE(closeWith(*form));
            EXPECT_TRUE(recorder.boxes().isEmpty()) << recorder.texts().join('|').toStdString();
            EXPECT_EQ(storedRows(r), before);
            EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
        }
    }
}

// A changed value, or a date typed unfinished (which is not stored, yet would be lost), makes
// closing ask: "Não" closes without saving, "Cancelar" keeps the form and what was typed.
TEST_F(ClosingRegisters, AChangedEditAsksBeforeClosing)
{
    for (const Register &r : registers) {
        SCOPED_TRACE(r.name);
        const QString before = storedRows(r);
        auto form = r.make();
        form->show();
        r.openStored(*form);
        type(r.field(*form), r.typed);
        EXPECT_FALSE(closeWith(*form, messages::mrCancel));
        ASSERT_EQ(recorder.texts(), QStringList{"O registro está em edição. Deseja salvar as "
                                                "alterações antes de fechar?"});
        EXPECT_NE(r.field(*form)->text(), r.shown);
        EXPECT_TRUE(closeWith(*form, messages::mrNo));
        EXPECT_EQ(recorder.boxes().size(), 1);
        EXPECT_EQ(storedRows(r), before);

        if (!r.date)
            continue;
        form->show();
        r.openNew(*form);
        type(r.date(*form), "123");
        EXPECT_FALSE(closeWith(*form, messages::mrCancel));
        EXPECT_EQ(recorder.boxes().size(), 1);
        EXPECT_EQ(r.date(*form)->text(), "12/3");
        EXPECT_TRUE(closeWith(*form, messages::mrNo));
        EXPECT_EQ(storedRows(r), before);
    }
}

// An empty date edit of a register opens its calendar in the fiscal year of the database
// (2012 here), not in today's year; a filled one on its own date.
TEST_F(ClosingRegisters, TheCalendarOpensInTheFiscalYear)
{
    for (const Register &r : registers) {
        if (!r.date)
            continue;
        SCOPED_TRACE(r.name);
        auto form = r.make();
        form->show();
        r.openNew(*form);
        DbDateEdit *date = r.date(*form);
        EXPECT_TRUE(date->text().isEmpty());
        EXPECT_EQ(date->calendarStartDate().year(), 2012);
        EXPECT_EQ(date->calendarStartDate().month(), QDate::currentDate().month());
        date->calendarAction()->trigger();
        EXPECT_EQ(date->calendar()->yearShown(), 2012);
        date->calendar()->parentWidget()->hide();
        closeWith(*form);
        form->show();
        r.openStored(*form);
        EXPECT_EQ(r.date(*form)->calendarStartDate().toString("dd/MM/yyyy"), r.shown);
        closeWith(*form);
    }
}
