/*
 * Supplies the expense-authorisers' variant of UnitAgentRegister: a static Kind holds the form's
 * name, titles, table TCEPI_ORDENADOR, prompts, help topic and a final flag, and the constructor
 * passes it to the shared base.
 */
#include "registers_ui/frmagpoliticoordenador.h"

// A function-local static, built on the first call and returned to every later caller; its final
// flag is true, where the managers' Kind has false.
const UnitAgentRegister::Kind &TFrmAgPoliticoOrdenador::ordenadores()
{
    static const Kind kind{
        QStringLiteral("FrmAgPoliticoOrdenador"),
        QStringLiteral("Cadastro de Ordenador de Despesa"),
        QStringLiteral("  Cadastro de Ordenadores de Despesa"),
        QStringLiteral("TCEPI_ORDENADOR"),
        QStringLiteral("O"),
        QStringLiteral("Atenção! não cadastre o mesmo ordenador "),
        QStringLiteral("Cadastrar Ordenador para todas as Unidade Orçamentárias"),
        QStringLiteral("Deseja Cadastrar o Mesmo Ordenador de Despesa para Todas a Unidades "
                       "Orçamentárias?"),
        QStringLiteral("Ordenadores de Despesa Cadastrados Com Sucesso!"),
        QStringLiteral("Deseja Realmente Excluir Toda a Lista de Ordenadores?"),
        QStringLiteral("::/IDH_Topic2210.htm"),
        true};
    return kind;
}

// All behaviour comes from the base; only the Kind differs.
TFrmAgPoliticoOrdenador::TFrmAgPoliticoOrdenador(DbConnection &conexao, QWidget *parent)
    : UnitAgentRegister(conexao, ordenadores(), parent)
{
}
