/*
 * Checks the command line for the launch token in argument 1 and reads the user name in argument
 * 2. passes() adds the refusal message on a mismatch.
 */
#include "app/launch_check.h"

#include "widgets/messages.h"

namespace launch_check
{

bool tokenMatches(const QStringList &arguments)
{
    return arguments.size() > 1 && arguments.at(1) == kLaunchToken;
}

bool passes(const QStringList &arguments)
{
    if (tokenMatches(arguments))
        return true;
    messages::plain(kRefusedText);
    return false;
}

QString userName(const QStringList &arguments)
{
    // Argument 0 is the program itself, so a name exists only with at least three arguments.
    return arguments.size() > 2 ? arguments.at(2) : QString();
}

} // namespace launch_check
