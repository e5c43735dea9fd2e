#include "sagres/run_lock.h"

#include <QDir>
#include <QFile>
#include <QThread>

namespace
{

// The system's reason why no file can be made at the path (QLockFile tells none).
QString createReason(const QString &path)
{
    QFile probe(path);
    if (probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        probe.close();
        probe.remove();
        return QStringLiteral("erro desconhecido");
    }
    return probe.errorString();
}

} // namespace

RunLock::RunLock(const QString &path) : m_lock(path)
{
    // A lock of another machine (a shared folder in server mode) is taken over only after
    // this long; one whose process died on this machine at once (QLockFile's own test).
    m_lock.setStaleLockTime(2 * 60 * 60 * 1000);
}

RunLock::State RunLock::take()
{
    if (m_lock.tryLock(0))
        return State::Taken;
    if (m_lock.error() != QLockFile::LockFailedError) {
        m_reason = createReason(m_lock.fileName());
        return State::Failed;
    }
    qint64 pid = 0;
    QString host, application;
    if (!m_lock.getLockInfo(&pid, &host, &application) || pid <= 0) {
        // An empty or damaged lock names no process: it is taken over like a dead one's,
        // once it is plain that no run is just writing it.
        QThread::msleep(kSettleMs);
        if (!m_lock.getLockInfo(&pid, &host, &application) || pid <= 0) {
            QFile::remove(m_lock.fileName());
            if (m_lock.tryLock(0))
                return State::Taken;
            if (m_lock.error() != QLockFile::LockFailedError) {
                m_reason = createReason(m_lock.fileName());
                return State::Failed;
            }
            pid = 0;
            m_lock.getLockInfo(&pid, &host, &application);
        }
    }
    m_holder = pid > 0 ? QStringLiteral(" (processo %1 em %2)").arg(pid).arg(host) : QString();
    return State::Held;
}

QString RunLock::path() const
{
    return QDir::toNativeSeparators(m_lock.fileName());
}
