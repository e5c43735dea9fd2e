/*
 * Supplies the managers' variant of UnitAgentRegister: a static Kind holds the form's name,
 * titles, table TCEPI_GESTOR, prompts, help topic and a final flag, and the constructor hands it
 * to the shared base.
 */
#include "registers_ui/frmagpoliticogestorunidade.h"

// A function-local static, built on the first call and returned to every later caller; its flag is
// false here, where the authorisers' Kind has true.
const UnitAgentRegister::Kind &TFrmAgPoliticoGestorUnidade::gestores()
{
    static const Kind kind{
        QStringLiteral("FrmAgPoliticoGestorUnidade"),
        QStringLiteral("Cadastro de Gestores por Unidade Orçamentária "),
        QStringLiteral("  Cadastro de Gestores por Unidade Orçamentária "),
        QStringLiteral("TCEPI_GESTOR"),
        QStringLiteral("G"),
        QStringLiteral("Atenção! não cadastre o mesmo gestor "),
        QStringLiteral("Cadastrar Gestores para todas as Unidade Orçamentárias"),
        QStringLiteral("Deseja Cadastrar o Mesmo Gestor para Todas a Unidades Orçamentárias?"),
        QStringLiteral("Gestores Cadastrados Com Sucesso!"),
        QStringLiteral("Deseja Realmente Excluir Toda a Lista de Gestores?"),
        QStringLiteral("::/IDH_Topic2220.htm"),
        false};
    return kind;
}

// All behaviour comes from the base; only the Kind differs.
TFrmAgPoliticoGestorUnidade::TFrmAgPoliticoGestorUnidade(DbConnection &conexao, QWidget *parent)
    : UnitAgentRegister(conexao, gestores(), parent)
{
}
