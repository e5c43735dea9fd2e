// Two accountants on one year through the Firebird server on loopback: the form under test
// saves on one connection while a colleague, on another, commits, holds or deletes the rows
// the save waits for, or the network between the form and the server fails.
#include "database/cached_dataset.h"
#include "register_fixture.h"
#include "registers_ui/frmagpolitico.h"
#include "registers_ui/frmagpoliticogestorunidade.h"
#include "registers_ui/frmestatisticas.h"
#include "registers_ui/register_errors.h"
#include "registers_ui/relation_grid_model.h"
#include "registers_ui/tfm9.h"
#include "registers_ui/tfrmacerto.h"
#include "registers_ui/tflunidades.h"
#include "registers_ui/tfrmcosulta.h"
#include "registers_ui/tfrmparamcaixa.h"
#include "registers_ui/tfsagreentidade.h"
#include "registers_ui/tfsagresunidade.h"
#include "support/relayed_server_wait.h"
#include "support/server_year.h"
#include "support/tcp_relay.h"
#include "widgets/db_date_edit.h"
#include "widgets/db_line_edit.h"
#include "widgets/frmaguarde.h"
#include "widgets/server_wait.h"

#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace
{

using Conflict = DbError::Conflict;

// What the colleague does while the form's save waits for a row.
enum class Colleague {
    CommitsAChange,    // changes the row and commits during the wait
    HoldsPastTheWait,  // changes the row and keeps it past the lock wait
    CommitsAfterTheWait, // changes the row, keeps it past the lock wait, then commits
    DeletesDuringWait, // deletes the row and commits during the wait
    DeletedBeforeSave, // deleted the row and committed before the save began
    HoldsEveryRow,     // changes every row of the save and keeps them
};

struct ColleagueCase {
    const char *name;
    Colleague colleague;
    Conflict said;
};

void PrintTo(const ColleagueCase &c, std::ostream *os)
{
    *os << c.name;
}

std::string caseName(const ::testing::TestParamInfo<ColleagueCase> &info)
{
    return info.param.name;
}

// A register saves one record; a relation saves many lines at once.
const std::vector<ColleagueCase> kOneRowCases = {
    {"CommitsAChange", Colleague::CommitsAChange, Conflict::RowChanged},
    {"HoldsPastTheWait", Colleague::HoldsPastTheWait, Conflict::RowHeld},
    {"DeletesDuringTheWait", Colleague::DeletesDuringWait, Conflict::RowGone},
    {"DeletedBeforeTheSave", Colleague::DeletedBeforeSave, Conflict::RowGone},
};
std::vector<ColleagueCase> manyRowCases()
{
    std::vector<ColleagueCase> cases = kOneRowCases;
    cases.push_back({"HoldsEveryLine", Colleague::HoldsEveryRow, Conflict::RowHeld});
    return cases;
}

// Seconds: the form's bounded wait for a held row, shorter than the program's to keep the
// cases short.
constexpr int kLockWait = 2;

// The year shared through the server, the form's connection and the colleague's.
class TwoAccountants : public RegisterFixture
{
protected:
    // After the fixture's rows: from here on only the server opens the file.
    bool share()
    {
        std::string why;
        if (!shareYearThroughTheServer(db, {connection.get(), &colleague}, why)) {
            ADD_FAILURE() << why;
            return false;
        }
        connection->setLockTimeout(kLockWait);
        // Every statement of the form's connection: its text, and whether the busy cursor
        // was shown while it ran.
        connection->setStatementHook([this](const QString &sql) {
            const QCursor *cursor = QGuiApplication::overrideCursor();
            statements << sql;
            busy << (cursor && cursor->shape() == Qt::WaitCursor);
        });
        return true;
    }
    ~TwoAccountants() override
    {
        if (connection)
            connection->setStatementHook({});
        if (colleague.inTransaction())
            colleague.rollback();
    }

    QVariant read(const QString &sql, const QVariantList &params = {})
    {
        return colleague.scalar(sql, params);
    }
    // The statements of the colleague's work on the rows the save writes.
    struct ColleagueWork {
        QString change;      // changes the first row
        QString removal;     // deletes the first row
        QString holdAll;     // changes every row
        QVariantList params; // of each
    };
    // Runs the form's save while the colleague does what the case says.
    void saveAsTheColleagueActs(Colleague colleagueDoes, const ColleagueWork &work,
                                const std::function<void()> &save)
    {
        const bool removes = colleagueDoes == Colleague::DeletesDuringWait ||
                             colleagueDoes == Colleague::DeletedBeforeSave;
        colleague.startTransaction();
        colleague.execute(removes                                     ? work.removal
                          : colleagueDoes == Colleague::HoldsEveryRow ? work.holdAll
                                                                      : work.change,
                          work.params);
        switch (colleagueDoes) {
        case Colleague::CommitsAChange:
        case Colleague::DeletesDuringWait: {
            // The colleague commits 300 ms into the wait, which is the program's own here,
            // so that a busy machine does not take the commit for the wait running out.
            connection->setLockTimeout(DbConnection::kDefaultLockTimeout);
            std::thread commitSoon([this] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                colleague.commit();
            });
            save();
            commitSoon.join();
            break;
        }
        case Colleague::DeletedBeforeSave:
            colleague.commit();
            save();
            break;
        case Colleague::HoldsPastTheWait:
        case Colleague::HoldsEveryRow:
            save();
            colleague.rollback();
            break;
        case Colleague::CommitsAfterTheWait:
            save();
            colleague.commit();
            break;
        }
    }
    // From here on the boxes and statements are the save's.
    void watchTheSave()
    {
        recorder.clear();
        statements.clear();
        busy.clear();
    }
    // The UPDATE and DELETE statements the form sent, and whether each ran under the busy
    // cursor.
    int writes() const
    {
        int n = 0;
        for (const QString &sql : statements)
            n += sql.startsWith("UPDATE") || sql.startsWith("DELETE");
        return n;
    }
    bool everyWriteBusy() const
    {
        for (int i = 0; i < statements.size(); ++i)
            if ((statements[i].startsWith("UPDATE") || statements[i].startsWith("DELETE")) &&
                !busy[i])
                return false;
        return true;
    }
    // The one box of the save: the Portuguese message of the conflict; the program goes on
    // (the database-error messages, which end it on a deadlock, were not reached).
    void expectSaid(Conflict conflict)
    {
        EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
        EXPECT_EQ(recorder.texts(), QStringList{DbError::conflictMessage(conflict)});
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(connection->inTransaction());
    }

    // The form kept what was typed and can save it again.
    virtual void expectInputKept() = 0;
    // The save was refused whole at the first write another user's work met, shown under
    // the busy cursor, and said as that conflict; the input stays.
    void expectRefused(Conflict conflict)
    {
        expectSaid(conflict);
        expectInputKept();
        EXPECT_EQ(writes(), 1);
        EXPECT_TRUE(everyWriteBusy());
    }

    // The case from the start: the year shared, the form prepared (its input typed), the
    // save run as the colleague acts, and the save refused.
    void refusedAsTheColleagueActs(const ColleagueCase &c, const std::function<void()> &prepare,
                                   const ColleagueWork &work, const std::function<void()> &save)
    {
        ASSERT_TRUE(share());
        prepare();
        ASSERT_FALSE(HasFatalFailure());
        saveAsTheColleagueActs(c.colleague, work, save);
        expectRefused(c.said);
    }

    DbConnection colleague;
    QStringList statements;
    QList<bool> busy;
};

// ---------------------------------------------------------------------------------------
// A register: the managers, record loaded, "&Alterar", Data Final typed, "&Ok".

class ManagersRegister : public TwoAccountants, public ::testing::WithParamInterface<ColleagueCase>
{
protected:
    ManagersRegister()
    {
        db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (1, 'PREFEITURA', 1)");
        db.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) "
                "VALUES ('02', '001', '01', '0200101', 'GABINETE', 20010)");
        const int agent = agente("JOSÉ D'ÁVILA", "529.982.247-25");
        db.exec("INSERT INTO TCEPI_GESTOR (CODIGO, CODIGO_AG, UNIDADE, DTINI) "
                "VALUES (0, ?, '20010', '2012-01-01')",
                {agent});
        key = scalar("SELECT MAX(CODIGO) FROM TCEPI_GESTOR").toInt();
    }

    // Shows the form, loads the record for change and types its Data Final.
    void typeEndDate()
    {
        form = std::make_unique<TFrmAgPoliticoGestorUnidade>(*connection);
        form->show();
        form->spFirst->click();
        form->BitAlterar->click();
        ASSERT_TRUE(form->emEdicao());
        type(form->DBDateEdit2, "30/04/2012");
        watchTheSave();
    }
    QDate storedEnd()
    {
        return read("SELECT DTFIM FROM TCEPI_GESTOR WHERE CODIGO = ?", {key}).toDate();
    }
    bool listed()
    {
        for (int row = 0; row < form->cdsLista->recordCount(); ++row)
            if (form->cdsLista->valueAt(row, form->cdsLista->fieldIndex("CODIGO")).toInt() == key)
                return true;
        return false;
    }
    // The form kept the typed date and stays in edit mode.
    void expectInputKept() override
    {
        EXPECT_TRUE(form->emEdicao());
        EXPECT_TRUE(form->BitOk->isEnabled());
        EXPECT_EQ(form->DBDateEdit2->text(), "30/04/2012");
    }

    int key = 0;
    std::unique_ptr<TFrmAgPoliticoGestorUnidade> form;
};

TEST_P(ManagersRegister, TheColleaguesSaveIsSaidAndTheTypedDateKept)
{
    const ColleagueCase &c = GetParam();
    refusedAsTheColleagueActs(
        c, [this] { typeEndDate(); },
        {"UPDATE TCEPI_GESTOR SET DTFIM = '2012-12-31' WHERE CODIGO = ?",
         "DELETE FROM TCEPI_GESTOR WHERE CODIGO = ?",
         QString(),
         {key}},
        [this] { form->BitOk->click(); });
    ASSERT_FALSE(HasFatalFailure());

    if (c.said == Conflict::RowGone) {
        // The list shows the record gone; nothing was written in its place.
        EXPECT_FALSE(listed());
        EXPECT_EQ(read("SELECT COUNT(*) FROM TCEPI_GESTOR").toInt(), 0);
        return;
    }
    if (c.said == Conflict::RowChanged) {
        EXPECT_EQ(storedEnd(), QDate(2012, 12, 31));
    }
    // A second "&Ok" writes what was typed.
    recorder.clear();
    form->BitOk->click();
    EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('|').toStdString();
    EXPECT_FALSE(form->emEdicao());
    EXPECT_EQ(storedEnd(), QDate(2012, 4, 30));
}

INSTANTIATE_TEST_SUITE_P(Colleague, ManagersRegister, ::testing::ValuesIn(kOneRowCases), caseName);

// ---------------------------------------------------------------------------------------
// A relation form: the budget revenue lines, "Desmarcar Todos", "Salvar".

constexpr int kLines = 9;

class RevenueRelation : public TwoAccountants, public ::testing::WithParamInterface<ColleagueCase>
{
protected:
    RevenueRelation()
    {
        db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA')");
        for (int ficha = 1; ficha <= kLines; ++ficha) {
            const QString codre =
                QStringLiteral("1112.%1.00.00").arg(ficha, 2, 10, QLatin1Char('0'));
            db.exec("INSERT INTO RECTAB (CODRE, NOMRE) VALUES (?, ?)",
                    {codre, QStringLiteral("RECEITA %1").arg(ficha)});
            db.exec("INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA, EXP_TCE, COD_TCE) VALUES "
                    "(?, ?, 1, 'N', 'S', ?)",
                    {ficha, codre,
                     QStringLiteral("1112%1").arg(ficha, 2, 10, QLatin1Char('0')) + "00"});
        }
    }

    // Shows the form (its opening saves nothing: every line has its code) and unticks every
    // line.
    void untickAll()
    {
        form = std::make_unique<TFM9>(*connection, relation_lines::Mode::Receita08);
        form->setTableFolder(tables.path());
        form->show();
        ASSERT_EQ(form->dataset()->recordCount(), kLines);
        form->findChild<QPushButton *>("BitDesmarcar")->click();
        watchTheSave();
    }
    int stored(const QString &mark)
    {
        return read("SELECT COUNT(*) FROM RECDIS WHERE EXP_TCE = ?", {mark}).toInt();
    }
    // Every untick is still in the form, to be saved again.
    void expectInputKept() override
    {
        const int field = form->dataset()->fieldIndex("EXP_TCE");
        for (int row = 0; row < form->dataset()->recordCount(); ++row)
            EXPECT_EQ(form->dataset()->valueAt(row, field).toString(), "N") << row;
        EXPECT_GT(form->dataset()->changeCount(), 0);
        EXPECT_TRUE(form->isVisible());
    }

    QTemporaryDir tables;
    std::unique_ptr<TFM9> form;
};

TEST_P(RevenueRelation, TheColleaguesSaveIsSaidAndEveryUntickKept)
{
    const ColleagueCase &c = GetParam();
    // Holding every line, the save stops at the first, after one wait; all or nothing,
    // nothing of the lines before the refused one is written either.
    refusedAsTheColleagueActs(
        c, [this] { untickAll(); },
        {"UPDATE RECDIS SET COD_TCE = '11129999' WHERE FICHA = 1",
         "DELETE FROM RECDIS WHERE FICHA = 1",
         "UPDATE RECDIS SET COD_TCE = COD_TCE",
         {}},
        [this] { form->btnOK->click(); });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(stored("N"), 0);

    if (c.said == Conflict::RowGone) {
        // The deleted line left the list with its untick; a second "Salvar" writes the
        // others.
        EXPECT_EQ(form->dataset()->recordCount(), kLines - 1);
        recorder.clear();
        form->btnOK->click();
        EXPECT_EQ(recorder.texts(), QStringList{"Informações Salvas Com Sucesso!"});
        EXPECT_EQ(stored("N"), kLines - 1);
        return;
    }
    // A second "Salvar" writes every untick.
    recorder.clear();
    form->btnOK->click();
    EXPECT_EQ(recorder.texts(), QStringList{"Informações Salvas Com Sucesso!"});
    EXPECT_EQ(stored("N"), kLines);
    if (c.said == Conflict::RowChanged) {
        EXPECT_EQ(read("SELECT COD_TCE FROM RECDIS WHERE FICHA = 1").toString(), "11129999");
    }
}

INSTANTIATE_TEST_SUITE_P(Colleague, RevenueRelation, ::testing::ValuesIn(manyRowCases()), caseName);

// ---------------------------------------------------------------------------------------
// The entities' relation form, whose update finds the row by every value as read: entity
// 2's "Código SAGRES" typed, "OK" while the colleague changes the same row.

class EntityRelation : public TwoAccountants, public ::testing::WithParamInterface<ColleagueCase>
{
protected:
    EntityRelation()
    {
        db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'PREFEITURA')");
        db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (2, 'CÂMARA', 1002)");
    }
    void typeTheCode()
    {
        form = std::make_unique<TFSagreEntidade>(*connection);
        form->setTableFolder(tables.path());
        form->show();
        ASSERT_EQ(form->dataset()->recordCount(), 2);
        RelationGridModel *model = form->model();
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->fieldAt(c) == "CODAUDESP")
                model->setData(model->index(1, c), 1051, Qt::EditRole);
        ASSERT_EQ(form->dataset()->valueAt(1, form->dataset()->fieldIndex("CODAUDESP")).toInt(),
                  1051);
        watchTheSave();
    }
    int stored() { return read("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 2").toInt(); }
    void expectInputKept() override
    {
        EXPECT_EQ(form->dataset()->valueAt(1, form->dataset()->fieldIndex("CODAUDESP")).toInt(),
                  1051);
        EXPECT_GT(form->dataset()->changeCount(), 0);
    }

    QTemporaryDir tables;
    std::unique_ptr<TFSagreEntidade> form;
};

TEST_P(EntityRelation, TheSecondSaveStoresWhatWasTyped)
{
    const ColleagueCase &c = GetParam();
    refusedAsTheColleagueActs(
        c, [this] { typeTheCode(); },
        {"UPDATE TABEMPRESA SET CODAUDESP = 1099 WHERE EMPRESA = 2", QString(), QString(), {}},
        [this] { form->btnOK->click(); });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(stored(), c.colleague == Colleague::HoldsPastTheWait ? 1002 : 1099);

    // As the box says: saved again, what was typed is stored, over the colleague's value.
    recorder.clear();
    form->btnOK->click();
    EXPECT_EQ(recorder.texts(), QStringList{"Alteração Salva Com Sucesso!"});
    EXPECT_EQ(stored(), 1051);
    // And a third save, with nothing changed since, writes nothing and says nothing wrong.
    recorder.clear();
    form->btnOK->click();
    EXPECT_EQ(recorder.texts(), QStringList{"Alteração Salva Com Sucesso!"});
    EXPECT_EQ(stored(), 1051);
}

INSTANTIATE_TEST_SUITE_P(
    Colleague, EntityRelation,
    ::testing::Values(
        ColleagueCase{"CommitsAChange", Colleague::CommitsAChange, Conflict::RowChanged},
        ColleagueCase{"HoldsPastTheWait", Colleague::HoldsPastTheWait, Conflict::RowHeld},
        ColleagueCase{"CommitsAfterTheWait", Colleague::CommitsAfterTheWait, Conflict::RowHeld}),
    caseName);

// ---------------------------------------------------------------------------------------
// The network between the form and the server fails while the record is being edited.

class DroppedConnection : public ManagersRegister
{
protected:
    // The year shared, the form's connection attached through the relay, and the record's
    // Data Final typed.
    void typeEndDateThroughTheRelay()
    {
        ASSERT_TRUE(relay.start());
        ASSERT_TRUE(share());
        ConnectionParams params = connection->params();
        params.location = QStringLiteral("127.0.0.1/%1:%2").arg(relay.port()).arg(db.location());
        connection->attach(params);
        typeEndDate();
    }

    TcpRelay relay{3050};
};

TEST_F(DroppedConnection, ARetryOnceTheServerAnswersSavesWhatWasTyped)
{
    ASSERT_NO_FATAL_FAILURE(typeEndDateThroughTheRelay());

    relay.stop();
    form->BitOk->click();
    // Said in Portuguese, nothing saved, the date kept; the program goes on.
    ASSERT_EQ(recorder.texts().size(), 1);
    EXPECT_TRUE(recorder.texts().first().startsWith(
        "Nada foi gravado e o que você digitou foi mantido: grave de novo quando o servidor "
        "voltar a responder, e a conexão será refeita."))
        << recorder.texts().first().toStdString();
    EXPECT_TRUE(
        recorder.texts().first().contains("A conexão com o banco de dados foi interrompida"));
    EXPECT_TRUE(dbErrors.isEmpty());
    expectInputKept();
    EXPECT_TRUE(connection->isLost());

    // Still no server: the same, and the date still kept.
    recorder.clear();
    form->BitOk->click();
    ASSERT_EQ(recorder.texts().size(), 1);
    EXPECT_TRUE(
        recorder.texts().first().startsWith("Nada foi gravado e o que você digitou foi mantido"));
    expectInputKept();

    // The server answers again: the next "&Ok" attaches again and saves.
    ASSERT_TRUE(relay.start());
    recorder.clear();
    form->BitOk->click();
    EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('|').toStdString();
    EXPECT_FALSE(form->emEdicao());
    EXPECT_FALSE(connection->isLost());
    EXPECT_EQ(storedEnd(), QDate(2012, 4, 30));
}

// When the server answers but the database is no longer there to attach to, the message
// says plainly that the program must be started again.
TEST_F(DroppedConnection, ARetryTheServerRefusesSaysToReopenTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(typeEndDateThroughTheRelay());
    // No other attachment keeps the database open in the server: moved away, it cannot be
    // attached again.
    colleague.detach();

    relay.stop();
    form->BitOk->click();
    ASSERT_EQ(recorder.texts().size(), 1);
    ASSERT_TRUE(QFile::rename(db.location(), db.location() + ".moved"));
    ASSERT_TRUE(relay.start());
    recorder.clear();
    form->BitOk->click();
    ASSERT_EQ(recorder.texts().size(), 1);
    EXPECT_TRUE(recorder.texts().first().contains(
        "A conexão com o banco de dados foi interrompida e não pôde ser refeita: feche o "
        "programa e abra-o de novo."))
        << recorder.texts().first().toStdString();
    EXPECT_TRUE(dbErrors.isEmpty());
    EXPECT_TRUE(form->emEdicao());
    QFile::rename(db.location() + ".moved", db.location());
}

// ---------------------------------------------------------------------------------------
// The connection is lost while a save's commit runs: the server commits, its answer never
// comes back. The commit is made to wait on the server (a commit trigger of the test
// database waits for a row the colleague holds) so that the relay can lose exactly its
// answer.

class LostCommitAnswer : public TwoAccountants
{
protected:
    LostCommitAnswer()
    {
        db.exec("CREATE TABLE COMMIT_GATE (N INTEGER)");
        db.exec("INSERT INTO COMMIT_GATE VALUES (0)");
        db.exec("CREATE TRIGGER AGENT_SAVED FOR TCEPI_AGENTEPOLITICO "
                "AFTER INSERT OR UPDATE OR DELETE AS DECLARE N INTEGER; "
                "BEGIN N = RDB$SET_CONTEXT('USER_TRANSACTION', 'AGENT_SAVED', '1'); END");
        db.exec("CREATE TRIGGER MANAGER_SAVED FOR TCEPI_GESTOR AFTER INSERT AS DECLARE N INTEGER; "
                "BEGIN N = RDB$SET_CONTEXT('USER_TRANSACTION', 'AGENT_SAVED', '1'); END");
        db.exec("CREATE TRIGGER COMMIT_WAITS ON TRANSACTION COMMIT AS BEGIN "
                "IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'AGENT_SAVED') = '1') THEN "
                "UPDATE COMMIT_GATE SET N = N + 1; END");
    }
    void expectInputKept() override { EXPECT_TRUE(form->emEdicao()); }

    // The form's connection through the relay.
    void attachThroughTheRelay()
    {
        ASSERT_TRUE(relay.start());
        ASSERT_TRUE(share());
        ConnectionParams params = connection->params();
        params.location = QStringLiteral("127.0.0.1/%1:%2").arg(relay.port()).arg(db.location());
        connection->attach(params);
        connection->setLockTimeout(DbConnection::kDefaultLockTimeout);
    }
    // The political agents' register through the relay.
    void openThroughTheRelay()
    {
        ASSERT_NO_FATAL_FAILURE(attachThroughTheRelay());
        form = std::make_unique<TFrmAgPolitico>(*connection);
        form->show();
    }
    // "&Ok" while the colleague holds the gate: once the form's commit waits for it (nothing
    // more comes from the form), the relay is told to lose the next answer and the gate is
    // let go, so that the server commits and its answer is lost.
    void okWithTheAnswerLost() { clickWithTheAnswerLost(form->BitOk); }
    void clickWithTheAnswerLost(QPushButton *button) { clickAsTheCommitIsSent(button, false); }
    // As clickWithTheAnswerLost, but the network stalls instead (the answer waits in it),
    // and the user stops the wait ("Cancelar"); the program's wait is installed meanwhile.
    void clickWithTheCommitStalled(QPushButton *button) { clickAsTheCommitIsSent(button, true); }
    void clickAsTheCommitIsSent(QPushButton *button, bool stall)
    {
        colleague.startTransaction();
        colleague.execute("UPDATE COMMIT_GATE SET N = N");
        // What the form had sent when it came to write the agent's row.
        std::atomic<std::uint64_t> sentBeforeTheWrite{0};
        std::atomic<bool> written{false};
        std::atomic<bool> stalled{false};
        connection->setStatementHook([&](const QString &sql) {
            const bool writes = sql.startsWith("INSERT") || sql.startsWith("UPDATE") ||
                                sql.startsWith("DELETE");
            if (writes && (sql.contains("TCEPI_AGENTEPOLITICO") || sql.contains("TCEPI_GESTOR") ||
                           sql.contains("TABPROGRAMA"))) {
                sentBeforeTheWrite = relay.clientBytes();
                written = true;
            }
        });
        if (stall)
            ServerWait::install();
        ResumeRelayAfter networkBack(relay, std::chrono::seconds(30));
        std::thread gate([&] {
            while (!written)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_TRUE(relay.clientsQuietFor(sentBeforeTheWrite, std::chrono::milliseconds(500),
                                              std::chrono::seconds(4)));
            if (stall)
                relay.pause();
            else
                relay.cutAtNextAnswer();
            colleague.rollback();
            stalled = true;
        });
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (QPushButton *cancel = stall && stalled ? serverWaitCancel() : nullptr)
                cancel->click();
        });
        user.start(50);
        recorder.clear();
        button->click();
        user.stop();
        gate.join();
        networkBack.end();
        connection->setStatementHook({});
        if (stall) {
            ServerWait::uninstall();
            relay.resume();
        } else {
            EXPECT_TRUE(relay.answerCut());
        }
    }
    // The one box of the lost answer: the outcome unknown, the input kept, a check before
    // the next write.
    void expectOutcomeUnknownSaid()
    {
        EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
        ASSERT_EQ(recorder.texts().size(), 1) << recorder.texts().join('|').toStdString();
        const QString said = recorder.texts().first();
        EXPECT_TRUE(said.startsWith("Não foi possível confirmar se a gravação foi concluída: a "
                                    "conexão com o servidor caiu enquanto ela era confirmada, e "
                                    "o servidor pode tê-la gravado. O que você digitou foi "
                                    "mantido: grave de novo quando o servidor voltar a "
                                    "responder. Antes de gravar, o programa verifica o que já "
                                    "está gravado, e nada é gravado duas vezes."))
            << said.toStdString();
        EXPECT_FALSE(said.contains("Nada foi gravado")) << said.toStdString();
        EXPECT_TRUE(said.contains("A conexão com o banco de dados foi interrompida"));
        EXPECT_TRUE(form->emEdicao());
    }
    int agents(const QString &name)
    {
        return read("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO WHERE NOME = ?", {name}).toInt();
    }

    TcpRelay relay{3050};
    std::unique_ptr<TFrmAgPolitico> form;
};

TEST_F(LostCommitAnswer, ANewAgentSavedAgainIsStoredOnce)
{
    ASSERT_NO_FATAL_FAILURE(openThroughTheRelay());
    form->BitInsirir->click();
    ASSERT_TRUE(form->emEdicao());
    type(form->DBEdit9, "529.982.247-25");
    type(form->DBEdit2, "JOSÉ D'ÁVILA");
    form->DBDateEdit1->setDate(QDate(2012, 1, 2));
    okWithTheAnswerLost();
    ASSERT_NO_FATAL_FAILURE(expectOutcomeUnknownSaid());
    // The server did commit it, under the code it gave the record.
    ASSERT_EQ(agents("JOSÉ D'ÁVILA"), 1);
    const int key = read("SELECT CODIGO FROM TCEPI_AGENTEPOLITICO").toInt();

    // Saved again as told: found, not written twice; the form shows the stored record.
    recorder.clear();
    form->BitOk->click();
    EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('|').toStdString();
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
    EXPECT_FALSE(form->emEdicao());
    EXPECT_EQ(read("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO").toInt(), 1);
    EXPECT_EQ(form->DBEdit1->text(), QString::number(key));
}

TEST_F(LostCommitAnswer, AChangedAgentSavedAgainIsStoredOnceWithWhatWasTyped)
{
    const int key = agente("JOSÉ D'ÁVILA", "529.982.247-25");
    ASSERT_NO_FATAL_FAILURE(openThroughTheRelay());
    form->spFirst->click();
    form->BitAlterar->click();
    ASSERT_TRUE(form->emEdicao());
    type(form->DBEdit2, "JOSÉ D'ÁVILA NETO");
    okWithTheAnswerLost();
    ASSERT_NO_FATAL_FAILURE(expectOutcomeUnknownSaid());
    EXPECT_EQ(agents("JOSÉ D'ÁVILA NETO"), 1);

    // The colleague changes the e-mail meanwhile; the next save finds the name stored and
    // writes nothing over the colleague's change.
    colleague.execute("UPDATE TCEPI_AGENTEPOLITICO SET EMAIL = 'colega@teste' WHERE CODIGO = ?",
                      {key});
    recorder.clear();
    form->BitOk->click();
    EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('|').toStdString();
    EXPECT_FALSE(form->emEdicao());
    EXPECT_EQ(read("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO").toInt(), 1);
    EXPECT_EQ(agents("JOSÉ D'ÁVILA NETO"), 1);
    EXPECT_EQ(read("SELECT EMAIL FROM TCEPI_AGENTEPOLITICO WHERE CODIGO = ?", {key}).toString(),
              "colega@teste");
}

// A deletion whose answer was lost is said as unconfirmed, never as refused or done.
TEST_F(LostCommitAnswer, ADeletionWhoseAnswerWasLostIsSaidUnconfirmed)
{
    agente("JOSÉ D'ÁVILA", "529.982.247-25");
    ASSERT_NO_FATAL_FAILURE(openThroughTheRelay());
    form->spFirst->click();
    clickWithTheAnswerLost(form->BitExcluir);
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
    ASSERT_EQ(recorder.texts().size(), 1) << recorder.texts().join('|').toStdString();
    EXPECT_TRUE(recorder.texts().first().startsWith(
        "Não foi possível confirmar se a exclusão foi concluída: a conexão com o servidor caiu "
        "enquanto ela era confirmada, e o servidor pode tê-la feito. Quando o servidor voltar a "
        "responder, confira na lista se o registro ainda existe antes de excluí-lo de novo."))
        << recorder.texts().first().toStdString();
    EXPECT_EQ(read("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO").toInt(), 0);
}

// The managers' fill-all, which is not read back before it is done again: a lost answer is
// said as unconfirmed, with the list to look at first.
TEST_F(LostCommitAnswer, AFillAllWhoseAnswerWasLostIsSaidUnconfirmed)
{
    db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (1, 'PREFEITURA', 1)");
    const QString unit = "INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) "
                         "VALUES ('02', ?, '01', ?, ?, ?)";
    db.exec(unit, {"001", "0200101", "GABINETE", 20010});
    db.exec(unit, {"002", "0200201", "SECRETARIA", 20020});
    const QString line = "INSERT INTO DESDIS (FICHA, CODLO, EMPRESA, EXTRA) VALUES (?, ?, 1, 'N')";
    db.exec(line, {1, "0200101"});
    db.exec(line, {2, "0200201"});
    const int agent = agente("JOSÉ D'ÁVILA", "529.982.247-25");
    ASSERT_NO_FATAL_FAILURE(attachThroughTheRelay());
    TFrmAgPoliticoGestorUnidade managers(*connection);
    managers.show();
    managers.BitInsirir->click();
    type(managers.DBEdit1, QString::number(agent));
    managers.DBEdit1Exit();
    managers.DBDateEdit1->setDate(QDate(2012, 1, 1));
    recorder.answer(messages::mrYes);
    clickWithTheAnswerLost(managers.btnPasta2);
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
    ASSERT_FALSE(recorder.texts().isEmpty());
    EXPECT_TRUE(recorder.texts().last().startsWith(
        "Não foi possível confirmar se o cadastro das Unidades Orçamentárias foi concluído: a "
        "conexão com o servidor caiu enquanto ele era confirmado, e o servidor pode tê-lo "
        "gravado. Quando o servidor voltar a responder, veja na lista se as unidades foram "
        "cadastradas antes de cadastrá-las de novo."))
        << recorder.texts().join('|').toStdString();
    for (const QString &text : recorder.texts())
        EXPECT_FALSE(text.contains("Nada foi gravado")) << text.toStdString();
    EXPECT_EQ(read("SELECT COUNT(*) FROM TCEPI_GESTOR").toInt(), 2);
}

// While the server stays away, every save says the outcome is still unknown, never that
// nothing was saved; once it answers, the record is stored once.
TEST_F(LostCommitAnswer, WhileTheServerIsAwayTheOutcomeStaysUnknown)
{
    ASSERT_NO_FATAL_FAILURE(openThroughTheRelay());
    form->BitInsirir->click();
    type(form->DBEdit9, "529.982.247-25");
    type(form->DBEdit2, "MARIA");
    form->DBDateEdit1->setDate(QDate(2012, 1, 2));
    okWithTheAnswerLost();
    ASSERT_NO_FATAL_FAILURE(expectOutcomeUnknownSaid());

    relay.stop();
    recorder.clear();
    form->BitOk->click();
    ASSERT_NO_FATAL_FAILURE(expectOutcomeUnknownSaid());
    ASSERT_TRUE(relay.start());
    recorder.clear();
    form->BitOk->click();
    EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('|').toStdString();
    EXPECT_EQ(agents("MARIA"), 1);
}

// The network stalls once a save's commit has gone out, and the server commits it while
// its answer waits in the stalled network; the user stops the wait ("Cancelar"): said as a
// save whose outcome is unknown, never as nothing saved, and the next "Ok" once the network
// answers again stores the record once.
TEST_F(LostCommitAnswer, AWaitStoppedWhileTheCommitIsConfirmedIsSaidUnconfirmed)
{
    ASSERT_NO_FATAL_FAILURE(openThroughTheRelay());
    form->BitInsirir->click();
    type(form->DBEdit9, "529.982.247-25");
    type(form->DBEdit2, "JOSÉ D'ÁVILA");
    form->DBDateEdit1->setDate(QDate(2012, 1, 2));
    clickWithTheCommitStalled(form->BitOk);
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
    ASSERT_EQ(recorder.texts().size(), 1) << recorder.texts().join('|').toStdString();
    EXPECT_TRUE(recorder.texts().first().startsWith(
        "Não foi possível confirmar se a gravação foi concluída: a espera pelo servidor foi "
        "cancelada enquanto ela era confirmada, e o servidor pode tê-la gravado. O que você "
        "digitou foi mantido"))
        << recorder.texts().first().toStdString();
    EXPECT_TRUE(form->emEdicao());
    ASSERT_EQ(agents("JOSÉ D'ÁVILA"), 1);

    // The network answers again: the next "Ok" finds the record stored.
    recorder.clear();
    form->BitOk->click();
    EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('|').toStdString();
    EXPECT_FALSE(form->emEdicao());
    EXPECT_EQ(read("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO").toInt(), 1);
}

// A deletion whose wait the user stopped while its commit was confirmed: said as a stopped
// wait, not as a connection that dropped, and as a deletion that may have been done.
TEST_F(LostCommitAnswer, ADeletionWhoseWaitWasStoppedAtTheCommitIsSaidUnconfirmed)
{
    agente("JOSÉ D'ÁVILA", "529.982.247-25");
    ASSERT_NO_FATAL_FAILURE(openThroughTheRelay());
    form->spFirst->click();
    clickWithTheCommitStalled(form->BitExcluir);
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
    ASSERT_EQ(recorder.texts().size(), 1) << recorder.texts().join('|').toStdString();
    EXPECT_TRUE(recorder.texts().first().startsWith(
        "Não foi possível confirmar se a exclusão foi concluída: a espera pelo servidor foi "
        "cancelada enquanto ela era confirmada, e o servidor pode tê-la feito."))
        << recorder.texts().first().toStdString();
    EXPECT_FALSE(recorder.texts().first().contains("caiu")) << recorder.texts().first().toStdString();
    EXPECT_EQ(read("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO").toInt(), 0);
}

// The export-date correction of a program ("Executar"): a lost answer is said as a change
// that could not be confirmed, never as a cancelled operation; run again, it is done.
TEST_F(LostCommitAnswer, AnExportDateCorrectionWhoseAnswerWasLostIsSaidUnconfirmed)
{
    db.exec("INSERT INTO TABPROGRAMA (PROGRAMA, NOME) VALUES ('0001', 'GESTÃO')");
    db.exec("CREATE TRIGGER PROGRAM_SAVED FOR TABPROGRAMA AFTER UPDATE AS DECLARE N INTEGER; "
            "BEGIN N = RDB$SET_CONTEXT('USER_TRANSACTION', 'AGENT_SAVED', '1'); END");
    ASSERT_NO_FATAL_FAILURE(attachThroughTheRelay());
    TfrmAcerto correction(*connection);
    correction.show();
    correction.Edit1->setText("0001");
    correction.cboAno->setCurrentIndex(2);
    clickWithTheAnswerLost(correction.BitBtn1);
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
    ASSERT_EQ(recorder.texts().size(), 1) << recorder.texts().join('|').toStdString();
    EXPECT_TRUE(recorder.texts().first().startsWith(
        "Não foi possível confirmar se a gravação foi concluída: a conexão com o servidor caiu "
        "enquanto ela era confirmada, e o servidor pode tê-la gravado."))
        << recorder.texts().first().toStdString();
    EXPECT_EQ(read("SELECT DT_INSERIR FROM TABPROGRAMA").toDate(), QDate(2012, 3, 1));

    recorder.clear();
    correction.BitBtn1->click();
    EXPECT_EQ(recorder.texts(), QStringList{"Operação Efetuada Com Sucesso!"});
    EXPECT_EQ(read("SELECT DT_INSERIR FROM TABPROGRAMA").toDate(), QDate(2012, 3, 1));
}

// ---------------------------------------------------------------------------------------
// The lists of the relation forms, the export-date lookup, the units' list and the cash
// parameter read over a connection that dropped: said in Portuguese as the registers' saves
// say it (never the client library's words alone, nor the database-error messages), and
// read once the server answers again.

class ListsOverADroppedConnection : public TwoAccountants
{
protected:
    ListsOverADroppedConnection()
    {
        db.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, CODAUDESP) VALUES (1, 'PREFEITURA', 1)");
    }
    void expectInputKept() override {}
    TcpRelay relay{3050};
    QTemporaryDir tables;
};

TEST_F(ListsOverADroppedConnection, AreSaidInPortugueseAndReadOnceTheServerAnswers)
{
    ASSERT_TRUE(relay.start());
    ASSERT_TRUE(share());
    ConnectionParams params = connection->params();
    params.location = QStringLiteral("127.0.0.1/%1:%2").arg(relay.port()).arg(db.location());
    connection->attach(params);
    const struct {
        const char *name;
        std::function<std::unique_ptr<QWidget>()> open;
    } places[] = {
        {"entities' relation",
         [&] {
             auto form = std::make_unique<TFSagreEntidade>(*connection);
             form->setTableFolder(tables.path());
             return std::unique_ptr<QWidget>(std::move(form));
         }},
        {"revenue lines' relation",
         [&] {
             auto form = std::make_unique<TFM9>(*connection, relation_lines::Mode::Receita08);
             form->setTableFolder(tables.path());
             return std::unique_ptr<QWidget>(std::move(form));
         }},
        {"units' relation",
         [&] {
             auto form = std::make_unique<TFSagresUnidade>(*connection);
             form->setTableFolder(tables.path());
             return std::unique_ptr<QWidget>(std::move(form));
         }},
        {"units' list", [&] { return std::unique_ptr<QWidget>(new TFLUnidades(*connection)); }},
        {"export-date lookup",
         [&] {
             return std::unique_ptr<QWidget>(
                 new TfrmCosulta(*connection, export_dates::Cadastro::Programa));
         }},
        {"cash parameter", [&] { return std::unique_ptr<QWidget>(new TFrmParamCaixa(*connection)); }},
    };
    for (const auto &place : places) {
        SCOPED_TRACE(place.name);
        relay.stop();
        recorder.clear();
        dbErrors.clear();
        {
            const std::unique_ptr<QWidget> form = place.open();
            form->show();
        }
        EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
        EXPECT_EQ(recorder.texts().size(), 1) << recorder.texts().join("|").toStdString();
        for (const QString &said : recorder.texts())
            EXPECT_TRUE(said.startsWith("A conexão com o banco de dados foi interrompida"))
                << said.toStdString();

        ASSERT_TRUE(relay.start());
        recorder.clear();
        dbErrors.clear();
        {
            const std::unique_ptr<QWidget> form = place.open();
            form->show();
        }
        EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
        for (const QString &said : recorder.texts())
            EXPECT_FALSE(said.contains("conexão")) << said.toStdString();
    }
}

// The revenue lines' relation shown with its list, "Filtrar" while the network stalls: the
// list is painted while the wait goes on, "Cancelar" is said in Portuguese, and "Filtrar"
// reads the list once the network answers again.
TEST_F(ListsOverADroppedConnection, AListReadAgainWhileTheServerStallsCanBeStopped)
{
    db.exec("INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112.01.00.00', 'RECEITA')");
    db.exec("INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA, EXP_TCE, COD_TCE) VALUES "
            "(1, '1112.01.00.00', 1, 'N', 'S', '11120100')");
    ASSERT_TRUE(relay.start());
    ASSERT_TRUE(share());
    ConnectionParams params = connection->params();
    params.location = QStringLiteral("127.0.0.1/%1:%2").arg(relay.port()).arg(db.location());
    connection->attach(params);
    ServerWait::install();
    struct Uninstall {
        ~Uninstall() { ServerWait::uninstall(); }
    } uninstall;
    TFM9 form(*connection, relation_lines::Mode::Receita08);
    form.setTableFolder(tables.path());
    form.show();
    ASSERT_EQ(form.dataset()->recordCount(), 1);
    form.cboEnt->setCurrentIndex(1);

    relay.pause();
    ResumeRelayAfter networkBack(relay, std::chrono::seconds(20));
    int paints = 0;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        form.grid()->viewport()->repaint();
        ++paints;
        if (QPushButton *cancel = serverWaitCancel())
            cancel->click();
    });
    user.start(50);
    recorder.clear();
    form.BitAplicar->click();
    user.stop();
    networkBack.end();
    EXPECT_GT(paints, 5);
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
    ASSERT_EQ(recorder.texts().size(), 1) << recorder.texts().join('|').toStdString();
    EXPECT_TRUE(recorder.texts().first().startsWith(
        "O servidor do banco de dados não respondeu, e a espera por ele foi cancelada"))
        << recorder.texts().first().toStdString();

    relay.resume();
    recorder.clear();
    form.BitAplicar->click();
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
    EXPECT_EQ(form.dataset()->recordCount(), 1);
}

// ---------------------------------------------------------------------------------------
// A deletion in a register: the political agents, record loaded, "&Excluir". Nothing was
// typed: the message says what became of the deletion, and the form shows the record as it
// is stored now.

struct DeletionCase {
    const char *name;
    Colleague colleague;
    Conflict said;
    int left;          // agents stored after the refused deletion
    const char *shown; // the name the form shows afterwards
};

void PrintTo(const DeletionCase &c, std::ostream *os)
{
    *os << c.name;
}

class AgentDeletion : public TwoAccountants, public ::testing::WithParamInterface<DeletionCase>
{
protected:
    AgentDeletion() { key = agente("JOSÉ D'ÁVILA", "529.982.247-25"); }
    void expectInputKept() override {}
    int key = 0;
};

TEST_P(AgentDeletion, TheColleaguesWorkIsSaidAsWhatBecameOfTheDeletion)
{
    const DeletionCase &c = GetParam();
    ASSERT_TRUE(share());
    TFrmAgPolitico form(*connection);
    form.show();
    form.spFirst->click();
    recorder.clear();
    saveAsTheColleagueActs(c.colleague,
                           {"UPDATE TCEPI_AGENTEPOLITICO SET NOME = 'JOÃO' WHERE CODIGO = ?",
                            "DELETE FROM TCEPI_AGENTEPOLITICO WHERE CODIGO = ?",
                            QString(),
                            {key}},
                           [&] { form.BitExcluir->click(); });
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
    EXPECT_EQ(recorder.texts(), QStringList{registers::deletionConflictMessage(c.said)});
    EXPECT_FALSE(connection->inTransaction());
    EXPECT_FALSE(form.emEdicao());
    EXPECT_EQ(read("SELECT COUNT(*) FROM TCEPI_AGENTEPOLITICO").toInt(), c.left);
    EXPECT_EQ(form.DBEdit2->text(), QString::fromUtf8(c.shown));
}

INSTANTIATE_TEST_SUITE_P(
    Colleague, AgentDeletion,
    ::testing::Values(DeletionCase{"CommitsAChange", Colleague::CommitsAChange,
                                   Conflict::RowChanged, 1, "JOÃO"},
                      DeletionCase{"HoldsPastTheWait", Colleague::HoldsPastTheWait,
                                   Conflict::RowHeld, 1, "JOSÉ D'ÁVILA"},
                      DeletionCase{"DeletedBeforeTheDeletion", Colleague::DeletedBeforeSave,
                                   Conflict::RowGone, 0, ""}),
    [](const ::testing::TestParamInfo<DeletionCase> &info) { return info.param.name; });

// ---------------------------------------------------------------------------------------
// The statistics register: a reference's counts typed while the colleague deletes it.

class StatisticsDeleted : public TwoAccountants
{
protected:
    StatisticsDeleted()
    {
        db.exec("INSERT INTO TCEPI_ESTATISTICA (REFERENCIA, CAMPO_01) VALUES ('03/2012', 5)");
    }
    void expectInputKept() override
    {
        EXPECT_TRUE(form->emEdicao());
        EXPECT_EQ(form->campo(1)->text(), "120");
    }
    std::unique_ptr<TFrmEstatisticas> form;
};

TEST_F(StatisticsDeleted, TheTypedCountsAreStoredByTheNextOk)
{
    ASSERT_TRUE(share());
    form = std::make_unique<TFrmEstatisticas>(*connection);
    form->show();
    form->cboReferencia->setCurrentIndex(form->cboReferencia->findText("03/2012"));
    ASSERT_TRUE(form->emEdicao());
    type(form->campo(1), "120");
    watchTheSave();
    saveAsTheColleagueActs(
        Colleague::DeletesDuringWait,
        {QString(), "DELETE FROM TCEPI_ESTATISTICA WHERE REFERENCIA = '03/2012'", QString(), {}},
        [&] { form->BitOk->click(); });
    expectRefused(Conflict::RowGone);
    // The next "Ok" stores the reference with what was typed.
    recorder.clear();
    form->BitOk->click();
    EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('|').toStdString();
    EXPECT_FALSE(form->emEdicao());
    EXPECT_EQ(read("SELECT CAMPO_01 FROM TCEPI_ESTATISTICA WHERE REFERENCIA = '03/2012'").toInt(),
              120);
}

// ---------------------------------------------------------------------------------------
// The server stops answering while the record is saved (the network stalls with no reset):
// the window goes on, the wait window offers "Cancelar", and stopping the wait keeps what
// was typed for the next "Ok" once the server answers again.

class StalledServerSave : public DroppedConnection
{
protected:
    StalledServerSave() { ServerWait::install(); }
    ~StalledServerSave() override
    {
        relay.resume();
        ServerWait::uninstall();
    }
};

TEST_F(StalledServerSave, TheWaitWindowStopsTheWaitAndTheNextOkSaves)
{
    ASSERT_NO_FATAL_FAILURE(typeEndDateThroughTheRelay());
    relay.pause();
    // Should nothing end the wait, the network comes back after a while so that the test
    // ends all the same (and fails).
    ResumeRelayAfter networkBack(relay, std::chrono::seconds(20));
    // What the user sees while the save waits, and "Cancelar" once the window has told for
    // how long it has waited.
    int ticks = 0;
    QStringList said;
    bool modal = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        ++ticks;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->objectName() != "frmEsperaServidor" || !top->isVisible())
                continue;
            modal = top->windowModality() == Qt::ApplicationModal;
            const QString text = top->findChild<QLabel *>("pST")->text();
            if (!said.contains(text))
                said << text;
            auto *cancel = top->findChild<QPushButton *>("btnCancelar");
            if (said.size() >= 2 && cancel && cancel->isEnabled()) {
                EXPECT_EQ(cancel->text(), "Cancelar");
                cancel->click();
            }
        }
    });
    user.start(50);
    form->BitOk->click();
    user.stop();
    networkBack.end();

    // The event loop went on, and the wait window said the server had not answered yet.
    EXPECT_GT(ticks, 10);
    ASSERT_GE(said.size(), 2) << said.join('|').toStdString();
    // The seconds waited, as the window said them one after the other.
    QList<int> seconds;
    for (const QString &text : said)
        for (int s = 0; s < 60; ++s)
            if (text == ServerWait::waitText(s))
                seconds << s;
    ASSERT_EQ(seconds.size(), said.size()) << said.join('|').toStdString();
    EXPECT_GE(seconds[0], 1);
    EXPECT_GT(seconds[1], seconds[0]);
    EXPECT_TRUE(modal);
    EXPECT_EQ(Tfrmaguarde::shownCount(), 0);
    // Said in Portuguese, nothing saved, the date kept.
    ASSERT_EQ(recorder.texts().size(), 1) << recorder.texts().join('|').toStdString();
    EXPECT_TRUE(recorder.texts().first().startsWith(
        "Nada foi gravado e o que você digitou foi mantido"))
        << recorder.texts().first().toStdString();
    EXPECT_TRUE(recorder.texts().first().contains(
        "O servidor do banco de dados não respondeu, e a espera por ele foi cancelada"))
        << recorder.texts().first().toStdString();
    EXPECT_TRUE(dbErrors.isEmpty());
    expectInputKept();
    EXPECT_TRUE(connection->isLost());
    EXPECT_EQ(storedEnd(), QDate());

    // The network answers again: the next "Ok" attaches again and saves.
    relay.resume();
    recorder.clear();
    form->BitOk->click();
    EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join('|').toStdString();
    EXPECT_FALSE(form->emEdicao());
    EXPECT_EQ(storedEnd(), QDate(2012, 4, 30));
}

} // namespace

// ---------------------------------------------------------------------------------------
// The export-date correction of one code ("Executar") while a colleague holds that code's
// row: said as a record in use, never as errors of its own; done once the row is free.

class ExportDateCorrection : public TwoAccountants
{
protected:
    void expectInputKept() override {}
};

TEST_F(ExportDateCorrection, ARowHeldIsSaidAsInUse)
{
    db.exec("INSERT INTO TABPROGRAMA (PROGRAMA, NOME) VALUES ('0001', 'GESTÃO')");
    ASSERT_TRUE(share());
    TfrmAcerto form(*connection);
    form.show();
    form.Edit1->setText("0001");
    form.cboAno->setCurrentIndex(2);
    colleague.startTransaction();
    colleague.execute("UPDATE TABPROGRAMA SET NOME = 'GESTÃO PÚBLICA' WHERE PROGRAMA = '0001'");
    recorder.clear();
    form.BitBtn1->click();
    colleague.rollback();
    EXPECT_TRUE(dbErrors.isEmpty()) << dbErrors.join('|').toStdString();
    EXPECT_EQ(recorder.texts(), QStringList{DbError::conflictMessage(Conflict::RowHeld)});
    EXPECT_FALSE(read("SELECT DT_INSERIR FROM TABPROGRAMA").isValid());

    recorder.clear();
    form.BitBtn1->click();
    EXPECT_EQ(recorder.texts(), QStringList{"Operação Efetuada Com Sucesso!"});
    EXPECT_EQ(read("SELECT DT_INSERIR FROM TABPROGRAMA").toDate(), QDate(2012, 3, 1));
}
