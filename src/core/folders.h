#pragma once

#include <QString>

// Makes a folder and every missing folder above it, as QDir::mkpath does; false with the
// reason the first missing one could not be made, in the program's words (systemReason;
// "já existe um arquivo com esse nome" where something other than a folder holds a name).
bool makeFolders(const QString &path, QString *reason);

// Makes one folder whose parent must exist, as QDir::mkdir does; true when it is there
// already; false with the reason, as makeFolders gives it.
bool makeFolder(const QString &path, QString *reason);

// Removes an empty folder, as QDir::rmdir does; false with the reason ("a pasta não está
// vazia", no permission...).
bool removeEmptyFolder(const QString &path, QString *reason);
