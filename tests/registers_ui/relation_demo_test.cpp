// Every relation and export-date grid over the demo year: it loads rows and saves.
#include "database/cached_dataset.h"
#include "demo/demo_court_tables.h"
#include "demo/demo_data_generator.h"
#include "registers_ui/register_errors.h"
#include "registers_ui/registers_menu.h"
#include "registers_ui/relation_grid_form.h"
#include "support/message_recorder.h"
#include "support/test_database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(RelationsOnTheDemoYear, EveryGridLoadsAndSaves)
{
    TestDatabase db;
    // Fills the year with a small generated data set so that every grid has rows to load.
    DemoDataGenerator(db.connection(), DemoDataGenerator::Size::Small).generate();
    QTemporaryDir tables;
    // Writes the demo court tables into a temporary folder that each form is pointed at.
    DemoCourtTables::writeTo(tables.path());
    auto connection = db.connect();
    MessageRecorder recorder;
    QStringList dbErrors;
    // The reporter captures dbErrors by reference, so it is reset before the list goes out of
    // scope at the end of the test.
    registers::setDbErrorReporter([&](const QString &text) { dbErrors << text; });

    const char *forms[] = {"TFSagreEntidade",     "TFSagresUnidade",     "TFrmRelacionarFonte",
                           "TFrmRelacionarCATEC", "TFrmRelacionarVeiculos", "TfrmContaContabilPI",
                           "TfrmContaCorrentePI"};
    // Each form must be a RelationGridForm, load at least one row and save without a database
    // error. Errors are cleared after each form so that each one is judged on its own.
    auto check = [&](const QString &name, std::unique_ptr<QDialog> dialog) {
        SCOPED_TRACE(name.toStdString());
        auto *form = qobject_cast<RelationGridForm *>(dialog.get());
        ASSERT_NE(form, nullptr);
        form->setTableFolder(tables.path());
        form->show();
        EXPECT_GT(form->dataset()->recordCount(), 0)
            << recorder.texts().join('|').toStdString() << dbErrors.join('|').toStdString();
        EXPECT_TRUE(form->btnOKClick());
        EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
        dbErrors.clear();
    };
    for (const char *name : forms)
        check(name, novoForm(name, *connection, nullptr));
    // The same grid form class in its three line modes, built through novoFM9 instead of by name.
    for (const char *mode : {"08", "09", "10"})
        check(QStringLiteral("TFM9 ") + mode, novoFM9(*connection, mode, nullptr));
    registers::setDbErrorReporter(nullptr);
}
