/*
 * Maps the class names the main menu uses to factory functions that build the forms. It also
 * offers direct makers for TFM9 and for the two forms that need no connection. menuForms holds one
 * static table, built on its first call. novoForm scans that table by name, and each entry's make
 * is an instance of one template that constructs the form on the connection and parent.
 */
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

namespace
{

// Each instance of this template is a plain function matching FormOnConnectionMaker; the caller
// owns the form it returns.
template <typename Form> std::unique_ptr<QDialog> make(DbConnection &conexao, QWidget *parent)
{
    return std::make_unique<Form>(conexao, parent);
}

} // namespace

const QList<MenuForm> &menuForms()
{
    // A function-local static is built once, on the first call, and lasts for the program, so the
    // returned reference stays valid.
    static const QList<MenuForm> forms = {
        {"TFrmAgPolitico", &make<TFrmAgPolitico>},
        {"TFrmAgPoliticoGestorUnidade", &make<TFrmAgPoliticoGestorUnidade>},
        {"TFrmAgPoliticoOrdenador", &make<TFrmAgPoliticoOrdenador>},
        {"TFrmEstatisticas", &make<TFrmEstatisticas>},
        {"TFSagreEntidade", &make<TFSagreEntidade>},
        {"TFSagresUnidade", &make<TFSagresUnidade>},
        {"TFrmRelacionarFonte", &make<TFrmRelacionarFonte>},
        {"TFrmRelacionarCATEC", &make<TFrmRelacionarCATEC>},
        {"TFrmRelacionarVeiculos", &make<TFrmRelacionarVeiculos>},
        {"TfrmContaContabilPI", &make<TfrmContaContabilPI>},
        {"TfrmContaCorrentePI", &make<TfrmContaCorrentePI>},
        {"TfrmAcerto", &make<TfrmAcerto>},
        {"TFrmParamCaixa", &make<TFrmParamCaixa>},
    };
    return forms;
}

std::unique_ptr<QDialog> novoForm(const QString &className, DbConnection &conexao,
                                  QWidget *parent)
{
    for (const MenuForm &form : menuForms())
        if (className == QLatin1String(form.className))
            return form.make(conexao, parent);
    // An unknown name gives nullptr, which the caller has to check before showing anything.
    return nullptr;
}

std::unique_ptr<QDialog> novoFM9(DbConnection &conexao, const QString &modo, QWidget *parent)
{
    relation_lines::Mode mode;
    // When modeFromCode rejects the code, nullptr is returned before mode is used.
    if (!relation_lines::modeFromCode(modo, &mode))
        return nullptr;
    return std::make_unique<TFM9>(conexao, mode, parent);
}

std::unique_ptr<QDialog> novoCaminhoNotas(QWidget *parent)
{
    return std::make_unique<TfrmCaminhoNotas>(parent);
}

std::unique_ptr<QDialog> novoEnte(QWidget *parent)
{
    return std::make_unique<TFrmEnte>(parent);
}
