#pragma once

#include <QString>
#include <functional>

// Where the registers report a database error raised while saving or reading: the program
// installs its database-error messages (TrataErroBanco) at start-up; until then, and in
// tests that install nothing, the text is shown in a plain error box.
namespace registers
{

using ErrorReporter = std::function<void(const QString &)>;

// nullptr or an empty function puts the plain error box back.
void setDbErrorReporter(ErrorReporter reporter);
void reportDbError(const QString &text);

} // namespace registers
