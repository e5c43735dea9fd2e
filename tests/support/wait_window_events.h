#pragma once

#include "database/database.h"
#include "widgets/frmaguarde.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QStringList>

// What the user sees of a piece of work, in order: "painted" each time a shown wait window
// paints, "work" when a statement runs on the watched connection, and what the test notes
// itself (a box, a form, a preview). An event that repeats the last one is recorded once.
class WaitWindowEvents : public QObject
{
public:
    explicit WaitWindowEvents(DbConnection &connection) : m_connection(connection)
    {
        qApp->installEventFilter(this);
        m_connection.setStatementHook([this](const QString &) { note(QStringLiteral("work")); });
    }
    ~WaitWindowEvents() override
    {
        m_connection.setStatementHook({});
        qApp->removeEventFilter(this);
    }
    WaitWindowEvents(const WaitWindowEvents &) = delete;
    WaitWindowEvents &operator=(const WaitWindowEvents &) = delete;

    void note(const QString &event)
    {
        if (events.isEmpty() || events.constLast() != event)
            events << event;
    }

    QStringList events;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The frame covers the whole window: its paint is the window's.
        auto *wait = event->type() == QEvent::Paint ? qobject_cast<Tfrmaguarde *>(watched->parent())
                                                    : nullptr;
        if (wait != nullptr && watched == wait->Img && wait->isVisible())
            note(QStringLiteral("painted"));
        return false;
    }

private:
    DbConnection &m_connection;
};
