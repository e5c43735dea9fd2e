/*
 * A funding-source relation grid built on the generic relation form from relation_specs::fontes.
 * F2 opens the court's list 01 and writes the picked CODIGO into the current row's VINCODIGO_TCE.
 */
#include "registers_ui/tfrmrelacionarfonte.h"

#include "database/cached_dataset.h"
#include "registers/relation_specs.h"
#include "registers_ui/tflista.h"
#include "widgets/modal_presenter.h"
#include "widgets/messages.h"

#include <QLabel>

TFrmRelacionarFonte::TFrmRelacionarFonte(DbConnection &conexao, QWidget *parent)
    : RelationGridForm(conexao, relation_specs::fontes(), {false, false, true}, parent)
{
}

void TFrmRelacionarFonte::F2Pressed()
{
    TFLista picker(this);
    picker.setTableFolder(tableFolder());
    picker.pNome->setText(QStringLiteral("01 - Relação de Vinculos de Aplicação"));
    // LISTA chooses which court list the picker reads, the same list 01 named in the title.
    picker.LISTA = QStringLiteral("01");
    picker.lblStatus->setText(dataset()->text(QStringLiteral("CODIGO")) + QStringLiteral(" - ") +
                              dataset()->text(QStringLiteral("DESCRICAO")));
    if (MostraModalComFundo(picker) == messages::mrOk && picker.temLinhas())
        setCurrentValue(QStringLiteral("VINCODIGO_TCE"), picker.valor(QStringLiteral("CODIGO")));
}
