/*
 * Builds the budget-unit search's query: a condition on the court code or the name, given to
 * units_in_use::sqlByCourtCode together with the start of the fiscal year as INICIO. Reading that
 * date may fail; the error is then reported and the search stops with false before Query1 is
 * changed.
 */
#include "registers_ui/frmpesqunidadeorc.h"

#include "database/cached_dataset.h"
#include "database/database.h"
#include "registers/like_terms.h"
#include "registers/units_in_use.h"
#include "registers_ui/register_errors.h"

TFrmPesqUnidadeOrc::TFrmPesqUnidadeOrc(DbConnection &conexao, QWidget *parent)
    : SearchDialog(conexao, QStringLiteral("FrmPesqUnidadeOrc"),
                   QStringLiteral("Pesquisa Unidade Orçamentária"),
                   {{QStringLiteral("UNIDADE"), QString()},
                    {QStringLiteral("NOME"), QStringLiteral("DESCRIÇÃO DA UNIDADE")}},
                   parent)
{
}

bool TFrmPesqUnidadeOrc::preparaConsulta(const QString &texto, Opcao opcao)
{
    SqlCondition condicao;
    if (!texto.isEmpty()) {
        if (opcao == Codigo) {
            // The court code is compared as text, so any typed text is just a code that
            // matches or not.
            condicao.sql = QStringLiteral(
                "CAST(T.CODAUDESP AS VARCHAR(11)) STARTING WITH CAST(:CODIGO AS VARCHAR(60))");
            // The text is bound as typed, with no numeric check, unlike the agent search's code.
            condicao.params.insert(QStringLiteral("CODIGO"), texto);
        } else {
            // The name is qualified by the alias T used in the code condition above.
            condicao = likeTerms(QStringLiteral("T.NOME"), opcao == Contem ? ';' + texto : texto);
        }
    }
    QDate inicio;
    // Read before Query1 is changed, so a failure leaves the previous query and parameters in
    // place.
    try {
        inicio = units_in_use::inicioDoExercicio(conexao());
    } catch (const DbError &e) {
        registers::reportDbError(e);
        return false;
    }
    // The condition's SQL may be empty; sqlByCourtCode receives it as it is, and no WHERE is added
    // here.
    Query1->setCommandText(units_in_use::sqlByCourtCode(true, condicao.sql));
    Query1->setParams(condicao.params);
    // Set after setParams, alongside the condition's own parameters.
    Query1->setParam(QStringLiteral("INICIO"), inicio);
    return true;
}

void TFrmPesqUnidadeOrc::reportError(const DbError &error)
{
    registers::reportDbError(error);
}
