#include "core/program_runner.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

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
