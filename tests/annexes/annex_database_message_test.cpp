#include "support/annex_fixture.h"

#include "annexes/annex_database_message.h"

// How the annexes say each kind of database error, from the codes the engine gives: the
// reason in Portuguese first, the server's words below it. The cut connection and the held
// budget line are also met for real through the server (annexes_over_the_server_test,
// annex_benchmark_test); the kinds here are those a test cannot bring about at will.
TEST(AnnexDatabaseMessage, EachKindOfErrorOpensWithItsReasonInPortuguese)
{
    struct Case {
        const char *name;
        QString text;
        QList<long> codes;
        QString annex;
        QString reason;
    };
    const QString inUse = "O anexo X não pôde ser emitido agora: há registros que ele atualiza "
                          "em uso por outro usuário.";
    const std::vector<Case> cases = {
        // Two writers that each wait for the other: the engine ends one of them at once.
        {"a deadlock with another user", "deadlock", {335544336L}, "X", inUse},
        {"the row deleted meanwhile", "cannot update erased record", {335544382L}, "X", inUse},
        {"a row held, in a lookup",
         "lock conflict on no wait transaction",
         {335544345L},
         {},
         "Há registros em uso por outro usuário e a operação não pôde ser concluída agora."},
        {"the server shut down",
         "connection shutdown",
         {335544856L},
         "VI",
         "A conexão com o banco de dados foi interrompida"},
        {"an unknown column",
         "Dynamic SQL Error\n-SQL error code = -206\n-Column unknown\n-ESPECIAL",
         {335544569L, 335544436L, 335544578L},
         "X",
         "Ocorreu um erro no banco de dados e o anexo X não foi emitido."},
        {"an unknown column, in a lookup",
         "Dynamic SQL Error\n-SQL error code = -206\n-Column unknown\n-DESTI",
         {335544569L, 335544436L, 335544578L},
         {},
         "Ocorreu um erro no banco de dados."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DbError error(c.text, 0, c.codes.value(0));
        error.setGdsCodes(c.codes);
        const QString said = annexDatabaseMessage(error, c.annex);
        EXPECT_TRUE(saidInPortuguese(said, c.reason));
        EXPECT_TRUE(said.endsWith("Mensagem do servidor: " + c.text)) << said.toStdString();
    }
}
