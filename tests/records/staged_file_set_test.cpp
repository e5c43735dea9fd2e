#include "records/sagres_write_error.h"
#include "records/staged_file_set.h"
#include "support/as_account.h"
#include "support/fake_run.h"
#include "support/fifo_watchdog.h"
#include "support/qstring_print.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

void put(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// The earlier files ("earlier <name>") and the new ones (".<name>.new", "new <name>").
void putFiles(const QDir &folder, std::initializer_list<const char *> earlier,
              std::initializer_list<const char *> added)
{
    for (const char *name : earlier)
        put(folder.filePath(name), QByteArray("earlier ") + name);
    for (const char *name : added)
        put(folder.filePath(QStringLiteral(".%1.new").arg(name)), QByteArray("new ") + name);
}

// The set of the names `replaced`, whose new files are ".<name>.new" for the names `added`.
void stage(StagedFileSet &set, const QDir &folder, std::initializer_list<const char *> replaced,
           std::initializer_list<const char *> added)
{
    for (const char *name : replaced)
        set.replaces(folder.filePath(name));
    for (const char *name : added)
        set.add(folder.filePath(name),
                QFile::encodeName(folder.filePath(QStringLiteral(".%1.new").arg(name))));
}

// A process that puts the set in place with its record and is killed (ends at once) at its
// rename number `killedAt`, or after its last rename before the set is kept: true when it
// ended so.
bool killedInSwap(const QDir &folder, const QString &record,
                  std::initializer_list<const char *> replaced,
                  std::initializer_list<const char *> added, int killedAt)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        int renames = 0;
        StagedFileSet::setFault([&](const QString &, const QString &) {
            if (++renames == killedAt)
                ::_exit(0);
            return 0;
        });
        StagedFileSet set;
        set.setRecord(record);
        stage(set, folder, replaced, added);
        try {
            set.putInPlace();
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The paths of the names in the folder.
QStringList folderPaths(const QDir &folder, std::initializer_list<const char *> names)
{
    QStringList paths;
    for (const char *name : names)
        paths.append(folder.filePath(name));
    return paths;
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
        putFiles(folder, {"a.txt", "b.txt", "d.txt"}, {"a.txt", "b.txt", "c.txt"});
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
            stage(set, folder, {"a.txt", "b.txt", "c.txt", "d.txt"}, {"a.txt", "b.txt", "c.txt"});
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

// A process killed at a chosen rename of its set's swap (the earlier files a.txt, b.txt and
// d.txt, the new files a.txt, b.txt and c.txt, which the earlier set lacked), and the
// folder then recovered: it holds exactly the earlier set, byte for byte, whatever rename
// the kill came at, and nothing of the killed set is left, neither its record nor a file
// aside. A set killed before its first rename leaves a record that changes nothing.
TEST(StagedFileSet, WhatAKilledSwapLeftIsPutBackToTheEarlierSet)
{
    // The renames of the swap: a.txt, b.txt and d.txt aside, then a.txt, b.txt and c.txt in.
    for (int killedAt = 1; killedAt <= 7; ++killedAt) {
        SCOPED_TRACE(killedAt);
        QTemporaryDir dir;
        const QDir folder(dir.path());
        putFiles(folder, {"a.txt", "b.txt", "d.txt"}, {"a.txt", "b.txt", "c.txt"});
        const QString record = folder.filePath(".run.troca");
        // Killed at the chosen rename (7: after all of them, before the set is kept).
        ASSERT_TRUE(killedInSwap(folder, record, {"a.txt", "b.txt", "c.txt", "d.txt"},
                                 {"a.txt", "b.txt", "c.txt"}, killedAt));
        ASSERT_TRUE(QFile::exists(record));
        const QStringList paths = folderPaths(folder, {"a.txt", "b.txt", "c.txt", "d.txt"});
        const bool aside = StagedFileSet::interrupted(record, paths);
        EXPECT_EQ(aside, killedAt > 1);

        const bool changed = StagedFileSet::recover(record, paths);
        EXPECT_EQ(changed, killedAt > 1);
        QStringList expected{"a.txt", "b.txt", "d.txt"};
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
            if (name.endsWith(".new")) // the killed set's temporaries: GeneratorRun's to delete
                expected.append(name);
        expected.sort();
        EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        for (const char *name : {"a.txt", "b.txt", "d.txt"})
            EXPECT_EQ(readAll(folder.filePath(name)), QByteArray("earlier ") + name);
        EXPECT_FALSE(StagedFileSet::interrupted(record, paths));
    }
}

// A set that ends well, or fails and puts the earlier set back whole, leaves no record; one
// whose earlier file could not be put back leaves it, and a later recovery finishes the job.
TEST(StagedFileSet, TheRecordStaysOnlyWhileTheEarlierSetIsNotWhole)
{
    const struct {
        const char *name;
        bool keep;
        bool failPutBack; // the earlier a.txt cannot come back after c.txt fails
    } cases[] = {
        {"kept", true, false},
        {"failed, the earlier set back", false, false},
        {"failed, an earlier file aside", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QDir folder(dir.path());
        putFiles(folder, {"a.txt", "b.txt"}, {"a.txt", "c.txt"});
        const QString record = folder.filePath(".run.troca");
        bool failPutBack = c.failPutBack;
        StagedFileSet::setFault([&](const QString &from, const QString &to) {
            if (c.keep)
                return 0;
            if (to.endsWith("/c.txt"))
                return EIO;
            return failPutBack && from.endsWith(".a.txt.anterior") ? EACCES : 0;
        });
        {
            StagedFileSet set;
            set.setRecord(record);
            stage(set, folder, {"a.txt", "b.txt", "c.txt"}, {"a.txt", "c.txt"});
            try {
                set.putInPlace();
                set.keep();
            } catch (const SagresWriteError &) {
                EXPECT_FALSE(c.keep);
            }
        }
        EXPECT_EQ(QFile::exists(record), c.failPutBack);
        failPutBack = false;
        EXPECT_EQ(StagedFileSet::recover(record, folderPaths(folder, {"a.txt", "b.txt", "c.txt"})),
                  c.failPutBack);
        StagedFileSet::setFault({});
        const QStringList expected =
            c.keep ? QStringList{"a.txt", "c.txt"} : QStringList{"a.txt", "b.txt"};
        EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        EXPECT_EQ(readAll(folder.filePath("a.txt")),
                  QByteArray(c.keep ? "new a.txt" : "earlier a.txt"));
    }
}

// What is at a set's record path when the next run recovers, changed by hand or planted by
// another user who may write the folder (a file listing other names, a second name of such a
// file, a link to one, a pipe, a folder): recovery puts back or deletes nothing but the set's
// own names, never waits, and changes nothing when the set left nothing aside. A link at the
// record path when the next set writes its record is replaced, never written through.
TEST(StagedFileSet, ARecordNeverSendsRecoveryOutsideTheSetsOwnNames)
{
    enum class Kind { File, HardLink, SymbolicLink, Pipe, Folder };
    const struct {
        const char *name;
        Kind kind;
    } cases[] = {
        {"a file", Kind::File},         {"a second name of a file", Kind::HardLink},
        {"a link", Kind::SymbolicLink}, {"a pipe", Kind::Pipe},
        {"a folder", Kind::Folder},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QDir top(dir.path());
        ASSERT_TRUE(top.mkdir("out"));
        const QDir folder(top.filePath("out"));
        putFiles(folder, {"a.txt", "b.txt", "other.txt"}, {});
        put(folder.filePath(".other.txt.anterior"), "an earlier file of other.txt");
        put(folder.filePath(".hidden"), "a hidden file");
        put(top.filePath("victim.txt"), "a file outside the folder");
        const QByteArray listing = "novo\tother.txt\nanterior\tother.txt\nnovo\t../victim.txt\n"
                                   "novo\t" +
                                   QFile::encodeName(top.filePath("victim.txt")) +
                                   "\nnovo\t.hidden\nnovo\tb.txt/../other.txt\n";
        const QString planted = top.filePath("listing");
        put(planted, listing);
        const QString record = folder.filePath(".run.troca");
        const QByteArray recordName = QFile::encodeName(record);
        switch (c.kind) {
        case Kind::File:
            put(record, listing);
            break;
        case Kind::HardLink:
            ASSERT_EQ(::link(QFile::encodeName(planted).constData(), recordName.constData()), 0);
            break;
        case Kind::SymbolicLink:
            ASSERT_EQ(::symlink(QFile::encodeName(planted).constData(), recordName.constData()), 0);
            break;
        case Kind::Pipe:
            ASSERT_EQ(::mkfifo(recordName.constData(), 0666), 0);
            break;
        case Kind::Folder:
            ASSERT_TRUE(folder.mkdir(".run.troca"));
            break;
        }
        const auto before = [&] {
            QMap<QString, QByteArray> files;
            for (const QDir &d : {top, folder})
                for (const QString &name : d.entryList(QDir::Files | QDir::Hidden))
                    if (d.filePath(name) != record)
                        files.insert(d.filePath(name), readAll(d.filePath(name)));
            return files;
        };
        const QMap<QString, QByteArray> expected = before();
        const QStringList paths = folderPaths(folder, {"a.txt", "b.txt"});
        // A reader stuck on the pipe is let go after the limit, and the test fails.
        std::optional<FifoWatchdog> watchdog;
        if (c.kind == Kind::Pipe)
            watchdog.emplace(record, std::chrono::seconds(5));
        EXPECT_FALSE(StagedFileSet::interrupted(record, paths));
        EXPECT_FALSE(StagedFileSet::recover(record, paths));
        if (watchdog) {
            EXPECT_FALSE(watchdog->stop()) << "recovery waited on the pipe";
        }
        EXPECT_TRUE(before() == expected);
        EXPECT_EQ(readAll(planted), listing);
    }

    // The next set's record at a link to a file outside the folder.
    QTemporaryDir dir;
    const QDir folder(dir.path());
    putFiles(folder, {"a.txt"}, {"a.txt"});
    put(folder.filePath("victim.txt"), "a file the link points at");
    const QString record = folder.filePath(".run.troca");
    ASSERT_EQ(::symlink(QFile::encodeName(folder.filePath("victim.txt")).constData(),
                        QFile::encodeName(record).constData()),
              0);
    {
        StagedFileSet set;
        set.setRecord(record);
        stage(set, folder, {"a.txt"}, {"a.txt"});
        set.putInPlace();
        EXPECT_EQ(readAll(folder.filePath("victim.txt")), QByteArray("a file the link points at"));
        set.keep();
    }
    EXPECT_EQ(readAll(folder.filePath("a.txt")), QByteArray("new a.txt"));
    EXPECT_EQ(readAll(folder.filePath("victim.txt")), QByteArray("a file the link points at"));
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
              (QStringList{"a.txt", "victim.txt"}));
}

namespace
{

// The recovery of a set of the names `paths` run as the account `id`: "recovered" when it
// changed the folder, "nothing", or the refusal.
QByteArray recoverAs(unsigned id, const QString &record, const QStringList &paths)
{
    return asAccount(id, [&] {
        try {
            return QByteArray(StagedFileSet::recover(record, paths) ? "recovered" : "nothing");
        } catch (const SagresWriteError &e) {
            return e.message().toUtf8();
        }
    });
}

// A folder of the given mode that several accounts share (the tests run as root), and the
// record of a set in it.
struct SharedFolder {
    QTemporaryDir dir;
    QDir folder{dir.path()};
    QString record = folder.filePath(".run.troca");
    explicit SharedFolder(mode_t mode)
    {
        EXPECT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), mode), 0);
    }
};

} // namespace

// What another account's killed swap left in a folder that lets each account move only its
// own files (the sticky bit): the recovery of this account is refused, and says why and which
// account can put the earlier file back, instead of a bare "not permitted".
TEST(StagedFileSet, ARecoveryRefusedByAStickyFolderNamesTheAccountThatCan)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two other accounts";
    const SharedFolder shared(01777);
    const QDir &folder = shared.folder;
    const QString &record = shared.record;
    // The killed swap of the account 65534: a.txt aside, its new a.txt in place.
    ASSERT_EQ(asAccount(65534,
                        [&] {
                            put(folder.filePath(".a.txt.anterior"), "earlier a.txt");
                            put(folder.filePath("a.txt"), "new a.txt");
                            put(record, "anterior\ta.txt\n");
                            return QByteArray("made");
                        }),
              "made");
    const QByteArray said = recoverAs(65533, record, folderPaths(folder, {"a.txt"}));
    const struct passwd *owner = ::getpwuid(65534);
    const QString account =
        owner ? QString::fromLocal8Bit(owner->pw_name) : QStringLiteral("65534");
    EXPECT_EQ(QString::fromUtf8(said),
              QStringLiteral("Não foi possível repor o arquivo anterior %1, guardado como %2: a "
                             "pasta só deixa cada usuário substituir ou apagar os próprios "
                             "arquivos (bit sticky), e este é do usuário %3: só esse usuário, ou "
                             "quem cuida da pasta, pode fazê-lo")
                  .arg(folder.filePath("a.txt"), folder.filePath(".a.txt.anterior"), account));
    // Nothing moved: the account that can still finds all it needs.
    EXPECT_EQ(readAll(folder.filePath(".a.txt.anterior")), QByteArray("earlier a.txt"));
    EXPECT_EQ(readAll(folder.filePath("a.txt")), QByteArray("new a.txt"));
    EXPECT_TRUE(QFile::exists(record));
}

// A swap of one account, whose umask lets no other account read its files, killed once a new
// file of a name the earlier set lacked (c.txt) is in place and before the new a.txt is: the
// recovery of another account in the folder they share reads its record, puts the earlier
// a.txt back and deletes c.txt, so the folder holds exactly the earlier set.
TEST(StagedFileSet, AnotherAccountRecoversAKilledSwapWhateverTheUmaskOfItsRun)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two other accounts";
    const SharedFolder shared(0777);
    const QDir &folder = shared.folder;
    const QString &record = shared.record;
    asAccount(65534, [&] {
        ::umask(077);
        putFiles(folder, {"a.txt"}, {"c.txt", "a.txt"});
        int renames = 0;
        StagedFileSet::setFault([&](const QString &, const QString &) {
            if (++renames == 3) // a.txt aside, c.txt in, then killed
                ::_exit(0);
            return 0;
        });
        StagedFileSet set;
        set.setRecord(record);
        stage(set, folder, {"c.txt", "a.txt"}, {"c.txt", "a.txt"});
        set.putInPlace();
        return QByteArray("not killed");
    });
    ASSERT_TRUE(QFile::exists(folder.filePath("c.txt")));
    ASSERT_TRUE(QFile::exists(folder.filePath(".a.txt.anterior")));
    const QByteArray said = recoverAs(65533, record, folderPaths(folder, {"a.txt", "c.txt"}));
    EXPECT_EQ(said, "recovered");
    QStringList expected{".a.txt.new", "a.txt"};
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    EXPECT_EQ(readAll(folder.filePath("a.txt")), QByteArray("earlier a.txt"));

    // A record that another account still cannot read (made so by hand): nothing is touched,
    // the record stays, and the refusal names it.
    put(folder.filePath(".a.txt.anterior"), "earlier a.txt");
    put(folder.filePath("c.txt"), "new c.txt");
    put(record, "anterior\ta.txt\nnovo\tc.txt\n");
    ASSERT_EQ(::chmod(QFile::encodeName(record).constData(), 0600), 0);
    const QByteArray refused = recoverAs(65533, record, folderPaths(folder, {"a.txt", "c.txt"}));
    EXPECT_TRUE(refused.startsWith("Não foi possível ler o arquivo " + QFile::encodeName(record)))
        << refused.toStdString();
    expected = QStringList{".a.txt.anterior", ".a.txt.new", ".run.troca", "a.txt", "c.txt"};
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

// A discard name an earlier set left behind (its deletion refused, or planted by hand) is no
// mark that a later set was kept: a set removes it before its first rename, so that once it
// is killed in the middle its recovery puts the earlier files back instead of deleting them;
// one it cannot remove refuses the set with nothing renamed.
TEST(StagedFileSet, ADiscardNameLeftBeforeTheSetIsNoMarkThatItWasKept)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    putFiles(folder, {"a.txt", "b.txt"}, {"a.txt", "b.txt"});
    put(folder.filePath(".b.txt.descartado"), "left by an earlier set");
    const QString record = folder.filePath(".run.troca");
    // Killed once a.txt and b.txt are aside.
    ASSERT_TRUE(killedInSwap(folder, record, {"a.txt", "b.txt"}, {"a.txt", "b.txt"}, 3));
    const QStringList paths = folderPaths(folder, {"a.txt", "b.txt"});
    EXPECT_TRUE(StagedFileSet::interrupted(record, paths));
    EXPECT_TRUE(StagedFileSet::recover(record, paths));
    for (const char *name : {"a.txt", "b.txt"})
        EXPECT_EQ(readAll(folder.filePath(name)), QByteArray("earlier ") + name);
    EXPECT_FALSE(QFile::exists(folder.filePath(".b.txt.descartado")));

    // One that cannot be removed: nothing is renamed, and the refusal names it.
    ASSERT_TRUE(folder.mkdir(".a.txt.descartado"));
    put(folder.filePath(".a.txt.descartado/inside"), "a folder, which unlink() refuses");
    StagedFileSet set;
    set.setRecord(record);
    stage(set, folder, {"a.txt", "b.txt"}, {"a.txt", "b.txt"});
    try {
        set.putInPlace();
        ADD_FAILURE() << "put in place";
    } catch (const SagresWriteError &e) {
        EXPECT_TRUE(e.message().contains(folder.filePath(".a.txt.descartado")))
            << e.message().toStdString();
    }
    for (const char *name : {"a.txt", "b.txt"})
        EXPECT_EQ(readAll(folder.filePath(name)), QByteArray("earlier ") + name);
    EXPECT_FALSE(QFile::exists(record));
}
