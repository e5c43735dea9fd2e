#pragma once

// What the headless programs share: the year database they open, from a database location
// or from an installation's keba.ini, and the process's peak memory.
#include "core/keba_ini.h"
#include "core/product_paths.h"
#include "core/program_folder.h"
#include "database/database.h"
#include "database/product_credentials.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <sys/resource.h>

namespace bench
{

inline long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Attaches to "--db <location>" or to the year database of "--install <folder>", as the
// program would, with a lock folder of its own when FIREBIRD_LOCK is not set.
inline void attachYearDatabase(DbConnection &connection, const QHash<QString, QString> &args)
{
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        const QString lock = QDir::tempPath() + QStringLiteral("/tcepi-bench-fblock");
        QDir().mkpath(lock);
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
    }
    QString location = args.value(QStringLiteral("--db"));
    if (args.contains(QStringLiteral("--install"))) {
        setExecutableFolder(args.value(QStringLiteral("--install")));
        const KebaIni::Settings settings = KebaIni().settings();
        location = databaseLocation(settings, QStringLiteral("KEBA%1.FDB").arg(settings.ano),
                                    QStringLiteral("D"));
    }
    connection.attach(productConnectionParams(location));
}

} // namespace bench
