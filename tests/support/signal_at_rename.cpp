// Preloaded (LD_PRELOAD) into a headless program by the tests of runs killed or signalled in
// the middle of putting their files in place. The programs themselves know nothing of it.
// - At the first rename() whose target ends with SIGNAL_AT_RENAME_TARGET, before that rename,
//   the process gets the signal SIGNAL_AT_RENAME_NUMBER. SIGKILL kills it there, as a power
//   cut or `kill -9` would; any other signal is sent to the process, and the rename waits
//   until the program's watcher has taken it, so the program goes on knowing it was asked to
//   end.
// - Every change of the entries of the folder SIGNAL_AT_STEP_FOLDER (a file or folder made,
//   a name given, moved or removed) is a step: each is written to SIGNAL_AT_STEP_LOG as
//   "<number>\t<call>\t<name>", and before step SIGNAL_AT_STEP_NUMBER the process is killed.
// - With FAKE_HOST_NAME the program finds its host called so (uname(), gethostname()).
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/utsname.h>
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

template <typename Function> Function real(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The folder whose entries are counted, as the system resolves it; empty when none is.
const std::string &watchedFolder()
{
    static const std::string folder = [] {
        const char *given = std::getenv("SIGNAL_AT_STEP_FOLDER");
        char resolved[PATH_MAX];
        return given && ::realpath(given, resolved) ? std::string(resolved) : std::string();
    }();
    return folder;
}

// The folder a path names an entry of (relative to `dirfd` when it is relative), resolved.
std::string folderOf(int dirfd, const char *path, bool itself = false)
{
    std::string full = path;
    if (!full.empty() && full[0] != '/') {
        char base[PATH_MAX];
        const std::string link =
            dirfd == AT_FDCWD ? "/proc/self/cwd" : "/proc/self/fd/" + std::to_string(dirfd);
        const ssize_t size = ::readlink(link.c_str(), base, sizeof base - 1);
        if (size <= 0)
            return {};
        full = std::string(base, std::size_t(size)) + '/' + full;
    }
    if (!itself) {
        const std::size_t slash = full.find_last_of('/');
        full = slash == 0 ? "/" : full.substr(0, slash);
    }
    char resolved[PATH_MAX];
    return ::realpath(full.c_str(), resolved) ? std::string(resolved) : std::string();
}

// A change of an entry of the watched folder: written down, and the process killed before
// it when it is the chosen one.
void step(const char *call, int dirfd, const char *path, bool itself = false)
{
    if (watchedFolder().empty() || !path || folderOf(dirfd, path, itself) != watchedFolder())
        return;
    static std::atomic<int> steps{0};
    const int number = ++steps;
    const int saved = errno;
    if (const char *log = std::getenv("SIGNAL_AT_STEP_LOG")) {
        using OpenAt = int (*)(int, const char *, int, ...);
        static const OpenAt openAt = real<OpenAt>("openat");
        const int fd = openAt(AT_FDCWD, log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const char *name = std::strrchr(path, '/');
            const std::string line =
                std::to_string(number) + '\t' + call + '\t' + (name ? name + 1 : path) + '\n';
            const ssize_t written = ::write(fd, line.data(), line.size());
            (void)written;
            ::close(fd);
        }
    }
    const char *killAt = std::getenv("SIGNAL_AT_STEP_NUMBER");
    if (killAt && std::atoi(killAt) == number)
        ::kill(::getpid(), SIGKILL);
    errno = saved;
}

bool creates(int flags)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
}

} // namespace

extern "C" int rename(const char *from, const char *to)
{
    using Rename = int (*)(const char *, const char *);
    static const Rename realRename = real<Rename>("rename");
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
    step("rename", AT_FDCWD, to);
    return realRename(from, to);
}

extern "C" int renameat(int fromfd, const char *from, int tofd, const char *to)
{
    using Call = int (*)(int, const char *, int, const char *);
    step("renameat", tofd, to);
    return real<Call>("renameat")(fromfd, from, tofd, to);
}

extern "C" int renameat2(int fromfd, const char *from, int tofd, const char *to, unsigned flags)
{
    using Call = int (*)(int, const char *, int, const char *, unsigned);
    step("renameat2", tofd, to);
    return real<Call>("renameat2")(fromfd, from, tofd, to, flags);
}

#define OPEN_WITH_MODE(flags, mode)                                                                \
    mode_t mode = 0;                                                                               \
    if (creates(flags)) {                                                                          \
        va_list arguments;                                                                         \
        va_start(arguments, flags);                                                                \
        mode = mode_t(va_arg(arguments, int));                                                     \
        va_end(arguments);                                                                         \
    }

extern "C" int open(const char *path, int flags, ...)
{
    OPEN_WITH_MODE(flags, mode)
    if (creates(flags))
        step("open", AT_FDCWD, path, (flags & O_TMPFILE) == O_TMPFILE);
    return real<int (*)(const char *, int, ...)>("open")(path, flags, mode);
}

extern "C" int open64(const char *path, int flags, ...)
{
    OPEN_WITH_MODE(flags, mode)
    if (creates(flags))
        step("open", AT_FDCWD, path, (flags & O_TMPFILE) == O_TMPFILE);
    return real<int (*)(const char *, int, ...)>("open64")(path, flags, mode);
}

extern "C" int openat(int dirfd, const char *path, int flags, ...)
{
    OPEN_WITH_MODE(flags, mode)
    if (creates(flags))
        step("open", dirfd, path, (flags & O_TMPFILE) == O_TMPFILE);
    return real<int (*)(int, const char *, int, ...)>("openat")(dirfd, path, flags, mode);
}

extern "C" int openat64(int dirfd, const char *path, int flags, ...)
{
    OPEN_WITH_MODE(flags, mode)
    if (creates(flags))
        step("open", dirfd, path, (flags & O_TMPFILE) == O_TMPFILE);
    return real<int (*)(int, const char *, int, ...)>("openat64")(dirfd, path, flags, mode);
}

extern "C" int mkdir(const char *path, mode_t mode)
{
    step("mkdir", AT_FDCWD, path);
    return real<int (*)(const char *, mode_t)>("mkdir")(path, mode);
}

extern "C" int link(const char *from, const char *to)
{
    step("link", AT_FDCWD, to);
    return real<int (*)(const char *, const char *)>("link")(from, to);
}

extern "C" int linkat(int fromfd, const char *from, int tofd, const char *to, int flags)
{
    step("link", tofd, to);
    return real<int (*)(int, const char *, int, const char *, int)>("linkat")(fromfd, from, tofd,
                                                                              to, flags);
}

extern "C" int unlink(const char *path)
{
    step("unlink", AT_FDCWD, path);
    return real<int (*)(const char *)>("unlink")(path);
}

extern "C" int unlinkat(int dirfd, const char *path, int flags)
{
    step("unlink", dirfd, path);
    return real<int (*)(int, const char *, int)>("unlinkat")(dirfd, path, flags);
}

extern "C" int rmdir(const char *path)
{
    step("rmdir", AT_FDCWD, path);
    return real<int (*)(const char *)>("rmdir")(path);
}

extern "C" int uname(struct utsname *name)
{
    const int result = real<int (*)(struct utsname *)>("uname")(name);
    if (const char *host = std::getenv("FAKE_HOST_NAME"); host && result == 0) {
        std::strncpy(name->nodename, host, sizeof name->nodename - 1);
        name->nodename[sizeof name->nodename - 1] = '\0';
    }
    return result;
}

extern "C" int gethostname(char *name, size_t length)
{
    if (const char *host = std::getenv("FAKE_HOST_NAME")) {
        if (std::strlen(host) >= length) {
            errno = ENAMETOOLONG;
            return -1;
        }
        std::strcpy(name, host);
        return 0;
    }
    return real<int (*)(char *, size_t)>("gethostname")(name, length);
}
