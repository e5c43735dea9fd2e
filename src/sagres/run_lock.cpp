/*
 * Wraps LockFile for one run: take() turns its outcome into RunLock's own states and, when another
 * run holds the lock, keeps the holder's text for the message.
 */
#include "sagres/run_lock.h"

#include <QDir>

RunLock::RunLock(const QString &path) : m_lock(path) {}

RunLock::State RunLock::take()
{
    switch (m_lock.take()) {
    case LockFile::State::Taken:
        return State::Taken;
    case LockFile::State::Held:
        // A holder pid of zero or less means the lock names no process, so holder() stays empty.
        m_holder = m_lock.holderPid() > 0 ? QStringLiteral(" (processo %1 em %2)")
                                                .arg(m_lock.holderPid())
                                                .arg(m_lock.holderHost())
                                          : QString();
        return State::Held;
    case LockFile::State::NotAFile:
        return State::NotAFile;
    case LockFile::State::Failed:
        break;
    }
    return State::Failed;
}

QString RunLock::notALockFile() const
{
    return kNotALockFile.arg(path(), m_lock.kind());
}

QString RunLock::path() const
{
    return QDir::toNativeSeparators(m_lock.path());
}
