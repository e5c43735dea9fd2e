#include "database/database_probe.h"

#include "core/keba_ini.h"
#include "core/product_paths.h"
#include "database/database.h"
#include "database/product_credentials.h"

#include <QFileInfo>

#include <firebird/Interface.h>

namespace
{

// The engine's words for a file that another engine instance has open: an I/O error of
// its "lock" operation, with the code of a database already opened.
bool heldByAnotherProgram(const DbError &error)
{
    return error.gdsCodes().contains(isc_already_opened) ||
           (error.gdsCodes().contains(isc_io_error) &&
            error.message().contains(QLatin1String("\"lock\" operation")));
}

// A location on this machine: a path, not "server:path" (a drive letter is not a server).
bool isLocalPath(const QString &location)
{
    const qsizetype colon = location.indexOf(QLatin1Char(':'));
    return colon < 0 || colon == 1;
}

// A file this process may read but not write: the engine opens every database for writing.
bool refusedWrite(const QString &location, const DbError &error)
{
    const QFileInfo file(location);
    if (file.isReadable() && !file.isWritable())
        return true;
    for (const char *words : {"no permission for read-write access", "Permission denied",
                              "Read-only file system"})
        if (error.message().contains(QLatin1String(words), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

bool TestaConexaoBanco(const QString &fileName, const QString &code)
{
    return probeYearDatabase(fileName, code).access == DatabaseAccess::Opens;
}

DatabaseProbe probeYearDatabase(const QString &fileName, const QString &code)
{
    QString location;
    try {
        const KebaIni keba;
        // The product names its client library here; this program links it, so the key is
        // read for completeness only.
        (void)keba.dll();
        location = databaseLocation(keba.settings(), fileName, code);
    } catch (const std::exception &e) {
        // A location that cannot be resolved is as much a failed test as a refused attach.
        return {DatabaseAccess::Missing, location, QString::fromUtf8(e.what())};
    }
    return probeDatabase(productConnectionParams(location));
}

bool databaseOpens(const ConnectionParams &params)
{
    return probeDatabase(params).access == DatabaseAccess::Opens;
}

DatabaseProbe probeDatabase(const ConnectionParams &params)
{
    DatabaseProbe probe;
    probe.location = params.location;
    try {
        DbConnection connection;
        connection.attach(params);
        connection.detach();
        probe.access = DatabaseAccess::Opens;
    } catch (const DbError &e) {
        probe.reason = e.message();
        if (isLocalPath(params.location) && !QFileInfo::exists(params.location))
            probe.access = DatabaseAccess::Missing;
        else if (heldByAnotherProgram(e))
            probe.access = DatabaseAccess::InUse;
        else if (isLocalPath(params.location) && refusedWrite(params.location, e))
            probe.access = DatabaseAccess::ReadOnly;
    } catch (const std::exception &e) {
        probe.reason = QString::fromUtf8(e.what());
    }
    return probe;
}
