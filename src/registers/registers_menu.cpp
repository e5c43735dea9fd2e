#include "registers/registers_menu.h"

#include "platform/modal_presenter.h"
#include "registers/frmagpolitico.h"

void abreAgPolitico(DbConnection &conexao, QWidget *parent)
{
    TFrmAgPolitico form(conexao, parent);
    MostraModalComFundo(form);
}
