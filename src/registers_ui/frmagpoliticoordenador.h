#pragma once

#include "registers_ui/unit_agent_register.h"

// The register of expense authorisers (ordenadores de despesa) per budget unit and period,
// table TCEPI_ORDENADOR.
class TFrmAgPoliticoOrdenador : public UnitAgentRegister
{
    Q_OBJECT

public:
    explicit TFrmAgPoliticoOrdenador(DbConnection &conexao, QWidget *parent = nullptr);
    static const Kind &ordenadores();
};
