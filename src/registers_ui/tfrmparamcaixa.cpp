/*
 * Edits the client record's cash-account code (CADCLI.TCEPICAIXA) through a single line edit. On
 * the first show, FormShow reopens the one-table dataset and copies the first row's code into the
 * edit. If the load fails or the table is empty, Salvar is disabled. btnOKClick writes the edited
 * text back into that row, storing blank text as null, and hands the dataset to
 * register_save::salva for the write. The Help button builds its window through one process-wide
 * factory set with setHelpMaker, so nothing opens when no factory has been set.
 */
#include "registers_ui/tfrmparamcaixa.h"

#include "database/cached_dataset.h"
#include "database/database.h"
#include "registers_ui/register_errors.h"
#include "registers_ui/register_save.h"
#include "registers_ui/register_widgets.h"
#include "widgets/messages.h"
#include "widgets/modal_presenter.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// The function-local static gives every form the same factory, built on first use, so setHelpMaker
// can run before any form exists.
TFrmParamCaixa::HelpMaker &helpMaker()
{
    static TFrmParamCaixa::HelpMaker maker;
    return maker;
}

} // namespace

void TFrmParamCaixa::setHelpMaker(HelpMaker maker)
{
    // Replaces the factory for every later Help click, including clicks on forms that are already
    // open.
    helpMaker() = std::move(maker);
}

TFrmParamCaixa::TFrmParamCaixa(DbConnection &conexao, QWidget *parent)
    : QDialog(parent), m_conexao(conexao)
{
    setObjectName(QStringLiteral("FrmParamCaixa"));
    setWindowTitle(QStringLiteral("Configuração do Elenco Contábil para as Contas Caixa"));
    resize(597, 206);
    cdsCadCli = new CachedDataset(this);
    cdsCadCli->setObjectName(QStringLiteral("cdsCadCli"));
    cdsCadCli->setConnection(&conexao);
    cdsCadCli->setTableName(QStringLiteral("CADCLI"));
    cdsCadCli->setCommandText(QStringLiteral("SELECT CGC, TCEPICAIXA FROM CADCLI"));
    // CGC is declared the key and required; TCEPICAIXA holds up to 20 characters, the same limit
    // DBEdit1 enforces.
    cdsCadCli->setFields({FieldDef(QStringLiteral("CGC"), FieldType::String, 18).asKey().asRequired(),
                          FieldDef(QStringLiteral("TCEPICAIXA"), FieldType::String, 20)});

    auto *box = new QGroupBox(QStringLiteral(" Informe o Código da Conta do Elenco Contábil  para "
                                             "ser Usado como o \"CAIXA GERAL\""),
                              this);
    DBEdit1 = new QLineEdit(box);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    // Matches the 20-character TCEPICAIXA field, so typed text can never be longer than the
    // column.
    DBEdit1->setMaxLength(20);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(DBEdit1);
    // The notes fold within the form's design width.
    for (const QString &text :
         {QStringLiteral("Código da Conta Contábil (Balco) + 2 Digitos para Entidade -  Exemplo: "
                         "31110101  = balco (311101) + entidade (01) "),
          QStringLiteral("Informe o Código da Conta do Elenco de Contábil que foi ou será "
                         "Relacionado com a Conta CAIXA do Sagres.\nesse Código não deve ser "
                         "utilizado em Nenhuma conta Bancário do KEBA, \npor isso Recomendamos a "
                         "Criação de um Novo Código.")}) {
        auto *note = new QLabel(text, box);
        note->setWordWrap(true);
        boxLayout->addWidget(note);
    }
    BitBtn1 = register_widgets::button(this, QStringLiteral("BitBtn1"), QStringLiteral("Help"),
                                       picture_painter::Picture::Help);
    QHBoxLayout *bottom = register_widgets::okVoltarBar(this, QStringLiteral("&Salvar"), &btnOK,
                                                        &btncancelar, BitBtn1);
    auto *layout = new QVBoxLayout(this);
    // Narrow margins: the folded notes then fit the form's design height.
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(box);
    layout->addLayout(bottom);
    // The lambda discards btnOKClick's bool, so a successful save leaves the form open for more
    // changes.
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmParamCaixa::BitBtn1Click);
    // Cancel only rejects the dialog; a value already put in the dataset by a failed save is not
    // written.
    connect(btncancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmParamCaixa::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The guard loads only once per form: hiding and showing it again keeps what was typed instead
    // of rereading the table.
    if (!m_shown)
        FormShow();
}

void TFrmParamCaixa::FormShow()
{
    // The flag is set before the load, so a failed or empty load is not retried on a later show.
    m_shown = true;
    try {
        // Closing first makes open read the table again even when FormShow is called on an already
        // open dataset.
        cdsCadCli->close();
        cdsCadCli->open();
    } catch (const DbError &e) {
        registers::reportDbError(e);
        btnOK->setEnabled(false);
        return;
    }
    // Only the first row is shown and edited; the query has no filter, so any other CADCLI rows
    // are left untouched.
    cdsCadCli->first();
    if (cdsCadCli->isEmpty()) {
        messages::warning(QStringLiteral("O registro do cliente (CADCLI) não foi encontrado."));
        btnOK->setEnabled(false);
        return;
    }
    DBEdit1->setText(cdsCadCli->text(QStringLiteral("TCEPICAIXA")));
}

bool TFrmParamCaixa::btnOKClick()
{
    // The method is public and may be called while OK is disabled; a failed or empty load then
    // writes nothing and returns false.
    if (!cdsCadCli->isActive() || cdsCadCli->isEmpty())
        return false;
    try {
        // edit() is called only from Browse, so a row already in edit from an earlier unsaved
        // click goes straight to setValue.
        if (cdsCadCli->state() == CachedDataset::State::Browse)
            cdsCadCli->edit();
        // Empty text becomes a null QVariant, so clearing the edit clears the column instead of
        // storing an empty string.
        cdsCadCli->setValue(QStringLiteral("TCEPICAIXA"),
                            DBEdit1->text().isEmpty() ? QVariant() : QVariant(DBEdit1->text()));
    } catch (const std::exception &e) {
        // Any exception from edit or setValue is shown as a warning and nothing is saved.
        messages::warning(QString::fromUtf8(e.what()));
        return false;
    }
    // The update must find its row: a client record changed or gone meanwhile is reported.
    if (!register_save::salva(*cdsCadCli, m_conexao))
        return false;
    messages::information(QStringLiteral("Alteração Salva Com Sucesso!"));
    return true;
}

void TFrmParamCaixa::BitBtn1Click()
{
    if (!helpMaker())
        return;
    std::unique_ptr<QDialog> help = helpMaker()(this);
    // The factory may return no window, and then the click does nothing.
    if (help)
        MostraModalComFundo(*help);
}
