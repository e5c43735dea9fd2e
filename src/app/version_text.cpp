/*
 * Normalises the build's version string to four dotted numbers.
 */
#include "app/version_text.h"

#include <QStringList>

#ifndef TCEPI_VERSION
#define TCEPI_VERSION "0.0.0.0"
#endif

QString programVersionText()
{
    QStringList parts = QString::fromLatin1(TCEPI_VERSION).split('.');
    while (parts.size() < 4)
        parts << QStringLiteral("0");
    QStringList numbers;
    for (int i = 0; i < 4; ++i)
        numbers << QString::number(parts.at(i).toInt());
    return numbers.join('.');
}
