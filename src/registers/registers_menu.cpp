#include "registers/registers_menu.h"

#include "platform/modal_presenter.h"
#include "registers/frmagpolitico.h"
#include "registers/frmagpoliticogestorunidade.h"
#include "registers/frmagpoliticoordenador.h"

void abreAgPolitico(DbConnection &conexao, QWidget *parent)
{
    TFrmAgPolitico form(conexao, parent);
    MostraModalComFundo(form);
}

void abreGestores(DbConnection &conexao, QWidget *parent)
{
    TFrmAgPoliticoGestorUnidade form(conexao, parent);
    MostraModalComFundo(form);
}

void abreOrdenadores(DbConnection &conexao, QWidget *parent)
{
    TFrmAgPoliticoOrdenador form(conexao, parent);
    MostraModalComFundo(form);
}
