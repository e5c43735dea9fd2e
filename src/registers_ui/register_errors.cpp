/*
 * Turns errors raised by the registers into messages for the user. Another user's work (a conflict
 * on the DbError) and a lost connection get their own Portuguese texts; everything else becomes
 * text for the installed reporter, or for a plain error box when none is installed. The save,
 * deletion and delete-all reports first pick out the cases that have their own text and pass the
 * rest to reportDbError(exception), which ends at reportDbError(text). The reporter is one
 * function-local static, written by setDbErrorReporter and read by reportDbError(text).
 */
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
    // Empty until setDbErrorReporter stores a function.
    static ErrorReporter reporter;
    return reporter;
}
} // namespace

void setDbErrorReporter(ErrorReporter reporter)
{
    // An empty function makes the test in reportDbError(text) false, so the plain error box is
    // used again.
    installed() = std::move(reporter);
}

// Computed during static initialisation; it is the same text conflictMessage gives for a held row.
const QString kRecordInUse = DbError::conflictMessage(DbError::Conflict::RowHeld);

namespace
{
bool lost(const DbError &error)
{
    // Both a dropped connection and one the database will not give back count as lost.
    return error.isConnectionLost() || error.needsReopen();
}

// Another user's work is said with its own message (say), and never reaches the
// database-error messages, which end the program on a deadlock. True when it was said.
bool warnedOfConflict(const std::exception &error, QString (*say)(DbError::Conflict))
{
    // An exception that is not a DbError carries no conflict and is treated as Conflict::None.
    const auto *db = dynamic_cast<const DbError *>(&error);
    const DbError::Conflict conflict = db ? db->conflict() : DbError::Conflict::None;
    if (conflict == DbError::Conflict::None)
        return false;
    messages::warning(say(conflict));
    return true;
}
} // namespace

QString commitInterruption(const DbError &error, bool feminine)
{
    const QString confirmed = feminine ? QStringLiteral("ela era confirmada")
                                       : QStringLiteral("ele era confirmado");
    // For a cancelled wait on the default feminine form this reads "a espera pelo servidor foi
    // cancelada enquanto ela era confirmada".
    return (error.isCancelled() ? QStringLiteral("a espera pelo servidor foi cancelada enquanto ")
                                : QStringLiteral("a conexão com o servidor caiu enquanto ")) +
           confirmed;
}

QString lostConnectionMessage(const DbError &error)
{
    // Checked before needsReopen: whether the commit was stored is unknown, so the text says the
    // server may have stored it.
    if (error.commitOutcomeUnknown()) {
        const QString what = QStringLiteral("Não foi possível confirmar se a gravação foi "
                                            "concluída: ") +
                             commitInterruption(error) +
                             QStringLiteral(", e o servidor pode tê-la gravado.");
        // When the connection must be reopened, the text about keeping the input and saving again
        // is left out.
        if (error.needsReopen())
            return what + QStringLiteral("\n\n") + error.userMessage();
        return what +
               QStringLiteral(" O que você digitou foi mantido: grave de novo quando o servidor "
                              "voltar a responder. Antes de gravar, o programa verifica o que já "
                              "está gravado, e nada é gravado duas vezes.\n\n") +
               error.userMessage();
    }
    // The connection dropped before the commit, so nothing was stored.
    if (error.needsReopen())
        return QStringLiteral("Nada foi gravado.\n\n") + error.userMessage();
    return QStringLiteral("Nada foi gravado e o que você digitou foi mantido: grave de novo "
                          "quando o servidor voltar a responder, e a conexão será refeita.\n\n") +
           error.userMessage();
}

void reportDbError(const std::exception &error)
{
    // Another user's work and a lost connection are said in Portuguese here: none of them
    // may reach the database-error messages, which end the program on a deadlock.
    if (warnedOfConflict(error, DbError::conflictMessage))
        return;
    // A lost connection is said with the DbError's own message and never reaches the installed
    // reporter.
    if (const auto *db = dynamic_cast<const DbError *>(&error); db && lost(*db)) {
        messages::error(db->userMessage());
        return;
    }
    // Every other error, DbError or not, becomes the dataset error text for the installed
    // reporter.
    reportDbError(DatasetError::textOf(error));
}

void reportSaveError(const std::exception &error)
{
    // Checked before conflicts so the save gets the longer text about the input; conflicts are
    // then handled inside reportDbError.
    if (const auto *db = dynamic_cast<const DbError *>(&error); db && lost(*db)) {
        messages::error(lostConnectionMessage(*db));
        return;
    }
    reportDbError(error);
}

QString deletionConflictMessage(DbError::Conflict conflict)
{
    switch (conflict) {
    case DbError::Conflict::None:
        // None has no text and falls through to the empty string after the switch.
        break;
    case DbError::Conflict::RowHeld:
        return QStringLiteral("O registro está em uso por outro usuário e não pôde ser excluído "
                              "agora.\n\nAguarde alguns instantes e tente novamente.");
    case DbError::Conflict::RowChanged:
        return QStringLiteral("O registro foi alterado por outro usuário enquanto esta exclusão "
                              "esperava por ele, e não foi excluído.\n\nO registro é mostrado "
                              "como está gravado agora: exclua-o de novo se ainda quiser.");
    case DbError::Conflict::RowGone:
        return QStringLiteral("O registro já tinha sido excluído por outro usuário.\n\nA lista "
                              "mostra os registros como estão gravados agora.");
    }
    return {};
}

void reportDeletionError(const std::exception &error)
{
    if (warnedOfConflict(error, deletionConflictMessage))
        return;
    // A commit whose outcome is unknown gets its own text; a connection lost at any other time
    // goes on to reportDbError and its userMessage.
    if (const auto *db = dynamic_cast<const DbError *>(&error); db && db->commitOutcomeUnknown()) {
        messages::error(QStringLiteral("Não foi possível confirmar se a exclusão foi concluída: ") +
                        commitInterruption(*db) +
                        QStringLiteral(", e o servidor pode tê-la feito. Quando o servidor "
                                       "voltar a responder, confira na lista se o registro ainda "
                                       "existe antes de excluí-lo de novo.\n\n") +
                        db->userMessage());
        return;
    }
    // A lost connection is said as such (a new try attaches again), with nothing typed to keep.
    reportDbError(error);
}

QString deleteAllConflictMessage(DbError::Conflict conflict)
{
    switch (conflict) {
    case DbError::Conflict::None:
        break;
    case DbError::Conflict::RowHeld:
        return QStringLiteral("Nenhum registro foi excluído: um deles está em uso por outro "
                              "usuário.\n\nAguarde alguns instantes e tente novamente.");
    case DbError::Conflict::RowChanged:
        return QStringLiteral("Nenhum registro foi excluído: um deles foi alterado por outro "
                              "usuário enquanto esta exclusão esperava por ele.\n\nA lista mostra "
                              "os registros como estão gravados agora: exclua-os de novo se "
                              "ainda quiser.");
    case DbError::Conflict::RowGone:
        return QStringLiteral("Nenhum registro foi excluído: um deles foi excluído por outro "
                              "usuário enquanto esta exclusão esperava por ele.\n\nA lista mostra "
                              "os registros como estão gravados agora: exclua-os de novo se "
                              "ainda quiser.");
    }
    return {};
}

void reportDeleteAllError(const std::exception &error)
{
    if (warnedOfConflict(error, deleteAllConflictMessage))
        return;
    // Anything other than a conflict is reported as any other read or save error.
    reportDbError(error);
}

void reportDbError(const QString &text)
{
    // True only when a non-empty function was installed.
    if (installed())
        installed()(text);
    else
        messages::error(text);
}

} // namespace registers
