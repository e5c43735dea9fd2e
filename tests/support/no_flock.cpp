// Loaded before the C library (LD_PRELOAD) into a process of the lock tests, so that flock()
// fails as it fails on a file system that keeps no kernel locks (ENOLCK), or, with
// TCEPI_FLOCK=nfs, as it fails over NFS: an exclusive lock through a descriptor open only for
// reading, or a shared one through a descriptor open only for writing, is refused with EBADF
// (NFS takes flock() as a lock on the file's bytes, which needs that access), and any other
// goes to the kernel. The process then takes its locks as it would there.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>

namespace
{

bool likeNfs()
{
    const char *mode = std::getenv("TCEPI_FLOCK");
    return mode && std::strcmp(mode, "nfs") == 0;
}

} // namespace

extern "C" int flock(int fd, int operation)
{
    if (!likeNfs()) {
        errno = ENOLCK;
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0)
        return -1;
    const int access = flags & O_ACCMODE;
    if (((operation & LOCK_EX) && access == O_RDONLY) ||
        ((operation & LOCK_SH) && access == O_WRONLY)) {
        errno = EBADF;
        return -1;
    }
    using Flock = int (*)(int, int);
    static const Flock next = reinterpret_cast<Flock>(::dlsym(RTLD_NEXT, "flock"));
    if (!next) {
        errno = ENOLCK;
        return -1;
    }
    return next(fd, operation);
}
