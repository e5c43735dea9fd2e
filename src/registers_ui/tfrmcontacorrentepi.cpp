/*
 * The bank-account grid on ExportDateGridForm. Both the opening list and Filtrar rebuild the query
 * and bind CONTA; an entity code is bound only when one is chosen.
 */
#include "registers_ui/tfrmcontacorrentepi.h"

#include "database/cached_dataset.h"
#include "registers/export_dates.h"

#include <QLineEdit>

TfrmContaCorrentePI::TfrmContaCorrentePI(DbConnection &conexao, QWidget *parent)
    : ExportDateGridForm(conexao, export_dates::contasCorrentes(), {true, true, false}, parent)
{
}

void TfrmContaCorrentePI::FormShow()
{
    if (!fillEntities())
        return;
    // The opening list binds an empty CONTA and no entity.
    dataset()->setParam(QStringLiteral("CONTA"), QString());
    if (abre())
        dataset()->first();
}

void TfrmContaCorrentePI::BitAplicarClick()
{
    // A value above zero means a single entity; zero or less lists the accounts of all entities.
    const int empresa = entidadeEscolhida();
    dataset()->close();
    dataset()->clearParams();
    // The SQL is chosen by whether the entity filter is present, so EMPRESA is bound only when the
    // statement expects it.
    dataset()->setCommandText(export_dates::contasCorrentesSql(empresa > 0));
    dataset()->setParam(QStringLiteral("CONTA"), edConta->text());
    if (empresa > 0)
        dataset()->setParam(QStringLiteral("EMPRESA"), empresa);
    if (abre())
        dataset()->first();
}
