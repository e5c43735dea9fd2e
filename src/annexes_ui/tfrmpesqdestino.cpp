/*
 * Specialises the shared SearchDialog for units and sectors. It names the CODIGO and DESCRICAO
 * columns, turns the chosen option and text into DestinoSearch SQL on Query1, and reads the
 * current row back. The option is restored from Compras.ini at the first showing and written back
 * when the dialog is destroyed. The code option also gets a nine-digit input mask.
 */
#include "annexes_ui/tfrmpesqdestino.h"

#include "annexes/annex_database_message.h"
#include "annexes/destino_search.h"
#include "core/compras_ini.h"
#include "database/cached_dataset.h"
#include "widgets/edit_mask.h"
#include "widgets/messages.h"
#include "widgets/radio_group.h"

#include <QLineEdit>
#include <QTableView>

namespace
{
// This is the option used when Compras.ini holds none.
constexpr int kDesignOption = SearchDialog::ComecaCom; // "&2- Começa com"
}

TFrmPesqDestino::TFrmPesqDestino(DbConnection &conexao, QWidget *parent)
    : SearchDialog(conexao, QStringLiteral("FrmPesqDestino"),
                   QStringLiteral("Pesquisa Unidade / Setor"),
                   {{QStringLiteral("CODIGO"), QStringLiteral("Código")},
                    {QStringLiteral("DESCRICAO"), QStringLiteral("Unidade / Setor")}},
                   parent)
{
    resize(620, 440);
    // After the shape's own handler, which clears the mask and focuses the edit.
    connect(RadioGroup1, &RadioGroup::clicked, this, [this] { applyMask(); });
}

TFrmPesqDestino::~TFrmPesqDestino()
{
    // The search option is kept for the next lookup; a Compras.ini that cannot be written
    // is said, and the lookup closes all the same.
    try {
        ComprasIni().setOpc(option());
    } catch (const IniFileError &e) {
        messages::warning(e.message());
    }
}

void TFrmPesqDestino::showEvent(QShowEvent *event)
{
    SearchDialog::showEvent(event);
    // The option is restored only once, so a later showing keeps what the user chose.
    if (m_shown)
        return;
    m_shown = true;
    setOption(ComprasIni().opc(kDesignOption));
    MaskEdit1->setFocus();
}

int TFrmPesqDestino::option() const
{
    const int index = RadioGroup1->itemIndex();
    // Any index other than Codigo or Contem reads as ComecaCom, which is the value saved to
    // Compras.ini.
    return index == Codigo || index == Contem ? index : ComecaCom;
}

void TFrmPesqDestino::setOption(int option)
{
    // The same rule applies here, so a stored option other than Codigo or Contem selects
    // ComecaCom. The mask is then set to match.
    RadioGroup1->setItemIndex(option == Codigo || option == Contem ? option : ComecaCom);
    applyMask();
}

void TFrmPesqDestino::applyMask()
{
    // Nine optional digits, as the product's mask "#########" says.
    if (option() == Codigo)
        edit_mask::apply(*MaskEdit1, QStringLiteral("#########"));
    else
        MaskEdit1->setInputMask(QString());
}

bool TFrmPesqDestino::preparaConsulta(const QString &texto, Opcao opcao)
{
    if (opcao == Codigo && !texto.isEmpty())
        MaskEdit1->setText(DestinoSearch::paddedCode(texto));
    const AnnexQuery query = DestinoSearch::query(DestinoSearch::Option(opcao), texto);
    Query1->setCommandText(query.sql);
    Query1->setParams(query.params);
    return true;
}

QString TFrmPesqDestino::currentText(const QString &field) const
{
    // The result is empty when the query is closed or found no rows.
    return Query1->isActive() && !Query1->isEmpty() ? Query1->value(field).toString() : QString();
}

QString TFrmPesqDestino::codigo() const
{
    return currentText(QStringLiteral("CODIGO"));
}

QString TFrmPesqDestino::descricao() const
{
    return currentText(QStringLiteral("DESCRICAO"));
}

void TFrmPesqDestino::reportError(const DbError &error)
{
    messages::error(annexDatabaseMessage(error));
}
