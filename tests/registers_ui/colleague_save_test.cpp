// Two accountants on one year through the Firebird server on loopback: the form under test
// saves on one connection while a colleague, on another, commits, holds or deletes the rows
// the save waits for, or the network between the form and the server fails.
#include "database/cached_dataset.h"
#include "register_fixture.h"
#include "registers_ui/frmagpolitico.h"
#include "registers_ui/frmagpoliticogestorunidade.h"
#include "registers_ui/frmestatisticas.h"
#include "registers_ui/register_errors.h"
#include "registers_ui/tfm9.h"
#include "support/server_year.h"
#include "support/tcp_relay.h"
#include "widgets/db_date_edit.h"
#include "widgets/db_line_edit.h"
#include "widgets/frmaguarde.h"
#include "widgets/server_wait.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <thread>

namespace
{

using Conflict = DbError::Conflict;

// What the colleague does while the form's save waits for a row.
enum class Colleague {
    CommitsAChange,    // changes the row and commits during the wait
    HoldsPastTheWait,  // changes the row and keeps it past the lock wait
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
