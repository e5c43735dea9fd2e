#pragma once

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
// As above for an error raised by a save or a read; a row that another user holds until
// the bounded lock wait ran out gets its own message instead (kRecordInUse): nothing was
// saved, the user's input is kept and a later try may succeed.
void reportDbError(const std::exception &error);

extern const QString kRecordInUse;

} // namespace registers
