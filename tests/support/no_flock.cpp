// Loaded before the C library (LD_PRELOAD) into a process of the lock tests: flock() fails as
// it fails on a file system that keeps no kernel locks, so the process takes its locks as it
// would there.
#include <cerrno>

extern "C" int flock(int, int)
{
    errno = ENOLCK;
    return -1;
}
