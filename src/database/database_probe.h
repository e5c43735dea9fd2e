#pragma once

#include <QString>

struct ConnectionParams;

// True when a throw-away connection of its own (not the program's) to the database file
// in the folder of the code, with the code's first "D" turned into "B", attaches and
// detaches without error. The error itself is not shown; the caller decides what a
// failure means.
bool TestaConexaoBanco(const QString &fileName, const QString &code);

// True when a throw-away connection with these settings attaches and detaches.
bool databaseOpens(const ConnectionParams &params);
