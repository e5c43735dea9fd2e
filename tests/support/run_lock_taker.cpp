// A run of another process taking a run's lock, for the tests of runs started together: it
// says "ready", reads the instant to take it at (milliseconds since the epoch) from its input
// so that every taker starts at once, takes the lock named by its argument, prints "taken"
// or "held" (or what else it met), keeps the lock until its input closes and releases it.
#include "sagres/run_lock.h"

#include <QCoreApplication>

#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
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
    const char *said = "failed";
    switch (lock.take()) {
    case RunLock::State::Taken:
        said = "taken";
        break;
    case RunLock::State::Held:
        said = "held";
        break;
    default:
        break;
    }
    std::printf("%s\n", said);
    std::fflush(stdout);
    std::string rest;
    while (std::getline(std::cin, rest)) {
    }
    return 0;
}
