// A run of another process taking a run's lock, for the tests of runs started together and
// of runs of other accounts: it says "ready", reads the instant to take it at (milliseconds
// since the epoch) from its input so that every taker starts at once, takes the lock named
// by its last argument, prints "taken", "held" with the holder it was told, "not a file" with
// the refusal, or "failed" with the reason, keeps the lock until its input closes and
// releases it. `--user <id>` first: it runs as that user and group id (started by root).
#include "sagres/run_lock.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <grp.h>
#include <iostream>
#include <string>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc == 4 && std::string(argv[1]) == "--user") {
        const auto id = std::strtoul(argv[2], nullptr, 10);
        if (::setgroups(0, nullptr) != 0 || ::setresgid(gid_t(id), gid_t(id), gid_t(id)) != 0 ||
            ::setresuid(uid_t(id), uid_t(id), uid_t(id)) != 0) {
            std::perror("run_lock_taker: --user");
            return 2;
        }
        argv[2] = argv[0];
        argv += 2;
        argc = 2;
    }
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    std::printf("ready\n");
    std::fflush(stdout);
    long long startMs = 0;
    if (!(std::cin >> startMs))
        return 1;
    timespec start{};
    start.tv_sec = time_t(startMs / 1000);
    start.tv_nsec = long(startMs % 1000) * 1000000L;
    while (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &start, nullptr) != 0) {
    }
    RunLock lock(QString::fromLocal8Bit(argv[1]));
    QString said;
    switch (lock.take()) {
    case RunLock::State::Taken:
        said = QStringLiteral("taken");
        break;
    case RunLock::State::Held:
        said = QStringLiteral("held") + lock.holder();
        break;
    case RunLock::State::NotAFile:
        said = QStringLiteral("not a file: ") + lock.notALockFile();
        break;
    case RunLock::State::Failed:
        said = QStringLiteral("failed: ") + lock.reason();
        break;
    }
    std::printf("%s\n", said.simplified().toUtf8().constData());
    std::fflush(stdout);
    std::string rest;
    while (std::getline(std::cin, rest)) {
    }
    return 0;
}
