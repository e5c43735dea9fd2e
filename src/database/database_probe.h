#pragma once

#include <QString>
#include <optional>

struct ConnectionParams;

// What a throw-away attachment found at a database location.
enum class DatabaseAccess {
    Opens,    // attached and detached without error
    Missing,  // no such file
    InUse,    // the file is there but another program holds it (an embedded engine)
    ReadOnly, // the file is there but this process may not write it (rights, a read-only disk)
    NotAFile, // something other than a regular file is at the path (a pipe, a folder, a
              // device, a socket): refused without attaching
    Refused,  // any other refusal (rights, a damaged file, a server that does not answer)
    SettingsUnreadable, // keba.ini, which says where the database is, is there but cannot be
                        // read (a pipe, a folder, no permission): location is keba.ini's
};

struct DatabaseProbe {
    DatabaseAccess access = DatabaseAccess::Refused;
    QString location;
    // Why it did not open: for a file this process may not write, the system's reason in
    // Portuguese when it is known; for something other than a file, what is there ("um
    // pipe (FIFO)"); otherwise the server's message.
    QString reason;
};

// What the program says when the year's database does not open, by what the probe found:
// the text of the window's box, with the location and the reason where the box names them
// (a missing database is said without its location). Empty when the database opens.
QString databaseOpenMessage(const DatabaseProbe &probe);

// True when a throw-away connection of its own (not the program's) to the database file
// in the folder of the code, with the code's first "D" turned into "B", attaches and
// detaches without error. The error itself is not shown; the caller decides what a
// failure means.
bool TestaConexaoBanco(const QString &fileName, const QString &code);
// The same test, saying why it failed.
DatabaseProbe probeYearDatabase(const QString &fileName, const QString &code);

// keba.ini of the program's folder when something is at its path that cannot be read: the
// database's location is then unknown, and the probe says so (SettingsUnreadable) instead of
// calling the database missing. Nothing when it reads or is missing.
std::optional<DatabaseProbe> probeKebaIni();

// True when a throw-away connection with these settings attaches and detaches.
bool databaseOpens(const ConnectionParams &params);
DatabaseProbe probeDatabase(const ConnectionParams &params);
