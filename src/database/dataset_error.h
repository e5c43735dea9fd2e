#pragma once

#include <QString>
#include <stdexcept>

// An error of a cached dataset itself (a required field left empty, an operation the
// state does not allow); the text is in the platform's English wording, which the
// database-error messages recognise ("must have a value").
class DatasetError : public std::runtime_error
{
public:
    explicit DatasetError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

    // The text of any error a save can raise (dataset, database or other), for the
    // database-error messages.
    static QString textOf(const std::exception &error);

private:
    QString m_message;
};
