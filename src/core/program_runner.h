#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Starts a program and returns at once without waiting for it; true when it was loaded,
// false when it is not found or cannot be run. The program and its arguments go to the
// system separately, never through a shell, so names with blanks or quotes need no
// escaping; a name without a folder is looked for on the PATH. The program runs in a
// session of its own, outlives this one and leaves no zombie behind. It inherits this
// process's environment, current folder and standard input and output, but neither its
// other open files nor its handling of signals: it starts with no signal blocked and every
// signal at its default action, so it can be ended as usual.
bool ExecutaPrograma(const QString &program, const QStringList &arguments = {});
// The same, the program given the environment (every variable it is to have) instead of
// this process's.
bool ExecutaPrograma(const QString &program, const QStringList &arguments,
                     const QProcessEnvironment &environment);
