/*
 * Empties the managers table only when it has rows and some of them lack a unit, after telling the
 * user. Both counts go through the data module's readAtualiza, and the delete runs on the same
 * qrAtualiza query.
 */
#include "app/managers_precheck.h"

#include "app/tdm.h"
#include "widgets/messages.h"

bool managersPrecheck(Tdm &module)
{
    const QString tot = QStringLiteral("TOT");
    // An empty table has nothing to convert, so it is left alone.
    if (module.readAtualiza(QStringLiteral("SELECT COUNT(*) TOT FROM TCEPI_GESTOR"), tot).toInt() <=
        0)
        return false;
    if (module
            .readAtualiza(QStringLiteral("SELECT COUNT(*) TOT FROM TCEPI_GESTOR WHERE UNIDADE "
                                         "IS NULL OR UNIDADE = ''"),
                          tot)
            .toInt() <= 0)
        return false;
    messages::plain(
        QStringLiteral("Foi Necessário mudar a Estrutura do Arquivo de Gestores,\r"
                       "agora os Gestores são cadastros como os Ordenadores de despesa\r"
                       "por Período e por Unidade Orçamentária, Portanto será necessário "
                       "refazer esse Cadastro!"));
    // The delete reuses the query object that readAtualiza just ran the counts on.
    DbQuery &q = module.qrAtualiza();
    q.close();
    q.setSql(QStringLiteral("DELETE FROM TCEPI_GESTOR"));
    q.exec();
    return true;
}
