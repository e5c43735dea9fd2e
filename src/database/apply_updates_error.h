#pragma once

#include "database/database.h"

#include <QStringList>

// Applying a change log failed for one or more rows. The message joins the server's
// messages of every failing row, one a line, so the database-error messages can
// recognise each of them; the change log is kept for the user to correct and save again.
class ApplyUpdatesError : public DbError
{
public:
    explicit ApplyUpdatesError(const QStringList &rowMessages, int sqlCode = 0, long gdsCode = 0)
        : DbError(rowMessages.join('\n'), sqlCode, gdsCode), m_rowMessages(rowMessages)
    {
    }
    const QStringList &rowMessages() const { return m_rowMessages; }

private:
    QStringList m_rowMessages;
};
