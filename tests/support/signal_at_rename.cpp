// Preloaded (LD_PRELOAD) into a headless program by the tests of runs killed or signalled in
// the middle of putting their files in place: at the first rename() whose target ends with
// SIGNAL_AT_RENAME_TARGET, before that rename, the process gets the signal
// SIGNAL_AT_RENAME_NUMBER. SIGKILL kills it there, as a power cut or `kill -9` would; any
// other signal is sent to the process, and the rename waits until the program's watcher has
// taken it, so the program goes on knowing it was asked to end. The programs themselves know
// nothing of it.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace
{

bool endsWith(const char *text, const char *end)
{
    const std::size_t n = std::strlen(text), m = std::strlen(end);
    return m <= n && std::strcmp(text + n - m, end) == 0;
}

bool pending(int signal)
{
    sigset_t set;
    sigemptyset(&set);
    return sigpending(&set) == 0 && sigismember(&set, signal) == 1;
}

} // namespace

extern "C" int rename(const char *from, const char *to)
{
    using Rename = int (*)(const char *, const char *);
    static const Rename real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    static bool fired = false;
    const char *target = std::getenv("SIGNAL_AT_RENAME_TARGET");
    const char *number = std::getenv("SIGNAL_AT_RENAME_NUMBER");
    if (!fired && target && number && to && endsWith(to, target)) {
        fired = true;
        const int signal = std::atoi(number);
        const int saved = errno;
        ::kill(::getpid(), signal);
        // Taken by the watcher's sigwait(); then a moment for it to record the signal.
        for (int i = 0; i < 10000 && pending(signal); ++i)
            ::usleep(1000);
        ::usleep(200000);
        errno = saved;
    }
    return real(from, to);
}
