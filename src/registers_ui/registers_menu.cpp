#include "registers_ui/registers_menu.h"

#include "registers_ui/frmagpolitico.h"
#include "registers_ui/frmagpoliticogestorunidade.h"
#include "registers_ui/frmagpoliticoordenador.h"
#include "registers_ui/frmestatisticas.h"

std::unique_ptr<QDialog> novoAgPolitico(DbConnection &conexao, QWidget *parent)
{
    return std::make_unique<TFrmAgPolitico>(conexao, parent);
}

std::unique_ptr<QDialog> novoGestores(DbConnection &conexao, QWidget *parent)
{
    return std::make_unique<TFrmAgPoliticoGestorUnidade>(conexao, parent);
}

std::unique_ptr<QDialog> novoOrdenadores(DbConnection &conexao, QWidget *parent)
{
    return std::make_unique<TFrmAgPoliticoOrdenador>(conexao, parent);
}

std::unique_ptr<QDialog> novoEstatisticas(DbConnection &conexao, QWidget *parent)
{
    return std::make_unique<TFrmEstatisticas>(conexao, parent);
}
