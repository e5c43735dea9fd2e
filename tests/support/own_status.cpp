// A stand-in for a program that this program starts (the help viewer, the text editor): it
// writes what the system says of its own process, as it was started, to the file named by
// the environment variable TCEPI_OWN_STATUS_FILE, whatever its arguments. The file holds
// the lines of /proc/self/status (signals blocked and ignored, parent process) and a line
// "Files:" with the numbers of the files it found open. It is written under another name
// and renamed when whole, so a reader never sees half of it.
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>

int main()
{
    const char *target = std::getenv("TCEPI_OWN_STATUS_FILE");
    if (!target)
        return 2;
    std::string text;
    if (FILE *status = std::fopen("/proc/self/status", "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, status)) > 0)
            text.append(buffer, n);
        std::fclose(status);
    }
    text += "Files:";
    if (DIR *folder = opendir("/proc/self/fd")) {
        const int own = dirfd(folder);
        while (const dirent *entry = readdir(folder)) {
            if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == own)
                continue;
            text += ' ';
            text += entry->d_name;
        }
        closedir(folder);
    }
    text += '\n';
    const std::string part = std::string(target) + ".part";
    FILE *out = std::fopen(part.c_str(), "w");
    if (!out)
        return 1;
    std::fwrite(text.data(), 1, text.size(), out);
    if (std::fclose(out) != 0)
        return 1;
    return std::rename(part.c_str(), target) == 0 ? 0 : 1;
}
