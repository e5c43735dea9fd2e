#include "registers_ui/register_errors.h"

#include "widgets/messages.h"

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
