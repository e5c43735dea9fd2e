#pragma once

#include <QString>
#include <stdexcept>

// An annex that cannot be made as the user asked (its working file cannot be written, its
// simulated closing failed): shown to the user, and nothing is printed.
class AnnexError : public std::runtime_error
{
public:
    explicit AnnexError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
