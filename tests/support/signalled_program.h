#pragma once

#include "support/tcp_relay.h"

#include <QElapsedTimer>
#include <QProcess>
#include <csignal>

// What a headless program that waits on a stalled relay did once it got a signal: whether
// it ended within ten seconds (else the relay resumes so that it ends all the same), how
// long that took, and its exit code and outputs.
struct SignalledEnd {
    bool ended = false;
    qint64 milliseconds = 0;
    bool crashed = true;
    int exitCode = -1;
    QString out, err;
};

inline SignalledEnd endAfterSignal(QProcess &program, int signal, TcpRelay &relay)
{
    SignalledEnd end;
    ::kill(pid_t(program.processId()), signal);
    QElapsedTimer clock;
    clock.start();
    end.ended = program.waitForFinished(10000);
    end.milliseconds = clock.elapsed();
    relay.resume();
    if (!end.ended)
        program.waitForFinished(60000);
    end.crashed = program.exitStatus() != QProcess::NormalExit;
    end.exitCode = program.exitCode();
    end.out = QString::fromUtf8(program.readAllStandardOutput());
    end.err = QString::fromUtf8(program.readAllStandardError());
    return end;
}
