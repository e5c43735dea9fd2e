#pragma once

#include "database/database.h"

#include <QList>
#include <QString>
#include <functional>

class CachedDataset;
class QWidget;

// The save and discard steps every register form runs on its dataset, and the checks
// before a save. The transaction is never the form's: the save routine (salvarDataset)
// and the registers' discard (record_edit) hold it.
namespace register_save
{

// The save routine (salvarDataset): post, a transaction when none is active, apply,
// commit, with the busy cursor while it runs. True when committed; otherwise the
// transaction was rolled back, the error was reported through the registers' error
// reporter and the dataset keeps the user's input; conflito, when given, says what another
// user's work did to the save (None for any other error).
bool salva(CachedDataset &dataset, DbConnection &connection, DbError::Conflict *conflito = nullptr);
// As salva for a deletion pending in the dataset: another user's work is said as what became
// of the deletion (registers::reportDeletionError), since nothing was typed.
bool exclui(CachedDataset &dataset, DbConnection &connection,
            DbError::Conflict *conflito = nullptr);

// Throws away an edit in progress and every unsaved change (record_edit::discard); a
// failure to end a transaction left open is reported.
void descarta(CachedDataset &dataset, DbConnection &connection);

// Whether closing would lose something: a value of the dataset differs from what was read
// (or, for a new row, from its defaults), changes wait to be saved, or a control of the
// form shows input it has not stored (an unfinished date).
bool temAlteracoes(const CachedDataset &dataset, const QWidget &form);

// Closing a register while it is being edited. With changes (temAlteracoes) it asks
// whether to save them ("Sim", "Não", "Cancelar"): "Sim" saves (a failed save keeps the
// form open), "Não" discards, "Cancelar" keeps the form open with the edit. Without
// changes it asks nothing and discards as "Não" does. True when the form may close.
bool podeFechar(const CachedDataset &dataset, const QWidget &form,
                const std::function<bool()> &salvar, const std::function<void()> &descartar);

// True when no date edit of the form holds an unfinished or impossible date; otherwise the
// first one says so and keeps the focus.
bool datasConfirmadas(QWidget &form);

// A field a register cannot save without: its name in the message and the control that
// takes the focus.
struct CampoObrigatorio {
    QString campo;
    QString nome;
    QWidget *controle;
};

// A period of two date fields whose end, when given, may not come before its start: the
// fields, their names in the message, and the control of the end, which takes the focus.
struct Periodo {
    QString inicio;
    QString nomeInicio;
    QString fim;
    QString nomeFim;
    QWidget *controle;
};

// Why a period cannot be saved ("A Data Final (31/12/2011) é anterior à Data Início
// (01/01/2012)."), or nothing when both dates are given in order or either is empty.
QString periodoInvertido(const CachedDataset &dataset, const Periodo &periodo);

// True when every field has a value (text fields: not blank) and every period is in
// order. Otherwise one message says all that keeps the record from being saved ("O
// registro não foi salvo. Informe: …." and the inverted periods) and the control of the
// first fault takes the focus.
bool registroAceito(const CachedDataset &dataset, const QList<CampoObrigatorio> &campos,
                    const QList<Periodo> &periodos = {});

} // namespace register_save
