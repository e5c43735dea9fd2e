/*
 * Checks the folder picker against a temporary folder. It covers how the current path is tracked
 * with exactly one trailing separator, how new folders are created and how refusals are reported,
 * how deletion asks first and then moves up to the parent, and what selecting or leaving returns.
 * The fixture's recorder captures message boxes, and its dialog hook answers the new-folder input,
 * so no test blocks on a modal window. A separate test checks that a folder chosen before the
 * window shows is scrolled into view.
 */
#include "widgets/modal_presenter.h"
#include "sagres_ui/frmopendiretorio.h"
#include "support/message_recorder.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <optional>

namespace
{

// A temporary folder with "a" and "a/b" in it, and a picker standing on that folder.
class FolderPicker : public ::testing::Test
{
protected:
    // Builds "a/b" and points the picker at the temporary folder. root is that folder with one
    // trailing slash, the form caminhoAtual returns.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("a/b")));
        root = tmp.path() + u'/';
        ASSERT_TRUE(picker.selecionaPasta(tmp.path()));
    }

    // Answers the "Nova Pasta" question with a name, or cancels it when none is given.
    void answerNewFolder(std::optional<QString> name)
    {
        // std::nullopt cancels the dialog, while an empty QString is typed as a name. The two lead
        // to different outcomes below.
        recorder.setDialogHook([name](QDialog &d) {
            auto *input = qobject_cast<QInputDialog *>(&d);
            EXPECT_NE(input, nullptr);
            // Returning early if the dialog is not an input dialog avoids dereferencing null after
            // the EXPECT records the failure.
            if (input == nullptr || !name)
                return int(QDialog::Rejected);
            EXPECT_EQ(input->windowTitle(), QStringLiteral("Nova Pasta"));
            EXPECT_EQ(input->labelText(), QStringLiteral("Digite o Nome:"));
            EXPECT_EQ(input->textValue(), QStringLiteral("Nova Pasta"));
            input->setTextValue(*name);
            return int(QDialog::Accepted);
        });
    }

    // Lists only the top folder, which the new-folder cases compare before and after to prove
    // nothing was created there.
    QStringList entries() const
    {
        return QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    MessageRecorder recorder;
    QTemporaryDir tmp;
    QString root;
    // Declared after the recorder, so it is constructed after it and destroyed before it.
    TfrmOpenDiretorio picker;
};

} // namespace

TEST_F(FolderPicker, TreeSelectionSetsThePathWithOneTrailingSeparator)
{
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Selecione o Diretório"));
    // The starting folder comes back with exactly one trailing slash.
    EXPECT_EQ(picker.caminhoAtual(), root);

    // Choosing a folder in the tree itself, as a click does.
    auto *model = qobject_cast<QFileSystemModel *>(picker.ShellTreeView1->model());
    ASSERT_NE(model, nullptr);
    // Setting the tree's current index stands in for a click and must update the path the same
    // way.
    picker.ShellTreeView1->setCurrentIndex(model->index(tmp.path() + QStringLiteral("/a/b")));
    EXPECT_EQ(picker.caminhoAtual(), root + QStringLiteral("a/b/"));

    // The file system's root already ends with the separator.
    picker.ShellTreeView1->setCurrentIndex(model->index(QStringLiteral("/")));
    // The root already ends in "/", so no second separator is added.
    EXPECT_EQ(picker.caminhoAtual(), QStringLiteral("/"));

    // A folder that does not exist is refused, the path stays where it was, and no message box
    // appears.
    EXPECT_FALSE(picker.selecionaPasta(tmp.path() + QStringLiteral("/nada")));
    EXPECT_EQ(picker.caminhoAtual(), QStringLiteral("/"));
    EXPECT_TRUE(recorder.boxes().isEmpty());
}

TEST_F(FolderPicker, NewFolderIsCreatedInTheCurrentFolder)
{
    ASSERT_TRUE(picker.selecionaPasta(tmp.path() + QStringLiteral("/a")));
    // A name containing a slash creates both levels, and the picker stays on "a/".
    answerNewFolder(QStringLiteral("Saida/2012"));
    picker.btnNovaPasta->click();

    EXPECT_TRUE(QFileInfo(tmp.path() + QStringLiteral("/a/Saida/2012")).isDir());
    EXPECT_TRUE(recorder.boxes().isEmpty());
    ASSERT_EQ(recorder.dialogs().size(), 1);
    EXPECT_EQ(picker.caminhoAtual(), root + QStringLiteral("a/"));
}

TEST_F(FolderPicker, NewFolderThatCannotBeMadeCreatesNothingAndSaysWhy)
{
    QFile file(tmp.path() + QStringLiteral("/arquivo"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    struct Case {
        std::optional<QString> answer;
        QString message; // empty: no box at all
        messages::Icon icon;
    };
    // The current folder is the temporary root. Cancelling shows nothing. "a" and an empty name
    // both report the folder already exists. A name taken by a file gives an error that quotes the
    // full path and the reason.
    const Case cases[] = {
        {std::nullopt, QString(), messages::Icon::Information},
        {QStringLiteral("a"), TfrmOpenDiretorio::kDiretorioJaExiste, messages::Icon::Information},
        {QString(), TfrmOpenDiretorio::kDiretorioJaExiste, messages::Icon::Information},
        {QStringLiteral("arquivo"),
         QStringLiteral("Não foi possível criar o diretório \"%1\".\nMotivo: já existe um "
                        "arquivo com esse nome")
             .arg(root + QStringLiteral("arquivo")),
         messages::Icon::Error},
    };
    const QStringList before = entries();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer.value_or(QStringLiteral("<cancel>")).toStdString());
        recorder.clear();
        answerNewFolder(c.answer);
        picker.btnNovaPasta->click();
        // No case may add an entry, whatever it reports.
        EXPECT_EQ(entries(), before);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(recorder.boxes().isEmpty());
        } else {
            ASSERT_EQ(recorder.boxes().size(), 1);
            EXPECT_EQ(recorder.boxes().first().text, c.message);
            EXPECT_EQ(recorder.boxes().first().icon, c.icon);
        }
    }
}

TEST_F(FolderPicker, DeleteAsksFirstAndMovesToTheParent)
{
    const QString b = tmp.path() + QStringLiteral("/a/b");
    ASSERT_TRUE(picker.selecionaPasta(b));

    // Answering No keeps "b"; the question is a Yes/No box that quotes the folder with its
    // trailing slash.
    recorder.answer(messages::mrNo);
    picker.btnDeletarPasta->click();
    ASSERT_EQ(recorder.boxes().size(), 1);
    EXPECT_EQ(recorder.boxes().first().buttons, messages::Buttons::YesNo);
    EXPECT_TRUE(recorder.boxes().first().text.contains(root + QStringLiteral("a/b/")));
    EXPECT_TRUE(QFileInfo(b).isDir());

    recorder.clear();
    // Answering Yes removes "b" and moves the picker to its parent.
    recorder.answer(messages::mrYes);
    picker.btnDeletarPasta->click();
    EXPECT_EQ(recorder.boxes().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(b));
    EXPECT_EQ(picker.caminhoAtual(), root + QStringLiteral("a/"));
}

TEST_F(FolderPicker, DeleteFailureIsReportedAndAMissingFolderRefused)
{
    // "a" still holds "b": only an empty folder can be removed.
    const QString a = tmp.path() + QStringLiteral("/a");
    ASSERT_TRUE(picker.selecionaPasta(a));
    recorder.answer(messages::mrYes);
    picker.btnDeletarPasta->click();
    // Two boxes: the question, then the error explaining the folder is not empty. The picker stays
    // on "a/".
    ASSERT_EQ(recorder.boxes().size(), 2);
    EXPECT_EQ(recorder.boxes()[1].icon, messages::Icon::Error);
    EXPECT_EQ(recorder.boxes()[1].text,
              QStringLiteral("Não foi possível deletar o diretório \"%1a/\".\nMotivo: a pasta não "
                             "está vazia")
                  .arg(root));
    EXPECT_TRUE(QFileInfo(a + QStringLiteral("/b")).isDir());
    EXPECT_EQ(picker.caminhoAtual(), root + QStringLiteral("a/"));

    // A folder removed behind the picker's back is not offered for deletion.
    ASSERT_TRUE(picker.selecionaPasta(a + QStringLiteral("/b")));
    // "b" is removed outside the picker, which still has it as current.
    ASSERT_TRUE(QDir(a).rmdir(QStringLiteral("b")));
    recorder.clear();
    picker.btnDeletarPasta->click();
    // The only box is the invalid-path message; no delete question is asked.
    EXPECT_EQ(recorder.texts(), QStringList{TfrmOpenDiretorio::kCaminhoInvalido});
}

TEST_F(FolderPicker, SelectReturnsThePathWithTrailingSeparator)
{
    ASSERT_TRUE(picker.selecionaPasta(tmp.path() + QStringLiteral("/a")));
    // Pressing btnSelecionar inside the hook closes the dialog with its result, which maps to
    // mrOk.
    recorder.setDialogHook([](QDialog &d) {
        d.findChild<QPushButton *>(QStringLiteral("btnSelecionar"))->click();
        return d.result();
    });
    EXPECT_EQ(MostraModalComFundo(picker), messages::mrOk);
    EXPECT_EQ(picker.DiretorioSelecionado, root + QStringLiteral("a/"));
    EXPECT_TRUE(recorder.boxes().isEmpty());
}

TEST_F(FolderPicker, SelectRefusesAFolderThatIsGoneOrTheRoot)
{
    // A vanished folder and the file-system root are both refused with the invalid-path message,
    // leaving nothing selected and the dialog not accepted.
    const QString b = tmp.path() + QStringLiteral("/a/b");
    ASSERT_TRUE(picker.selecionaPasta(b));
    ASSERT_TRUE(QDir(tmp.path() + QStringLiteral("/a")).rmdir(QStringLiteral("b")));
    picker.btnSelecionar->click();
    ASSERT_TRUE(picker.selecionaPasta(QStringLiteral("/")));
    picker.btnSelecionar->click();

    EXPECT_EQ(recorder.texts(), QStringList(2, TfrmOpenDiretorio::kCaminhoInvalido));
    EXPECT_TRUE(picker.DiretorioSelecionado.isEmpty());
    EXPECT_NE(picker.result(), int(QDialog::Accepted));
}

TEST_F(FolderPicker, LeaveReturnsCancelWithNoFolder)
{
    recorder.setDialogHook([](QDialog &d) {
        d.findChild<QPushButton *>(QStringLiteral("btnSair"))->click();
        return d.result();
    });
    // A previously set folder must be cleared when the user leaves with btnSair.
    picker.DiretorioSelecionado = QStringLiteral("/tmp/");
    EXPECT_EQ(MostraModalComFundo(picker), messages::mrCancel);
    EXPECT_TRUE(picker.DiretorioSelecionado.isEmpty());
    EXPECT_TRUE(recorder.boxes().isEmpty());
}

// The chosen folder is shown, not only named: its row lies inside the tree's view, however
// far down its parent lists it, whether the tree read the folders before or after showing.
TEST(FolderPickerView, ChosenFolderIsScrolledIntoView)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // Eighty siblings named a00 to a79 sort before "z", which makes "z" row 80 of 81 and pushes
    // its subtree below the first screenful.
    for (int i = 0; i < 80; ++i)
        ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("a%1").arg(i, 2, 10, QChar(u'0'))));
    ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("z/y/x")));
    // Covers both orders: the tree finishing its folder read before the window shows, and
    // finishing it while the window shows.
    for (const bool readFirst : {true, false}) {
        SCOPED_TRACE(readFirst ? "read before showing" : "read while showing");
        TfrmOpenDiretorio picker;
        picker.resize(420, 480);
        // Chosen before the window shows, as the generator does.
        ASSERT_TRUE(picker.selecionaPasta(tmp.path() + QStringLiteral("/z/y/x")));
        QTreeView *tree = picker.ShellTreeView1;
        // Read and sorted: "z" comes after its eighty siblings.
        const auto read = [tree] {
            const QModelIndex z = tree->currentIndex().parent().parent();
            return tree->model()->rowCount(z.parent()) == 81 && z.row() == 80;
        };
        // QTRY waits because the file-system model reads folders asynchronously.
        if (readFirst)
            QTRY_VERIFY_WITH_TIMEOUT(read(), 10000);
        picker.show();
        QTRY_VERIFY_WITH_TIMEOUT(read(), 10000);
        const auto shown = [tree] {
            // The current row must have a valid rectangle that lies wholly inside the viewport, so
            // it is actually on screen.
            const QRect row = tree->visualRect(tree->currentIndex());
            return row.isValid() && tree->viewport()->rect().contains(row);
        };
        QTRY_VERIFY_WITH_TIMEOUT(shown(), 2000);
        EXPECT_EQ(picker.caminhoAtual(), tmp.path() + QStringLiteral("/z/y/x/"));
    }
}
