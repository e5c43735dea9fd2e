#include "support/annex_fixture.h"
#include "support/message_recorder.h"
#include "support/relayed_server_wait.h"
#include "support/server_year.h"
#include "support/tcp_relay.h"

#include "annexes_ui/annex_actions.h"
#include "annexes_ui/tfrmanexo_i_novo.h"
#include "annexes_ui/tfrmanexosestaduais.h"
#include "annexes_ui/tfrmanexostce.h"
#include "annexes_ui/tfrmpesqdestino.h"
#include "core/product_paths.h"
#include "widgets/server_wait.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

// The annexes' windows of a user whose connection to the year on the Firebird server passes
// a relay the test controls (a network that fails), beside a colleague on the same server: a
// database error is said in Portuguese, the server's words only below the reason.
namespace
{

const QString kConnectionLost = QStringLiteral("A conexão com o banco de dados foi interrompida");

class AnnexesOverTheServer : public AnnexFixture
{
protected:
    void SetUp() override
    {
        AnnexFixture::SetUp();
        addAnnexXLines();
        // Annex II's lookup keeps its option in the program folder's Compras.ini.
        setExecutableFolder(folder.path() + "/");
        std::string why;
        ASSERT_TRUE(shareYearThroughTheServer(db, {&colleague}, why)) << why;
        ASSERT_TRUE(relay.start());
        ConnectionParams params = colleague.params();
        params.location = QStringLiteral("127.0.0.1/%1:%2").arg(relay.port()).arg(db.location());
        connection.attach(params);
        selector = std::make_unique<TfrmAnexosTCE>(connection, "2012",
                                                   "Anexos - Resolução nº 905/2009");
        selector->setActions(annex_actions::table());
        selector->show();
        selector->CBMES->setCurrentIndex(2); // March
        // Every preview and lookup is closed at once.
        recorder.setDialogHook([this](QDialog &dialog) {
            dialogs << dialog.objectName();
            return int(QDialog::Rejected);
        });
    }

    void TearDown() override
    {
        setExecutableFolder({});
        AnnexFixture::TearDown();
    }

    // Each place of the annexes' windows that reads the database.
    struct Place {
        const char *name;
        std::function<void()> act;
    };
    std::vector<Place> places()
    {
        return {
            {"annex VI printed from the list", [this] { selector->lstMunicipaisClick(5); }},
            {"annex I's account checked",
             [this] {
                 TfrmAnexo_I_Novo form(*selector, selector.get());
                 form.edConta->setText("1234-5");
                 form.edContaExit();
             }},
            {"annex II's unit lookup searched",
             [this] {
                 TFrmPesqDestino lookup(connection);
                 lookup.BitBtn3Click();
             }},
            {"the state annexes' month chosen",
             [this] {
                 TfrmAnexosEstaduais states(connection);
                 states.cbMesEst->setCurrentIndex(3);
             }},
            {"annex X printed from the list", [this] { selector->lstMunicipaisClick(9); }},
        };
    }

    QTemporaryDir folder;
    TcpRelay relay{3050};
    DbConnection colleague;
    DbConnection connection;
    MessageRecorder recorder;
    QStringList dialogs;
    std::unique_ptr<TfrmAnexosTCE> selector;
};

} // namespace

// The network fails while the selector is open: each place that reads the database says so
// in Portuguese, again while the server cannot be reached, and works once it answers.
TEST_F(AnnexesOverTheServer, ACutConnectionIsSaidInPortugueseWhereverTheAnnexesReadTheDatabase)
{
    for (const auto &place : places()) {
        SCOPED_TRACE(place.name);
        relay.stop();
        // The connection drops in the middle, then no server can be reached at all.
        for (int attempt = 0; attempt < 2; ++attempt) {
            recorder.clear();
            place.act();
            ASSERT_EQ(recorder.texts().size(), 1) << recorder.texts().join("|").toStdString();
            EXPECT_TRUE(saidInPortuguese(recorder.texts().first(), kConnectionLost));
        }
        ASSERT_TRUE(relay.start());
        recorder.clear();
        place.act();
        EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join("|").toStdString();
    }
}

// The network stalls (nothing passes, no reset) while the selector is open: at each place
// that reads the database the wait window offers "Cancelar", and stopping the wait is said
// in Portuguese as a server that did not answer, with no English words of the client
// library; once the network answers again the place works.
TEST_F(AnnexesOverTheServer, StoppingTheWaitForAStalledServerIsSaidInPortuguese)
{
    ServerWait::install();
    struct Uninstall {
        ~Uninstall() { ServerWait::uninstall(); }
    } uninstall;
    const QString cancelled = QStringLiteral(
        "O servidor do banco de dados não respondeu, e a espera por ele foi cancelada");
    for (const auto &place : places()) {
        SCOPED_TRACE(place.name);
        relay.pause();
        ResumeRelayAfter networkBack(relay, std::chrono::seconds(20));
        int cancels = 0;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (QPushButton *cancel = serverWaitCancel()) {
                ++cancels;
                cancel->click();
            }
        });
        user.start(50);
        recorder.clear();
        dialogs.clear();
        place.act();
        user.stop();
        networkBack.end();
        EXPECT_EQ(cancels, 1);
        ASSERT_EQ(recorder.texts().size(), 1) << recorder.texts().join("|").toStdString();
        EXPECT_TRUE(recorder.texts().first().startsWith(cancelled))
            << recorder.texts().first().toStdString();
        EXPECT_FALSE(DbError::connectionLostText(recorder.texts().first()))
            << recorder.texts().first().toStdString();
        EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join("|").toStdString();

        relay.resume();
        recorder.clear();
        place.act();
        EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join("|").toStdString();
    }
}

// A colleague's change of a budget line that annex X's flag rewrite updates, not yet saved:
// after the lock wait the box says the line is in use by another user and nothing is
// previewed; once the colleague is done the annex is made.
TEST_F(AnnexesOverTheServer, AnnexXWithABudgetLineAColleagueHoldsSaysItIsInUse)
{
    colleague.startTransaction();
    colleague.execute("UPDATE DESDIS SET DOTAC = DOTAC WHERE FICHA = 2");
    selector->lstMunicipaisClick(9);
    ASSERT_EQ(recorder.texts().size(), 1) << recorder.texts().join("|").toStdString();
    EXPECT_TRUE(saidInPortuguese(recorder.texts().first(),
                                 "O anexo X não pôde ser emitido agora: há registros que ele "
                                 "atualiza em uso por outro usuário."));
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join("|").toStdString();

    colleague.rollback();
    recorder.clear();
    selector->lstMunicipaisClick(9);
    EXPECT_TRUE(recorder.texts().isEmpty()) << recorder.texts().join("|").toStdString();
    EXPECT_EQ(dialogs.size(), 1);
}
