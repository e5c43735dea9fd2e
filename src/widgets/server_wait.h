#pragma once

#include "database/database.h"

#include <QString>
#include <vector>

class Tfrmaguarde;

// How the window's thread waits for a database server: the call runs on the connection's
// own thread while the events of the program go on being handled (the user's input only
// once the wait window is up, so nothing else starts meanwhile). A wait of more than a
// moment shows the wait window, application-modal, saying that the server has not answered
// yet and for how long, with "Cancelar": stopping aborts the connection through the client
// library, the call ends at once as a lost connection that the next try attaches again.
// Nothing limits the wait on its own: a slow server at work on a long query gives no sign
// on the connection that a stalled one would not give either, so the user decides.
class ServerWait : public DbCallWait
{
public:
    // Blocks the thread this long before handling events: most calls end sooner.
    static constexpr int kQuietMs = 30;
    // The wait window shows after this long.
    static constexpr int kShowAfterMs = 700;

    // Makes the program's connections to a server wait here (DbConnection::setCallWait).
    static void install();
    // Their calls run on the calling thread again.
    static void uninstall();

    // What the wait window says after seconds of waiting.
    static QString waitText(qint64 seconds);

    bool waitsOnThisThread() const override;
    void wait(DbServerCall &call) override;

private:
    Tfrmaguarde *showWindow(DbServerCall &call, qint64 waitedMs);

    struct Level;
    std::vector<Level *> m_levels;    // the waits in progress, one inside another
    Tfrmaguarde *m_window = nullptr;  // the outermost wait's window, when shown
};
