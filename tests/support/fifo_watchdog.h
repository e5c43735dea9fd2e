#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// For a test that plants a named pipe where a program must never wait on one: once the time
// limit has passed while the test still runs, it keeps opening the pipe for writing and
// closing it, so that a reader stuck in open() or read() goes on and the test fails
// (fired()) instead of hanging.
class FifoWatchdog
{
public:
    FifoWatchdog(const QString &path, std::chrono::milliseconds limit)
        : m_path(QFile::encodeName(path)), m_thread([this, limit] { watch(limit); })
    {
    }
    ~FifoWatchdog() { stop(); }
    FifoWatchdog(const FifoWatchdog &) = delete;
    FifoWatchdog &operator=(const FifoWatchdog &) = delete;

    // Ends the watch; true when the limit had passed.
    bool stop()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_stopped = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_fired;
    }

private:
    void watch(std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, limit, [this] { return m_stopped; }))
            return;
        m_fired = true;
        while (!m_stopped) {
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            m_wake.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_stopped; });
        }
    }

    QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopped = false;
    bool m_fired = false;
    std::thread m_thread;
};

// Puts a named pipe at the path that every user may read, in a folder every user may enter,
// as a shared year folder is: the database server's own user can then open it too (and
// wait on it); false when it could not.
inline bool plantReadablePipe(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    return ::mkfifo(name.constData(), 0644) == 0 && ::chmod(name.constData(), 0644) == 0 &&
           ::chmod(folder.constData(), 0755) == 0;
}

// Puts a named pipe, or else a folder, where a lock file or another file is expected; false
// when it could not.
inline bool plantPipeOrFolder(const QString &path, bool pipe)
{
    return pipe ? ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 : QDir().mkdir(path);
}
