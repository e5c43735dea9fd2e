#pragma once

#include "database/database.h"

#include <QString>
#include <functional>
#include <stdexcept>

// Where the registers report a database error raised while saving or reading: the program
// installs its database-error messages (TrataErroBanco) at start-up; until then, and in
// tests that install nothing, the text is shown in a plain error box.
namespace registers
{

using ErrorReporter = std::function<void(const QString &)>;

// nullptr or an empty function puts the plain error box back.
void setDbErrorReporter(ErrorReporter reporter);
void reportDbError(const QString &text);
// As above for an error raised by a save or a read; another user's work gets its own
// message instead (DbError::conflictMessage: a row held past the bounded lock wait,
// kRecordInUse; a row another user's commit changed while the save waited; a row that is
// gone), and so does a lost connection (DbError::userMessage): a later try may succeed.
// None of them ends the program.
void reportDbError(const std::exception &error);
// As reportDbError for an error raised by a save, whose lost connection is said with what
// became of the input (lostConnectionMessage).
void reportSaveError(const std::exception &error);
// As reportDbError for an error raised by a deletion: another user's work is said with
// deletionConflictMessage (the record was not deleted, or was already gone); a connection
// lost while the deletion's commit ran, as a deletion that could not be confirmed.
void reportDeletionError(const std::exception &error);
// What a deletion tells of another user's work, in Portuguese; empty for Conflict::None.
QString deletionConflictMessage(DbError::Conflict conflict);

// As reportDbError for an error raised by emptying a register in one statement: another
// user's work is said with deleteAllConflictMessage (nothing was deleted).
void reportDeleteAllError(const std::exception &error);
// What emptying a register tells of another user's work, in Portuguese; empty for
// Conflict::None.
QString deleteAllConflictMessage(DbError::Conflict conflict);

extern const QString kRecordInUse;
// What a save that lost its connection tells: nothing saved, the input kept and a new try
// attaching again; or, when the database refused the new attachment, that the program
// must be started again. When the connection was lost while the commit ran
// (DbError::commitOutcomeUnknown) it says instead that whether the save was stored could not
// be confirmed, and that the next save checks what is stored before it writes.
QString lostConnectionMessage(const DbError &error);
// Why a commit's outcome is unknown (DbError::commitOutcomeUnknown), said of the work that
// was being confirmed ("ela era confirmada", or "ele era confirmado" when not feminine): the
// user stopped the wait for the server, or the connection dropped.
QString commitInterruption(const DbError &error, bool feminine = true);

} // namespace registers
