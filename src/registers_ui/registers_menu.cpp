#include "registers_ui/registers_menu.h"

#include "registers_ui/frmagpolitico.h"
#include "registers_ui/frmagpoliticogestorunidade.h"
#include "registers_ui/frmagpoliticoordenador.h"
#include "registers_ui/frmestatisticas.h"
#include "registers_ui/tfm9.h"
#include "registers_ui/tfrmacerto.h"
#include "registers_ui/tfrmcaminhonotas.h"
#include "registers_ui/tfrmcontacontabilpi.h"
#include "registers_ui/tfrmcontacorrentepi.h"
#include "registers_ui/tfrmente.h"
#include "registers_ui/tfrmparamcaixa.h"
#include "registers_ui/tfrmrelacionarcatec.h"
#include "registers_ui/tfrmrelacionarfonte.h"
#include "registers_ui/tfrmrelacionarveiculos.h"
#include "registers_ui/tfsagreentidade.h"
#include "registers_ui/tfsagresunidade.h"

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

std::unique_ptr<QDialog> novoSagreEntidade(DbConnection &conexao, QWidget *parent)
{
    return std::make_unique<TFSagreEntidade>(conexao, parent);
}

std::unique_ptr<QDialog> novoSagresUnidade(DbConnection &conexao, QWidget *parent)
{
    return std::make_unique<TFSagresUnidade>(conexao, parent);
}

std::unique_ptr<QDialog> novoRelacionarFonte(DbConnection &conexao, QWidget *parent)
{
    return std::make_unique<TFrmRelacionarFonte>(conexao, parent);
}

std::unique_ptr<QDialog> novoRelacionarCATEC(DbConnection &conexao, QWidget *parent)
{
    return std::make_unique<TFrmRelacionarCATEC>(conexao, parent);
}

std::unique_ptr<QDialog> novoRelacionarVeiculos(DbConnection &conexao, QWidget *parent)
{
    return std::make_unique<TFrmRelacionarVeiculos>(conexao, parent);
}

std::unique_ptr<QDialog> novoFM9(DbConnection &conexao, const QString &modo, QWidget *parent)
{
    relation_lines::Mode mode;
    if (!relation_lines::modeFromCode(modo, &mode))
        return nullptr;
    return std::make_unique<TFM9>(conexao, mode, parent);
}

std::unique_ptr<QDialog> novoContaContabilPI(DbConnection &conexao, QWidget *parent)
{
    return std::make_unique<TfrmContaContabilPI>(conexao, parent);
}

std::unique_ptr<QDialog> novoContaCorrentePI(DbConnection &conexao, QWidget *parent)
{
    return std::make_unique<TfrmContaCorrentePI>(conexao, parent);
}

std::unique_ptr<QDialog> novoAcerto(DbConnection &conexao, QWidget *parent)
{
    return std::make_unique<TfrmAcerto>(conexao, parent);
}

std::unique_ptr<QDialog> novoParamCaixa(DbConnection &conexao, QWidget *parent)
{
    return std::make_unique<TFrmParamCaixa>(conexao, parent);
}

std::unique_ptr<QDialog> novoCaminhoNotas(QWidget *parent)
{
    return std::make_unique<TfrmCaminhoNotas>(parent);
}

std::unique_ptr<QDialog> novoEnte(QWidget *parent)
{
    return std::make_unique<TFrmEnte>(parent);
}
