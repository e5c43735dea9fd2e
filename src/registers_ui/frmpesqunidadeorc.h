#pragma once

#include "widgets/search_dialog.h"

// The budget-unit search of the managers and authorisers registers: the units in use in
// the fiscal year, by the start of the court code or by the name. On OK the caller reads
// UNIDADE (the court code) and NOME of Query1's current row.
class TFrmPesqUnidadeOrc : public SearchDialog
{
    Q_OBJECT

public:
    explicit TFrmPesqUnidadeOrc(DbConnection &conexao, QWidget *parent = nullptr);

protected:
    bool preparaConsulta(const QString &texto, Opcao opcao) override;
    // As every register says a database error.
    void reportError(const DbError &error) override;
};
