/*
 * Tests AbreAjuda, which either shows a warning box when KEBA9.chm is not in the help folder or
 * starts an external viewer with a file:…#xchm: address for the topic. SetUp points the folder
 * function at a temporary directory, and TearDown clears both the folder function and the viewer
 * so that no test inherits another's settings. A shell script records its arguments in a file next
 * to itself. Because the viewer runs as a separate process, viewerArguments polls for that file.
 * Boxes go to the MessageRecorder, and two plain tests check viewerEnvironment and viewerArgument
 * on their own.
 */
#include "core/product_paths.h"
#include "support/message_recorder.h"
#include "support/own_status.h"
#include "widgets/help_opener.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <pthread.h>

class AbreAjudaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The path is copied into the lambda, so the folder function keeps returning this
        // directory for the whole test.
        const QString folder = dir.path();
        help::setFolderFunction([folder] { return folder; });
    }
    void TearDown() override
    {
        // Clearing both settings returns AbreAjuda to its defaults before the next test runs.
        help::setFolderFunction(nullptr);
        help::setViewer(QString());
    }

    QString writeViewer()
    {
        // A stand-in viewer that writes down the arguments it was given.
        const QString script = dir.filePath("viewer.sh");
        QFile f(script);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // printf '%s\n' puts each argument on its own line, so a single argument reads back as
        // that argument plus one newline, which is what the tests compare against. dirname "$0"
        // puts the file in the temporary directory.
        f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/viewer-args.txt\"\n");
        f.close();
        // The viewer is started as this file directly, so it needs the owner's execute bit.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return script;
    }

    // What the stand-in viewer wrote down, once it has run; empty when it never did.
    QString viewerArguments()
    {
        QFile args(dir.filePath("viewer-args.txt"));
        // The file is polled every 20 ms for up to 10 seconds, because the viewer runs after
        // AbreAjuda has returned.
        QDeadlineTimer deadline(10000);
        while (!args.exists() && !deadline.hasExpired())
            QThread::msleep(20);
        // The shell creates the file before printf fills it, so a short extra wait lets the
        // writing finish.
        QThread::msleep(50);
        // If the viewer never ran, the file does not exist, open fails and the empty string is
        // returned.
        if (!args.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(args.readAll());
    }

    MessageRecorder recorder;
    // The directory is removed together with the fixture, taking the .chm, the script and its
    // output with it.
    QTemporaryDir dir;
};

TEST_F(AbreAjudaTest, WithoutTheHelpFileShowsTheWarningAndNothingElse)
{
    help::setViewer(writeViewer());
    // No KEBA9.chm exists in the directory, so only the warning may appear.
    AbreAjuda("::/IDH_Topic1840.htm");

    ASSERT_EQ(recorder.boxes().size(), 1);
    const messages::Box &box = recorder.boxes()[0];
    EXPECT_EQ(box.caption, "Arquivo de Ajuda");
    EXPECT_EQ(box.icon, messages::Icon::Warning);
    EXPECT_EQ(box.buttons, messages::Buttons::Ok);
    EXPECT_EQ(box.text, "O Arquivo de Ajuda do KEBA 8.0 (KEBA9.chm), \r\n"
                        "Não foi Encontrado, Faça uma Atualização do Item "
                        "\"Arquivo de Ajuda do KEBA 8.0\".");
    EXPECT_TRUE(recorder.dialogs().isEmpty());
    // A viewer started by mistake gets 200 ms to write its file, which would then fail the check
    // below.
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(dir.filePath("viewer-args.txt")));
}

TEST_F(AbreAjudaTest, OpensTheTopicInTheViewer)
{
    // An empty KEBA9.chm is enough for AbreAjuda to find the help file.
    QFile chm(dir.filePath("KEBA9.chm"));
    ASSERT_TRUE(chm.open(QIODevice::WriteOnly));
    chm.close();
    help::setViewer(writeViewer());
    AbreAjuda("::/IDH_Topic2310.htm");

    EXPECT_TRUE(recorder.boxes().isEmpty());
    // Example: for "::/IDH_Topic2310.htm" the leading "::" is dropped and the rest follows
    // "#xchm:", giving file:<dir>/KEBA9.chm#xchm:/IDH_Topic2310.htm.
    EXPECT_EQ(viewerArguments(),
              "file:" + dir.filePath("KEBA9.chm") + "#xchm:/IDH_Topic2310.htm\n");
}

TEST_F(AbreAjudaTest, ByDefaultLooksInTheExecutableFolder)
{
    // Without a folder function the file is looked for where keba.ini is.
    help::setFolderFunction(nullptr);
    setExecutableFolder(dir.path());
    QFile chm(dir.filePath("KEBA9.chm"));
    ASSERT_TRUE(chm.open(QIODevice::WriteOnly));
    chm.close();
    help::setViewer(writeViewer());
    AbreAjuda("::/IDH_Topic2310.htm");
    // The folder is reset before the expectations, so it is cleared even when one of them fails.
    setExecutableFolder(QString());

    EXPECT_TRUE(recorder.boxes().isEmpty());
    EXPECT_EQ(viewerArguments(),
              "file:" + dir.filePath("KEBA9.chm") + "#xchm:/IDH_Topic2310.htm\n");
}

// The program blocks SIGTERM and SIGINT to read them in its message loop; the viewer it
// starts reads its own state and finds neither blocked, so it can be ended as usual.
TEST_F(AbreAjudaTest, TheViewerCanBeEndedAsUsual)
{
    QFile chm(dir.filePath("KEBA9.chm"));
    ASSERT_TRUE(chm.open(QIODevice::WriteOnly));
    chm.close();
    help::setViewer(TCEPI_OWN_STATUS);
    const QString out = dir.filePath("viewer-status.txt");
    // The status program writes its own process status to the file named by this variable, and
    // OwnStatus reads it back.
    qputenv("TCEPI_OWN_STATUS_FILE", QFile::encodeName(out));
    sigset_t set, before;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    // Blocking both signals in this thread makes them blocked in anything started from it, unless
    // AbreAjuda unblocks them for the viewer. The previous mask is kept in before so it can be
    // restored right after the call.
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &set, &before), 0);
    AbreAjuda("::/IDH_Topic2310.htm");
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    qunsetenv("TCEPI_OWN_STATUS_FILE");

    EXPECT_TRUE(recorder.boxes().isEmpty());
    const OwnStatus status = OwnStatus::read(out);
    ASSERT_TRUE(status.written());
    // OwnStatus::bit gives a signal's bit in the SigBlk mask, and neither bit may be set. The raw
    // field is printed when the check fails.
    EXPECT_EQ(status.mask("SigBlk") & (OwnStatus::bit(SIGTERM) | OwnStatus::bit(SIGINT)), 0u)
        << status.fields.value("SigBlk").toStdString();
}

TEST_F(AbreAjudaTest, WithoutAViewerTellsTheUser)
{
    QFile chm(dir.filePath("KEBA9.chm"));
    ASSERT_TRUE(chm.open(QIODevice::WriteOnly));
    chm.close();
    // Starting a file that does not exist fails, and the box must name that path.
    help::setViewer(dir.filePath("no-such-viewer"));
    AbreAjuda("::/IDH_Topic1840.htm");
    ASSERT_EQ(recorder.boxes().size(), 1);
    EXPECT_EQ(recorder.boxes()[0].caption, "Arquivo de Ajuda");
    EXPECT_TRUE(recorder.boxes()[0].text.contains("no-such-viewer"));
}

// The program asks for Brazilian dates (LC_TIME) whether or not the machine has that
// locale; the viewer is started with locales the machine has, so that it never warns
// "Cannot set locale" when help opens. The stand-in viewer runs locale(1), which warns as a
// viewer would.
TEST_F(AbreAjudaTest, TheViewerStartsWithALocaleTheMachineHas)
{
    QFile chm(dir.filePath("KEBA9.chm"));
    ASSERT_TRUE(chm.open(QIODevice::WriteOnly));
    chm.close();
    const QString script = dir.filePath("viewer.sh");
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nlocale > \"$(dirname \"$0\")/viewer-locale.txt\" 2>&1\n"
            "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/viewer-args.txt\"\n");
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    help::setViewer(script);
    // qgetenv returns a null array for an unset variable, which restore uses to unset it again
    // rather than set it empty.
    const QByteArray all = qgetenv("LC_ALL"), lang = qgetenv("LANG"), time = qgetenv("LC_TIME");
    // LC_ALL would override both LANG and LC_TIME, so it is removed to let LC_TIME decide.
    qunsetenv("LC_ALL");
    qputenv("LANG", "C.UTF-8");
    qputenv("LC_TIME", "xx_XX.UTF-8"); // a locale no machine has
    AbreAjuda("::/IDH_Topic2310.htm");
    const auto restore = [](const char *name, const QByteArray &value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("LC_ALL", all);
    restore("LANG", lang);
    restore("LC_TIME", time);

    EXPECT_TRUE(recorder.boxes().isEmpty());
    ASSERT_FALSE(viewerArguments().isEmpty());
    QFile locale(dir.filePath("viewer-locale.txt"));
    ASSERT_TRUE(locale.open(QIODevice::ReadOnly));
    const QString shown = QString::fromUtf8(locale.readAll());
    EXPECT_FALSE(shown.contains("Cannot set")) << shown.toStdString();
    // The unknown LC_TIME must reach the viewer replaced by C.UTF-8.
    EXPECT_TRUE(shown.contains("LC_TIME=C.UTF-8")) << shown.toStdString();
}

TEST(HelpViewerEnvironment, ALocaleTheMachineLacksBecomesCUtf8)
{
    // Worked cases: LC_TIME=xx_XX.UTF-8 names a locale the machine lacks, so it becomes C.UTF-8. C
    // and POSIX are kept as given. XX_NOT_A_LOCALE is not a locale variable, so its value passes
    // through untouched.
    const struct {
        const char *name;
        const char *value;
        const char *expected;
    } cases[] = {
        {"LC_TIME", "xx_XX.UTF-8", "C.UTF-8"},
        {"LC_ALL", "xx_XX", "C.UTF-8"},
        {"LANG", "xx_XX.ISO-8859-1", "C.UTF-8"},
        {"LC_MESSAGES", "C", "C"},
        {"LANG", "C.UTF-8", "C.UTF-8"},
        {"LC_TIME", "POSIX", "POSIX"},
        {"XX_NOT_A_LOCALE", "xx_XX.UTF-8", "xx_XX.UTF-8"},
    };
    for (const auto &c : cases) {
        QProcessEnvironment environment;
        environment.insert("PATH", "/usr/bin");
        environment.insert(c.name, c.value);
        const QProcessEnvironment result = help::viewerEnvironment(environment);
        EXPECT_EQ(result.value(c.name), c.expected) << c.name << "=" << c.value;
        EXPECT_EQ(result.value("PATH"), "/usr/bin");
        // PATH plus the one variable: viewerEnvironment only rewrites values and adds no key.
        EXPECT_EQ(result.keys().size(), 2);
    }
}

TEST(HelpViewerArgument, AddressesTheTopicInsideTheFile)
{
    EXPECT_EQ(help::viewerArgument("/opt/k/KEBA9.chm", "::/IDH_Topic1840.htm"),
              "file:/opt/k/KEBA9.chm#xchm:/IDH_Topic1840.htm");
    // An empty topic gives the bare file: address without a #xchm: part.
    EXPECT_EQ(help::viewerArgument("/opt/k/KEBA9.chm", ""), "file:/opt/k/KEBA9.chm");
}
