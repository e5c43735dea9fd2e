#include "records/sagres_write_error.h"
#include "records/staged_file_set.h"
#include "support/fake_run.h"
#include "support/qstring_print.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <optional>

namespace
{

void put(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

// The earlier files a.txt, b.txt and d.txt (which the new set does not write), the new
// files a.txt, b.txt and c.txt: the folder ends with the whole new set or the whole earlier
// one, whichever rename fails, and an earlier file that cannot be put back is named with
// the place it is kept in.
TEST(StagedFileSet, TheNewSetReplacesTheEarlierOneWholeOrNotAtAll)
{
    enum class End { Keep, Restore, Destroy, KeepThenRestore };
    const struct {
        const char *name;
        const char *failingFrom; // the rename whose source ends so fails
        const char *failingTo;   // and whose target ends so
        End end;
        const char *named; // the file the error names
        bool replaced;
        const char *notRestored; // the earlier file left at its backup name
    } cases[] = {
        {"nothing fails", "", "", End::Keep, "", true, ""},
        {"an earlier file cannot be moved aside", "/b.txt", ".b.txt.anterior", End::Keep, "b.txt",
         false, ""},
        {"a new file cannot take its name", "/.c.txt.new", "/c.txt", End::Keep, "c.txt", false, ""},
        {"the database refuses after the set is in place", "", "", End::Restore, "", false, ""},
        {"the set ends before it is kept", "", "", End::Destroy, "", false, ""},
        {"a set kept stays when something after asks it back", "", "", End::KeepThenRestore, "",
         true, ""},
        {"a new file cannot take its name nor a.txt come back", "/.c.txt.new", "/c.txt", End::Keep,
         "c.txt", false, "a.txt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QDir folder(dir.path());
        for (const char *name : {"a.txt", "b.txt", "d.txt"})
            put(folder.filePath(name), QByteArray("earlier ") + name);
        for (const char *name : {"a.txt", "b.txt", "c.txt"})
            put(folder.filePath(QStringLiteral(".%1.new").arg(name)), QByteArray("new ") + name);
        const QString notRestored = QString::fromLatin1(c.notRestored);
        StagedFileSet::setFault([&](const QString &from, const QString &to) {
            if (!notRestored.isEmpty() && to.endsWith("/" + notRestored) &&
                from.endsWith(".anterior"))
                return EACCES;
            return *c.failingFrom != '\0' && from.endsWith(QLatin1String(c.failingFrom)) &&
                           to.endsWith(QLatin1String(c.failingTo))
                       ? EIO
                       : 0;
        });
        bool thrown = false;
        bool whole = true;
        QString notRestoredText;
        {
            StagedFileSet set;
            for (const char *name : {"a.txt", "b.txt", "c.txt", "d.txt"})
                set.replaces(folder.filePath(name));
            for (const char *name : {"a.txt", "b.txt", "c.txt"})
                set.add(folder.filePath(name),
                        QFile::encodeName(folder.filePath(QStringLiteral(".%1.new").arg(name))));
            try {
                set.putInPlace();
                if (c.end == End::Keep || c.end == End::KeepThenRestore)
                    set.keep();
                if (c.end == End::KeepThenRestore)
                    set.restore();
                if (c.end == End::Restore)
                    set.restore();
            } catch (const SagresWriteError &e) {
                thrown = true;
                EXPECT_TRUE(e.message().contains(folder.filePath(c.named)))
                    << e.message().toStdString();
            }
            whole = set.earlierSetWhole();
            notRestoredText = set.notRestoredText();
        }
        StagedFileSet::setFault({});
        EXPECT_EQ(thrown, *c.named != '\0');
        QStringList expected;
        if (c.replaced) {
            expected = {"a.txt", "b.txt", "c.txt"};
            for (const char *name : {"a.txt", "b.txt", "c.txt"})
                EXPECT_EQ(readAll(folder.filePath(name)), QByteArray("new ") + name);
        } else {
            expected = {"a.txt", "b.txt", "d.txt"};
            for (const char *name : {"a.txt", "b.txt", "d.txt"}) {
                if (notRestored != QLatin1String(name)) {
                    EXPECT_EQ(readAll(folder.filePath(name)), QByteArray("earlier ") + name);
                }
            }
        }
        if (!notRestored.isEmpty()) {
            expected.removeAll(notRestored);
            expected.prepend("." + notRestored + ".anterior");
            EXPECT_EQ(readAll(folder.filePath("." + notRestored + ".anterior")),
                      "earlier " + notRestored.toLatin1());
            EXPECT_FALSE(whole);
            EXPECT_EQ(notRestoredText,
                      QStringLiteral("O arquivo anterior %1 ficou guardado como %2.")
                          .arg(folder.filePath(notRestored),
                               StagedFileSet::backupPath(folder.filePath(notRestored))));
        } else {
            EXPECT_TRUE(whole);
        }
        expected.sort();
        EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    }
}
