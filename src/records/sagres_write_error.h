#pragma once

#include <QString>
#include <cstring>
#include <stdexcept>

// A SAGRES file could not be created, written or closed; it ends the run.
class SagresWriteError : public std::runtime_error
{
public:
    explicit SagresWriteError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }
    // The system's reason for an error number, as the messages name it.
    static QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

private:
    QString m_message;
};
