#include "database/cached_dataset.h"
#include "registers/record_edit.h"
#include "registers/register_datasets.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

// Discarding an agent being changed drops the change; a transaction that another step left
// open (here an uncommitted insert) ends rolled back, and none is started when none was.
TEST(RecordEdit, DiscardDropsTheChangesAndEndsATransactionLeftOpen)
{
    TestDatabase db;
    db.exec("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, NOME, DATA) VALUES (0, 'ANA', "
            "'2012-01-02')");
    DbConnection &c = db.connection();
    const int key = c.scalar("SELECT MAX(CODIGO) FROM TCEPI_AGENTEPOLITICO").toInt();
    CachedDataset agente;
    register_datasets::configuraAgente(agente, c);
    agente.setParam("CODIGO", key);
    agente.open();

    for (const bool leftOpen : {false, true}) {
        SCOPED_TRACE(leftOpen ? "a transaction left open" : "no transaction");
        agente.edit();
        agente.setValue("NOME", "ANABELA");
        if (leftOpen) {
            c.startTransaction();
            c.execute("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, NOME) VALUES (0, 'PELA METADE')");
        }
        record_edit::discard(agente, c);
        EXPECT_FALSE(c.inTransaction());
        EXPECT_EQ(agente.state(), CachedDataset::State::Browse);
        EXPECT_FALSE(agente.isModified());
        EXPECT_EQ(agente.value("NOME").toString(), "ANA");
        EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO").toInt(), 1);
        EXPECT_EQ(c.scalar("SELECT NOME FROM TCEPI_AGENTEPOLITICO").toString(), "ANA");
    }
}
