#pragma once

#include "registers_ui/tflista.h"

// The sub-element picker of the economic-category relation: the court's sub-elements of
// one element (ELEMENTO, set by the caller), starting on the sub-element "0" + DESDOBRO.
// The code edit searches SUB, the description edit DESCRICAO, always within the element.
class TFListaCATEC : public TFLista
{
    Q_OBJECT

public:
    explicit TFListaCATEC(QWidget *parent = nullptr);

    QString ELEMENTO;
    QString DESDOBRO;

protected:
    Config configuracao() const override;
};
