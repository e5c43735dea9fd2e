// Preloaded (LD_PRELOAD) into a program of the tests to give it another host name, as a
// second workstation on a shared folder has: uname() and gethostname() answer the name in
// FAKE_HOST_NAME (when set) in place of the machine's. Everything else about the machine
// (its id, its boot) stays as it is.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace
{

const char *otherName()
{
    const char *name = std::getenv("FAKE_HOST_NAME");
    return name && *name ? name : nullptr;
}

} // namespace

extern "C" int uname(struct utsname *buffer)
{
    using Uname = int (*)(struct utsname *);
    static const Uname real = reinterpret_cast<Uname>(dlsym(RTLD_NEXT, "uname"));
    const int result = real(buffer);
    if (result == 0 && otherName()) {
        std::strncpy(buffer->nodename, otherName(), sizeof buffer->nodename - 1);
        buffer->nodename[sizeof buffer->nodename - 1] = '\0';
    }
    return result;
}

extern "C" int gethostname(char *name, size_t length)
{
    using GetHostName = int (*)(char *, size_t);
    static const GetHostName real = reinterpret_cast<GetHostName>(dlsym(RTLD_NEXT, "gethostname"));
    const char *other = otherName();
    if (!other)
        return real(name, length);
    if (std::strlen(other) + 1 > length) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::strcpy(name, other);
    return 0;
}
