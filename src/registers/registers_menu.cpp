/*
 * Creates each register form on the given connection and parent and hands it to the caller as an
 * owned QDialog. Nothing here shows the form, so the opener shows it and frees it when the pointer
 * goes out of scope.
 */
#include "registers/registers_menu.h"

#include "registers/frmagpolitico.h"
#include "registers/frmagpoliticogestorunidade.h"
#include "registers/frmagpoliticoordenador.h"
#include "registers/frmestatisticas.h"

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
