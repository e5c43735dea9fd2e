/*
 * Replaces files whole without losing the old one: replace writes through QSaveFile, checks every
 * step with writeWhole, and commits only when the write succeeded. Failures become SafeFileError
 * with a Portuguese message; the non-throwing overload turns that into a bool and text. A test
 * fault installed with setFault makes writeWhole fail after half the content.
 */
#include "core/safe_file.h"
#include "core/system_reason.h"

#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

SafeFileError::SafeFileError(const QString &path, const QString &reason, bool oldFileKept)
    : std::runtime_error(QStringLiteral("%1: %2").arg(path, reason).toStdString()), m_path(path),
      m_reason(reason)
{
    // Two lines, path then reason; a third says the old file was kept.
    m_message =
        QStringLiteral("Não foi possível gravar o arquivo %1\nMotivo: %2").arg(path, reason);
    if (oldFileKept)
        m_message += QStringLiteral("\nO arquivo anterior foi mantido sem alteração.");
}

// The given text serves as both what() and message().
SafeFileError::SafeFileError(const QString &path, const QString &reason, const QString &message)
    : std::runtime_error(message.toStdString()), m_path(path), m_reason(reason), m_message(message)
{
}

namespace safe_file
{

namespace
{

Fault &installedFault()
{
    // A function-local static exists at its first use, whatever the order in which globals start.
    static Fault fault;
    return fault;
}

QString reasonOf(const QFileDevice &file)
{
    const QString text = systemReasonOfText(file.errorString());
    // An empty system text becomes a fixed "unknown error" text.
    return text.isEmpty() ? QStringLiteral("erro desconhecido") : text;
}

} // namespace

QString writeWhole(QFileDevice &file, const QByteArray &content, const QString &name)
{
    if (installedFault()) {
        const QString reason = installedFault()(name.isEmpty() ? file.fileName() : name);
        // A non-empty reason skips the real write: half the content is written and flushed, and
        // the reason is returned.
        if (!reason.isEmpty()) {
            file.write(content.left(content.size() / 2));
            file.flush();
            return reason;
        }
    }
    qsizetype done = 0;
    while (done < content.size()) {
        const qint64 written = file.write(content.constData() + done, content.size() - done);
        // A zero or negative count stops the loop; the device's error string gives the reason.
        if (written <= 0)
            return reasonOf(file);
        done += written;
    }
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return reasonOf(file);
#ifdef Q_OS_UNIX
    // Some file systems report a full disk only when the data reaches it.
    if (::fsync(file.handle()) != 0)
        return systemReason(errno);
#endif
    return {};
}

void replace(const QString &path, const QByteArray &content)
{
    // Taken before opening, so the message says whether an old file was there to be kept.
    const bool existed = QFileInfo::exists(path);
    QSaveFile file(path);
    // Unbuffered: a refused write is reported by the write itself, not later by a close
    // whose failure could go unnoticed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw SafeFileError(path, reasonOf(file), existed);
    const QString reason = writeWhole(file, content);
    if (!reason.isEmpty()) {
        file.cancelWriting();
        file.commit(); // refused after cancelWriting: removes the temporary file
        throw SafeFileError(path, reason, existed);
    }
    if (!file.commit())
        throw SafeFileError(path, reasonOf(file), existed);
}

// Only SafeFileError is caught; any other exception propagates.
bool replace(const QString &path, const QByteArray &content, QString *error)
{
    try {
        replace(path, content);
        return true;
    } catch (const SafeFileError &e) {
        if (error)
            *error = e.message();
        return false;
    }
}

void setFault(Fault fault)
{
    // An empty function tests false in writeWhole, which removes the fault.
    installedFault() = std::move(fault);
}

} // namespace safe_file
