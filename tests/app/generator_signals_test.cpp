#include "app/program_end.h"
#include "app/termination_signals.h"
#include "sagres/generator_run.h"
#include "support/generator_window_fixture.h"
#include "support/qstring_print.h"

#include <QApplication>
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

