#include "database/apply_updates_error.h"
#include "database/cached_dataset.h"
#include "database/dataset_error.h"
#include "database/ordena_por_coluna.h"
#include "database/salvar_dataset.h"
#include "support/memory_dataset.h"
#include "support/test_database.h"

#include <QDate>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace
{

TEST_F(MemoryDataset, NavigatesWithRecordNumberEofAndBof)
{
    EXPECT_EQ(ds.recordCount(), 4);
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(ds.value("codigo").toInt(), 3); // names are case-insensitive
    ds.next();
    EXPECT_FALSE(ds.bof());
    EXPECT_EQ(ds.value("CODIGO").toInt(), 1);
    ds.last();
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recNo(), 4);
    ds.next(); // past the end stays on the last row
    EXPECT_EQ(ds.recNo(), 4);
    EXPECT_TRUE(ds.eof());
    ds.first();
    ds.prior();
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_FALSE(ds.isNull("DATA"));
    ds.setRecNo(2);
    EXPECT_TRUE(ds.isNull("DATA"));
    EXPECT_EQ(ds.text("DATA"), "");
    ds.first();
    EXPECT_EQ(ds.text("DATA"), "05/01/2012");
}

TEST_F(MemoryDataset, PostRefusesEmptyRequiredFieldWithMustHaveAValue)
{
    QString reported;
    ds.setPostErrorHandler([&](const QString &text) { reported = text; });
    ds.setNewRecordHandler([](CachedDataset &d) { d.setValue("CODIGO", 0); });
    ds.append();
    EXPECT_EQ(ds.state(), CachedDataset::State::Insert);
    EXPECT_EQ(ds.value("CODIGO").toInt(), 0); // the new-record hook ran
    ds.setValue("TIPO", "2");
    try {
        ds.post();
        FAIL() << "post accepted an empty NOME";
    } catch (const DatasetError &e) {
        EXPECT_EQ(e.message(), "Field 'NOME' must have a value");
        EXPECT_TRUE(e.message().toUpper().contains("MUST HAVE A VALUE"));
    }
    EXPECT_EQ(reported, "Field 'NOME' must have a value");
    // The input is kept: still inserting, with what was typed.
    EXPECT_EQ(ds.state(), CachedDataset::State::Insert);
    EXPECT_EQ(ds.value("TIPO").toString(), "2");
    ds.setValue("NOME", "DIANA");
    ds.post();
    EXPECT_EQ(ds.recordCount(), 5);
    EXPECT_EQ(ds.changeCount(), 1);
    EXPECT_EQ(ds.value("NOME").toString(), "DIANA");
}

TEST_F(MemoryDataset, EditCancelDeleteAndCancelUpdates)
{
    EXPECT_THROW(ds.setValue("NOME", "X"), DatasetError); // browsing
    ds.edit();
    ds.setValue("NOME", "CARLA");
    ds.cancel();
    EXPECT_EQ(ds.value("NOME").toString(), "CARLOS");
    EXPECT_EQ(ds.changeCount(), 0);

    ds.edit();
    ds.setValue("NOME", "CARLA");
    ds.next(); // navigating posts
    EXPECT_EQ(ds.state(), CachedDataset::State::Browse);
    EXPECT_EQ(ds.changeCount(), 1);
    ds.remove(); // ANA (1)
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.value("CODIGO").toInt(), 2);
    ds.append();
    ds.setValue("CODIGO", 9);
    ds.setValue("NOME", "NOVO");
    ds.post();
    EXPECT_EQ(ds.changeCount(), 3);

    ds.cancelUpdates();
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(column("NOME"), QStringList({"CARLOS", "ANA", "BRUNO", "ANA"}));
}

// A form asks whether to save only when a save would write something: a value other than
// the one read (or, for a new row, than its defaults), or changes already in the log.
TEST_F(MemoryDataset, ModifiedOnlyWhenAValueDiffersFromTheOneTheEditStartedWith)
{
    EXPECT_FALSE(ds.isModified());
    ds.edit();
    EXPECT_FALSE(ds.isModified()); // editing alone changes nothing
    ds.setValue("NOME", "CARLOS");
    ds.setValue("DATA", QDate(2012, 1, 5));
    EXPECT_FALSE(ds.isModified()); // the values it had
    ds.setValue("NOME", "CARLA");
    EXPECT_TRUE(ds.isModified());
    ds.setValue("NOME", "CARLOS");
    EXPECT_FALSE(ds.isModified()); // typed back as it was
    ds.setValue("DATA", QVariant());
    EXPECT_TRUE(ds.isModified());
    ds.cancel();
    EXPECT_FALSE(ds.isModified());

    ds.setNewRecordHandler([](CachedDataset &d) { d.setValue("CODIGO", 0); });
    ds.append();
    EXPECT_FALSE(ds.isModified()); // a new row with its defaults only
    ds.setValue("TIPO", "2");
    EXPECT_TRUE(ds.isModified());
    ds.setValue("TIPO", QVariant());
    EXPECT_FALSE(ds.isModified());
    ds.setValue("NOME", "NOVO");
    ds.post();
    EXPECT_TRUE(ds.isModified()); // posted, not saved: still in the change log
    ds.edit();
    EXPECT_TRUE(ds.isModified());
    ds.cancelUpdates();
    EXPECT_FALSE(ds.isModified());
}

TEST_F(MemoryDataset, SortsFiltersAndLocates)
{
    ds.setIndexFieldNames("NOME;CODIGO");
    EXPECT_EQ(column("CODIGO"), QStringList({"1", "4", "2", "3"}));
    ds.addIndexDef({"byDateDesc", "DATA", true});
    ds.setIndexName("byDateDesc");
    EXPECT_EQ(column("CODIGO"), QStringList({"4", "3", "2", "1"})); // NULL last descending
    EXPECT_TRUE(ds.indexFieldNames().isEmpty());

    ds.setFilter([](const RecordView &r) { return r.value("TIPO").toString() == "3"; });
    ds.setFiltered(true);
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(column("NOME"), QStringList({"BRUNO", "ANA"}));
    EXPECT_FALSE(ds.locate("NOME", {"CARLOS"})); // hidden by the filter
    ds.setFiltered(false);
    EXPECT_EQ(ds.recordCount(), 4);

    EXPECT_TRUE(ds.locate("NOME;TIPO", {"ANA", "5"}));
    EXPECT_EQ(ds.value("CODIGO").toInt(), 4);
    EXPECT_FALSE(ds.locate("NOME", {"bru"}));
    EXPECT_TRUE(
        ds.locate("NOME", {"bru"}, CachedDataset::CaseInsensitive | CachedDataset::PartialKey));
    EXPECT_EQ(ds.value("CODIGO").toInt(), 2);
    EXPECT_TRUE(ds.locate("CODIGO", {3}));
    EXPECT_EQ(ds.recNo(), 2);
}

TEST_F(MemoryDataset, OrdenaPorColunaTogglesAscendingAndDescending)
{
    OrdenaPorColuna(&ds, "NOME");
    EXPECT_EQ(ds.indexName(), "idxNOMEAsc");
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds.value("NOME").toString(), "ANA");
    OrdenaPorColuna(&ds, "NOME");
    EXPECT_EQ(ds.indexName(), "idxNOMEDec");
    EXPECT_EQ(ds.value("NOME").toString(), "CARLOS");
    OrdenaPorColuna(&ds, "NOME");
    EXPECT_EQ(ds.indexName(), "idxNOMEAsc");
    OrdenaPorColuna(&ds, "CODIGO"); // another column: ascending by it
    EXPECT_EQ(ds.indexName(), "idxCODIGOAsc");
    EXPECT_EQ(ds.indexDefs().size(), 2);
    EXPECT_EQ(column("CODIGO"), QStringList({"1", "2", "3", "4"}));
}

TEST_F(MemoryDataset, OrdenaPorColunaOnADatasetOpenedSortedByThatFieldSortsDescendingFirst)
{
    ds.setIndexFieldNames("NOME");
    OrdenaPorColuna(&ds, "NOME");
    EXPECT_EQ(ds.indexName(), "idxNOMEDec");
    EXPECT_EQ(ds.value("NOME").toString(), "CARLOS");
    OrdenaPorColuna(nullptr, "NOME"); // nothing happens
    OrdenaPorColuna(&ds, "NO_SUCH_FIELD");
    EXPECT_EQ(ds.indexName(), "idxNOMEDec");
}

TEST(CachedDatasetCalculated, CalculatedFieldFollowsItsSources)
{
    CachedDataset ds;
    const FieldDef total =
        FieldDef("TOTAL", FieldType::Integer).calculatedBy([](const RecordView &r) {
            return QVariant(r.value("A").toInt() + r.value("B").toInt());
        });
    ds.setFields({{"A", FieldType::Integer}, {"B", FieldType::Integer}, total});
    ds.createDataSet();
    ds.loadRows({{1, 2}});
    EXPECT_EQ(ds.value("TOTAL").toInt(), 3);
    QSignalSpy changed(&ds, &CachedDataset::fieldChanged);
    ds.edit();
    ds.setValue("A", "10"); // text converted to the field's type
    EXPECT_EQ(ds.value("A").typeId(), QMetaType::Int);
    EXPECT_EQ(ds.value("TOTAL").toInt(), 12);
    EXPECT_EQ(changed.count(), 2); // A and TOTAL
    EXPECT_THROW(ds.setValue("TOTAL", 1), DatasetError);
    EXPECT_THROW(ds.setValue("A", "abc"), DatasetError);
    EXPECT_FALSE(total.isWritable());
}

} // namespace

// ---------------------------------------------------------------- against the database

namespace
{

// The agents register dataset on a private copy of the year database.
class AgentsDataset : public ::testing::Test
{
protected:
    void SetUp() override
    {
        conn = &db.connection();
        ds.setConnection(conn);
        ds.setTableName("TCEPI_AGENTEPOLITICO");
        ds.setCommandText("SELECT * FROM TCEPI_AGENTEPOLITICO AG\r\nWHERE CODIGO =:CODIGO");
        ds.setFields({FieldDef("CODIGO", FieldType::Integer).asKey().asRequired(),
                      {"CPF", FieldType::String, 15},
                      {"NOME", FieldType::String, 60},
                      {"TIPO", FieldType::String, 1},
                      {"DATA", FieldType::Date}});
        ds.setNewRecordHandler([](CachedDataset &d) { d.setValue("CODIGO", 0); });
    }

    void addAgent(int codigo, const QString &nome)
    {
        db.exec("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, NOME) VALUES (?, ?)", {codigo, nome});
    }
    QVariant nameInDatabase(const QVariant &codigo)
    {
        return conn->scalar("SELECT NOME FROM TCEPI_AGENTEPOLITICO WHERE CODIGO = ?", {codigo});
    }
    void openAll()
    {
        ds.close();
        ds.setCommandText("SELECT * FROM TCEPI_AGENTEPOLITICO ORDER BY CODIGO");
        ds.open();
    }
    // Saves as the register forms do and returns the error text ("" when saved).
    QString save()
    {
        try {
            salvarDataset(ds, *conn);
            return {};
        } catch (const std::exception &e) {
            return DatasetError::textOf(e);
        }
    }

    TestDatabase db;
    DbConnection *conn = nullptr;
    CachedDataset ds;
};

TEST_F(AgentsDataset, RowSavedWithCodigoZeroGetsItsKeyAndCanBeEditedAndDeletedRightAfter)
{
    ds.setParam("CODIGO", 0);
    ds.open();
    EXPECT_TRUE(ds.isEmpty());
    ds.append();
    ds.setValue("NOME", "Maria da Silva");
    ds.setValue("DATA", QDate(2012, 1, 1));
    ds.post();
    ds.append();
    ds.setValue("NOME", "José Sousa");
    ASSERT_EQ(save(), "");
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(ds.changeCount(), 0);

    ds.first();
    const QVariant maria = ds.value("CODIGO");
    ds.next();
    const QVariant jose = ds.value("CODIGO");
    EXPECT_GT(maria.toInt(), 0);
    EXPECT_GT(jose.toInt(), 0);
    EXPECT_NE(maria, jose);
    EXPECT_EQ(nameInDatabase(maria).toString(), "Maria da Silva");

    ds.first();
    ds.edit();
    ds.setValue("NOME", "Maria da Silva Santos");
    ASSERT_EQ(save(), "");
    EXPECT_EQ(nameInDatabase(maria).toString(), "Maria da Silva Santos");
    EXPECT_EQ(nameInDatabase(jose).toString(), "José Sousa");

    ds.remove();
    ASSERT_EQ(save(), "");
    EXPECT_FALSE(nameInDatabase(maria).isValid());
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO").toInt(), 1);
}

TEST_F(AgentsDataset, RequiredFieldLeftEmptyIsRefusedWithTheInputKept)
{
    ds.setParam("CODIGO", 0);
    ds.open();
    ds.append();
    ds.setValue("NOME", "Sem Código");
    ds.setValue("CODIGO", QVariant());
    const QString error = save();
    EXPECT_EQ(error, "Field 'CODIGO' must have a value");
    EXPECT_TRUE(error.toUpper().contains("MUST HAVE A VALUE"));
    EXPECT_EQ(ds.state(), CachedDataset::State::Insert);
    EXPECT_EQ(ds.value("NOME").toString(), "Sem Código");
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO").toInt(), 0);
}

TEST_F(AgentsDataset, RefusedDeleteIsReportedRolledBackAndTheRowShowsAgain)
{
    addAgent(1, "PREFEITO");
    addAgent(2, "VICE");
    db.exec("CREATE TABLE T_DEPENDENTE (ID INTEGER NOT NULL PRIMARY KEY, AG INTEGER, "
            "CONSTRAINT FK_DEPENDENTE_AGENTE FOREIGN KEY (AG) "
            "REFERENCES TCEPI_AGENTEPOLITICO (CODIGO))");
    db.exec("INSERT INTO T_DEPENDENTE (ID, AG) VALUES (1, 1)");
    openAll();
    ds.last();
    ds.edit();
    ds.setValue("NOME", "VICE-PREFEITO"); // a change that would succeed on its own
    ds.first();
    ds.remove();
    EXPECT_EQ(ds.recordCount(), 1);

    const QString error = save();
    EXPECT_TRUE(error.contains("FK_DEPENDENTE_AGENTE")) << error.toStdString();
    EXPECT_FALSE(conn->inTransaction());
    // Nothing was written: the refused deletion and the good edit were rolled back together.
    EXPECT_EQ(nameInDatabase(1).toString(), "PREFEITO");
    EXPECT_EQ(nameInDatabase(2).toString(), "VICE");
    // The deleted row shows again; the edit is still pending with the user's value.
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_TRUE(ds.locate("CODIGO", {1}));
    EXPECT_EQ(ds.changeCount(), 1);
    EXPECT_TRUE(ds.locate("CODIGO", {2}));
    EXPECT_EQ(ds.value("NOME").toString(), "VICE-PREFEITO");
    ASSERT_EQ(save(), "");
    EXPECT_EQ(nameInDatabase(2).toString(), "VICE-PREFEITO");
}

TEST_F(AgentsDataset, SecondOfTwoEditsFailingLeavesTheDatabaseUnchangedAndBothEditsPending)
{
    addAgent(1, "ANA");
    addAgent(2, "BRUNO");
    addAgent(3, "CARLOS");
    openAll();
    ds.edit();
    ds.setValue("NOME", "ANA MARIA");
    ds.next();
    ds.edit();
    ds.setValue("CODIGO", 3); // the key of another row: the database refuses it
    ds.post();

    const QString error = save();
    EXPECT_TRUE(error.contains("PK_TCEPI_AGENTEPOLITICO")) << error.toStdString();
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(nameInDatabase(1).toString(), "ANA");
    EXPECT_EQ(nameInDatabase(2).toString(), "BRUNO");
    EXPECT_EQ(ds.changeCount(), 2);
    ds.first();
    EXPECT_EQ(ds.value("NOME").toString(), "ANA MARIA");
    ds.next();
    EXPECT_EQ(ds.value("CODIGO").toInt(), 3);

    // The user corrects the second row and saves both.
    ds.edit();
    ds.setValue("CODIGO", 20);
    ASSERT_EQ(save(), "");
    EXPECT_EQ(nameInDatabase(1).toString(), "ANA MARIA");
    EXPECT_EQ(nameInDatabase(20).toString(), "BRUNO");
    EXPECT_FALSE(nameInDatabase(2).isValid());
}

TEST_F(AgentsDataset, RowChangedOrDeletedBehindTheDatasetIsAnErrorNotASilentSuccess)
{
    addAgent(1, "ANA");
    openAll();
    db.exec("DELETE FROM TCEPI_AGENTEPOLITICO WHERE CODIGO = 1");
    ds.edit();
    ds.setValue("NOME", "ANA MARIA");
    EXPECT_EQ(save(), "Record not found or changed by another user");
    EXPECT_EQ(ds.changeCount(), 1);

    // Applied inside the caller's own transaction, the caller decides: it rolls back.
    conn->startTransaction();
    EXPECT_THROW(ds.applyUpdates(), ApplyUpdatesError);
    EXPECT_TRUE(conn->inTransaction());
    conn->rollback();
}

TEST_F(AgentsDataset, DisplayOnlyFieldsOfAJoinAreNeverWrittenBack)
{
    addAgent(7, "GESTORA");
    db.exec("INSERT INTO TCEPI_GESTOR (CODIGO, CODIGO_AG, UNIDADE) VALUES (100, 7, '02001')");
    CachedDataset gestor;
    gestor.setConnection(conn);
    gestor.setTableName("TCEPI_GESTOR");
    gestor.setCommandText("SELECT G.CODIGO, G.CODIGO_AG, A.CPF, A.NOME, G.UNIDADE, G.DTINI, "
                          "G.DTFIM FROM TCEPI_GESTOR G "
                          "INNER JOIN TCEPI_AGENTEPOLITICO A ON A.CODIGO = G.CODIGO_AG "
                          "WHERE G.CODIGO =:CODIGO");
    gestor.setFields({FieldDef("CODIGO", FieldType::Integer).asKey().asRequired(),
                      {"CODIGO_AG", FieldType::Integer},
                      FieldDef("CPF", FieldType::String, 15).asDisplayOnly(),
                      FieldDef("NOME", FieldType::String, 60).asDisplayOnly(),
                      {"UNIDADE", FieldType::String, 10},
                      {"DTINI", FieldType::Date},
                      {"DTFIM", FieldType::Date}});
    gestor.setNewRecordHandler([](CachedDataset &d) { d.setValue("CODIGO", 0); });
    gestor.setParam("CODIGO", 100);
    gestor.open();
    ASSERT_EQ(gestor.recordCount(), 1);
    EXPECT_EQ(gestor.value("NOME").toString(), "GESTORA");
    gestor.edit();
    gestor.setValue("NOME", "OUTRO NOME"); // shown only; TCEPI_GESTOR has no such column
    gestor.setValue("DTINI", QDate(2012, 1, 1));
    gestor.append();
    gestor.setValue("CODIGO_AG", 7);
    gestor.setValue("NOME", "GESTORA");
    gestor.setValue("UNIDADE", "02002");
    salvarDataset(gestor, *conn);
    EXPECT_EQ(conn->scalar("SELECT DTINI FROM TCEPI_GESTOR WHERE CODIGO = 100").toDate(),
              QDate(2012, 1, 1));
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM TCEPI_GESTOR WHERE UNIDADE = '02002'").toInt(), 1);
    EXPECT_EQ(nameInDatabase(7).toString(), "GESTORA");
}

TEST_F(AgentsDataset, WithoutDeclaredFieldsTheTablesPrimaryKeyLocatesTheRows)
{
    db.exec("INSERT INTO TCEPI_ESTATISTICA (REFERENCIA, CAMPO_01) VALUES ('01/2012', 5)");
    db.exec("INSERT INTO TCEPI_ESTATISTICA (REFERENCIA, CAMPO_01) VALUES ('02/2012', 6)");
    CachedDataset estat;
    estat.setConnection(conn);
    estat.setTableName("TCEPI_ESTATISTICA");
    estat.setCommandText("SELECT * FROM TCEPI_ESTATISTICA WHERE REFERENCIA =:REFERENCIA");
    estat.setParam("REFERENCIA", "02/2012");
    estat.open();
    EXPECT_EQ(estat.fieldCount(), 22);
    EXPECT_EQ(estat.field(estat.fieldIndex("CAMPO_01")).type, FieldType::Integer);
    EXPECT_EQ(estat.fieldByName("REFERENCIA").size, 10); // from the table
    estat.edit();
    estat.setValue("CAMPO_01", "60");
    EXPECT_EQ(estat.applyUpdates(), 1); // no transaction active: one of its own, committed
    EXPECT_EQ(estat.changeCount(), 0);
    EXPECT_TRUE(estat.field(0).key);
    EXPECT_EQ(conn->scalar("SELECT CAMPO_01 FROM TCEPI_ESTATISTICA WHERE REFERENCIA = "
                           "'01/2012'")
                  .toInt(),
              5);
    EXPECT_EQ(conn->scalar("SELECT CAMPO_01 FROM TCEPI_ESTATISTICA WHERE REFERENCIA = "
                           "'02/2012'")
                  .toInt(),
              60);
}

TEST_F(AgentsDataset, WhereAllRefusesToOverwriteARowChangedMeanwhile)
{
    addAgent(1, "ANA");
    openAll();
    ds.setUpdateMode(CachedDataset::UpdateMode::WhereAll);
    db.exec("UPDATE TCEPI_AGENTEPOLITICO SET CPF = '123' WHERE CODIGO = 1");
    ds.edit();
    ds.setValue("NOME", "ANA MARIA");
    EXPECT_EQ(save(), "Record not found or changed by another user");
    ds.cancelUpdates();
    ds.close();
    ds.open();
    ds.edit();
    ds.setValue("NOME", "ANA MARIA");
    ASSERT_EQ(save(), "");
    EXPECT_EQ(nameInDatabase(1).toString(), "ANA MARIA");
}

} // namespace

// A commit whose answer was lost may or may not have been done: the next save reads what is
// stored of the log before it writes, so that a new row (whose key the database gives), a
// changed row and a deletion are each stored once, as typed, whichever way it went.
struct UnknownOutcomeCase {
    const char *name;
    bool committed; // whether the lost commit was done on the server
};

class UnknownCommitOutcome : public AgentsDataset,
                             public ::testing::WithParamInterface<UnknownOutcomeCase>
{
protected:
    // Writes the log in a transaction that ends as the case says, as if its answer was lost.
    void writeWithTheOutcomeLost()
    {
        conn->startTransaction();
        ds.applyUpdates();
        if (GetParam().committed)
            conn->commit();
        else
            conn->rollback();
        ds.noteCommitOutcomeUnknown();
        EXPECT_TRUE(ds.commitOutcomeUnknown());
    }
    int count() { return conn->scalar("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO").toInt(); }
};

TEST_P(UnknownCommitOutcome, EachChangeIsStoredOnce)
{
    db.exec("SET GENERATOR GEN_TCEPI_AGENTEPOLITICO TO 10");
    addAgent(1, "ANA");
    addAgent(2, "BIA");
    openAll();
    ds.setUpdateMode(CachedDataset::UpdateMode::WhereAll);
    ds.edit();
    ds.setValue("NOME", "ANA MARIA");
    ds.post();
    ds.next();
    ds.remove();
    ds.append();
    ds.setValue("NOME", "CARLA");
    ds.post();
    writeWithTheOutcomeLost();

    ASSERT_EQ(save(), "");
    EXPECT_FALSE(ds.commitOutcomeUnknown());
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(nameInDatabase(1).toString(), "ANA MARIA");
    EXPECT_FALSE(nameInDatabase(2).isValid());
    ASSERT_TRUE(ds.locate("NOME", {"CARLA"}));
    const QVariant carla = ds.value("CODIGO");
    EXPECT_GT(carla.toInt(), 10);
    EXPECT_EQ(nameInDatabase(carla).toString(), "CARLA");
    EXPECT_EQ(ds.changeCount(), 0);
}

// Typed after the lost commit, a further change of the new row is written to the row the
// lost commit stored, not to a second one.
TEST_P(UnknownCommitOutcome, AChangeTypedAfterwardsReachesTheOneRow)
{
    ds.setParam("CODIGO", 0);
    ds.open();
    ds.append();
    ds.setValue("NOME", "CARLA");
    ds.post();
    writeWithTheOutcomeLost();
    ds.edit();
    ds.setValue("CPF", "123");
    ds.post();

    ASSERT_EQ(save(), "");
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(conn->scalar("SELECT CPF FROM TCEPI_AGENTEPOLITICO WHERE NOME = 'CARLA'").toString(),
              "123");
}

// Deleted after the lost commit, the new row leaves the database if the commit stored it,
// and nothing is refused if it did not.
TEST_P(UnknownCommitOutcome, ANewRowDeletedAfterwardsLeavesNoRow)
{
    ds.setParam("CODIGO", 0);
    ds.open();
    ds.append();
    ds.setValue("NOME", "CARLA");
    ds.post();
    writeWithTheOutcomeLost();
    ds.remove();

    ASSERT_EQ(save(), "");
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(ds.changeCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(LostAnswer, UnknownCommitOutcome,
                         ::testing::Values(UnknownOutcomeCase{"Committed", true},
                                           UnknownOutcomeCase{"NotCommitted", false}),
                         [](const ::testing::TestParamInfo<UnknownOutcomeCase> &info) {
                             return std::string(info.param.name);
                         });

// After a save refused by another user's change of a row found by every value as read, the
// next save reads the row again: it writes what was typed, and keeps the other user's value
// of a field that was not typed in.
TEST_F(AgentsDataset, WhereAllSavedAgainAfterAChangeMeanwhileWritesWhatWasTyped)
{
    addAgent(1, "ANA");
    openAll();
    ds.setUpdateMode(CachedDataset::UpdateMode::WhereAll);
    db.exec("UPDATE TCEPI_AGENTEPOLITICO SET CPF = '123', NOME = 'ANA B' WHERE CODIGO = 1");
    ds.edit();
    ds.setValue("NOME", "ANA MARIA");
    EXPECT_EQ(save(), "Record not found or changed by another user");
    ASSERT_EQ(save(), "");
    EXPECT_EQ(nameInDatabase(1).toString(), "ANA MARIA");
    EXPECT_EQ(conn->scalar("SELECT CPF FROM TCEPI_AGENTEPOLITICO WHERE CODIGO = 1").toString(),
              "123");
    EXPECT_EQ(ds.value("CPF").toString(), "123");
}

// A save of many rows that meets a row another user holds stops there: one lock wait for
// the whole save, not one per held row; nothing is written and every change stays pending,
// and the error says which conflict stopped it.
TEST_F(AgentsDataset, ASaveOfManyRowsStopsAtTheFirstHeldRow)
{
    for (int codigo = 1; codigo <= 4; ++codigo)
        addAgent(codigo, QStringLiteral("AGENTE %1").arg(codigo));
    openAll();
    for (int row = 1; row <= 4; ++row) {
        ds.setRecNo(row);
        ds.edit();
        ds.setValue("NOME", QStringLiteral("NOVO %1").arg(row));
        ds.post();
    }
    auto holder = db.connect();
    holder->startTransaction();
    holder->execute("UPDATE TCEPI_AGENTEPOLITICO SET NOME = NOME");
    conn->setLockTimeout(1);
    int writes = 0;
    conn->setStatementHook([&](const QString &sql) { writes += sql.startsWith("UPDATE"); });
    try {
        salvarDataset(ds, *conn);
        ADD_FAILURE() << "held rows were written";
    } catch (const ApplyUpdatesError &e) {
        EXPECT_EQ(e.conflict(), DbError::Conflict::RowHeld) << e.message().toStdString();
        EXPECT_EQ(e.rowMessages().size(), 1);
    }
    conn->setStatementHook({});
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(ds.changeCount(), 4);
    EXPECT_FALSE(conn->inTransaction());

    holder->rollback();
    EXPECT_EQ(save(), "");
    EXPECT_EQ(nameInDatabase(4).toString(), "NOVO 4");
}

// A row deleted behind the dataset is said as gone, whichever way the save meets it.
TEST_F(AgentsDataset, ARowDeletedMeanwhileIsGone)
{
    addAgent(1, "ANA");
    openAll();
    db.exec("DELETE FROM TCEPI_AGENTEPOLITICO WHERE CODIGO = 1");
    ds.edit();
    ds.setValue("NOME", "ANA MARIA");
    try {
        salvarDataset(ds, *conn);
        ADD_FAILURE() << "saved a row that is gone";
    } catch (const DbError &e) {
        EXPECT_EQ(e.conflict(), DbError::Conflict::RowGone);
    }
}
