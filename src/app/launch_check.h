#pragma once

#include <QString>
#include <QStringList>

// The product family's main module starts this program with a fixed token as its first
// argument; started any other way the program refuses to run.
namespace launch_check {

// The token the main module passes. Defined here alone; the demo and set-up scripts pass it.
inline const QString kLaunchToken = QStringLiteral("KEBA8-TCEPI-2012");

inline const QString kRefusedText =
    QStringLiteral("Este programa só pode ser executado pelo Módulo Principal !");

// True when argument 1 of the command line (arguments[1]) is the token.
bool tokenMatches(const QStringList &arguments);

// Checks the token; on a mismatch shows the refusal and returns false.
bool passes(const QStringList &arguments);

// The user's name passed as argument 2 (empty when absent).
QString userName(const QStringList &arguments);

} // namespace launch_check
