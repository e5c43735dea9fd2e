#pragma once

#include "core/system_reason.h"

#include <QString>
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
    // The system's reason for an error number, as the messages name it (in Portuguese for
    // the common ones).
    static QString systemReason(int error) { return ::systemReason(error); }

private:
    QString m_message;
};
