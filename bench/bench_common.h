#pragma once

// What the headless programs share: the year database they open, from a database location
// or from an installation's keba.ini, the process's peak memory and the termination
// signals that cancel a run.
#include "core/keba_ini.h"
#include "core/product_paths.h"
#include "core/program_folder.h"
#include "database/database.h"
#include "database/database_probe.h"
#include "database/product_credentials.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <pthread.h>
#include <stdexcept>
#include <sys/resource.h>
#include <thread>

namespace bench
{

inline long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A year database that does not open, said as the program's window says it, with its
// location always named.
class DatabaseNotOpened : public std::runtime_error
{
public:
    explicit DatabaseNotOpened(const DatabaseProbe &probe) : std::runtime_error(text(probe)) {}

private:
    static std::string text(const DatabaseProbe &probe)
    {
        QString message = databaseOpenMessage(probe);
        if (!message.contains(probe.location))
            message += QLatin1Char('\n') + probe.location;
        return message.toStdString();
    }
};

// The year's database being attached: a termination signal that comes meanwhile ends the
// program as cancelled once the attachment has not ended within kAbortAfter (see
// watchTermination), nothing having been written yet; an attachment still being made
// cannot be broken off, and a server that does not answer would hold it until the connect
// timeout. cancelledLine, when not null, is the line the program says on standard output
// of a cancelled run.
struct Attaching {
    bool now = false;
    const char *cancelledLine = nullptr;
};
inline std::mutex &cancellableMutex()
{
    static std::mutex mutex;
    return mutex;
}
inline Attaching &attaching()
{
    static Attaching state;
    return state;
}

// Attaches to "--db <location>" or to the year database of "--install <folder>", as the
// program would, with a lock folder of its own when FIREBIRD_LOCK is not set. A database
// that is missing, cannot be written, is damaged or is held by another program throws
// DatabaseNotOpened.
inline void attachYearDatabase(DbConnection &connection, const QHash<QString, QString> &args,
                               const char *cancelledLine = nullptr)
{
    struct Scope {
        explicit Scope(const char *line)
        {
            const std::lock_guard<std::mutex> lock(cancellableMutex());
            attaching() = {true, line};
        }
        ~Scope()
        {
            const std::lock_guard<std::mutex> lock(cancellableMutex());
            attaching() = {};
        }
    } scope(cancelledLine);
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        const QString lock = QDir::tempPath() + QStringLiteral("/tcepi-bench-fblock");
        QDir().mkpath(lock);
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
    }
    QString location = args.value(QStringLiteral("--db"));
    if (args.contains(QStringLiteral("--install"))) {
        setExecutableFolder(args.value(QStringLiteral("--install")));
        if (const std::optional<DatabaseProbe> unreadable = probeKebaIni())
            throw DatabaseNotOpened(*unreadable);
        const KebaIni::Settings settings = KebaIni().settings();
        location = databaseLocation(settings, QStringLiteral("KEBA%1.FDB").arg(settings.ano),
                                    QStringLiteral("D"));
    }
    const ConnectionParams params = productConnectionParams(location);
    try {
        connection.attach(params);
    } catch (const DbError &) {
        // The refusal told apart as the program's start tells it.
        const DatabaseProbe probe = probeDatabase(params);
        if (probe.access == DatabaseAccess::Opens)
            throw;
        throw DatabaseNotOpened(probe);
    }
}

// SIGTERM and SIGINT end a headless run as cancelled, with exit code 5: a SAGRES run stops
// at its next record and drops the files it wrote, keeping the month's earlier ones; an
// annex breaks off the statement that runs or stops at its next step. Whatever the server
// does, the connection registered with CancelStatementsOnTermination lets go within a few
// seconds: its statement is broken off (the engine's cancellation) and, where that has not
// ended it in kAbortAfter (a server that does not answer never hears of it), the connection
// is aborted through the client library and not attached again. The signals are blocked in
// every thread (call watchTermination() first in main, before any thread exists) and
// awaited by a thread of their own, so no thread of the database engine is interrupted by
// them. The program says what it did once it knows (a run that was already putting its
// files in place is not cancelled by the signal).
inline std::atomic<bool> &terminationFlag()
{
    static std::atomic<bool> flag{false};
    return flag;
}

// The number of the termination signal received, 0 before any.
inline std::atomic<int> &terminationSignal()
{
    static std::atomic<int> signal{0};
    return signal;
}

// Said on standard error by a program whose run a termination signal cancelled.
inline void sayCancelled()
{
    std::fprintf(stderr, "signal %d: the run is cancelled\n", terminationSignal().load());
}

// Said on standard error by a program whose run a termination signal came to once its files
// were being put in place: they were, and the run is not cancelled.
inline void sayNotCancelledWhilePutInPlace()
{
    std::fprintf(stderr,
                 "signal %d came while the files were being put in place: the run was not "
                 "cancelled\n",
                 terminationSignal().load());
}

// How long the statement's cancellation is given before the connection is aborted.
constexpr std::chrono::milliseconds kAbortAfter{1500};

// The connection that a termination signal breaks off, how long after the signal its
// statement is first cancelled, and the lock that keeps it from going while the watcher
// uses it.
struct CancellableConnection {
    DbConnection *connection = nullptr;
    std::chrono::milliseconds firstCancelAfter{0};
};
inline CancellableConnection &cancellableConnection()
{
    static CancellableConnection registered;
    return registered;
}

// While it lives, a termination signal also breaks off the statement that runs on the
// connection, so a run cancelled in a long statement, or while the server does not answer,
// ends at once, not after it. A run that stops by itself at its next record gives its
// last step time to end first (firstCancelAfter): the statement is broken off only when
// the run has not let go of the connection by then.
class CancelStatementsOnTermination
{
public:
    explicit CancelStatementsOnTermination(
        DbConnection &connection,
        std::chrono::milliseconds firstCancelAfter = std::chrono::milliseconds(0))
    {
        const std::lock_guard<std::mutex> lock(cancellableMutex());
        cancellableConnection() = {&connection, firstCancelAfter};
    }
    ~CancelStatementsOnTermination()
    {
        const std::lock_guard<std::mutex> lock(cancellableMutex());
        cancellableConnection() = {};
    }
    CancelStatementsOnTermination(const CancelStatementsOnTermination &) = delete;
    CancelStatementsOnTermination &operator=(const CancelStatementsOnTermination &) = delete;
};

inline void watchTermination()
{
    static sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([] {
        for (;;) {
            int signal = 0;
            if (sigwait(&set, &signal) != 0)
                continue;
            terminationSignal().store(signal);
            terminationFlag().store(true);
            const auto since = std::chrono::steady_clock::now();
            bool aborted = false;
            // The engine drops a cancellation that comes between two of its calls, so it is
            // repeated until the run has let go of the connection.
            for (;;) {
                {
                    const std::lock_guard<std::mutex> lock(cancellableMutex());
                    const CancellableConnection registered = cancellableConnection();
                    const auto waited = std::chrono::steady_clock::now() - since;
                    if (!registered.connection) {
                        if (!attaching().now)
                            break;
                        // An attachment that has not ended (a server that does not answer):
                        // nothing is written yet, and the program ends as cancelled.
                        if (waited >= kAbortAfter) {
                            sayCancelled();
                            if (attaching().cancelledLine)
                                std::printf("%s\n", attaching().cancelledLine);
                            std::fflush(stdout);
                            std::fflush(stderr);
                            std::_Exit(5);
                        }
                    } else if (waited >= registered.firstCancelAfter + kAbortAfter && !aborted) {
                        registered.connection->abortOperation(false);
                        aborted = true;
                    } else if (waited >= registered.firstCancelAfter && !aborted) {
                        registered.connection->cancelOperation();
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    }).detach();
}

inline bool terminationRequested()
{
    return terminationFlag().load(std::memory_order_relaxed);
}

} // namespace bench
