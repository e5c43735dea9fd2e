/*
 * Tests how TrataErroBanco turns a database error message into message boxes. The first fixture
 * swaps the global lock probe and deadlock end for lambdas over its own fields, so texts are
 * checked without a database, and empties both hooks again in TearDown. The second fixture takes
 * real messages from the embedded engine through the data module of YearFixture, whose end handler
 * records each code. Small builders assemble the expected texts from the same CR, LF and header
 * pieces.
 */
#include "app/trata_erro_banco.h"
#include "database/database.h"
#include "core/text_routines.h"
#include "year_fixture.h"

#include <QStringList>

namespace
{

// Lines inside a message are split by a lone carriage return; a line feed appears only before a
// quoted excerpt in the foreign-key and check texts.
const QString CR = "\r";
const QString LF = "\n";
const QString Header = "Atenção!!! " + CR + CR;
const QString Cancelled = "A Operação será cancelada.";

// Expected text when no fragment is recognised: a fixed first line, then the message exactly as
// given, not upper-cased.
QString general(const QString &message)
{
    return "Ocorreram Problemas..." + CR + message;
}

// The excerpt is the constraint name with its closing quote, as the routine cuts it from the
// message, so callers pass for example FK_GESTOR_AGENTE followed by a quote.
QString foreignKey(const QString &excerpt)
{
    return Header +
           "Existem Registros que dependem do Registro que você está tentando alterar ou "
           "excluir..." +
           CR + Cancelled + CR + CR + " Erro de chave estrangeira:" + LF + excerpt;
}

// Takes the whole message already upper-cased, by hand or with asciiUpper, as the routine shows
// its upper-cased copy.
QString primaryKey(const QString &upper)
{
    return Header + "Violação de Chave Primária! Registro já Existe..." + CR + CR + Cancelled + CR +
           upper;
}

// The upper-cased message follows the last label directly, with no line break between.
QString unknownColumn(const QString &upper)
{
    return Header + "Campo não encontrado na Tabela do Banco de Dados..." + CR +
           "Efetuar Atualização do TABDEF..." + CR + CR +
           "Pode ser Necessário Atualizar o Banco do Exercicio Anterior" + CR + CR +
           "Erro Campo Não Encontrado:" + upper;
}

const QString Required =
    Header + "Campo de Preencimento Obrigatório!!!" + CR + CR + "Favor Informar um Valor";

// The routine without a database: the lock probe and the end after a deadlock are replaced.
class TrataErroBancoTexts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both lambdas capture this, so a test can change lock between calls, and a deadlock end
        // only counts instead of ending the process.
        trata_erro_banco::setLockProbe([this] { return lock; });
        trata_erro_banco::setDeadlockEnd([this] { ++ends; });
    }
    void TearDown() override
    {
        // The hooks are global and must be emptied here, since the engine tests below run with the
        // default probe.
        trata_erro_banco::setLockProbe({});
        trata_erro_banco::setDeadlockEnd({});
    }

    // An empty optional stands for a probe that failed to read the client record; a value is the
    // record the routine sees.
    std::optional<trata_erro_banco::LockState> lock;
    int ends = 0;
    MessageRecorder recorder;
};

struct TextCase {
    const char *name;
    QString message;
    // Texts in the order the boxes are shown.
    QStringList expected;
};

TEST_F(TrataErroBancoTexts, EachRecognisedFragmentGivesItsMessageInOrder)
{
    const QString fk = "violation of FOREIGN KEY constraint \"FK_GESTOR_AGENTE\" on table "
                       "\"TCEPI_GESTOR\"";
    const QString pk = "violation of PRIMARY or UNIQUE KEY constraint \"PK_TCEPI_GESTOR\" on "
                       "table \"TCEPI_GESTOR\"";
    // The required-field fragment comes before pk_ in the message, yet the primary-key box is
    // shown first: box order follows the routine's checks, not where each fragment sits.
    const QString both = "Field 'CODIGO' must have a value; pk_x";
    // The check excerpt starts at VALOR_MENOR_ANULADO and ends at the first quote after it,
    // keeping the blank before that quote.
    const QString anulado = "exception 3 VALOR_MENOR_ANULADO \"check\" rest";
    // Only a to z are upper-cased, so Á in the index name stays as written in the expected text.
    const QString unique = "attempt to store duplicate value (visible to active transactions) "
                           "in unique index \"IX_Á\"";
    const QString column = "Dynamic SQL Error -SQL error code = -206 -Column unknown -NOMEX";
    // Has neither FOREIGN KEY nor a quote, yet gets the foreign-key text; its excerpt, cut from
    // the message as written, keeps lower case and runs to the end.
    const QString noQuote = "constraint fk_sem_aspas final";
    const QString other = "I/O error during \"open\" operation for file \"x.fdb\"";
    const std::vector<TextCase> cases = {
        {"foreign key", fk, {foreignKey("FK_GESTOR_AGENTE\"")}},
        {"primary key",
         pk,
         {primaryKey("VIOLATION OF PRIMARY OR UNIQUE KEY CONSTRAINT \"PK_TCEPI_GESTOR\" ON "
                     "TABLE \"TCEPI_GESTOR\"")}},
        {"unique index, accented capital kept",
         unique,
         {primaryKey("ATTEMPT TO STORE DUPLICATE VALUE (VISIBLE TO ACTIVE TRANSACTIONS) IN "
                     "UNIQUE INDEX \"IX_Á\"")}},
        {"required then primary key",
         both,
         {primaryKey("FIELD 'CODIGO' MUST HAVE A VALUE; PK_X"), Required}},
        {"required alone", "Field 'NOME' must have a value", {Required}},
        {"unknown column",
         column,
         {unknownColumn("DYNAMIC SQL ERROR -SQL ERROR CODE = -206 -COLUMN UNKNOWN -NOMEX")}},
        {"check excerpt up to the quote",
         anulado,
         {Header +
          "Erro de checagem! Com essa alteração o valor poderá ficar negativo devido já "
          "existir uma anulação! " +
          CR + Cancelled + CR + CR + " Checagem:" + LF + "VALOR_MENOR_ANULADO \""}},
        {"excerpt without a quote runs to the end", noQuote, {foreignKey("fk_sem_aspas final")}},
        {"unrecognised", other, {general(other)}},
        {"lost connection",
         "Error reading data from the connection.",
         {DbError("Error reading data from the connection.").userMessage()}},
    };
    // Cleared per case so texts holds only that message's boxes.
    for (const TextCase &c : cases) {
        recorder.clear();
        EXPECT_TRUE(TrataErroBanco(c.message)) << c.name;
        EXPECT_EQ(recorder.texts(), c.expected) << c.name;
        // Caption and icon are checked on every box, so the second box of the
        // required-then-primary-key case is covered too.
        for (const messages::Box &box : recorder.boxes()) {
            EXPECT_EQ(box.caption, "Erro") << c.name;
            EXPECT_EQ(box.icon, messages::Icon::Error) << c.name;
        }
    }
    // None of these messages ends the program, the lost connection included.
    EXPECT_EQ(ends, 0);
}

TEST_F(TrataErroBancoTexts, DeadlockWarnsEndsTheProgramAndStillRunsTheOtherTests)
{
    // Holds both deadlock and PK_, so after the deadlock warning the routine goes on to the
    // primary-key check.
    const QString message = "deadlock -concurrent transaction number is 7 PK_TCEPI_GESTOR";
    TrataErroBanco(message);
    // Exactly two boxes: the warning and the primary-key text, with no general text added.
    ASSERT_EQ(recorder.boxes().size(), 2);
    const messages::Box &first = recorder.boxes().at(0);
    EXPECT_EQ(first.caption, "Atenção");
    EXPECT_EQ(first.icon, messages::Icon::Warning);
    EXPECT_EQ(first.text, "Ocorreram Problemas e o sistema será finalizado!" + CR + CR +
                              "Tente novamente! Se persistir o problema entre em contato com seu "
                              "representante ou suporte técnico, informando o problema abaixo." +
                              CR + CR + "Descrição do problema: " + CR + message);
    EXPECT_EQ(recorder.boxes().at(1).text,
              primaryKey(asciiUpper(message)));
    // The end hook ran once; since the fixture's hook only counts, the test process goes on.
    EXPECT_EQ(ends, 1);
}

// Another user's ordinary save is said as such and never ends the program, although the
// engine opens an update conflict with "deadlock".
TEST_F(TrataErroBancoTexts, AnotherUsersSaveIsSaidAndDoesNotEndTheProgram)
{
    using Conflict = DbError::Conflict;
    // The first message starts with deadlock, yet as an update conflict it must give only the
    // conflict text; the others are a row gone and a row held by a transaction that does not wait.
    const std::vector<std::pair<QString, Conflict>> cases = {
        {"deadlock\n-update conflicts with concurrent update\n-concurrent transaction number "
         "is 183",
         Conflict::RowChanged},
        {"Record not found or changed by another user", Conflict::RowGone},
        {"cannot update erased record", Conflict::RowGone},
        {"lock conflict on no wait transaction", Conflict::RowHeld},
    };
    for (const auto &[message, conflict] : cases) {
        recorder.clear();
        EXPECT_TRUE(TrataErroBanco(message));
        // One box only: no deadlock warning, general text or primary-key text beside the conflict
        // message.
        ASSERT_EQ(recorder.boxes().size(), 1) << message.toStdString();
        EXPECT_EQ(recorder.boxes().first().text, DbError::conflictMessage(conflict))
            << message.toStdString();
        EXPECT_EQ(recorder.boxes().first().icon, messages::Icon::Warning);
    }
    EXPECT_EQ(ends, 0);
}

TEST_F(TrataErroBancoTexts, LockMessagesFollowTheClientRecord)
{
    const QString locked = "exception 1 E_BLOQ Operação não permitida, banco de dados bloqueado!";
    // Flag S marks the database as locked; the record's name and message go into the text,
    // followed by the raw error after Erro:.
    lock = trata_erro_banco::LockState{"S", "MARIA JOSÉ", "Fechamento do mês"};
    TrataErroBanco(locked);
    EXPECT_EQ(recorder.texts(),
              QStringList{
                  Header + "Operação não permitida, banco de dados bloqueado para manutenção!" +
                  CR + CR + Cancelled + CR + CR + "Usuário responsável pelo bloqueio: MARIA JOSÉ" +
                  CR + "Mensagem do usuário: Fechamento do mês" + CR + CR + "Erro:" + locked});

    recorder.clear();
    // With flag N even a message with no lock fragment is shown bare, not in the general text that
    // an empty probe result gives in the texts test above.
    lock = trata_erro_banco::LockState{"N", "MARIA", "x"};
    TrataErroBanco("Falha catastrófica");
    EXPECT_EQ(recorder.texts(), QStringList{"Falha catastrófica"});

    // The probe failing: the general message instead.
    recorder.clear();
    lock.reset();
    TrataErroBanco(locked);
    EXPECT_EQ(recorder.texts(), QStringList{general(locked)});

    // Accented capitals are not matched: only a to z are upper-cased for the test.
    recorder.clear();
    // The flag is S, so the general text here can only come from the fragment not matching.
    lock = trata_erro_banco::LockState{"S", "A", "B"};
    TrataErroBanco("OPERAÇÃO NÃO PERMITIDA, BANCO DE DADOS BLOQUEADO!");
    EXPECT_EQ(recorder.texts(),
              QStringList{general("OPERAÇÃO NÃO PERMITIDA, BANCO DE DADOS BLOQUEADO!")});
}

TEST(TrataErroBancoExcerpt, RunsFromThePositionToTheFirstQuote)
{
    // Position 4 is the F after the opening quote; the result starts with a line feed and keeps
    // the closing quote, and without a quote it runs to the end.
    EXPECT_EQ(trata_erro_banco::TrechoAteAspas("ab \"FK_X\" c", 4), "\nFK_X\"");
    EXPECT_EQ(trata_erro_banco::TrechoAteAspas("ab FK_X", 3), "\nFK_X");
}

// Real errors of the embedded engine, with the default lock probe on the test database.
class TrataErroBancoEngine : public YearFixture
{
protected:
    // The message of the error the statement raises on the data module's connection.
    QString errorOf(const QString &sql)
    {
        // Returns the engine's message; a statement that succeeds records a failure and gives an
        // empty string.
        try {
            module.Conexao().execute(sql);
        } catch (const DbError &error) {
            return error.message();
        }
        ADD_FAILURE() << "no error from " << sql.toStdString();
        return {};
    }
};

TEST_F(TrataErroBancoEngine, ForeignPrimaryKeyAndColumnErrorsOfTheEngine)
{
    // The constraint makes deleting agent 7, to which manager 1 refers, fail with a foreign-key
    // error.
    db.exec("ALTER TABLE TCEPI_GESTOR ADD CONSTRAINT FK_TCEPI_GESTOR_AGENTE "
            "FOREIGN KEY (CODIGO_AG) REFERENCES TCEPI_AGENTEPOLITICO (CODIGO)");
    db.exec("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, NOME) VALUES (7, 'JOSÉ')");
    db.exec("INSERT INTO TCEPI_GESTOR (CODIGO, CODIGO_AG, UNIDADE) VALUES (1, 7, '101')");

    const QString fk = errorOf("DELETE FROM TCEPI_AGENTEPOLITICO WHERE CODIGO = 7");
    TrataErroBanco(fk);
    // The engine quotes the constraint name, so the excerpt is that name plus its closing quote.
    EXPECT_EQ(recorder.texts(), QStringList{foreignKey("FK_TCEPI_GESTOR_AGENTE\"")})
        << fk.toStdString();

    recorder.clear();
    const QString pk = errorOf("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, NOME) VALUES (7, 'X')");
    TrataErroBanco(pk);
    EXPECT_EQ(recorder.texts(), QStringList{primaryKey(asciiUpper(pk))});

    recorder.clear();
    const QString column = errorOf("UPDATE TCEPI_AGENTEPOLITICO SET NOMEX = 'A'");
    TrataErroBanco(column);
    EXPECT_EQ(recorder.texts(),
              QStringList{unknownColumn(asciiUpper(column))});
}

TEST_F(TrataErroBancoEngine, MaintenanceLockReadThroughAConnectionOfItsOwn)
{
    // Points the probe's own connection at the test database, whose CADCLI row below holds the
    // lock flag, name and message.
    module.setLocationOverride(db.location());
    db.exec("INSERT INTO CADCLI (CGC, MEXER, BLOQBANCO, BLOQNOME, BLOQMSG) VALUES "
            "('12345678/0001-90', '2012', 'S', 'JOÃO DA SILVA', 'Fechamento de março')");
    db.exec("CREATE EXCEPTION FIX_BLOQUEIO 'Operação não permitida, banco de dados bloqueado!'");
    // The trigger raises the lock exception on insert while CADCLI says S, giving a real locked
    // message.
    db.exec("CREATE TRIGGER FIX_BLOQUEIO_BI FOR TCEPI_ESTATISTICA BEFORE INSERT AS "
            "BEGIN IF ((SELECT BLOQBANCO FROM CADCLI) = 'S') THEN EXCEPTION FIX_BLOQUEIO; END");
    db.exec("GRANT USAGE ON EXCEPTION FIX_BLOQUEIO TO PUBLIC");
    db.grantAllTo("TOLKEBA8");

    const QString locked = errorOf("INSERT INTO TCEPI_ESTATISTICA (REFERENCIA) VALUES ('01/2012')");
    // The data module is in a transaction of its own while the probe reads.
    module.Conexao().startTransaction();
    TrataErroBanco(locked);
    // The module's transaction is still open: the probe neither committed nor rolled it back.
    EXPECT_TRUE(module.Conexao().inTransaction());
    module.Conexao().rollback();
    ASSERT_EQ(recorder.texts().size(), 1) << locked.toStdString();
    EXPECT_TRUE(recorder.texts().at(0).contains("Usuário responsável pelo bloqueio: JOÃO DA SILVA" +
                                                CR + "Mensagem do usuário: Fechamento de março" +
                                                CR + CR + "Erro:" + locked));

    recorder.clear();
    db.exec("UPDATE CADCLI SET BLOQBANCO = 'N'");
    TrataErroBanco(locked);
    EXPECT_EQ(recorder.texts(), QStringList{locked});
}

TEST_F(TrataErroBancoEngine, DeadlockRollsBackTheOpenTransactionBeforeEnding)
{
    module.setLocationOverride(db.location());
    module.Conexao().startTransaction();
    module.Conexao().execute("INSERT INTO TCEPI_AGENTEPOLITICO (CODIGO, NOME) VALUES (0, 'A')");
    // No deadlock hook is set here, so the end reaches the handler of YearFixture, which records
    // the code instead of leaving.
    TrataErroBanco("deadlock");
    // The transaction is closed and the inserted row gone, so it was rolled back, not committed,
    // before the end.
    EXPECT_FALSE(module.Conexao().inTransaction());
    EXPECT_EQ(endCodes.size(), 1u);
    EXPECT_EQ(db.connection().scalar("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO").toInt(), 0);
}

} // namespace
