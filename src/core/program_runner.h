#pragma once

#include <QString>
#include <QStringList>

// Starts a program and returns at once without waiting for it; true when it started. The
// program and its arguments go to the system separately, never through a shell, so names
// with blanks or quotes need no escaping. The program inherits this process's environment
// and current folder, but not its block of SIGTERM and SIGINT: it can be ended as usual.
bool ExecutaPrograma(const QString &program, const QStringList &arguments = {});
