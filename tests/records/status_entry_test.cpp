/*
 * Tests for StatusEntry: counting lines in files with CRLF endings, refusing a missing path or a
 * pipe without blocking, formatting a byte size as Kb with a decimal comma, and building the entry
 * for a finished file from its lines, size and a given date. Each test writes the files it reads
 * into a temporary folder.
 */
#include "records/status_entry.h"
#include "support/fifo_watchdog.h"
#include "support/qstring_print.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

} // namespace

TEST(StatusEntry, ContaLinhas)
{
    QTemporaryDir dir;
    EXPECT_EQ(StatusEntry::CONTA_LINHAS(writeFile(dir, "empty", "")), 0);
    // Forty-eight bytes with no line ending still count as one line, so a last line without an
    // ending is counted.
    EXPECT_EQ(StatusEntry::CONTA_LINHAS(writeFile(dir, "one", QByteArray(48, '0'))), 1);
    EXPECT_EQ(StatusEntry::CONTA_LINHAS(writeFile(dir, "ended", "a\r\nb\r\n")), 2);
    // A trailing "b" with no CRLF counts the same as a terminated one: 2 either way.
    EXPECT_EQ(StatusEntry::CONTA_LINHAS(writeFile(dir, "open", "a\r\nb")), 2);
    EXPECT_THROW(StatusEntry::CONTA_LINHAS(dir.filePath("missing")), std::runtime_error);
    // A pipe where a file was written is refused at once, not waited on.
    const QString pipe = dir.filePath("012012Acao.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // The watchdog lets go of a reader stuck on the pipe after five seconds, and stop() then
    // reports that it had to.
    FifoWatchdog watchdog(pipe, std::chrono::seconds(5));
    try {
        StatusEntry::CONTA_LINHAS(pipe);
        ADD_FAILURE() << "counted";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(QString::fromStdString(e.what()),
                  "Não foi possível ler " + pipe +
                      ": o caminho é um pipe (FIFO), não um arquivo comum");
    }
    EXPECT_FALSE(watchdog.stop()) << "the count waited on the pipe";
}

TEST(StatusEntry, SizeTextIsComputedFromBytes)
{
    // The size is bytes / 1024, rounded to at most two decimals with trailing zeros dropped: 1536
    // gives 1.5, 48 gives about 0.047 and so "0,05", and 1024010 gives about 1000.0098 and so
    // "1000,01".
    EXPECT_EQ(StatusEntry::sizeText(1536), "1,5 Kb");
    EXPECT_EQ(StatusEntry::sizeText(2048), "2 Kb");
    EXPECT_EQ(StatusEntry::sizeText(2 * 1024 * 1024), "2048 Kb");
    EXPECT_EQ(StatusEntry::sizeText(12800), "12,5 Kb");
    EXPECT_EQ(StatusEntry::sizeText(48), "0,05 Kb");
    EXPECT_EQ(StatusEntry::sizeText(1024 * 1000 + 10), "1000,01 Kb");
}

TEST(StatusEntry, FinishedFileShowsDetailsUnlessItHasNoLines)
{
    QTemporaryDir dir;
    const QDate today(2012, 3, 31);
    // 1534 bytes plus CRLF make 1536 bytes, which is "1,5 Kb" and one line.
    const QString full = writeFile(dir, "full", QByteArray(1534, 'x') + "\r\n");
    const StatusEntry e =
        StatusEntry::finished("201001032012Empenhos.txt", full, FileCondition::Errors, today);
    EXPECT_TRUE(e.hasDetails);
    EXPECT_EQ(e.condition, FileCondition::Errors);
    EXPECT_EQ(e.lines, 1);
    EXPECT_EQ(e.date, "31/03/2012");
    EXPECT_EQ(e.size, "1,5 Kb");
    EXPECT_EQ(e.path, full);

    // An empty file comes back as NoInformation without details, even though it was passed as
    // Written.
    const StatusEntry none =
        StatusEntry::finished("x", writeFile(dir, "none", ""), FileCondition::Written, today);
    EXPECT_FALSE(none.hasDetails);
    EXPECT_EQ(none.condition, FileCondition::NoInformation);
}
