#include "registers/registers_menu.h"

#include "platform/modal_presenter.h"
#include "registers/frmagpolitico.h"
#include "registers/frmagpoliticogestorunidade.h"
#include "registers/frmagpoliticoordenador.h"
#include "registers/frmestatisticas.h"

namespace
{
void mostra(std::unique_ptr<QDialog> form)
{
    MostraModalComFundo(*form);
}
} // namespace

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

void abreAgPolitico(DbConnection &conexao, QWidget *parent)
{
    mostra(novoAgPolitico(conexao, parent));
}

void abreGestores(DbConnection &conexao, QWidget *parent)
{
    mostra(novoGestores(conexao, parent));
}

void abreOrdenadores(DbConnection &conexao, QWidget *parent)
{
    mostra(novoOrdenadores(conexao, parent));
}

void abreEstatisticas(DbConnection &conexao, QWidget *parent)
{
    mostra(novoEstatisticas(conexao, parent));
}
