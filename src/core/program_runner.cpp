#include "core/program_runner.h"

#include <QProcess>

#include <csignal>

bool ExecutaPrograma(const QString &program, const QStringList &arguments)
{
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // This program blocks SIGTERM and SIGINT to read them in its message loop; a child
    // would inherit the block and could then be ended only by force.
    process.setChildProcessModifier([] {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTERM);
        sigaddset(&set, SIGINT);
        sigprocmask(SIG_UNBLOCK, &set, nullptr);
    });
    return process.startDetached();
}
