/*
 * Tests the messages functions, which send every box and dialog to the current service. A
 * MessageRecorder makes itself that service for as long as it lives and puts the previous one back
 * when destroyed. The recorder keeps each box and dialog it is given. It answers first from a
 * queue of scripted results, then from a default, then with the first button. The last test uses
 * the real service, with a timer clicking buttons on the box once it is open.
 */
#include "support/message_recorder.h"
#include "widgets/messages.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using messages::Box;
using messages::Buttons;
using messages::Icon;

TEST(Messages, RecorderKeepsEveryBoxAsShown)
{
    MessageRecorder recorder;
    messages::information("Arquivos Gerados Com Sucesso!");
    messages::warning("Cuidado", "ATENÇÃO");
    messages::error("Falhou");
    messages::ask("Continuar?");
    messages::plain("Parâmetro Salvo Com Sucesso!");
    // show takes the caption first and the text second, so here "Pare" is the text.
    messages::show({"Lançamento interrompido!!!", "Pare", Icon::Information, Buttons::OkCancel});

    const QList<Box> &boxes = recorder.boxes();
    ASSERT_EQ(boxes.size(), 6);
    struct Expected
    {
        QString caption;
        Icon icon;
        Buttons buttons;
    };
    // Each helper fixes its own caption, icon and buttons. For example, ask gives "Atenção" with a
    // question icon and Yes/No, and plain gives no icon with the caption "TCE-PI". warning takes
    // its caption from its second argument.
    const Expected expected[] = {
        {"Atenção", Icon::Information, Buttons::Ok}, {"ATENÇÃO", Icon::Warning, Buttons::Ok},
        {"Erro", Icon::Error, Buttons::Ok},          {"Atenção", Icon::Question, Buttons::YesNo},
        {"TCE-PI", Icon::None, Buttons::Ok},
        {"Lançamento interrompido!!!", Icon::Information, Buttons::OkCancel}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(boxes[i].caption, expected[i].caption);
        EXPECT_EQ(boxes[i].icon, expected[i].icon);
        EXPECT_EQ(boxes[i].buttons, expected[i].buttons);
    }
    // Texts come back in the order the boxes were shown.
    EXPECT_EQ(recorder.texts(),
              QStringList({"Arquivos Gerados Com Sucesso!", "Cuidado", "Falhou", "Continuar?",
                           "Parâmetro Salvo Com Sucesso!", "Pare"}));
}

TEST(Messages, RecorderAnswersFromItsScriptThenTheDefault)
{
    MessageRecorder recorder;
    // Scripted answers are used in the order queued: the first ask gets mrNo, the second mrYes.
    recorder.answer(messages::mrNo);
    recorder.answer(messages::mrYes);
    EXPECT_FALSE(messages::ask("1?"));
    EXPECT_TRUE(messages::ask("2?"));
    // Script used up, no default set: the first button.
    EXPECT_TRUE(messages::ask("3?"));
    // With the script used up, the first button of an Ok box gives mrOk.
    EXPECT_EQ(messages::information("4"), messages::mrOk);
    recorder.setDefaultAnswer(messages::mrNo);
    // The default answer only applies once the script is empty, so no scripted answer is left
    // over.
    EXPECT_FALSE(messages::ask("5?"));
    EXPECT_EQ(recorder.pendingAnswers(), 0);
}

TEST(Messages, RecorderRestoresThePreviousService)
{
    MessageRecorder outer;
    {
        // While inner lives it is the current service, so the box inside this scope reaches inner
        // only.
        MessageRecorder inner;
        messages::information("inner");
        EXPECT_EQ(&messages::service(), &inner);
    }
    // Destroying inner puts outer back, and outer has not seen inner's box.
    EXPECT_EQ(&messages::service(), &outer);
    messages::information("outer");
    EXPECT_EQ(outer.texts(), QStringList{"outer"});
}

TEST(Messages, DialogResultsFollowTheModalResults)
{
    MessageRecorder recorder;
    QDialog dialog;
    dialog.setObjectName("frmTeste");
    dialog.setWindowTitle("Teste");

    // No hook: the dialog is cancelled without being shown.
    EXPECT_EQ(messages::execDialog(dialog), messages::mrCancel);

    // accept maps to mrOk and reject to mrCancel, while done passes its code through unchanged.
    const std::pair<std::function<void(QDialog &)>, int> cases[] = {
        {[](QDialog &d) { d.accept(); }, messages::mrOk},
        {[](QDialog &d) { d.reject(); }, messages::mrCancel},
        {[](QDialog &d) { d.done(messages::mrYes); }, messages::mrYes},
    };
    for (const auto &[action, expected] : cases) {
        QDialog *seen = nullptr;
        // The hook is replaced on each pass, and the references it holds stay valid because
        // execDialog runs it before the pass ends.
        recorder.setDialogHook([&](QDialog &d) {
            seen = &d;
            action(d);
            return d.result();
        });
        EXPECT_EQ(messages::execDialog(dialog), expected);
        EXPECT_EQ(seen, &dialog);
    }
    // There are four records: the unhooked cancel at index 0, then one for each case, so index 3
    // is the done(mrYes) one.
    ASSERT_EQ(recorder.dialogs().size(), 4);
    EXPECT_EQ(recorder.dialogs()[1].objectName, "frmTeste");
    EXPECT_EQ(recorder.dialogs()[1].title, "Teste");
    EXPECT_EQ(recorder.dialogs()[1].className, "QDialog");
    EXPECT_EQ(recorder.dialogs()[3].result, messages::mrYes);
}

TEST(Messages, ButtonsOfEachKindInPortuguese)
{
    const std::pair<Buttons, QStringList> cases[] = {
        {Buttons::Ok, {"OK"}},
        {Buttons::OkCancel, {"OK", "Cancelar"}},
        {Buttons::YesNo, {"Sim", "Não"}},
        {Buttons::YesNoCancel, {"Sim", "Não", "Cancelar"}},
    };
    for (const auto &[buttons, texts] : cases) {
        QStringList shown;
        // buttonResults gives the results in display order, and buttonText turns each result into
        // its label.
        for (int result : messages::buttonResults(buttons))
            shown << messages::buttonText(result);
        EXPECT_EQ(shown, texts);
    }
    EXPECT_EQ(messages::buttonResults(Buttons::YesNoCancel),
              QList<int>({messages::mrYes, messages::mrNo, messages::mrCancel}));
}

// The real service, driven by clicking its box once it is open.
TEST(Messages, RealServiceShowsPortugueseButtonsAndReturnsTheClickedOne)
{
    QStringList seenButtons;
    QString seenText;
    QString seenTitle;
    // A timer of its own polls until the box is open and stops once it has clicked; a
    // function that rescheduled a copy of itself would keep itself alive for good.
    auto clickWhenOpen = [&](const QString &which) {
        // The timer is parented to qApp so that it outlives this lambda, and it deletes itself
        // once it has clicked.
        auto *poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, poll, [&, which, poll]() {
            // The active modal widget is the box only while it is open, so before that the poll
            // returns and tries again 10 ms later.
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            poll->stop();
            poll->deleteLater();
            seenTitle = box->windowTitle();
            seenText = box->text();
            // The list is cleared so it holds only the buttons of the most recent box.
            seenButtons.clear();
            for (QAbstractButton *b : box->buttons())
                seenButtons << b->text();
            for (QAbstractButton *b : box->buttons())
                if (b->text() == which)
                    b->click();
        });
        poll->start(10);
    };

    clickWhenOpen("Não");
    // ask blocks until a button is clicked, which is why the timer is armed first.
    EXPECT_FALSE(messages::ask("Linha 1\r\nLinha 2", "Atenção"));
    EXPECT_EQ(seenTitle, "Atenção");
    // The "\r\n" in the text shows in the box as a single "\n".
    EXPECT_EQ(seenText, "Linha 1\nLinha 2");
    // Sorting keeps the comparison independent of the order in which the box lays out its buttons.
    seenButtons.sort();
    EXPECT_EQ(seenButtons, QStringList({"Não", "Sim"}));

    clickWhenOpen("Cancelar");
    EXPECT_EQ(messages::show({"Erro", "x", Icon::Error, Buttons::OkCancel}), messages::mrCancel);
    clickWhenOpen("OK");
    EXPECT_EQ(messages::plain("y"), messages::mrOk);
    // plain uses the "TCE-PI" caption on the real service as well.
    EXPECT_EQ(seenTitle, "TCE-PI");
}
