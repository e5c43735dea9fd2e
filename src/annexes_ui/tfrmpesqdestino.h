#pragma once

#include "widgets/search_dialog.h"

// Annex II's unit or sector lookup "Pesquisa Unidade / Setor" on the searches' shape:
// searches DESTINO by code (typed in nine digits, padded with zeros), by the start of the
// description or by a part of it; "&OK" returns the current row (codigo(), descricao()).
// The search option is kept in Compras.ini between openings.
class TFrmPesqDestino : public SearchDialog
{
    Q_OBJECT
public:
    explicit TFrmPesqDestino(DbConnection &conexao, QWidget *parent = nullptr);
    ~TFrmPesqDestino() override;

    int option() const;
    void setOption(int option);
    // The current row's code and description; empty when there is none.
    QString codigo() const;
    QString descricao() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool preparaConsulta(const QString &texto, Opcao opcao) override;
    // A failed search in Portuguese (annexDatabaseMessage), as the annexes' windows say it.
    void reportError(const DbError &error) override;

private:
    // The code option takes nine digits; the others any text.
    void applyMask();
    QString currentText(const QString &field) const;

    bool m_shown = false;
};
