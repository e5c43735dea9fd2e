#include "registers_ui/register_save.h"

#include "database/cached_dataset.h"
#include "database/database.h"
#include "database/salvar_dataset.h"
#include "registers_ui/register_errors.h"
#include "widgets/messages.h"

#include <QStringList>
#include <QWidget>

namespace register_save
{

bool salva(CachedDataset &dataset, DbConnection &connection)
{
    try {
        salvarDataset(dataset, connection);
        return true;
    } catch (const std::exception &e) {
        registers::reportDbError(e);
        return false;
    }
}

void descarta(CachedDataset &dataset, DbConnection &connection)
{
    if (dataset.isActive())
        dataset.cancelUpdates();
    if (connection.inTransaction())
        connection.rollback();
}

bool podeFechar(const std::function<bool()> &salvar, const std::function<void()> &descartar)
{
    const int resposta = messages::show(
        {QStringLiteral("Atenção"),
         QStringLiteral("O registro está em edição. Deseja salvar as alterações antes de fechar?"),
         messages::Icon::Question, messages::Buttons::YesNoCancel, messages::mrYes});
    if (resposta == messages::mrYes)
        return salvar();
    if (resposta == messages::mrNo) {
        descartar();
        return true;
    }
    return false;
}

bool obrigatoriosPreenchidos(const CachedDataset &dataset, const QList<CampoObrigatorio> &campos)
{
    QStringList faltam;
    QWidget *primeiro = nullptr;
    for (const CampoObrigatorio &c : campos) {
        const QVariant valor = dataset.value(c.campo);
        if (valor.isValid() && !valor.toString().trimmed().isEmpty())
            continue;
        faltam << c.nome;
        if (!primeiro)
            primeiro = c.controle;
    }
    if (faltam.isEmpty())
        return true;
    messages::information(QStringLiteral("O registro não foi salvo. Informe: %1.")
                              .arg(faltam.join(QStringLiteral(", "))));
    if (primeiro)
        primeiro->setFocus();
    return false;
}

} // namespace register_save
