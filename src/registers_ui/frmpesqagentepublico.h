#pragma once

#include "widgets/search_dialog.h"

// The agent search that the managers and authorisers registers open: by code, by the
// start of the name or by parts of it. On OK the caller reads CODIGO, CPF and NOME of
// Query1's current row.
class TFrmPesqAgentePublico : public SearchDialog
{
    Q_OBJECT

public:
    explicit TFrmPesqAgentePublico(DbConnection &conexao, QWidget *parent = nullptr);

protected:
    bool preparaConsulta(const QString &texto, Opcao opcao) override;
    // As every register says a database error.
    void reportError(const DbError &error) override;
};
