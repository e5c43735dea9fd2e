/*
 * Configures the picker for the sub-elements file: rows are fixed to the caller's ELEMENTO, the
 * code edit filters SUB, and a non-empty DESDOBRO opens on SUB equal to '0' plus it, e.g. "3"
 * gives "03".
 */
#include "registers_ui/tflistacatec.h"

TFListaCATEC::TFListaCATEC(QWidget *parent) : TFLista(parent)
{
    setObjectName(QStringLiteral("FListaCATEC"));
}

TFLista::Config TFListaCATEC::configuracao() const
{
    Config config;
    config.file = CourtTable::kSubElementsFile;
    config.columns = {{QStringLiteral("ELEMENTO"), QStringLiteral(" Elemento")},
                      {QStringLiteral("SUB"), QStringLiteral("Desdobro")},
                      {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")}};
    config.prefixField = QStringLiteral("SUB");
    config.equal = {{QStringLiteral("ELEMENTO"), ELEMENTO}};
    if (!DESDOBRO.isEmpty()) {
        config.positionField = QStringLiteral("SUB");
        config.positionValue = QLatin1Char('0') + DESDOBRO;
    }
    return config;
}
