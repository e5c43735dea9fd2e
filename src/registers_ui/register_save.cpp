/*
 * Wraps the shared save, delete and discard routines so each reports its own kind of failure and
 * hands back a conflict code, and checks whether a form may save or close. salva and exclui both
 * run through aplica and differ only in the reporter they pass. descarta reports a failure instead
 * of letting it escape. temAlteracoes feeds podeFechar, while datasConfirmadas, periodoInvertido
 * and registroAceito are checks a form runs before it calls salva.
 */
#include "registers_ui/register_save.h"

#include "database/cached_dataset.h"
#include "database/database.h"
#include "database/field_def.h"
#include "database/salvar_dataset.h"
#include "registers/record_edit.h"
#include "registers_ui/register_errors.h"
#include "widgets/busy_cursor.h"
#include "widgets/db_control.h"
#include "widgets/db_date_edit.h"
#include "widgets/messages.h"

#include <QDate>
#include <QStringList>
#include <QWidget>

namespace register_save
{

namespace
{
// Runs the save routine; a failure is said by report.
bool aplica(CachedDataset &dataset, DbConnection &connection, DbError::Conflict *conflito,
            void (*report)(const std::exception &))
{
    // The conflict is reset first, so a caller reads None after a success and after any failure
    // that is not a DbError.
    if (conflito)
        *conflito = DbError::Conflict::None;
    try {
        // A save may wait for a row another user holds: the wait shows, and ends before
        // the box that may follow.
        BusyCursor busy;
        // Any std::exception thrown here goes to the catch below, and the function returns false
        // instead of rethrowing.
        salvarDataset(dataset, connection);
        return true;
    } catch (const std::exception &e) {
        // Only a DbError carries a conflict, and only when the caller asked for it; other
        // exceptions leave the None set above.
        if (const auto *db = dynamic_cast<const DbError *>(&e); db && conflito)
            *conflito = db->conflict();
        report(e);
        return false;
    }
}
} // namespace

bool salva(CachedDataset &dataset, DbConnection &connection, DbError::Conflict *conflito)
{
    return aplica(dataset, connection, conflito, registers::reportSaveError);
}

bool exclui(CachedDataset &dataset, DbConnection &connection, DbError::Conflict *conflito)
{
    return aplica(dataset, connection, conflito, registers::reportDeletionError);
}

void descarta(CachedDataset &dataset, DbConnection &connection)
{
    try {
        // A std::exception thrown by the discard is reported and not rethrown, so a caller such as
        // a form's reject still goes on to close.
        record_edit::discard(dataset, connection);
    } catch (const std::exception &e) {
        registers::reportDbError(e);
    }
}

bool temAlteracoes(const CachedDataset &dataset, const QWidget &form)
{
    // An inactive dataset is not asked whether it was modified; the widget scan below still runs
    // for it.
    if (dataset.isActive() && dataset.isModified())
        return true;
    // findChildren searches recursively by default, so controls inside nested group boxes are
    // checked too.
    const QList<QWidget *> controles = form.findChildren<QWidget *>();
    for (QWidget *w : controles)
        if (const DbControl *c = DbControl::of(w); c && c->holdsUnstoredInput())
            return true;
    return false;
}

bool podeFechar(const CachedDataset &dataset, const QWidget &form,
                const std::function<bool()> &salvar, const std::function<void()> &descartar)
{
    // Even without changes, descartar runs, so any open edit or transaction ends just as it would
    // for "Não".
    if (!temAlteracoes(dataset, form)) {
        descartar();
        return true;
    }
    const int resposta = messages::show(
        {QStringLiteral("Atenção"),
         QStringLiteral("O registro está em edição. Deseja salvar as alterações antes de fechar?"),
         messages::Icon::Question, messages::Buttons::YesNoCancel, messages::mrYes});
    // With "Sim", the form closes only when salvar returns true, so a failed save keeps the form
    // open.
    if (resposta == messages::mrYes)
        return salvar();
    if (resposta == messages::mrNo) {
        descartar();
        return true;
    }
    // Any other answer, such as "Cancelar" or dismissing the box, keeps the form open with the
    // edit.
    return false;
}

bool datasConfirmadas(QWidget &form)
{
    const QList<DbDateEdit *> datas = form.findChildren<DbDateEdit *>();
    for (DbDateEdit *data : datas)
        if (data->isEnabled() && !data->confirmDate())
            return false;
    return true;
}

QString periodoInvertido(const CachedDataset &dataset, const Periodo &periodo)
{
    const QDate inicio = dataset.value(periodo.inicio).toDate();
    const QDate fim = dataset.value(periodo.fim).toDate();
    // Example: start 01/01/2012 and end 31/12/2011 are both valid and the end is earlier, so a
    // message is built. Equal dates pass, because fim >= inicio.
    if (!inicio.isValid() || !fim.isValid() || fim >= inicio)
        return {};
    return QStringLiteral("A %1 (%2) é anterior à %3 (%4).")
        .arg(periodo.nomeFim, fim.toString(kDisplayDateFormat), periodo.nomeInicio,
             inicio.toString(kDisplayDateFormat));
}

bool registroAceito(const CachedDataset &dataset, const QList<CampoObrigatorio> &campos,
                    const QList<Periodo> &periodos)
{
    QStringList faltam;
    QStringList motivos;
    QWidget *primeiro = nullptr;
    for (const CampoObrigatorio &c : campos) {
        const QVariant valor = dataset.value(c.campo);
        // A value is missing when it is invalid or when its text is blank after trimming, so "   "
        // counts as missing.
        if (valor.isValid() && !valor.toString().trimmed().isEmpty())
            continue;
        faltam << c.nome;
        // primeiro keeps the control of the first missing field; a period's control takes the
        // focus only when no field is missing.
        if (!primeiro)
            primeiro = c.controle;
    }
    if (!faltam.isEmpty())
        motivos << QStringLiteral("Informe: %1.").arg(faltam.join(QStringLiteral(", ")));
    for (const Periodo &p : periodos) {
        const QString invertido = periodoInvertido(dataset, p);
        if (invertido.isEmpty())
            continue;
        motivos << invertido;
        if (!primeiro)
            primeiro = p.controle;
    }
    if (motivos.isEmpty())
        return true;
    // All reasons are joined with single spaces after the opening sentence, so the user sees every
    // fault in one box.
    messages::information(QStringLiteral("O registro não foi salvo. ") +
                          motivos.join(QLatin1Char(' ')));
    // A fault whose controle is null moves no focus.
    if (primeiro)
        primeiro->setFocus();
    return false;
}

} // namespace register_save
