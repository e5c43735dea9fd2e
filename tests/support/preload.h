#pragma once

// Loads a test library before the C library (LD_PRELOAD) into a program the tests start. A
// program built with AddressSanitizer refuses to start when a library comes before its
// runtime, unless told that this one may.

#include <QProcessEnvironment>
#include <QString>

inline void preload(QProcessEnvironment &environment, const QString &library)
{
    environment.insert(QStringLiteral("LD_PRELOAD"), library);
    QString options = environment.value(QStringLiteral("ASAN_OPTIONS"));
    if (!options.isEmpty())
        options += QLatin1Char(':');
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       options + QStringLiteral("verify_asan_link_order=0"));
}
