/*
 * A vehicle relation grid whose columns and save come from relation_specs::veiculos. F2 picks a
 * budget unit and writes its code into the current vehicle's CODAUDESP.
 */
#include "registers_ui/tfrmrelacionarveiculos.h"

#include "database/cached_dataset.h"
#include "registers/relation_specs.h"
#include "registers_ui/tflunidades.h"
#include "widgets/messages.h"
#include "widgets/modal_presenter.h"

#include <QLabel>

TFrmRelacionarVeiculos::TFrmRelacionarVeiculos(DbConnection &conexao, QWidget *parent)
    : RelationGridForm(conexao, relation_specs::veiculos(), {}, parent)
{
}

void TFrmRelacionarVeiculos::F2Pressed()
{
    TFLUnidades picker(conexao(), this);
    picker.lblStatus->setText(dataset()->text(QStringLiteral("PLACA")) + QStringLiteral(" - ") +
                              dataset()->text(QStringLiteral("MODELO")));
    if (MostraModalComFundo(picker) == messages::mrOk && picker.temLinhas())
        setCurrentValue(QStringLiteral("CODAUDESP"), picker.codigo());
}
