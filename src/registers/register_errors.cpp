/*
 * Holds one process-wide error reporter in a function-local static; reportDbError calls it when it
 * is installed and otherwise shows the text through messages::error.
 */
#include "registers/register_errors.h"

#include "platform/messages.h"

namespace registers
{

namespace
{
ErrorReporter &installed()
{
    static ErrorReporter reporter;
    return reporter;
}
} // namespace

void setDbErrorReporter(ErrorReporter reporter)
{
    installed() = std::move(reporter);
}

void reportDbError(const QString &text)
{
    if (installed())
        installed()(text);
    else
        messages::error(text);
}

} // namespace registers
