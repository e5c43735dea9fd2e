#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// A call made once when the event loop next runs, however often it is asked for before:
// work that many changes in a row ask for (measuring columns, scrolling) is done once for
// all of them. The call belongs to its context object: none is made after it is gone.
class CoalescedCall
{
public:
    CoalescedCall(QObject *context, std::function<void()> call)
        : m_context(context), m_call(std::move(call))
    {
    }
    CoalescedCall(const CoalescedCall &) = delete;
    CoalescedCall &operator=(const CoalescedCall &) = delete;

    void request()
    {
        if (m_pending)
            return;
        m_pending = true;
        QTimer::singleShot(0, m_context, [this] {
            m_pending = false;
            m_call();
        });
    }

private:
    QObject *m_context;
    std::function<void()> m_call;
    bool m_pending = false;
};
