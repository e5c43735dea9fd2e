#include "support/message_recorder.h"
#include "widgets/frmfundo.h"
#include "widgets/modal_presenter.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

bool allSlotsFree()
{
    for (int level = 1; level <= TFrmFundo::kLevels; ++level)
        if (TFrmFundo::slot(level) != nullptr)
            return false;
    return true;
}

// A chain of dialogs, each of which opens the next through the presenter, as a register
// opens a lookup that opens a picker.
struct Chain
{
    std::vector<std::unique_ptr<QDialog>> dialogs;
    std::vector<int> innerResults;
    std::vector<int> busyLevelsSeen;

    explicit Chain(int length)
    {
        for (int i = 0; i < length; ++i) {
            dialogs.push_back(std::make_unique<QDialog>());
            dialogs.back()->setObjectName(QStringLiteral("dlg%1").arg(i + 1));
        }
    }

    int depthOf(const QDialog &d) const
    {
        for (size_t i = 0; i < dialogs.size(); ++i)
            if (dialogs[i].get() == &d)
                return int(i);
        return -1;
    }
};

} // namespace

TEST(ModalPresenter, ThreeNestedLevelsStackAndUnstack)
{
    MessageRecorder recorder;
    Chain chain(3);
    recorder.setDialogHook([&](QDialog &d) {
        const int depth = chain.depthOf(d);
        int busy = 0;
        for (int level = 1; level <= TFrmFundo::kLevels; ++level)
            busy += TFrmFundo::slot(level) != nullptr;
        chain.busyLevelsSeen.push_back(busy);
        // The dialog's own backdrop is up and points at it.
        TFrmFundo *own = TFrmFundo::slot(depth + 1);
        EXPECT_NE(own, nullptr);
        if (own != nullptr) {
            EXPECT_EQ(own->X, &d);
            EXPECT_TRUE(own->isVisible());
        }
        if (depth + 1 < int(chain.dialogs.size())) {
            chain.innerResults.push_back(MostraModalComFundo(*chain.dialogs[depth + 1]));
            // The inner dialog's backdrop went away with it; this one's stays.
            EXPECT_EQ(TFrmFundo::slot(depth + 2), nullptr);
            EXPECT_EQ(TFrmFundo::slot(depth + 1), own);
        }
        // The innermost accepts, the middle one returns its own result, the outer cancels.
        if (depth == 2)
            d.accept();
        else if (depth == 1)
            d.done(5);
        else
            d.reject();
        return d.result();
    });

    EXPECT_EQ(MostraModalComFundo(*chain.dialogs[0]), messages::mrCancel);
    EXPECT_EQ(chain.busyLevelsSeen, (std::vector<int>{1, 2, 3}));
    // Innermost first.
    EXPECT_EQ(chain.innerResults, (std::vector<int>{messages::mrOk, 5}));
    EXPECT_TRUE(allSlotsFree());
    EXPECT_TRUE(recorder.boxes().isEmpty());
}

TEST(ModalPresenter, SixthNestedCallReturnsZeroWithoutShowing)
{
    MessageRecorder recorder;
    Chain chain(6);
    recorder.setDialogHook([&](QDialog &d) {
        const int depth = chain.depthOf(d);
        if (depth + 1 < int(chain.dialogs.size()))
            chain.innerResults.push_back(MostraModalComFundo(*chain.dialogs[depth + 1]));
        d.accept();
        return d.result();
    });

    EXPECT_EQ(MostraModalComFundo(*chain.dialogs[0]), messages::mrOk);
    EXPECT_EQ(recorder.dialogs().size(), 5);
    // Innermost first: the sixth got 0, the others OK.
    EXPECT_EQ(chain.innerResults, (std::vector<int>{0, 1, 1, 1, 1}));
    EXPECT_TRUE(allSlotsFree());
}

TEST(ModalPresenter, ErrorWhileShowingGivesCancelReportsItAndFreesTheSlot)
{
    MessageRecorder recorder;
    QDialog dialog;
    dialog.setWindowTitle("Cadastro de Agente Político");
    recorder.setDialogHook([](QDialog &) -> int { throw std::runtime_error("tabela ausente"); });

    EXPECT_EQ(MostraModalComFundo(dialog), messages::mrCancel);
    EXPECT_TRUE(allSlotsFree());
    ASSERT_EQ(recorder.boxes().size(), 1);
    EXPECT_EQ(recorder.boxes()[0].caption, "Erro");
    EXPECT_EQ(recorder.boxes()[0].icon, messages::Icon::Error);
    EXPECT_TRUE(recorder.boxes()[0].text.contains("Cadastro de Agente Político"));
    EXPECT_TRUE(recorder.boxes()[0].text.contains("tabela ausente"));

    // The freed level is used again by the next call.
    recorder.setDialogHook([](QDialog &d) {
        EXPECT_NE(TFrmFundo::slot(1), nullptr);
        d.accept();
        return d.result();
    });
    EXPECT_EQ(MostraModalComFundo(dialog), messages::mrOk);
    EXPECT_TRUE(allSlotsFree());
}

TEST(ModalPresenter, BackdropIsDimAndCoversTheWorkArea)
{
    MessageRecorder recorder;
    QDialog dialog;
    QRect covered;
    double opacity = 0;
    QColor colour;
    recorder.setDialogHook([&](QDialog &) {
        TFrmFundo *backdrop = TFrmFundo::slot(1);
        covered = backdrop->geometry();
        opacity = backdrop->windowOpacity();
        colour = backdrop->palette().color(QPalette::Window);
        EXPECT_TRUE(backdrop->windowFlags().testFlag(Qt::FramelessWindowHint));
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(MostraModalComFundo(dialog), messages::mrCancel);

    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(covered, QRect(QPoint(0, 0), work.bottomRight()));
    EXPECT_NEAR(opacity, 200 / 255.0, 0.01);
    EXPECT_EQ(colour, QColor(83, 83, 83));
}

TEST(ModalPresenter, BackdropStaysBetweenItsOwnerAndTheDialog)
{
    // A window manager keeps a window above the window it belongs to: the backdrop belongs
    // to the window the dialog is opened from, the dialog to the backdrop; a dialog opened
    // from that dialog has its own backdrop above the first dialog.
    MessageRecorder recorder;
    QWidget mainWindow;
    mainWindow.show();
    QDialog outer(&mainWindow);
    QDialog inner(&outer);
    int checked = 0;
    recorder.setDialogHook([&](QDialog &d) {
        const bool isOuter = &d == &outer;
        TFrmFundo *backdrop = TFrmFundo::slot(isOuter ? 1 : 2);
        QWidget *below = isOuter ? static_cast<QWidget *>(&mainWindow) : &outer;
        EXPECT_TRUE(backdrop->isVisible());
        EXPECT_EQ(backdrop->parentWidget(), below);
        EXPECT_TRUE(backdrop->isWindow());
        EXPECT_EQ(backdrop->windowHandle()->transientParent(), below->windowHandle());
        EXPECT_EQ(d.windowHandle()->transientParent(), backdrop->windowHandle());
        ++checked;
        if (isOuter)
            MostraModalComFundo(inner);
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(MostraModalComFundo(outer), messages::mrCancel);
    EXPECT_EQ(checked, 2);
    EXPECT_TRUE(allSlotsFree());
    EXPECT_TRUE(mainWindow.findChildren<TFrmFundo *>().isEmpty());
}
