/*
 * A budget-unit relation grid. FormShow sets the query's INICIO parameter to the start of the
 * fiscal year, then opens the list and reports when no unit is found.
 */
#include "registers_ui/tfsagresunidade.h"

#include "database/cached_dataset.h"
#include "database/database.h"
#include "registers/relation_definitions.h"
#include "registers/units_in_use.h"
#include "registers_ui/register_errors.h"
#include "widgets/messages.h"

TFSagresUnidade::TFSagresUnidade(DbConnection &conexao, QWidget *parent)
    : RelationGridForm(conexao, relation_definitions::unidades(), {}, parent)
{
}

void TFSagresUnidade::FormShow()
{
    try {
        // If reading the year's start fails, the error is shown and the list stays closed.
        dataset()->setParam(QStringLiteral("INICIO"), units_in_use::inicioDoExercicio(conexao()));
    } catch (const DbError &e) {
        registers::reportDbError(e);
        return;
    }
    if (!abre())
        return;
    dataset()->first();
    // An empty list still opens; the message only explains why the grid is blank.
    if (dataset()->isEmpty())
        messages::information(
            QStringLiteral("Nenhuma Unidade Orçamentária foi Encontrada Nessa Base de Dados!"));
}
