/*
 * Chooses the Portuguese message for a database error met by an annex. A lost connection, or one
 * that needs reopening, gets DbError's own user message. A write conflict gets a text asking the
 * user to wait and retry. Any other error gets a plain database-error text. The last two end with
 * the server's message and are worded for the named annex, or generally when annexNumber is empty.
 */
#include "annexes/annex_database_message.h"

#include "database/database.h"

QString annexDatabaseMessage(const DbError &error, const QString &annexNumber)
{
    // Checked first, so a lost connection is never reported as a conflict and gets no server text
    // appended.
    if (error.isConnectionLost() || error.needsReopen())
        return error.userMessage();
    const QString server = QStringLiteral("\n\nMensagem do servidor: ") + error.message();
    // For example, "X" gives "o anexo X"; an empty number picks the wording without an annex.
    const bool annex = !annexNumber.isEmpty();
    // A write that met another user's row: the row held past the lock wait, changed or
    // deleted meanwhile, or a deadlock between the two.
    if (error.conflict() != DbError::Conflict::None || error.isWriteConflict())
        return (annex ? QStringLiteral("O anexo %1 não pôde ser emitido agora: há registros que "
                                       "ele atualiza em uso por outro usuário.\n\nAguarde alguns "
                                       "instantes, até que o outro usuário conclua a sua "
                                       "gravação, e emita o anexo novamente.")
                            .arg(annexNumber)
                      : QStringLiteral("Há registros em uso por outro usuário e a operação não "
                                       "pôde ser concluída agora.\n\nAguarde alguns instantes, "
                                       "até que o outro usuário conclua a sua gravação, e tente "
                                       "novamente.")) +
               server;
    return (annex ? QStringLiteral("Ocorreu um erro no banco de dados e o anexo %1 não foi "
                                   "emitido.")
                        .arg(annexNumber)
                  : QStringLiteral("Ocorreu um erro no banco de dados.")) +
           server;
}
