#pragma once

#include "support/test_database.h"

#include <QDate>
#include <initializer_list>
#include <string>

// The test's year shared with the Firebird server on loopback, and connections to it
// through the server as the program's user (TOLKEBA8), as two users of the product see one
// year; false, with the reason, when no server answers. No embedded connection of the test
// may stay attached to the file (the fixture's own is detached here).
inline bool shareYearThroughTheServer(TestDatabase &db, std::initializer_list<DbConnection *> users,
                                      std::string &why)
{
    db.grantAllTo("TOLKEBA8");
    db.shareWithServer();
    ConnectionParams params;
    params.location = db.serverLocation();
    params.user = "TOLKEBA8";
    params.password = "mukt";
    try {
        for (DbConnection *user : users)
            user->attach(params);
    } catch (const DbError &e) {
        why = std::string("no Firebird server on loopback (scripts/fbserver start): ") + e.what();
        return false;
    }
    return true;
}

// As shareYearThroughTheServer for one user, whose connection (embedded until now, or not
// attached) then goes through a relay on loopback listening on relayPort (tcp_relay.h).
inline bool shareYearThroughARelay(TestDatabase &db, DbConnection &user, int relayPort,
                                   std::string &why)
{
    user.detach();
    if (!shareYearThroughTheServer(db, {&user}, why))
        return false;
    ConnectionParams params = user.params();
    params.location = QStringLiteral("127.0.0.1/%1:%2").arg(relayPort).arg(db.location());
    user.attach(params);
    return true;
}

// Another user saves the export date of bank account '1' (waiting for the row as long as
// the connection's lock timeout): empty when saved, else the server's refusal, e.g. while a
// January run holds the row.
inline QString saveBankAccountDate(DbConnection &user, const QDate &date)
{
    try {
        user.startTransaction();
        user.execute(QStringLiteral("UPDATE DESCON SET DT_INSERIR = ? WHERE CONTA = '1'"), {date});
        user.commit();
        return {};
    } catch (const DbError &e) {
        if (user.inTransaction())
            user.rollback();
        return QString::fromUtf8(e.what());
    }
}
