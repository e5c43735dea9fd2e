#include "app/program_end.h"
#include "app/termination_signals.h"
#include "core/safe_file_set.h"
#include "sagres/generator_run.h"
#include "support/generator_window_fixture.h"
#include "support/qstring_print.h"
#include "support/relayed_server_wait.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

// SIGTERM while a check's question is open ends the box's loop without an answer: the run
// stops there, as for "Sim", before it deletes an earlier file or dates a row, and shows
// nothing more.
TEST(GeneratorSignals, ATerminationSignalAtAQuestionStopsTheRunBeforeAnythingIsDestroyed)
{
    GeneratorWindowFixture f;
    f.db.exec("INSERT INTO DESCON (CONTA, BANCO, EMPRESA, DT_INSERIR) VALUES ('1', '001', 1, "
              "'2012-05-05')");
    QFile earlier(f.out.filePath("201001012012Orcamento.txt"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("000000 of an earlier run");
    earlier.close();
    const QString question = QStringLiteral("Deseja interromper a exportação dos Arquivos ?");
    // A check that lets the run go on unless "Sim" is pressed.
    f.window->setPreconditions([&](const RunContext &, GeneratorView &view) {
        return view.showBox({"Atenção", question, messages::Icon::Information,
                             messages::Buttons::YesNo}) != messages::mrYes;
    });
    termination_signals::block();
    termination_signals::listen();
    frmGeraArquivoTXT = f.window.get();
    bool loopEnded = false;
    f.recorder.setBoxHook([&](const messages::Box &) {
        // The box's own loop, which the signal ends through the program's end.
        QEventLoop box;
        QTimer::singleShot(10000, &box, &QEventLoop::quit);
        std::raise(SIGTERM);
        QElapsedTimer clock;
        clock.start();
        box.exec();
        loopEnded = clock.elapsed() < 9000;
        return int(messages::mrCancel); // no button was pressed
    });
    f.generate(1);
    frmGeraArquivoTXT = nullptr;
    // The loops may run again for the tests that follow.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    program_end::reset();

    EXPECT_TRUE(loopEnded);
    EXPECT_EQ(f.recorder.texts(), QStringList{question});
    EXPECT_EQ(f.window->lastOutcome(), GeneratorRun::Outcome::Cancelled);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "000000 of an earlier run");
    EXPECT_EQ(f.db.connection().scalar("SELECT DT_INSERIR FROM DESCON").toDate(), QDate(2012, 5, 5));
    EXPECT_FALSE(QFile::exists(f.out.filePath("201001012012.lock")));
}

// SIGTERM while the window's run puts its files in place (at the rename of its third file)
// does not undo them: the files are kept, the run ends written, and no box says it was
// cancelled or that the earlier files were kept.
TEST(GeneratorSignals, ATerminationSignalDuringTheSwapKeepsTheFiles)
{
    GeneratorWindowFixture f;
    QFile earlier(f.out.filePath("201001032012Programas.txt"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("000000 of an earlier run");
    earlier.close();
    termination_signals::block();
    termination_signals::listen();
    frmGeraArquivoTXT = f.window.get();
    bool raised = false;
    SafeFileSet::setFault([&](const QString &, const QString &to) {
        if (!raised && to.endsWith("/201001032012Programas.txt")) {
            raised = true;
            std::raise(SIGTERM);
            QCoreApplication::processEvents(); // the window hears it at once
        }
        return 0;
    });
    f.generate(3);
    SafeFileSet::setFault({});
    frmGeraArquivoTXT = nullptr;
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    program_end::reset();

    EXPECT_TRUE(raised);
    EXPECT_EQ(f.window->lastOutcome(), GeneratorRun::Outcome::Completed);
    for (const QString &text : f.recorder.texts()) {
        EXPECT_FALSE(text.contains(GeneratorRun::kCancelled)) << text.toStdString();
        EXPECT_FALSE(text.contains("os arquivos anteriores foram mantidos")) << text.toStdString();
    }
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_NE(earlier.readAll(), "000000 of an earlier run");
    EXPECT_EQ(QDir(f.out.path()).entryList({"*.txt"}, QDir::Files).size(), 43);
    EXPECT_TRUE(QDir(f.out.path()).entryList({".*"}, QDir::Files | QDir::Hidden).isEmpty());
}

// SIGTERM while the window's run waits for a server that no longer answers (the network
// stalls with no reset): the program's end stops the wait, the run ends cancelled at once
// without a box, and the earlier file stays.
TEST(GeneratorSignals, ATerminationSignalWhileTheServerDoesNotAnswerEndsTheRun)
{
    GeneratorWindowFixture f;
    QFile earlier(f.out.filePath("201001032012Programas.txt"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("000000 of an earlier run");
    earlier.close();
    RelayedServerWait server;
    std::string why;
    ASSERT_TRUE(server.attach(f.db, *f.connection, why)) << why;
    TcpRelay &relay = server.relay;
    termination_signals::block();
    termination_signals::listen();
    frmGeraArquivoTXT = f.window.get();
    // Once file 3 is written, the network stalls and the signal comes.
    bool file3 = false;
    QElapsedTimer clock;
    f.hook = [&](const SqlStatement &s) {
        if (s.sql.contains("TABPROGRAMA")) {
            file3 = true;
        } else if (file3 && !clock.isValid()) {
            relay.pause();
            clock.start();
            std::raise(SIGTERM);
        }
    };
    {
        // Should nothing end the wait, the network comes back after a while so that the
        // test ends all the same (and fails).
        const ResumeRelayAfter networkBack(relay, std::chrono::seconds(20));
        f.generate(3);
    }
    const qint64 took = clock.elapsed();
    frmGeraArquivoTXT = nullptr;
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    program_end::reset();

    EXPECT_TRUE(clock.isValid());
    EXPECT_LT(took, 10000);
    EXPECT_EQ(f.window->lastOutcome(), GeneratorRun::Outcome::Cancelled);
    EXPECT_TRUE(f.recorder.texts().isEmpty()) << f.recorder.texts().join('|').toStdString();
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "000000 of an earlier run");
    EXPECT_EQ(QDir(f.out.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"201001032012Programas.txt"});
}
