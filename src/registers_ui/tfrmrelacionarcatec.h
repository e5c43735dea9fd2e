#pragma once

#include "database/court_table.h"
#include "registers_ui/relation_grid_form.h"

class QAction;

// The court's sub-element of each economic category the commitments use
// (TABCATEC.COD_TCE, "3.3.90.39.001"), typed through a mask or picked with F2 or a double
// click among the sub-elements of the category's element; "Limpara Categoria TCE" clears
// it. Only the categories changed are written, each by its key CATEC, in one transaction.
class TFrmRelacionarCATEC : public RelationGridForm
{
    Q_OBJECT

public:
    explicit TFrmRelacionarCATEC(DbConnection &conexao, QWidget *parent = nullptr);

    void FormShow() override;
    void F2Pressed() override;
    bool btnOKClick() override;
    void LimparaCategoriaTCE1Click();

    QAction *LimparaCategoriaTCE1;

protected:
    CourtCodeState stateOfRow(int viewRow) const override;
    QString statusText() const override { return {}; }

private:
    void codigoDigitado();

    CourtTable m_sub; // what the description NDESDO_TCE is looked up in
};
