#pragma once

#include "registers_ui/unit_agent_register.h"

// The register of managers (gestores) per budget unit and period, table TCEPI_GESTOR.
class TFrmAgPoliticoGestorUnidade : public UnitAgentRegister
{
    Q_OBJECT

public:
    explicit TFrmAgPoliticoGestorUnidade(DbConnection &conexao, QWidget *parent = nullptr);
    static const Kind &gestores();
};
