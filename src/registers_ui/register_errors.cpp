#include "registers_ui/register_errors.h"

#include "database/database.h"
#include "database/dataset_error.h"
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

const QString kRecordInUse =
    QStringLiteral("O registro está em uso por outro usuário e não pôde ser gravado agora.\n\n"
                   "O que você digitou foi mantido: aguarde alguns instantes e tente "
                   "novamente.");

void reportDbError(const std::exception &error)
{
    if (const auto *db = dynamic_cast<const DbError *>(&error); db && db->isLockConflict()) {
        messages::warning(kRecordInUse);
        return;
    }
    reportDbError(DatasetError::textOf(error));
}

void reportDbError(const QString &text)
{
    if (installed())
        installed()(text);
    else
        messages::error(text);
}

} // namespace registers
