#pragma once

#include <QString>

class DbError;

// What the user is told of a database error met while an annex is made or while its
// windows read what they offer, in Portuguese, the server's own words only below the
// reason: a lost connection as the registers and the generator say it (DbError's
// userMessage: repeat once the server answers, the connection is made again); rows that the
// annex updates (annex X's budget lines) held or changed by another user as "em uso", to
// wait for that user and make the annex again; any other error as an error of the database.
// annexNumber ("X") names the annex being made; empty where none is (a lookup, a list).
QString annexDatabaseMessage(const DbError &error, const QString &annexNumber = {});
