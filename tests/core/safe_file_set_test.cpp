#include "core/safe_file_set.h"
#include "support/as_account.h"
#include "support/fifo_watchdog.h"
#include "support/killed_at_rename.h"
#include "support/qstring_print.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void put(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// The earlier files, "earlier <name>".
void putEarlier(const QDir &folder, std::initializer_list<const char *> earlier)
{
    for (const char *name : earlier)
        put(folder.filePath(name), QByteArray("earlier ") + name);
}

// The set of the names `replaced`, whose new files ("new <name>") are written for the names
// `added`.
void stage(SafeFileSet &set, const QDir &folder, std::initializer_list<const char *> replaced,
           std::initializer_list<const char *> added)
{
    for (const char *name : replaced)
        set.replaces(folder.filePath(name));
    for (const char *name : added)
        set.write(folder.filePath(name), QByteArray("new ") + name);
}

// Whether a rename's source or target is a hidden name of the set beside `name` of `kind`.
bool hiddenOf(const QString &path, const char *name, const char *kind)
{
    const QString file = QFileInfo(path).fileName();
    return file.startsWith(QStringLiteral(".%1.").arg(QLatin1String(name))) &&
           file.endsWith(QLatin1Char('.') + QLatin1String(kind));
}

// The hidden names of a kind in the folder.
QStringList hiddenNames(const QDir &folder, const char *name, const char *kind)
{
    QStringList found;
    for (const QString &entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (hiddenOf(entry, name, kind))
            found.append(entry);
    return found;
}

// A process that puts the set in place with its record and is killed (ends at once) at its
// rename number `killedAt`, or after its last rename before the set is kept: true when it
// ended so.
bool killedInSwap(const QDir &folder, const QString &record,
                  std::initializer_list<const char *> replaced,
                  std::initializer_list<const char *> added, int killedAt)
{
    return killedAtRename(killedAt, [&] {
        SafeFileSet set(record);
        stage(set, folder, replaced, added);
        set.putInPlace();
        ::_exit(0); // never kept
    });
}

SafeFileSet::Names namesOf(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *name : names)
        list.append(QString::fromLatin1(name));
    return [list](const QString &name) { return list.contains(name); };
}

// Every entry of a folder (hidden ones too) with its bytes; a link as "-> target".
QMap<QString, QByteArray> contentsOf(const QDir &folder)
{
    QMap<QString, QByteArray> files;
    for (const QFileInfo &entry : folder.entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                       QDir::System | QDir::NoDotAndDotDot))
        files.insert(entry.fileName(), entry.isSymLink() ? "-> " + entry.symLinkTarget().toUtf8()
                                       : entry.isDir()   ? QByteArray("<folder>")
                                       : entry.isFile()  ? readAll(entry.filePath())
                                                         : QByteArray("<not a file>"));
    return files;
}

} // namespace

// The earlier files a.txt, b.txt and d.txt (which the new set does not write), the new
// files a.txt, b.txt and c.txt: the folder ends with the whole new set or the whole earlier
// one, whichever rename fails, and an earlier file that cannot be put back is named with
// the place it is kept in.
TEST(SafeFileSet, TheNewSetReplacesTheEarlierOneWholeOrNotAtAll)
{
    enum class End { Keep, Restore, Destroy, KeepThenRestore };
    const struct {
        const char *name;
        const char *failingName; // the rename of this name's file fails
        const char *failingKind; // moved aside ("anterior") or in ("novo")
        End end;
        const char *named; // the file the error names
        bool replaced;
        const char *notRestored; // the earlier file left aside
    } cases[] = {
        {"nothing fails", "", "", End::Keep, "", true, ""},
        {"an earlier file cannot be moved aside", "b.txt", "anterior", End::Keep, "b.txt", false,
         ""},
        {"a new file cannot take its name", "c.txt", "novo", End::Keep, "c.txt", false, ""},
        {"the database refuses after the set is in place", "", "", End::Restore, "", false, ""},
        {"the set ends before it is kept", "", "", End::Destroy, "", false, ""},
        {"a set kept stays when something after asks it back", "", "", End::KeepThenRestore, "",
         true, ""},
        {"a new file cannot take its name nor a.txt come back", "c.txt", "novo", End::Keep, "c.txt",
         false, "a.txt"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QDir folder(dir.path());
        putEarlier(folder, {"a.txt", "b.txt", "d.txt"});
        const QString notRestored = QString::fromLatin1(c.notRestored);
        SafeFileSet::setFault([&](const QString &from, const QString &to) {
            if (!notRestored.isEmpty() && to.endsWith("/" + notRestored) &&
                from.endsWith(".anterior"))
                return EACCES;
            if (*c.failingName == '\0')
                return 0;
            if (QLatin1String(c.failingKind) == QLatin1String("anterior"))
                return to.endsWith(".anterior") && hiddenOf(to, c.failingName, "anterior") ? EIO
                                                                                           : 0;
            return hiddenOf(from, c.failingName, "novo") ? EIO : 0;
        });
        bool thrown = false;
        bool whole = true;
        QString notRestoredText;
        {
            SafeFileSet set(folder.filePath(".run.troca"));
            stage(set, folder, {"a.txt", "b.txt", "c.txt", "d.txt"}, {"a.txt", "b.txt", "c.txt"});
            try {
                set.putInPlace();
                if (c.end == End::Keep || c.end == End::KeepThenRestore)
                    set.keep();
                if (c.end == End::KeepThenRestore || c.end == End::Restore)
                    set.restore();
            } catch (const SafeFileError &e) {
                thrown = true;
                EXPECT_TRUE(e.message().contains(folder.filePath(c.named)))
                    << e.message().toStdString();
            }
            whole = set.earlierSetWhole();
            notRestoredText = set.notRestoredText();
        }
        SafeFileSet::setFault({});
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
            const QStringList aside = hiddenNames(folder, c.notRestored, "anterior");
            ASSERT_EQ(aside.size(), 1);
            expected.removeAll(notRestored);
            // The record stays for the next recovery, which puts it back.
            expected << aside.first() << ".run.troca";
            EXPECT_EQ(readAll(folder.filePath(aside.first())), "earlier " + notRestored.toLatin1());
            EXPECT_FALSE(whole);
            EXPECT_EQ(notRestoredText,
                      QStringLiteral("O arquivo anterior %1 ficou guardado como %2.")
                          .arg(folder.filePath(notRestored), folder.filePath(aside.first())));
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
// the kill came at, and nothing of the killed set is left: neither its record, nor a file
// aside, nor a new file under its hidden name.
TEST(SafeFileSet, WhatAKilledSwapLeftIsPutBackToTheEarlierSet)
{
    // The renames of the swap: a.txt, b.txt and d.txt aside, then a.txt, b.txt and c.txt in.
    for (int killedAt = 1; killedAt <= 7; ++killedAt) {
        SCOPED_TRACE(killedAt);
        QTemporaryDir dir;
        const QDir folder(dir.path());
        putEarlier(folder, {"a.txt", "b.txt", "d.txt"});
        const QString record = folder.filePath(".run.troca");
        // Killed at the chosen rename (7: after all of them, before the set is kept).
        ASSERT_TRUE(killedInSwap(folder, record, {"a.txt", "b.txt", "c.txt", "d.txt"},
                                 {"a.txt", "b.txt", "c.txt"}, killedAt));
        ASSERT_TRUE(QFile::exists(record));
        const auto names = namesOf({"a.txt", "b.txt", "c.txt", "d.txt"});
        EXPECT_EQ(SafeFileSet::interrupted(record, names), killedAt > 1);

        const SafeFileSet::Recovery recovered = SafeFileSet::recover(record, names);
        EXPECT_EQ(recovered.changed, killedAt > 1);
        EXPECT_EQ(recovered.notes, QStringList());
        EXPECT_EQ(
            folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{"a.txt", "b.txt", "d.txt"}));
        for (const char *name : {"a.txt", "b.txt", "d.txt"})
            EXPECT_EQ(readAll(folder.filePath(name)), QByteArray("earlier ") + name);
        EXPECT_FALSE(SafeFileSet::interrupted(record, names));
    }
}

// A set that ends well, or fails and puts the earlier set back whole, leaves no record; one
// whose earlier file could not be put back leaves it, and a later recovery finishes the job.
TEST(SafeFileSet, TheRecordStaysOnlyWhileTheEarlierSetIsNotWhole)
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
        putEarlier(folder, {"a.txt", "b.txt"});
        const QString record = folder.filePath(".run.troca");
        bool failPutBack = c.failPutBack;
        SafeFileSet::setFault([&](const QString &from, const QString &to) {
            if (c.keep)
                return 0;
            if (to.endsWith("/c.txt"))
                return EIO;
            return failPutBack && hiddenOf(from, "a.txt", "anterior") ? EACCES : 0;
        });
        {
            SafeFileSet set(record);
            stage(set, folder, {"a.txt", "b.txt", "c.txt"}, {"a.txt", "c.txt"});
            try {
                set.putInPlace();
                set.keep();
            } catch (const SafeFileError &) {
                EXPECT_FALSE(c.keep);
            }
        }
        EXPECT_EQ(QFile::exists(record), c.failPutBack);
        failPutBack = false;
        EXPECT_EQ(SafeFileSet::recover(record, namesOf({"a.txt", "b.txt", "c.txt"})).changed,
                  c.failPutBack);
        SafeFileSet::setFault({});
        const QStringList expected =
            c.keep ? QStringList{"a.txt", "c.txt"} : QStringList{"a.txt", "b.txt"};
        EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        EXPECT_EQ(readAll(folder.filePath("a.txt")),
                  QByteArray(c.keep ? "new a.txt" : "earlier a.txt"));
    }
}

// What is at a set's record path when the next run recovers, changed by hand or planted by
// another user who may write the folder (a file listing other names, a second name of such a
// file, a link to one, a pipe, a folder): recovery puts back or deletes nothing, never waits,
// and names it as left alone. A link at the record path when the next set writes its record
// is never written through, and does not stop the set.
TEST(SafeFileSet, ARecordNeverSendsRecoveryOutsideTheSetsOwnNames)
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
        putEarlier(folder, {"a.txt", "b.txt", "other.txt"});
        put(folder.filePath(".other.txt.anterior"), "an earlier file of other.txt");
        put(folder.filePath(".hidden"), "a hidden file");
        put(top.filePath("victim.txt"), "a file outside the folder");
        const QByteArray listing = "novo\tother.txt\nanterior\tother.txt\n"
                                   "troca\t../victim.txt\t-\t-\t-\t-\t-\nnovo\t" +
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
        const QMap<QString, QByteArray> before = contentsOf(folder);
        const QMap<QString, QByteArray> outside = contentsOf(top);
        const auto names = namesOf({"a.txt", "b.txt"});
        // A reader stuck on the pipe is let go after the limit, and the test fails.
        std::optional<FifoWatchdog> watchdog;
        if (c.kind == Kind::Pipe)
            watchdog.emplace(record, std::chrono::seconds(5));
        EXPECT_FALSE(SafeFileSet::interrupted(record, names));
        const SafeFileSet::Recovery recovered = SafeFileSet::recover(record, names);
        if (watchdog) {
            EXPECT_FALSE(watchdog->stop()) << "recovery waited on the pipe";
        }
        EXPECT_FALSE(recovered.changed);
        ASSERT_EQ(recovered.notes.size(), 1);
        EXPECT_TRUE(recovered.notes.first().startsWith("O arquivo " + record))
            << recovered.notes.first().toStdString();
        EXPECT_TRUE(recovered.notes.first().endsWith(
            "foi deixado como está: nenhum arquivo foi alterado por causa dele."));
        EXPECT_TRUE(contentsOf(folder) == before);
        EXPECT_TRUE(contentsOf(top) == outside);
        EXPECT_EQ(readAll(planted), listing);
    }

    // The next set's record at a link to a file outside the folder.
    QTemporaryDir dir;
    const QDir folder(dir.path());
    putEarlier(folder, {"a.txt"});
    put(folder.filePath("victim.txt"), "a file the link points at");
    const QString record = folder.filePath(".run.troca");
    ASSERT_EQ(::symlink(QFile::encodeName(folder.filePath("victim.txt")).constData(),
                        QFile::encodeName(record).constData()),
              0);
    {
        SafeFileSet set(record);
        stage(set, folder, {"a.txt"}, {"a.txt"});
        set.putInPlace();
        EXPECT_EQ(readAll(folder.filePath("victim.txt")), QByteArray("a file the link points at"));
        set.keep();
    }
    EXPECT_EQ(readAll(folder.filePath("a.txt")), QByteArray("new a.txt"));
    EXPECT_EQ(readAll(folder.filePath("victim.txt")), QByteArray("a file the link points at"));
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
              (QStringList{".run.troca", "a.txt", "victim.txt"}));
    EXPECT_EQ(QFileInfo(record).symLinkTarget(), folder.filePath("victim.txt"));
}

namespace
{

// The recovery of a set of the names `names` run as the account `id`: "recovered" when it
// changed the folder, else "nothing", each followed by its notes a line each; or the refusal.
QByteArray recoverAs(unsigned id, const QString &record, const SafeFileSet::Names &names)
{
    return asAccount(id, [&] {
        try {
            const SafeFileSet::Recovery r = SafeFileSet::recover(record, names);
            QByteArray said = r.changed ? "recovered" : "nothing";
            for (const QString &note : r.notes)
                said += '\n' + note.toUtf8();
            return said;
        } catch (const SafeFileError &e) {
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

QString accountName(unsigned id)
{
    const struct passwd *owner = ::getpwuid(id);
    return owner ? QString::fromLocal8Bit(owner->pw_name) : QString::number(id);
}

// The swap of `replaced` with new files for `added`, run as the account `id` and killed at
// its rename `killedAt`, or after its last rename before the set is kept.
void killedAs(unsigned id, const QDir &folder, const QString &record,
              std::initializer_list<const char *> replaced,
              std::initializer_list<const char *> added, int killedAt)
{
    asAccount(id, [&] {
        int renames = 0;
        SafeFileSet::setFault([&](const QString &, const QString &) {
            if (++renames == killedAt)
                ::_exit(0);
            return 0;
        });
        SafeFileSet set(record);
        stage(set, folder, replaced, added);
        set.putInPlace();
        ::_exit(0);
        return QByteArray();
    });
}

} // namespace

// What another account's killed swap left in a folder that lets each account move only its
// own files (the sticky bit): the recovery of this account is refused, and says why and which
// account can put the earlier file back, instead of a bare "not permitted".
TEST(SafeFileSet, ARecoveryRefusedByAStickyFolderNamesTheAccountThatCan)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two other accounts";
    const SharedFolder shared(01777);
    const QDir &folder = shared.folder;
    const QString &record = shared.record;
    // The killed swap of the account 65534: a.txt aside, its new a.txt in place.
    asAccount(65534, [&] {
        putEarlier(folder, {"a.txt"});
        return QByteArray("made");
    });
    killedAs(65534, folder, record, {"a.txt"}, {"a.txt"}, 3);
    const QStringList aside = hiddenNames(folder, "a.txt", "anterior");
    ASSERT_EQ(aside.size(), 1);
    const QByteArray said = recoverAs(65533, record, namesOf({"a.txt"}));
    EXPECT_EQ(
        QString::fromUtf8(said),
        QStringLiteral("Não foi possível repor o arquivo anterior %1, guardado como %2: a "
                       "pasta só deixa cada usuário substituir ou apagar os próprios "
                       "arquivos (bit sticky), e este é do usuário %3: só esse usuário, ou "
                       "quem cuida da pasta, pode fazê-lo")
            .arg(folder.filePath("a.txt"), folder.filePath(aside.first()), accountName(65534)));
    // Nothing moved: the account that can still finds all it needs, and does it.
    EXPECT_EQ(readAll(folder.filePath(aside.first())), QByteArray("earlier a.txt"));
    EXPECT_EQ(readAll(folder.filePath("a.txt")), QByteArray("new a.txt"));
    EXPECT_TRUE(QFile::exists(record));
    EXPECT_EQ(recoverAs(65534, record, namesOf({"a.txt"})), "recovered");
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList{"a.txt"});
    EXPECT_EQ(readAll(folder.filePath("a.txt")), QByteArray("earlier a.txt"));
}

// A swap of one account, whose umask lets no other account read its files, killed once a new
// file of a name the earlier set lacked (c.txt) is in place and before the new a.txt is: the
// recovery of another account in the folder they share reads its record, puts the earlier
// a.txt back and deletes c.txt and the hidden new a.txt, so the folder holds exactly the
// earlier set.
TEST(SafeFileSet, AnotherAccountRecoversAKilledSwapWhateverTheUmaskOfItsRun)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as two other accounts";
    const SharedFolder shared(0777);
    const QDir &folder = shared.folder;
    const QString &record = shared.record;
    asAccount(65534, [&] {
        ::umask(077);
        putEarlier(folder, {"a.txt"});
        int renames = 0;
        SafeFileSet::setFault([&](const QString &, const QString &) {
            if (++renames == 3) // a.txt aside, c.txt in, then killed
                ::_exit(0);
            return 0;
        });
        SafeFileSet set(record);
        stage(set, folder, {"c.txt", "a.txt"}, {"c.txt", "a.txt"});
        set.putInPlace();
        return QByteArray("not killed");
    });
    ASSERT_TRUE(QFile::exists(folder.filePath("c.txt")));
    ASSERT_EQ(hiddenNames(folder, "a.txt", "anterior").size(), 1);
    EXPECT_EQ(recoverAs(65533, record, namesOf({"a.txt", "c.txt"})), "recovered");
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList{"a.txt"});
    EXPECT_EQ(readAll(folder.filePath("a.txt")), QByteArray("earlier a.txt"));

    // A record that another account cannot read (made so by hand): nothing is touched, the
    // record stays and is named, and nothing stops the next set.
    killedAs(65534, folder, record, {"c.txt", "a.txt"}, {"c.txt", "a.txt"}, 3);
    ASSERT_EQ(::chmod(QFile::encodeName(record).constData(), 0600), 0);
    const QMap<QString, QByteArray> before = contentsOf(folder);
    const QByteArray refused = recoverAs(65533, record, namesOf({"a.txt", "c.txt"}));
    EXPECT_TRUE(refused.startsWith("nothing\nO arquivo " + QFile::encodeName(record) +
                                   " não pôde ser lido"))
        << refused.toStdString();
    EXPECT_TRUE(contentsOf(folder) == before);
}

// The cases where what is in the folder is not what a killed set left: a record planted by
// a colleague or brought back by a restore, files copied in after a kill, a discard mark put
// there by another account, another account's record in a folder that keeps each account's
// files. Recovery acts only on files the killed set made or moved aside and that are still
// those files, never beyond what the record's author could have done; each case ends with
// the user's files and the earlier files byte for byte, and what it says is true.
TEST(SafeFileSet, RecoveryTouchesOnlyWhatTheKilledSetMadeOrMovedAside)
{
    struct Case {
        const char *name;
        bool asOtherAccounts; // needs root, to act as other accounts
        // Leaves the folder as the case has it; returns the files expected after recovery.
        std::function<QMap<QString, QByteArray>(const QDir &, const QString &record)> setUp;
        bool changed;
        QStringList saysWithRecord; // the beginnings of the notes ("%1" the record)
        bool recordStays;
    };
    const auto stateOf = [](const QDir &folder) {
        QMap<QString, QByteArray> files = contentsOf(folder);
        return files;
    };
    const Case cases[] = {
        {"a record planted by a colleague, naming the set's files as new",
         false,
         [&](const QDir &folder, const QString &record) {
             putEarlier(folder, {"a.txt", "b.txt"});
             put(record, "novo\ta.txt\nnovo\tb.txt\n");
             return stateOf(folder);
         },
         false,
         {"O arquivo %1 não é um registro que este programa tenha gravado"},
         true},
        {"a record brought back by a restore with the files of that time",
         false,
         [&](const QDir &folder, const QString &record) {
             putEarlier(folder, {"a.txt"});
             // A swap into a folder that held none of the names, killed after both were in.
             EXPECT_TRUE(killedInSwap(folder, record, {"b.txt", "c.txt"}, {"b.txt", "c.txt"}, 3));
             const QByteArray saved = readAll(record);
             const QMap<QString, QByteArray> copy = contentsOf(folder);
             // The folder restored from a copy taken then: the same names and bytes, other
             // files.
             for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
                 EXPECT_TRUE(QFile::remove(folder.filePath(name)));
             for (auto it = copy.cbegin(); it != copy.cend(); ++it)
                 put(folder.filePath(it.key()), it.value());
             EXPECT_EQ(readAll(record), saved);
             return stateOf(folder);
         },
         false,
         {"O registro %1 não corresponde aos arquivos da pasta"},
         true},
        {"a record brought back alone by a restore, beside the files its set kept",
         false,
         [&](const QDir &folder, const QString &record) {
             // A swap into a folder that held none of the names, with both new files in: a
             // backup takes the record then. The set is kept (its record goes); the backup
             // tool later restores the missing record and leaves the files as they are.
             EXPECT_TRUE(killedInSwap(folder, record, {"a.txt", "b.txt"}, {"a.txt", "b.txt"}, 3));
             const QByteArray saved = readAll(record);
             EXPECT_TRUE(QFile::remove(record));
             const QMap<QString, QByteArray> kept = stateOf(folder);
             put(record, saved);
             QMap<QString, QByteArray> expected = kept;
             expected.insert(".run.troca", saved);
             return expected;
         },
         false,
         {"O registro %1 não corresponde aos arquivos da pasta"},
         true},
        {"files copied in after a swap into an empty folder was killed",
         false,
         [&](const QDir &folder, const QString &record) {
             // Killed at its third rename: a.txt and b.txt in, c.txt not.
             EXPECT_TRUE(killedInSwap(folder, record, {"a.txt", "b.txt", "c.txt"},
                                      {"a.txt", "b.txt", "c.txt"}, 3));
             // The user copies a saved set in, over what is there.
             for (const char *name : {"a.txt", "b.txt", "c.txt"})
                 put(folder.filePath(name), QByteArray("copied ") + name);
             QMap<QString, QByteArray> expected;
             for (const char *name : {"a.txt", "b.txt", "c.txt"})
                 expected.insert(name, QByteArray("copied ") + name);
             return expected;
         },
         false,
         {},
         false},
        {"a discard mark planted while a swap was killed in the middle",
         false,
         [&](const QDir &folder, const QString &record) {
             putEarlier(folder, {"a.txt", "b.txt"});
             const QMap<QString, QByteArray> earlier = stateOf(folder);
             // Killed once a.txt and b.txt are aside and the new a.txt is in.
             EXPECT_TRUE(killedInSwap(folder, record, {"a.txt", "b.txt"}, {"a.txt", "b.txt"}, 4));
             put(folder.filePath(".a.txt.descartado"), "planted");
             put(folder.filePath(".b.txt.descartado"), "planted");
             QMap<QString, QByteArray> expected = earlier;
             expected.insert(".a.txt.descartado", "planted");
             expected.insert(".b.txt.descartado", "planted");
             return expected;
         },
         true,
         {},
         false},
        {"another account's record in a sticky folder naming this account's files as new",
         true,
         [&](const QDir &folder, const QString &record) {
             EXPECT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 01777), 0);
             // This account's (65533) files; a record of 65534 with their true identities.
             asAccount(65533, [&] {
                 putEarlier(folder, {"a.txt", "b.txt"});
                 return QByteArray();
             });
             asAccount(65534, [&] {
                 QByteArray lines = "tcepi-conjunto 1\n";
                 for (const char *name : {"a.txt", "b.txt"})
                     lines += QByteArray("troca\t") + name + "\t-\t-\t-\t-\t" +
                              FileIdentity::at(QFile::encodeName(folder.filePath(name))).text() +
                              '\n';
                 put(record, lines);
                 return QByteArray();
             });
             return stateOf(folder);
         },
         false,
         {"O arquivo %2 do usuário", "O arquivo %3 do usuário", "O registro %1 foi mantido"},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.asOtherAccounts && ::geteuid() != 0) {
            std::printf("skipped (needs root): %s\n", c.name);
            continue;
        }
        QTemporaryDir dir;
        const QDir folder(dir.path());
        ::chmod(QFile::encodeName(dir.path()).constData(), 0777);
        const QString record = folder.filePath(".run.troca");
        QMap<QString, QByteArray> expected = c.setUp(folder, record);
        const auto names = namesOf({"a.txt", "b.txt", "c.txt"});
        const QByteArray said = c.asOtherAccounts ? recoverAs(65533, record, names)
                                                  : recoverAs(::geteuid(), record, names);
        QStringList lines = QString::fromUtf8(said).split('\n');
        EXPECT_EQ(lines.takeFirst(), c.changed ? "recovered" : "nothing") << said.toStdString();
        ASSERT_EQ(lines.size(), c.saysWithRecord.size()) << said.toStdString();
        for (int i = 0; i < lines.size(); ++i) {
            const QString start = QString(c.saysWithRecord.at(i))
                                      .replace("%1", record)
                                      .replace("%2", folder.filePath("a.txt") + ",")
                                      .replace("%3", folder.filePath("b.txt") + ",");
            EXPECT_TRUE(lines.at(i).startsWith(start))
                << lines.at(i).toStdString() << " / " << start.toStdString();
        }
        QMap<QString, QByteArray> now = contentsOf(folder);
        EXPECT_EQ(now.contains(".run.troca"), c.recordStays);
        if (!c.recordStays)
            expected.remove(".run.troca");
        EXPECT_EQ(now.keys(), expected.keys());
        EXPECT_TRUE(now == expected);
        // Whatever stays, the next set of this account is not stopped by it.
        const QByteArray next = asAccount(c.asOtherAccounts ? 65533 : ::geteuid(), [&] {
            try {
                SafeFileSet set(record);
                stage(set, folder, {"a.txt"}, {"a.txt"});
                set.putInPlace();
                set.keep();
                return readAll(folder.filePath("a.txt"));
            } catch (const SafeFileError &e) {
                return e.message().toUtf8();
            }
        });
        EXPECT_EQ(next, "new a.txt");
    }
}

// A set being put in place by a live process (another export of the same name at the same
// moment) is no set a kill left: a recovery meanwhile leaves its files and its record alone;
// once that process is killed, the next recovery puts the earlier set back.
TEST(SafeFileSet, ARecordOfALiveProcessIsLeftToIt)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    putEarlier(folder, {"a.txt", "b.txt"});
    const QString record = folder.filePath(".run.troca");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        // Stopped in the middle: a.txt and b.txt aside, the new a.txt in.
        int renames = 0;
        SafeFileSet::setFault([&](const QString &, const QString &) {
            if (++renames == 4) {
                const ssize_t said = ::write(ready[1], "x", 1);
                Q_UNUSED(said);
                for (;;)
                    ::pause();
            }
            return 0;
        });
        SafeFileSet set(record);
        stage(set, folder, {"a.txt", "b.txt"}, {"a.txt", "b.txt"});
        set.putInPlace();
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    const QMap<QString, QByteArray> midway = contentsOf(folder);
    const auto names = namesOf({"a.txt", "b.txt"});
    EXPECT_FALSE(SafeFileSet::interrupted(record, names));
    const SafeFileSet::Recovery meanwhile = SafeFileSet::recover(record, names);
    EXPECT_FALSE(meanwhile.changed);
    EXPECT_EQ(meanwhile.notes, QStringList());
    EXPECT_TRUE(contentsOf(folder) == midway);

    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(SafeFileSet::interrupted(record, names));
    EXPECT_TRUE(SafeFileSet::recover(record, names).changed);
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"a.txt", "b.txt"}));
    for (const char *name : {"a.txt", "b.txt"})
        EXPECT_EQ(readAll(folder.filePath(name)), QByteArray("earlier ") + name);
}

namespace
{

// What a set does in a folder, as its users do it, over the earlier files a.txt, "Anexo<TAB>
// I.pdf" and "c\d.txt" (names holding a tab and a backslash) and the user's own files.
struct SetWork {
    const char *name;
    std::function<void(SafeFileSet &, const QDir &)> run;
    QMap<QString, QByteArray> made; // the files the set changes once it ends, "-" deleted
};

const QStringList kSetNames{"a.txt", "Anexo\tI.pdf", "c\\d.txt", "e.txt"};

QMap<QString, QByteArray> earlierAndOwnFiles()
{
    return {{"a.txt", "earlier a.txt"},
            {"Anexo\tI.pdf", "earlier Anexo I"},
            {"c\\d.txt", "earlier c\\d.txt"},
            {"notas.txt", "the user's notes"},
            // Named like a hidden file of a set, but no set's: the user's.
            {".a.txt.abcd1234.novo", "the user's file"}};
}

void putAll(const QDir &folder, const QMap<QString, QByteArray> &files)
{
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        put(folder.filePath(it.key()), it.value());
}

// The folder as the set leaves it once it ends: the files it changes as `made` says.
QMap<QString, QByteArray> after(QMap<QString, QByteArray> files,
                                const QMap<QString, QByteArray> &made)
{
    for (auto it = made.cbegin(); it != made.cend(); ++it) {
        if (it.value() == "-")
            files.remove(it.key());
        else
            files.insert(it.key(), it.value());
    }
    return files;
}

// The set of every name, its new files ("new <name>") written for `written`, put in place.
void writeNew(SafeFileSet &set, const QDir &folder, std::initializer_list<const char *> written)
{
    for (const QString &name : kSetNames)
        set.replaces(folder.filePath(name));
    for (const char *name : written)
        set.write(folder.filePath(name), QByteArray("new ") + name);
    set.putInPlace();
}

QString shown(const QMap<QString, QByteArray> &files)
{
    QStringList all;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        all << QString(it.key()).replace('\t', "<TAB>") + "=" + QString::fromUtf8(it.value());
    return all.join(", ");
}

} // namespace

// A set killed before any one of the changes it makes on the disk (every file, folder and
// record it makes, every line of its record, every rename and removal): the next recovery
// leaves the folder with exactly the earlier set, or the new one once the set was kept, and
// the user's own files byte for byte; nothing hidden of the killed set stays, nothing is
// said, and a next set puts its files in place and leaves nothing hidden either. Among the
// names one holds a tab and one a backslash.
TEST(SafeFileSet, AKillAtAnyStepLeavesNothingTheNextRecoveryDoesNotClear)
{
    const SetWork works[] = {
        {"written and kept",
         [](SafeFileSet &set, const QDir &folder) {
             writeNew(set, folder, {"a.txt", "Anexo\tI.pdf", "e.txt"});
             set.keep();
         },
         {{"a.txt", "new a.txt"},
          {"Anexo\tI.pdf", "new Anexo\tI.pdf"},
          {"c\\d.txt", "-"},
          {"e.txt", "new e.txt"}}},
        {"made in its own folder and adopted, then kept",
         [](SafeFileSet &set, const QDir &folder) {
             const QString path = folder.filePath("Anexo\tI.pdf");
             const QString made = QDir(set.folder(path)).filePath("Anexo\tI.pdf");
             put(made, "new Anexo\tI.pdf");
             set.adopt(path, made);
             set.putInPlace();
             set.keep();
         },
         {{"Anexo\tI.pdf", "new Anexo\tI.pdf"}}},
        {"written, then put back (the database refused)",
         [](SafeFileSet &set, const QDir &folder) {
             writeNew(set, folder, {"a.txt", "c\\d.txt", "e.txt"});
             set.restore();
         },
         {}},
    };
    const QMap<QString, QByteArray> earlier = earlierAndOwnFiles();
    const SafeFileSet::Names names = SafeFileSet::namesOf(kSetNames);
    for (const SetWork &work : works) {
        const QMap<QString, QByteArray> ended = after(earlier, work.made);
        int steps = 0;
        {
            QTemporaryDir dir;
            const QDir folder(dir.path());
            putAll(folder, earlier);
            ASSERT_TRUE(killedAtStep(
                0,
                [&] {
                    SafeFileSet set(folder.filePath(".run.troca"));
                    work.run(set, folder);
                },
                &steps));
            ASSERT_EQ(shown(contentsOf(folder)), shown(ended)) << work.name;
        }
        ASSERT_GT(steps, 10) << work.name;
        for (int killedAt = 1; killedAt <= steps; ++killedAt) {
            SCOPED_TRACE(std::string(work.name) + ", killed before step " +
                         std::to_string(killedAt) + " of " + std::to_string(steps));
            QTemporaryDir dir;
            const QDir folder(dir.path());
            putAll(folder, earlier);
            const QString record = folder.filePath(".run.troca");
            ASSERT_TRUE(killedAtStep(killedAt, [&] {
                SafeFileSet set(record);
                work.run(set, folder);
                ::_exit(0); // as killed right after it ended
            }));
            const SafeFileSet::Recovery recovered = SafeFileSet::recover(record, names);
            EXPECT_EQ(recovered.notes, QStringList());
            const QMap<QString, QByteArray> now = contentsOf(folder);
            EXPECT_TRUE(now == earlier || now == ended) << shown(now).toStdString();

            // The next set: its files, the user's, nothing else.
            {
                SafeFileSet next(record);
                next.replaces(folder.filePath("c\\d.txt"));
                next.write(folder.filePath("Anexo\tI.pdf"), "next Anexo I");
                next.putInPlace();
                next.keep();
            }
            QMap<QString, QByteArray> expected = now;
            expected.remove("c\\d.txt");
            expected.insert("Anexo\tI.pdf", "next Anexo I");
            EXPECT_EQ(shown(contentsOf(folder)), shown(expected));
        }
    }
}

// A killed set's record whose process number another process has got since (numbers come
// round): that process is not the set's writer, so the next recovery puts the earlier set
// back at once instead of leaving the set to it.
TEST(SafeFileSet, ARecordWhoseNumberAnotherProcessGotIsRecovered)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    putEarlier(folder, {"a.txt", "b.txt"});
    const QString record = folder.filePath(".run.troca");
    ASSERT_TRUE(killedInSwap(folder, record, {"a.txt", "b.txt"}, {"a.txt", "b.txt"}, 4));
    // Another program, started after the killed set, under the set's number.
    ::usleep(50000);
    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(other.waitForStarted());
    QList<QByteArray> lines = readAll(record).split('\n');
    bool named = false;
    for (QByteArray &line : lines) {
        QList<QByteArray> fields = line.split('\t');
        if (fields.value(0) != "processo")
            continue;
        fields[1] = QByteArray::number(other.processId());
        line = fields.join('\t');
        named = true;
    }
    ASSERT_TRUE(named);
    {
        QFile file(record); // the record itself, rewritten in place
        ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
        file.write(lines.join('\n'));
    }
    const auto names = namesOf({"a.txt", "b.txt"});
    EXPECT_TRUE(SafeFileSet::interrupted(record, names));
    const SafeFileSet::Recovery recovered = SafeFileSet::recover(record, names);
    EXPECT_TRUE(recovered.putBack);
    EXPECT_EQ(recovered.notes, QStringList());
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"a.txt", "b.txt"}));
    for (const char *name : {"a.txt", "b.txt"})
        EXPECT_EQ(readAll(folder.filePath(name)), QByteArray("earlier ") + name);
    other.kill();
    other.waitForFinished();
}

// A record an earlier version wrote (its first form: names as they are, a backslash among
// them, and its process named by number, boot and host alone) is still read: a swap of it
// killed in the middle is put back.
TEST(SafeFileSet, ARecordOfTheFirstFormIsStillRead)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    putEarlier(folder, {"a\\b.txt", "c.txt"});
    const QString record = folder.filePath(".run.troca");
    ASSERT_TRUE(killedInSwap(folder, record, {"a\\b.txt", "c.txt"}, {"a\\b.txt", "c.txt"}, 3));
    // The same record as the first form has it.
    QByteArray first = "tcepi-conjunto 1\n";
    for (const QByteArray &line : readAll(record).split('\n')) {
        QList<QByteArray> fields = line.split('\t');
        if (fields.value(0) == "tcepi-conjunto 2" || fields.value(0).isEmpty())
            continue;
        if (fields.value(0) == "processo")
            fields = fields.mid(0, 4);
        first += fields.join('\t').replace("\\\\", "\\") + '\n';
    }
    {
        QFile file(record);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
        file.write(first);
    }
    ASSERT_TRUE(first.contains("\ta\\b.txt\t")) << first.toStdString();
    const SafeFileSet::Recovery recovered =
        SafeFileSet::recover(record, namesOf({"a\\b.txt", "c.txt"}));
    EXPECT_TRUE(recovered.putBack);
    EXPECT_EQ(recovered.notes, QStringList());
    EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"a\\b.txt", "c.txt"}));
    EXPECT_EQ(readAll(folder.filePath("a\\b.txt")), QByteArray("earlier a\\b.txt"));
}
