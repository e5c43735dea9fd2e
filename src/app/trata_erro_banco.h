#pragma once

#include <QString>
#include <functional>
#include <optional>

// Turns a database error text into Portuguese message boxes that say what went wrong
// (a dependent record, a duplicate key, a missing value, an unknown column, a database
// locked for maintenance), one box per recognised fragment, or a general message.
// Another user's work (a row held, changed or deleted while saving) gets its own message;
// a deadlock that is none of these also ends the program. Returns true when a message was
// shown.
bool TrataErroBanco(const QString &message);

namespace trata_erro_banco
{

// What the client record says about a maintenance lock.
struct LockState {
    QString bloqBanco;
    QString bloqNome;
    QString bloqMsg;
};

// Reads the lock columns on a connection of its own; nullopt when that fails.
using LockProbe = std::function<std::optional<LockState>()>;
// Tests and the demo replace the probe; an empty function restores the default, which
// opens the year's database as the data module does.
void setLockProbe(LockProbe probe);

// Ends the program after a deadlock: the default rolls back the data module's open
// transaction and asks the program to end. Tests may replace it.
void setDeadlockEnd(std::function<void()> end);

// A line feed and the text from `position` up to and including the first double quote at
// or after it (or to the end).
QString TrechoAteAspas(const QString &text, qsizetype position);

} // namespace trata_erro_banco
