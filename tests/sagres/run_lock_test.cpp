#include "sagres/run_lock.h"
#include "support/file_size_limit.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <memory>
#include <thread>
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

// Locks that no run holds any more, as they are found after a crash, a full disk or a copy.
struct Stale {
    const char *name;
    QByteArray content;
};

std::vector<Stale> staleLocks()
{
    return {{"empty", {}},
            {"garbage", "garbage\x01\nnot a lock\n"},
            {"of a dead process", lockOf(deadProcess(), QSysInfo::machineHostName())}};
}

// Plants each stale lock in turn, round after round, and has a round's takers take it
// together: exactly one of them must get it, every other be refused while it holds it.
void expectOneTakerPerRound(const QString &lockName, int rounds,
                            const std::function<QList<RunLock::State>(const QString &)> &round)
{
    for (const Stale &stale : staleLocks()) {
        SCOPED_TRACE(stale.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(lockName);
        int badRounds = 0;
        for (int i = 0; i < rounds; ++i) {
            plant(path, stale.content);
            const QList<RunLock::State> states = round(path);
            if (states.count(RunLock::State::Taken) != 1 ||
                states.count(RunLock::State::Held) != states.size() - 1)
                ++badRounds;
            EXPECT_FALSE(QFile::exists(path)); // released by its holder
        }
        EXPECT_EQ(badRounds, 0) << "of " << rounds << " rounds";
    }
}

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
        return states;
    });
}

TEST(RunLock, OfProcessesStartedTogetherOnAStaleLockExactlyOneTakesIt)
{
    constexpr int kRuns = 6;
    expectOneTakerPerRound(QStringLiteral("LOG_ERROS.XML.lock"), 5, [](const QString &path) {
        std::vector<std::unique_ptr<QProcess>> runs;
        for (int i = 0; i < kRuns; ++i) {
            runs.push_back(std::make_unique<QProcess>());
            runs.back()->start(QStringLiteral(TCEPI_RUN_LOCK_TAKER), {path});
        }
        for (auto &run : runs)
            EXPECT_EQ(lineOf(*run), "ready");
        // Every process takes the lock at one instant.
        const QByteArray start = QByteArray::number(QDateTime::currentMSecsSinceEpoch() + 100);
        for (auto &run : runs)
            run->write(start + '\n');
        QList<RunLock::State> states;
        for (auto &run : runs) {
            const QString said = lineOf(*run);
            states.append(said == "taken"  ? RunLock::State::Taken
                          : said == "held" ? RunLock::State::Held
                                           : RunLock::State::Failed);
        }
        for (auto &run : runs) {
            run->closeWriteChannel();
            EXPECT_TRUE(run->waitForFinished(30000));
        }
        return states;
    });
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
// which lets the empty file be made as a full disk does): the system's reason, never
// "erro desconhecido", and no lock left behind.
// A disk that takes no byte more: the lock is held all the same, unnamed, with the system's
// reason, and a second taker is refused.
TEST(RunLock, ALockThatCannotBeWrittenIsHeldUnnamedWithTheSystemsReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LOG_ERROS.XML.lock"));
    RunLock lock(path);
    RunLock::State state;
    {
        const FileSizeLimit none(0);
        ASSERT_TRUE(none.set());
        state = lock.take();
    }
    EXPECT_EQ(state, RunLock::State::Taken);
    EXPECT_TRUE(lock.unnamed());
    EXPECT_EQ(lock.reason(), qt_error_string(EFBIG));
    EXPECT_EQ(QFileInfo(path).size(), 0);
    RunLock second(path);
    EXPECT_EQ(second.take(), RunLock::State::Held);
    EXPECT_TRUE(second.holder().isEmpty());
    lock.release();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(second.take(), RunLock::State::Taken);
    EXPECT_FALSE(second.unnamed());
}
