#pragma once

#include <QString>

// The folder of keba.ini, Compras.ini, the error log and the help file, with a trailing
// "/". In order: the folder set by setExecutableFolder(), the environment variable
// TCEPI_HOME, the folder of the running program.
QString executableFolder();
// An empty folder restores the default.
void setExecutableFolder(const QString &folder);
