/*
 * Builds the agent search's query from the typed text and the chosen option, and reports database
 * errors through the registers' shared reporter. An empty text lists every agent; a code search
 * filters on CODIGO with a bound number; every other option goes through likeTerms on NOME. A
 * rejected code stops the search before Query1 is touched.
 */
#include "registers_ui/frmpesqagentepublico.h"

#include "database/cached_dataset.h"
#include "database/database.h"
#include "registers/agent_queries.h"
#include "registers/like_terms.h"
#include "registers_ui/register_errors.h"
#include "widgets/messages.h"

TFrmPesqAgentePublico::TFrmPesqAgentePublico(DbConnection &conexao, QWidget *parent)
    : SearchDialog(conexao, QStringLiteral("FrmPesqAgentePublico"),
                   QStringLiteral("Pesquisa de Agentes Políticos"),
                   {{QStringLiteral("CODIGO"), QStringLiteral("COD")},
                    {QStringLiteral("CPF"), QString()},
                    {QStringLiteral("NOME"), QString()},
                    {QStringLiteral("TIPO"), QString()}},
                   parent)
{
}

bool TFrmPesqAgentePublico::preparaConsulta(const QString &texto, Opcao opcao)
{
    SqlCondition condicao;
    // With no text there is no condition, so the whole list is read, ordered by CODIGO.
    if (!texto.isEmpty()) {
        if (opcao == Codigo) {
            int codigo = 0;
            // A code that is not numeric is reported to the user and the search stops with false,
            // leaving Query1's previous query and parameters as they were.
            if (!agent_queries::codigoNumerico(texto, &codigo)) {
                messages::information(
                    QStringLiteral("Informe um Código numérico para a Pesquisa!"));
                return false;
            }
            condicao.sql = QStringLiteral("CODIGO = :CODIGO");
            condicao.params.insert(QStringLiteral("CODIGO"), codigo);
        } else {
            // Contem differs from the other name option only by the ';' put before the text handed
            // to likeTerms.
            condicao = likeTerms(QStringLiteral("NOME"), opcao == Contem ? ';' + texto : texto);
        }
    }
    // For the code "12" this gives kSqlLista + " WHERE CODIGO = :CODIGO ORDER BY CODIGO " with
    // CODIGO bound to 12.
    Query1->setCommandText(agent_queries::kSqlLista +
                           (condicao.isEmpty() ? QString() : " WHERE " + condicao.sql) +
                           QStringLiteral(" ORDER BY CODIGO "));
    Query1->setParams(condicao.params);
    return true;
}

void TFrmPesqAgentePublico::reportError(const DbError &error)
{
    registers::reportDbError(error);
}
