#include "core/program_runner.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <pthread.h>

TEST(ExecutaPrograma, StartsWhatExistsAndRefusesWhatDoesNot)
{
    EXPECT_TRUE(ExecutaPrograma("/bin/true"));
    EXPECT_FALSE(ExecutaPrograma("/nonexistent/Vorledan.exe"));
    EXPECT_FALSE(ExecutaPrograma(QString()));
}

TEST(ExecutaPrograma, PassesArgumentsUntouchedWithoutAShell)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("args.txt");
    // The arguments carry blanks, quotes and shell characters that a shell would change.
    const QStringList args{"-c", "printf '%s|' \"$@\" > \"$0\"", out, "a b", "$HOME", "x;y"};
    ASSERT_TRUE(ExecutaPrograma("/bin/sh", args));
    QDeadlineTimer deadline(10000);
    QByteArray written;
    while (!deadline.hasExpired()) {
        QFile f(out);
        if (f.open(QIODevice::ReadOnly) && (written = f.readAll()).endsWith("x;y|"))
            break;
        QThread::msleep(20);
    }
    EXPECT_EQ(written, "a b|$HOME|x;y|");
}

// This program blocks the termination signals to read them in its message loop; a program it
// starts (the help viewer, the text editor) must not keep that block.
TEST(ExecutaPrograma, TheChildDoesNotInheritBlockedTerminationSignals)
{
    sigset_t set, before;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &set, &before), 0);
    QTemporaryDir dir;
    const QString out = dir.filePath("mask.txt");
    const bool started = ExecutaPrograma(
        "/bin/sh", {"-c", "grep SigBlk /proc/self/status > \"$0.part\" && mv \"$0.part\" \"$0\"", out});
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ASSERT_TRUE(started);
    QDeadlineTimer deadline(10000);
    QByteArray line;
    while (!deadline.hasExpired()) {
        QFile f(out);
        if (f.open(QIODevice::ReadOnly) && !(line = f.readAll()).isEmpty())
            break;
        QThread::msleep(20);
    }
    ASSERT_TRUE(line.startsWith("SigBlk:")) << line.toStdString();
    bool ok = false;
    const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
    ASSERT_TRUE(ok) << line.toStdString();
    EXPECT_EQ(mask & (1ULL << (SIGTERM - 1)), 0u) << line.toStdString();
    EXPECT_EQ(mask & (1ULL << (SIGINT - 1)), 0u) << line.toStdString();
}
