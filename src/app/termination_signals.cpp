#include "app/termination_signals.h"

#include "app/program_end.h"
#include "sagres_ui/tfrmgeraarquivotxt.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace termination_signals
{
namespace
{

sigset_t terminationSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

} // namespace

void block()
{
    const sigset_t set = terminationSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void listen()
{
    const sigset_t set = terminationSet();
    const int fd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd < 0)
        return;
    auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [fd] {
        signalfd_siginfo info;
        while (::read(fd, &info, sizeof info) == ssize_t(sizeof info)) {
            // A generator run keeps the message loop inside it: it stops at its next
            // record, so the program ends now instead of when the run would have.
            if (frmGeraArquivoTXT)
                frmGeraArquivoTXT->abortRun();
            program_end::request(0);
        }
    });
}

} // namespace termination_signals
