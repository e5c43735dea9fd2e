#include "database/database_probe.h"

#include "database/database.h"
#include "core/keba_ini.h"
#include "database/product_credentials.h"
#include "core/product_paths.h"

bool TestaConexaoBanco(const QString &fileName, const QString &code)
{
    try {
        const KebaIni keba;
        // The product names its client library here; this program links it, so the key is
        // read for completeness only.
        (void)keba.dll();
        return databaseOpens(
            productConnectionParams(databaseLocation(keba.settings(), fileName, code)));
    } catch (...) {
        // A location that cannot be resolved is as much a failed test as a refused attach.
        return false;
    }
}

bool databaseOpens(const ConnectionParams &params)
{
    try {
        DbConnection connection;
        connection.attach(params);
        connection.detach();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}
