#include "core/system_reason.h"
#include "sagres/run_lock.h"
#include "support/file_size_limit.h"
#include "support/preload.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <latch>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

void plant(const QString &path, const QByteArray &content,
           const QDateTime &modified = QDateTime::currentDateTime())
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// A lock as a run writes it: process, program, host.
QByteArray lockOf(qint64 pid, const QString &host)
{
    return QByteArray::number(pid) + "\ntcepi\n" + host.toUtf8() + '\n';
}

qint64 deadProcess()
{
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    gone.waitForStarted();
    const qint64 pid = gone.processId();
    gone.waitForFinished();
    return pid;
}

QString lineOf(QProcess &process)
{
    while (!process.canReadLine() && process.waitForReadyRead(30000)) {
    }
    return QString::fromUtf8(process.readLine()).trimmed();
}

// Locks that no run holds any more, as they are found after a crash, a full disk or a copy,
// and no lock at all.
struct Stale {
    const char *name;
    QByteArray content;
    bool absent = false;
};

std::vector<Stale> staleLocks()
{
    return {{"empty", {}},
            {"garbage", "garbage\x01\nnot a lock\n"},
            {"of a dead process", lockOf(deadProcess(), QSysInfo::machineHostName())},
            {"none", {}, true}};
}

// Everything in the folder, hidden files too.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// The environment of a taker on a file system that keeps kernel locks, of one whose flock()
// fails as on a file system that keeps none, and of one whose flock() fails as over NFS (an
// exclusive lock through a descriptor that only reads is refused).
struct FileSystem {
    const char *name;
    QProcessEnvironment env;
};

enum { kKernelLocks, kNoKernelLocks, kLikeNfs };

std::vector<FileSystem> fileSystems()
{
    QProcessEnvironment without = QProcessEnvironment::systemEnvironment();
    preload(without, QStringLiteral(TCEPI_NO_FLOCK));
    QProcessEnvironment nfs = without;
    nfs.insert(QStringLiteral("TCEPI_FLOCK"), QStringLiteral("nfs"));
    return {{"kernel locks", QProcessEnvironment::systemEnvironment()},
            {"no kernel locks", without},
            {"like NFS", nfs}};
}

// A run's lock taken in a process of its own (run_lock_taker), as `user` when one is given
// (the tests then run as root), else as this process's user.
class Taker
{
public:
    explicit Taker(const QString &path, int user = -1,
                   const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        QStringList arguments;
        if (user >= 0)
            arguments << QStringLiteral("--user") << QString::number(user);
        m_process.setProcessEnvironment(env);
        m_process.start(QStringLiteral(TCEPI_RUN_LOCK_TAKER), arguments << path);
        m_ready = lineOf(m_process) == "ready";
    }
    ~Taker()
    {
        release();
        if (!m_process.waitForFinished(30000))
            m_process.kill();
    }
    bool ready() const { return m_ready; }
    // Tells it the instant to take the lock at, at once: a QProcess with no event loop writes
    // only when it is waited on.
    void takeAt(qint64 startMs)
    {
        m_process.write(QByteArray::number(startMs) + '\n');
        m_process.waitForBytesWritten(30000);
    }
    // What it met: "taken", "held (processo ...)", "not a file: ...", "failed: ...".
    QString said() { return lineOf(m_process); }
    QString take()
    {
        takeAt(QDateTime::currentMSecsSinceEpoch());
        return said();
    }
    void release() { m_process.closeWriteChannel(); }
    bool ended() { return m_process.waitForFinished(30000); }
    // Killed as a run is killed: its lock stays behind.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(30000);
    }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
    bool m_ready = false;
};

// What one taker of a round met: "taken", "held (processo <pid> em <host>)", "held" for a
// holder unnamed, or a refusal; and its process.
struct Said {
    QString said;
    qint64 pid = 0;
};

// Empty when exactly one taker of the round took the lock and every other was refused naming
// that one's process; else what they said.
QString exactlyOneTaker(const std::vector<Said> &round)
{
    QStringList all;
    qint64 winner = -1;
    int taken = 0;
    for (const Said &said : round) {
        all << said.said;
        if (said.said == "taken") {
            ++taken;
            winner = said.pid;
        }
    }
    const QString held =
        QStringLiteral("held (processo %1 em %2)").arg(winner).arg(QSysInfo::machineHostName());
    const bool others = std::all_of(round.begin(), round.end(), [&](const Said &said) {
        return said.said == "taken" || said.said == held;
    });
    return taken == 1 && others ? QString() : all.join(QStringLiteral(" | "));
}

// Plants each stale lock in turn, round after round, and has a round's takers take it
// together: exactly one of them must get it, every other be refused naming it while it holds
// it.
void expectOneTakerPerRound(const QString &lockName, int rounds,
                            const std::function<std::vector<Said>(const QString &)> &round)
{
    for (const Stale &stale : staleLocks()) {
        SCOPED_TRACE(stale.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(lockName);
        QStringList badRounds;
        for (int i = 0; i < rounds; ++i) {
            if (stale.absent)
                QFile::remove(path);
            else
                plant(path, stale.content);
            const std::vector<Said> said = round(path);
            const QString bad = exactlyOneTaker(said);
            if (!bad.isEmpty())
                badRounds << bad;
            // Released by its holder, and nothing else left behind.
            EXPECT_EQ(entriesOf(dir.path()), QStringList()) << said.size();
        }
        EXPECT_EQ(badRounds, QStringList()) << "of " << rounds << " rounds";
    }
}

// Has takers (each of an account, or -1 for this process's, and with the locks of a file
// system) take the lock at one instant, then releases them all: what each said.
std::vector<Said> takeTogether(const QString &path,
                               const std::vector<std::pair<int, QProcessEnvironment>> &takers)
{
    std::vector<std::unique_ptr<Taker>> runs;
    for (const auto &[user, env] : takers) {
        runs.push_back(std::make_unique<Taker>(path, user, env));
        EXPECT_TRUE(runs.back()->ready());
    }
    // Every process takes the lock at one instant.
    const qint64 start = QDateTime::currentMSecsSinceEpoch() + 100;
    for (auto &run : runs)
        run->takeAt(start);
    std::vector<Said> said;
    for (auto &run : runs)
        said.push_back({run->said(), run->pid()});
    for (auto &run : runs) {
        run->release();
        EXPECT_TRUE(run->ended());
    }
    return said;
}

// Reads the file at a lock's path over and over, as a colleague's taker would, until it is
// stopped: what it found there that was neither the file planted nor a whole lock.
class LockWatcher
{
public:
    LockWatcher(const QString &path, const QByteArray &planted)
        : m_path(QFile::encodeName(path)), m_planted(planted), m_thread([this] { watch(); })
    {
    }
    ~LockWatcher() { stop(); }
    QList<QByteArray> stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_bad;
    }

private:
    void watch()
    {
        while (!m_stop) {
            const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
                continue;
            char buffer[4096];
            const ssize_t count = ::read(fd, buffer, sizeof buffer);
            ::close(fd);
            const QByteArray content(buffer, count > 0 ? qsizetype(count) : 0);
            const QList<QByteArray> lines = content.split('\n');
            const bool whole = content.endsWith('\n') && lines.size() >= 6 &&
                               lines.first().toLongLong() > 0 && !lines.at(4).isEmpty();
            if (content != m_planted && !whole && !m_bad.contains(content))
                m_bad.append(content);
        }
    }

    QByteArray m_path;
    QByteArray m_planted;
    QList<QByteArray> m_bad;
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

} // namespace

// Runs started together on a lock that no run holds, in threads of one process as in
// processes of their own.
TEST(RunLock, OfRunsStartedTogetherOnAStaleLockExactlyOneTakesIt)
{
    constexpr int kRuns = 8;
    expectOneTakerPerRound(QStringLiteral("201001032012.lock"), 20, [](const QString &path) {
        std::vector<std::unique_ptr<RunLock>> locks;
        for (int i = 0; i < kRuns; ++i)
            locks.push_back(std::make_unique<RunLock>(path));
        QList<RunLock::State> states(kRuns);
        std::latch start(kRuns);
        std::vector<std::thread> threads;
        for (int i = 0; i < kRuns; ++i)
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                states[i] = locks[i]->take();
            });
        for (std::thread &thread : threads)
            thread.join();
        std::vector<Said> said;
        for (int i = 0; i < kRuns; ++i)
            said.push_back({states[i] == RunLock::State::Taken  ? QStringLiteral("taken")
                            : states[i] == RunLock::State::Held ? "held" + locks[i]->holder()
                                                                : QStringLiteral("refused"),
                            QCoreApplication::applicationPid()});
        return said;
    });
}

// Processes of their own, on a file system that keeps kernel locks, on one that keeps none and
// on one that keeps them as NFS does.
TEST(RunLock, OfProcessesStartedTogetherOnAStaleLockExactlyOneTakesIt)
{
    constexpr int kRuns = 8;
    for (const FileSystem &fileSystem : fileSystems()) {
        SCOPED_TRACE(fileSystem.name);
        expectOneTakerPerRound(QStringLiteral("LOG_ERROS.XML.lock"), 5, [&](const QString &path) {
            return takeTogether(path, std::vector<std::pair<int, QProcessEnvironment>>(
                                          kRuns, {-1, fileSystem.env}));
        });
    }
}

// A run's lock that another account left or holds, in a folder every account may write (the
// output folder, the program folder): one held by a live run is refused naming its holder;
// one whose run was killed is taken over, and held against a third account. Run as root, the
// runs are of other user ids; else the lock file is made one this user cannot write, as
// another account's is.
TEST(RunLock, ALockOfAnotherAccountIsRefusedWhileHeldAndTakenOverOnceStale)
{
    const bool root = ::geteuid() == 0;
    const int first = root ? 65534 : -1, second = root ? 65533 : -1, third = root ? 65532 : -1;
    for (const FileSystem &fileSystem : fileSystems())
        for (const char *name : {"201001032012.lock", "LOG_ERROS.XML.lock"}) {
            SCOPED_TRACE(std::string(fileSystem.name) + ", " + name);
            QTemporaryDir dir;
            ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
            const QString path = dir.filePath(QString::fromLatin1(name));
            const auto ofAnotherAccount = [&] {
                if (!root) {
                    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
                }
            };
            const QString host = QSysInfo::machineHostName();
            {
                Taker live(path, first, fileSystem.env);
                ASSERT_TRUE(live.ready());
                ASSERT_EQ(live.take(), "taken");
                ofAnotherAccount();
                Taker refused(path, second, fileSystem.env);
                ASSERT_TRUE(refused.ready());
                EXPECT_EQ(refused.take(),
                          QStringLiteral("held (processo %1 em %2)").arg(live.pid()).arg(host));
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                EXPECT_EQ(file.readLine().trimmed(), QByteArray::number(live.pid()));
            }
            EXPECT_EQ(entriesOf(dir.path()), QStringList());

            Taker killed(path, first, fileSystem.env);
            ASSERT_TRUE(killed.ready());
            ASSERT_EQ(killed.take(), "taken");
            killed.kill();
            ofAnotherAccount();
            Taker takesOver(path, second, fileSystem.env);
            ASSERT_TRUE(takesOver.ready());
            EXPECT_EQ(takesOver.take(), "taken");
            Taker later(path, third, fileSystem.env);
            ASSERT_TRUE(later.ready());
            EXPECT_EQ(later.take(),
                      QStringLiteral("held (processo %1 em %2)").arg(takesOver.pid()).arg(host));
            takesOver.release();
            EXPECT_TRUE(takesOver.ended());
            EXPECT_EQ(entriesOf(dir.path()), QStringList());
        }
}

// A stale lock that another account's killed run left in a folder that lets each account
// replace only its own files (the sticky bit): the next account's run is refused with that
// cause and the account to ask, in Portuguese, and the lock stays as it was.
TEST(RunLock, AStaleLockOfAnotherAccountInAStickyFolderNamesThatAccount)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run takers as two other accounts";
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 01777), 0);
    const QString path = dir.filePath(QStringLiteral("201001032012.lock"));
    Taker killed(path, 65534);
    ASSERT_TRUE(killed.ready());
    ASSERT_EQ(killed.take(), "taken");
    killed.kill();
    QFile left(path);
    ASSERT_TRUE(left.open(QIODevice::ReadOnly));
    const QByteArray content = left.readAll();
    const struct passwd *owner = ::getpwuid(65534);
    const QString account =
        owner ? QString::fromLocal8Bit(owner->pw_name) : QStringLiteral("65534");
    Taker next(path, 65533);
    ASSERT_TRUE(next.ready());
    EXPECT_EQ(next.take(),
              QStringLiteral("failed: a pasta só deixa cada usuário substituir ou apagar os "
                             "próprios arquivos (bit sticky), e este é do usuário %1: só esse "
                             "usuário, ou quem cuida da pasta, pode fazê-lo (%2)")
                  .arg(account, path));
    QFile still(path);
    ASSERT_TRUE(still.open(QIODevice::ReadOnly));
    EXPECT_EQ(still.readAll(), content);
    EXPECT_EQ(entriesOf(dir.path()), QStringList{"201001032012.lock"});
}

// A hard link at a lock's path (to a file of the folder, or anywhere on its disk): refused as
// what it is, on either kind of file system, and the file it names is neither written nor
// removed.
TEST(RunLock, AHardLinkAtALockPathIsRefusedAndItsFileLeftAsItWas)
{
    for (const FileSystem &fileSystem : fileSystems())
        for (const char *name : {"201001052012.lock", "LOG_ERROS.XML.lock"}) {
            SCOPED_TRACE(std::string(fileSystem.name) + ", " + name);
            QTemporaryDir dir;
            const QString victim = dir.filePath("victim.txt");
            const QByteArray before = lockOf(deadProcess(), QSysInfo::machineHostName());
            plant(victim, before);
            const QString path = dir.filePath(QString::fromLatin1(name));
            ASSERT_EQ(
                ::link(QFile::encodeName(victim).constData(), QFile::encodeName(path).constData()),
                0);
            Taker taker(path, -1, fileSystem.env);
            ASSERT_TRUE(taker.ready());
            EXPECT_EQ(
                taker.take(),
                "not a file: " +
                    RunLock::kNotALockFile.arg(path, "um arquivo com mais de um nome (link físico)")
                        .simplified());
            QFile file(victim);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), before);
            struct stat there {
            };
            ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &there), 0);
            EXPECT_EQ(there.st_nlink, 2u);
            EXPECT_EQ(entriesOf(dir.path()).size(), 2);
        }
}

// What a lock file found at the path gives: one that names no process or a process gone is
// taken over; one of a process of another machine (a folder shared in server mode) only
// once it is two hours old.
TEST(RunLock, AFoundLockIsTakenOverUnlessAnotherMachinesRunMayHoldIt)
{
    const QDateTime now = QDateTime::currentDateTime();
    const struct {
        const char *name;
        QByteArray content;
        QDateTime modified;
        RunLock::State state;
        QString holder;
    } cases[] = {
        {"another machine's, fresh", lockOf(4242, QStringLiteral("outra-maquina")),
         now.addSecs(-60), RunLock::State::Held,
         QStringLiteral(" (processo 4242 em outra-maquina)")},
        {"another machine's, three hours old", lockOf(4242, QStringLiteral("outra-maquina")),
         now.addSecs(-3 * 3600), RunLock::State::Taken, QString()},
        {"this machine's, of a process gone", lockOf(deadProcess(), QSysInfo::machineHostName()),
         now, RunLock::State::Taken, QString()},
        {"empty, just made", QByteArray(), now, RunLock::State::Taken, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("201001032012.lock"));
        plant(path, c.content, c.modified);
        RunLock lock(path);
        EXPECT_EQ(lock.take(), c.state);
        EXPECT_EQ(lock.holder(), c.holder);
    }
}

// A folder that takes no more bytes (a full disk; here the file size limit of the process,
// which lets the empty file be made as a full disk does): the lock is held all the same,
// unnamed, with the system's reason, never "erro desconhecido", and a second taker is
// refused; so is a stale lock a crash left there taken over. Nothing is left behind.
TEST(RunLock, ALockThatCannotBeWrittenIsHeldUnnamedWithTheSystemsReason)
{
    for (const bool stale : {false, true}) {
        SCOPED_TRACE(stale ? "over a stale lock" : "no lock");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("LOG_ERROS.XML.lock"));
        if (stale)
            plant(path, lockOf(deadProcess(), QSysInfo::machineHostName()));
        RunLock lock(path);
        RunLock::State state;
        {
            const FileSizeLimit none(0);
            ASSERT_TRUE(none.set());
            state = lock.take();
        }
        EXPECT_EQ(state, RunLock::State::Taken);
        EXPECT_TRUE(lock.unnamed());
        EXPECT_EQ(lock.reason(), systemReason(EFBIG));
        EXPECT_EQ(QFileInfo(path).size(), 0);
        RunLock second(path);
        EXPECT_EQ(second.take(), RunLock::State::Held);
        EXPECT_TRUE(second.holder().isEmpty());
        lock.release();
        EXPECT_EQ(entriesOf(dir.path()), QStringList());
        EXPECT_EQ(second.take(), RunLock::State::Taken);
        EXPECT_FALSE(second.unnamed());
    }
}

// Starters of two accounts on one lock in a folder both may write, each with the locks its
// file system grants it: over NFS an exclusive flock() is refused through a descriptor that
// only reads, so the account that owns a lock file may get the kernel's locks on it where the
// other gets none, and on a file system with no kernel locks nobody gets them. On no lock, on
// a stale lock of the first account and on one its killed run left, exactly one starter of
// each round takes it, every other is refused naming that one's process, and the file at the
// path is only ever whole.
TEST(RunLock, OfStartersOfTwoAccountsExactlyOneTakesItWhateverLocksEachGets)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run takers as two other accounts";
    constexpr int kRuns = 8, kRounds = 4, kFirst = 65534, kSecond = 65533;
    const std::vector<FileSystem> kinds = fileSystems();
    const struct {
        const char *name;
        std::vector<int> kinds;
    } mixes[] = {
        {"both accounts like NFS", {kLikeNfs}},
        {"like NFS and without kernel locks", {kLikeNfs, kNoKernelLocks}},
        {"kernel locks, like NFS and none", {kKernelLocks, kLikeNfs, kNoKernelLocks}},
    };
    enum class Start { None, DeadProcess, KilledRun };
    const struct {
        const char *name;
        Start start;
    } starts[] = {{"no lock", Start::None},
                  {"a lock of a dead process of the first account", Start::DeadProcess},
                  {"a lock the first account's killed run left", Start::KilledRun}};
    const QString host = QSysInfo::machineHostName();
    for (const auto &mix : mixes)
        for (const auto &start : starts) {
            SCOPED_TRACE(std::string(mix.name) + ", " + start.name);
            QTemporaryDir dir;
            ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
            const QString path = dir.filePath(QStringLiteral("201001032012.lock"));
            const QByteArray native = QFile::encodeName(path);
            std::vector<std::pair<int, QProcessEnvironment>> takers;
            for (int i = 0; i < kRuns; ++i)
                takers.emplace_back(i % 2 == 0 ? kFirst : kSecond,
                                    kinds[size_t(mix.kinds[size_t(i / 2) % mix.kinds.size()])].env);
            QStringList badRounds;
            for (int round = 0; round < kRounds; ++round) {
                QByteArray planted;
                if (start.start == Start::DeadProcess) {
                    planted = QByteArray::number(deadProcess()) + "\ntcepi\n" + host.toUtf8() +
                              '\n' + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() +
                              '\n';
                    plant(path, planted);
                    ASSERT_EQ(::chown(native.constData(), kFirst, kFirst), 0);
                    ASSERT_EQ(::chmod(native.constData(), 0644), 0);
                } else if (start.start == Start::KilledRun) {
                    Taker killed(path, kFirst, takers.front().second);
                    ASSERT_TRUE(killed.ready());
                    ASSERT_EQ(killed.take(), "taken");
                    killed.kill();
                    QFile left(path);
                    ASSERT_TRUE(left.open(QIODevice::ReadOnly));
                    planted = left.readAll();
                }
                LockWatcher watcher(path, planted);
                const QString bad = exactlyOneTaker(takeTogether(path, takers));
                if (!bad.isEmpty())
                    badRounds << bad;
                EXPECT_EQ(watcher.stop(), QList<QByteArray>()) << "seen at the path";
                EXPECT_EQ(entriesOf(dir.path()), QStringList());
            }
            EXPECT_EQ(badRounds, QStringList()) << "of " << kRounds << " rounds";
        }
}

// Where no kernel lock says whether its holder runs, a lock of this machine is held only by
// the very process it names: not by a process of an earlier boot that got the same number
// (the machine lost power meanwhile), nor by a process of another program.
TEST(RunLock, ALockOfAnEarlierBootOrOfAnotherProgramIsStale)
{
    QProcess running;
    running.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(running.waitForStarted());
    const qint64 pid = running.processId();
    QByteArray earlierBoot = QSysInfo::bootUniqueId();
    ASSERT_FALSE(earlierBoot.isEmpty());
    earlierBoot[0] = earlierBoot[0] == 'a' ? 'b' : 'a';
    // As a holder that keeps no kernel lock writes its file.
    const auto lockOfRunning = [&](const QByteArray &program, const QByteArray &boot) {
        return QByteArray::number(pid) + '\n' + program + '\n' +
               QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
               boot + "\nno kernel lock\n";
    };
    const struct {
        const char *name;
        QByteArray content;
        QString said;
    } cases[] = {
        {"of the process running, this boot", lockOfRunning("sleep", QSysInfo::bootUniqueId()),
         QStringLiteral("held (processo %1 em %2)").arg(pid).arg(QSysInfo::machineHostName())},
        {"of an earlier boot", lockOfRunning("sleep", earlierBoot), QStringLiteral("taken")},
        {"of another program", lockOfRunning("tcepi", QSysInfo::bootUniqueId()),
         QStringLiteral("taken")},
    };
    for (const FileSystem &fileSystem : fileSystems())
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(fileSystem.name) + ", " + c.name);
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("201001032012.lock"));
            plant(path, c.content);
            Taker taker(path, -1, fileSystem.env);
            ASSERT_TRUE(taker.ready());
            EXPECT_EQ(taker.take(), c.said);
        }
    running.kill();
    running.waitForFinished();
}

// A taker killed while it held the break file of a stale lock (named after that file, beside
// it) leaves the break file behind: the next taker passes it over, takes the lock, and drops
// it, on every kind of file system.
TEST(RunLock, ABreakFileAKilledTakerLeftIsPassedOverAndDropped)
{
    for (const FileSystem &fileSystem : fileSystems()) {
        SCOPED_TRACE(fileSystem.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("201001032012.lock"));
        plant(path, lockOf(deadProcess(), QSysInfo::machineHostName()));
        struct stat stale {
        };
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &stale), 0);
        const QString breakFile = dir.filePath(QStringLiteral(".201001032012.lock.break-%1-%2.%3-1")
                                                   .arg(quint64(stale.st_ino))
                                                   .arg(qint64(stale.st_mtim.tv_sec))
                                                   .arg(qint64(stale.st_mtim.tv_nsec)));
        plant(breakFile, lockOf(deadProcess(), QSysInfo::machineHostName()));
        Taker taker(path, -1, fileSystem.env);
        ASSERT_TRUE(taker.ready());
        EXPECT_EQ(taker.take(), "taken");
        EXPECT_EQ(entriesOf(dir.path()), QStringList{"201001032012.lock"});
        taker.release();
        EXPECT_TRUE(taker.ended());
        EXPECT_EQ(entriesOf(dir.path()), QStringList());
    }
}
