/*
 * Tests the entity lookup dialog against a test database seeded with three TABEMPRESA rows. Each
 * test opens the dialog through run, whose hook shows it, performs the test's actions on it and
 * hands back its result code. After run returns, the test reads the chosen EMPRESA, NOME and
 * CODAUDESP from the lookup. shownEntities reads the first column of the grid's model, so it
 * reflects whatever filter the search field has applied. The search cases check that quotes and
 * SQL text typed into the field are matched as plain text, and that the table still holds three
 * rows afterwards.
 */
#include "database/cached_dataset.h"
#include "widgets/modal_presenter.h"
#include "sagres_ui/frmpesquisaempresa.h"
#include "support/message_recorder.h"
#include "support/test_database.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// Three entities, one without a court code and one with an apostrophe in its name.
class EntityLookup : public ::testing::Test
{
protected:
    // The rows go in before the connection is opened and the lookup is built on it, so the lookup
    // is created over a table that already holds all three.
    void SetUp() override
    {
        const QString insert =
            QStringLiteral("insert into TABEMPRESA (EMPRESA, NOME, CODAUDESP) values (?, ?, ?)");
        db.exec(insert, {1, QStringLiteral("PREFEITURA MUNICIPAL DE TESTE"), 201001});
        // QVariant() binds NULL for CODAUDESP; the double-click test expects this entity's
        // CODAUDESP to come back empty.
        db.exec(insert, {2, QStringLiteral("CÂMARA MUNICIPAL"), QVariant()});
        // The apostrophe in this name is what the search cases "d'água" and "'" have to find.
        db.exec(insert, {3, QStringLiteral("FUNDO MUNICIPAL D'ÁGUA"), 201003});
        connection = db.connect();
        lookup = std::make_unique<TFrmPesquisaEmpresa>(*connection);
    }

    // Shows the lookup through the presenter; the hook acts on the open dialog.
    int run(const std::function<void(TFrmPesquisaEmpresa &)> &act)
    {
        // The hook is called while MostraModalComFundo runs, inside run, so capturing act by
        // reference holds for the whole call; d.result() is handed back to the presenter as the
        // dialog's outcome.
        recorder.setDialogHook([&](QDialog &d) {
            d.show();
            act(static_cast<TFrmPesquisaEmpresa &>(d));
            return d.result();
        });
        return MostraModalComFundo(*lookup);
    }

    QList<int> shownEntities() const
    {
        QList<int> result;
        // Reads column 0 with EditRole so the key comes back as an int rather than as display
        // text; the tests expect rows in ascending EMPRESA order.
        const QAbstractItemModel *model = lookup->DBGrid1->model();
        for (int row = 0; row < model->rowCount(); ++row)
            result << model->index(row, 0).data(Qt::EditRole).toInt();
        return result;
    }

    MessageRecorder recorder;
    TestDatabase db;
    std::unique_ptr<DbConnection> connection;
    std::unique_ptr<TFrmPesquisaEmpresa> lookup;
};

} // namespace

TEST_F(EntityLookup, ListsEveryEntityByNumberAndReturnsTheChosenOne)
{
    EXPECT_EQ(lookup->windowTitle(), QStringLiteral("Pesquisa de Empresas"));
    const int result = run([&](TFrmPesquisaEmpresa &d) {
        EXPECT_EQ(shownEntities(), (QList<int>{1, 2, 3}));
        const QAbstractItemModel *model = d.DBGrid1->model();
        EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("SAGRES"));
        // Rows 0 and 1 get different background colours, so the grid alternates colours row by
        // row.
        EXPECT_EQ(model->index(0, 0).data(Qt::BackgroundRole).value<QColor>(),
                  QColor(218, 218, 197));
        EXPECT_EQ(model->index(1, 0).data(Qt::BackgroundRole).value<QColor>(),
                  QColor(249, 249, 247));
        // The current cell is in column 1 of row 2, yet entity 3 is returned, so the choice
        // follows the row, whatever the column.
        d.DBGrid1->setCurrentIndex(model->index(2, 1));
        d.btnOk->click();
    });
    EXPECT_EQ(result, messages::mrOk);
    EXPECT_EQ(lookup->EMPRESA.toInt(), 3);
    EXPECT_EQ(lookup->NOME, QStringLiteral("FUNDO MUNICIPAL D'ÁGUA"));
    EXPECT_EQ(lookup->CODAUDESP, QStringLiteral("201003"));
    // After OK the dataset stays on the chosen record.
    EXPECT_EQ(lookup->cdsLocEmpresa->value(QStringLiteral("EMPRESA")).toInt(), 3);
    EXPECT_TRUE(recorder.boxes().isEmpty());
}

TEST_F(EntityLookup, DoubleClickTakesAnEntityWithoutCourtCode)
{
    const int result = run([](TFrmPesquisaEmpresa &d) {
        d.resize(520, 380);
        const QModelIndex second = d.DBGrid1->model()->index(1, 1);
        const QRect cell = d.DBGrid1->visualRect(second);
        // The single click makes the row current before the double click; the resize gives the
        // grid room for the cell to lie inside the viewport.
        QTest::mouseClick(d.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(d.DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
    });
    EXPECT_EQ(result, messages::mrOk);
    EXPECT_EQ(lookup->EMPRESA.toInt(), 2);
    EXPECT_EQ(lookup->NOME, QStringLiteral("CÂMARA MUNICIPAL"));
    EXPECT_TRUE(lookup->CODAUDESP.isEmpty());
}

TEST_F(EntityLookup, GoingBackLeavesNoChoice)
{
    EXPECT_EQ(run([](TFrmPesquisaEmpresa &d) { d.btnVoltar->click(); }), messages::mrCancel);
    EXPECT_FALSE(lookup->EMPRESA.isValid());
    EXPECT_TRUE(lookup->NOME.isEmpty());
}

TEST_F(EntityLookup, SearchTextIsMatchedNotExecuted)
{
    struct Case {
        QString text;
        QList<int> found;
    };
    // Matching ignores case and accents ("d'água" finds "D'ÁGUA", "municipal" finds all three).
    // "2" finds only entity 2, so CODAUDESP values such as 201001 are not searched. An empty text
    // shows every row.
    const Case cases[] = {
        {QStringLiteral("d'água"), {3}},
        {QStringLiteral("'"), {3}},
        {QStringLiteral("x' or '1'='1"), {}},
        {QStringLiteral("'; delete from TABEMPRESA; --"), {}},
        {QStringLiteral("municipal"), {1, 2, 3}},
        {QStringLiteral("2"), {2}},
        {QString(80, u'A'), {}},
        {QString(), {1, 2, 3}},
    };
    run([&](TFrmPesquisaEmpresa &d) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.text.toStdString());
            d.edLocalizar->setText(c.text);
            EXPECT_EQ(shownEntities(), c.found);
        }
        // With "'" only entity 3 is listed, so OK takes it without an explicit selection.
        d.edLocalizar->setText(QStringLiteral("'"));
        d.btnOk->click();
    });
    EXPECT_TRUE(recorder.boxes().isEmpty()) << recorder.texts().join(u'\n').toStdString();
    EXPECT_EQ(lookup->EMPRESA.toInt(), 3);
    // A count of three shows the delete text typed into the field never ran.
    EXPECT_EQ(connection->scalar(QStringLiteral("select count(*) from TABEMPRESA")).toInt(), 3);
}

TEST_F(EntityLookup, OkOnAnEmptyListIsACancel)
{
    const int result = run([](TFrmPesquisaEmpresa &d) {
        // "nenhuma" matches no name, so the list is empty when OK is clicked.
        d.edLocalizar->setText(QStringLiteral("nenhuma"));
        d.btnOk->click();
    });
    EXPECT_EQ(result, messages::mrCancel);
    EXPECT_FALSE(lookup->EMPRESA.isValid());
}
