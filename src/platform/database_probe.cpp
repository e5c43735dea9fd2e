#include "platform/database_probe.h"

#include "platform/database.h"
#include "platform/keba_ini.h"
#include "platform/product_credentials.h"
#include "platform/product_paths.h"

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
