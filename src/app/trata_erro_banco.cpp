/*
 * Turns a database error message into dialogs for the user and always returns true. TrataErroBanco
 * tests the message against a series of cases: an update conflict, a deadlock, constraint-name
 * fragments, a required field, an unknown column and a database lock. Each case that matches shows
 * its own dialog, so one message can bring several. A lost connection, or the generic text, is
 * shown only when nothing else was. A deadlock also ends the program through a replaceable hook.
 * The lock case asks a replaceable probe for who holds the lock and why; both default to functions
 * here.
 */
#include "app/trata_erro_banco.h"

#include "app/program_end.h"
#include "app/tdm.h"
#include "database/database.h"
#include "widgets/messages.h"
#include "core/text_routines.h"

#include <QCoreApplication>

namespace trata_erro_banco
{
namespace
{

const QString CR = QStringLiteral("\r");
const QString LF = QStringLiteral("\n");

// While empty, the default probe below is used.
LockProbe g_probe;
std::function<void()> g_deadlockEnd;

// Reads the lock columns over a connection of its own to the year's database. With no row the
// fields stay empty, so a lock shows as not set. The inner block closes and destroys the query
// before the detach.
std::optional<LockState> defaultLockProbe()
{
    try {
        DbConnection probe;
        probe.attach(yearDatabaseParams());
        std::optional<LockState> state;
        {
            DbQuery query(probe, QStringLiteral("SELECT BLOQBANCO, BLOQNOME, BLOQMSG FROM CADCLI"));
            query.open();
            LockState read;
            if (query.next()) {
                read.bloqBanco = query.value(0).toString();
                read.bloqNome = query.value(1).toString();
                read.bloqMsg = query.value(2).toString();
            }
            query.close();
            state = read;
        }
        probe.detach();
        return state;
    } catch (const std::exception &) {
        return std::nullopt; // the probe's own failures stay silent
    }
}

// Rollback errors are swallowed so the program end is still requested.
void defaultDeadlockEnd()
{
    // Nothing of the failed work may be committed later by accident: undo it before leaving.
    if (Tdm *module = installedDm()) {
        try {
            if (module->connected() && module->Conexao().inTransaction())
                module->Conexao().rollback();
        } catch (const std::exception &) {
        }
    }
    program_end::request(1);
}

int showError(const QString &text)
{
    // Pending events are processed before the modal message.
    QCoreApplication::processEvents();
    return messages::show(
        {QStringLiteral("Erro"), text, messages::Icon::Error, messages::Buttons::Ok});
}

} // namespace

// Passing an empty function brings the default probe back, since only a set probe is called.
void setLockProbe(LockProbe probe)
{
    g_probe = std::move(probe);
}

void setDeadlockEnd(std::function<void()> end)
{
    g_deadlockEnd = std::move(end);
}

// Returns a line break followed by the text from position through the next double quote, quote
// included; with no quote it takes the rest. For `x FK_AB" y` at position 2 it gives a line break
// and `FK_AB"`.
QString TrechoAteAspas(const QString &text, qsizetype position)
{
    const qsizetype quote = text.indexOf(QLatin1Char('"'), position);
    const qsizetype length = quote < 0 ? -1 : quote - position + 1;
    return LF + text.mid(position, length);
}

} // namespace trata_erro_banco

bool TrataErroBanco(const QString &message)
{
    using namespace trata_erro_banco;
    // Only the letters a to z are upper-cased, so accented letters keep their case and the
    // positions of the fragments stay those of the message.
    const QString upper = asciiUpper(message);
    bool shown = false;

    // Another user's ordinary save (a row held, changed while this one waited, or deleted)
    // is said as such: the engine opens an update conflict with "deadlock", which must not
    // end the program; only a deadlock that is no such conflict does.
    const DbError::Conflict conflict = DbError(message).conflict();
    // A conflict only warns; the deadlock branch is not taken, so the program goes on.
    if (conflict != DbError::Conflict::None) {
        QCoreApplication::processEvents();
        messages::show({QStringLiteral("Atenção"), DbError::conflictMessage(conflict),
                        messages::Icon::Warning, messages::Buttons::Ok});
        shown = true;
    } else if (upper.contains(QLatin1String("DEADLOCK"))) {
        QCoreApplication::processEvents();
        messages::show({QStringLiteral("Atenção"),
                        QStringLiteral("Ocorreram Problemas e o sistema será finalizado!") + CR +
                            CR +
                            QStringLiteral("Tente novamente! Se persistir o problema entre em "
                                           "contato com seu representante ou suporte técnico, "
                                           "informando o problema abaixo.") +
                            CR + CR + QStringLiteral("Descrição do problema: ") + CR + message,
                        messages::Icon::Warning, messages::Buttons::Ok});
        shown = true;
        // Ending the program does not stop this function: the later checks still run and may add
        // dialogs.
        if (g_deadlockEnd)
            g_deadlockEnd();
        else
            defaultDeadlockEnd();
    }

    const QString header = QStringLiteral("Atenção!!! ") + CR + CR;
    const QString cancelled = QStringLiteral("A Operação será cancelada.");

    if (const qsizetype at = upper.indexOf(QLatin1String("VALOR_MENOR_ANULADO")); at >= 0) {
        showError(header +
                  QStringLiteral("Erro de checagem! Com essa alteração o valor poderá ficar "
                                 "negativo devido já existir uma anulação! ") +
                  CR + cancelled + CR + CR + QStringLiteral(" Checagem:") +
                  TrechoAteAspas(message, at));
        shown = true;
    }
    // The position comes from the upper-cased copy but cuts the original message; both have the
    // same length.
    if (const qsizetype at = upper.indexOf(QLatin1String("FK_")); at >= 0) {
        showError(header +
                  QStringLiteral("Existem Registros que dependem do Registro que você está "
                                 "tentando alterar ou excluir...") +
                  CR + cancelled + CR + CR + QStringLiteral(" Erro de chave estrangeira:") +
                  TrechoAteAspas(message, at));
        shown = true;
    }
    // This case quotes the upper-cased message, not the original.
    if (upper.contains(QLatin1String("UNIQUE INDEX")) || upper.contains(QLatin1String("PK_"))) {
        showError(header + QStringLiteral("Violação de Chave Primária! Registro já Existe...") +
                  CR + CR + cancelled + CR + upper);
        shown = true;
    }
    if (upper.contains(QLatin1String("MUST HAVE A VALUE"))) {
        showError(header + QStringLiteral("Campo de Preencimento Obrigatório!!!") + CR + CR +
                  QStringLiteral("Favor Informar um Valor"));
        shown = true;
    }
    if (upper.contains(QLatin1String("COLUMN UNKNOWN"))) {
        showError(header + QStringLiteral("Campo não encontrado na Tabela do Banco de Dados...") +
                  CR + QStringLiteral("Efetuar Atualização do TABDEF...") + CR + CR +
                  QStringLiteral("Pode ser Necessário Atualizar o Banco do Exercicio Anterior") +
                  CR + CR + QStringLiteral("Erro Campo Não Encontrado:") + upper);
        shown = true;
    }
    // These patterns keep their accented letters in lower case because asciiUpper leaves them
    // unchanged.
    if (upper.contains(QStringLiteral("OPERAçãO NãO PERMITIDA, BANCO DE DADOS BLOQUEADO!")) ||
        upper.contains(QStringLiteral("FALHA CATASTRóFICA"))) {
        const std::optional<LockState> lock = g_probe ? g_probe() : defaultLockProbe();
        if (lock) {
            if (lock->bloqBanco == QLatin1String("S"))
                showError(header +
                          QStringLiteral("Operação não permitida, banco de dados bloqueado para "
                                         "manutenção!") +
                          CR + CR + cancelled + CR + CR +
                          QStringLiteral("Usuário responsável pelo bloqueio: ") + lock->bloqNome +
                          CR + QStringLiteral("Mensagem do usuário: ") + lock->bloqMsg + CR + CR +
                          QStringLiteral("Erro:") + message);
            else
                showError(message);
            shown = true;
        } else {
            // A failed probe leaves the case unshown, so the lost-connection or generic message
            // below takes over.
            shown = false;
        }
    }
    // Only when no earlier case showed anything.
    if (!shown && DbError::connectionLostText(message)) {
        // A server that stopped: said in Portuguese, the server's own text after.
        showError(DbError(message).userMessage());
        shown = true;
    }
    if (!shown) {
        showError(QStringLiteral("Ocorreram Problemas...") + CR + message);
        shown = true;
    }
    return shown;
}
