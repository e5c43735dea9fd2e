#pragma once

#include <QList>
#include <QString>
#include <functional>

class CachedDataset;
class DbConnection;
class QWidget;

// The save and discard steps every register form runs on its dataset.
namespace register_save
{

// The save routine (salvarDataset): post, a transaction when none is active, apply,
// commit. True when committed; otherwise the transaction was rolled back, the error was
// reported through the registers' error reporter and the dataset keeps the user's input.
bool salva(CachedDataset &dataset, DbConnection &connection);

// Throws away an edit in progress and every unsaved change, and rolls back an active
// transaction.
void descarta(CachedDataset &dataset, DbConnection &connection);

// Closing a register while it is being edited: asks whether to save the changes ("Sim",
// "Não", "Cancelar"). "Sim" saves (a failed save keeps the form open), "Não" discards,
// "Cancelar" keeps the form open with the edit. True when the form may close.
bool podeFechar(const std::function<bool()> &salvar, const std::function<void()> &descartar);

// A field a register cannot save without: its name in the message and the control that
// takes the focus.
struct CampoObrigatorio {
    QString campo;
    QString nome;
    QWidget *controle;
};

// True when every field has a value (text fields: not blank). Otherwise tells the user
// which are missing and focuses the control of the first.
bool obrigatoriosPreenchidos(const CachedDataset &dataset,
                             const QList<CampoObrigatorio> &campos);

} // namespace register_save
