#pragma once

#include "support/server_year.h"
#include "support/tcp_relay.h"
#include "widgets/server_wait.h"

#include <QApplication>
#include <QPushButton>

#include <string>

// A window's connection to the test's year through the server on loopback and a relay the
// test pauses (a network that stalls), with the program's wait for a server installed for
// as long as it lives.
class RelayedServerWait
{
public:
    RelayedServerWait() = default;
    ~RelayedServerWait()
    {
        relay.resume();
        ServerWait::uninstall();
    }
    RelayedServerWait(const RelayedServerWait &) = delete;
    RelayedServerWait &operator=(const RelayedServerWait &) = delete;

    // False, with the reason, when no server answers.
    bool attach(TestDatabase &db, DbConnection &user, std::string &why)
    {
        if (!relay.start()) {
            why = "the relay does not listen";
            return false;
        }
        if (!shareYearThroughARelay(db, user, relay.port(), why))
            return false;
        ServerWait::install();
        return true;
    }

    TcpRelay relay{3050};
};

// The "Cancelar" of the wait window for a server when it is shown and can be clicked, as a
// user sees it; null otherwise.
inline QPushButton *serverWaitCancel()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *cancel = top->findChild<QPushButton *>(QStringLiteral("btnCancelar"));
        if (top->objectName() == QLatin1String("frmEsperaServidor") && top->isVisible() &&
            cancel && cancel->isEnabled())
            return cancel;
    }
    return nullptr;
}
