/*
 * Shows an error that reached no handler of its own in an error box: a ProgramEnding shows
 * nothing, a DbError shows its user message, and any other exception shows its what() text.
 */
#include "app/default_error.h"

#include "app/tdm.h"
#include "widgets/messages.h"

void showDefaultError(const std::exception &error)
{
    // Tested before DbError, which ProgramEnding derives from.
    if (dynamic_cast<const ProgramEnding *>(&error))
        return;
    const auto *dbError = dynamic_cast<const DbError *>(&error);
    // A lost connection in Portuguese, the server's text after.
    const QString text = dbError ? dbError->userMessage() : QString::fromUtf8(error.what());
    messages::show({messages::kAppTitle, text, messages::Icon::Error, messages::Buttons::Ok});
}
