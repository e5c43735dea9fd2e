/*
 * A dialog with three boxes built the same way, one each for actions, budget units and programs.
 * Each box has a code field, a lookup button, a month combo and an Execute button. The constructor
 * builds the boxes from one table and connects each button to a handler that passes its register
 * and widgets to executa or consulta. The combos are filled from the fiscal year the first time
 * the dialog is shown. executa checks the month, then the code, then calls export_dates::acerta
 * and reports the result. consulta opens TfrmCosulta and copies the chosen code back into the
 * field.
 */
#include "registers_ui/tfrmacerto.h"

#include "database/database.h"
#include "database/product_records.h"
#include "registers_ui/register_errors.h"
#include "registers_ui/register_widgets.h"
#include "registers_ui/tfrmcosulta.h"
#include "widgets/help_opener.h"
#include "widgets/edit_mask.h"
#include "widgets/messages.h"
#include "widgets/modal_presenter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using export_dates::Cadastro;
using picture_painter::Picture;
using register_widgets::button;

namespace
{

// Caption of the information box shown after a correction, whether it succeeded, found nothing or
// failed.
const QString kCaption = QStringLiteral("ATENÇÃO");

} // namespace

TfrmAcerto::TfrmAcerto(DbConnection &conexao, QWidget *parent)
    : QDialog(parent), m_conexao(conexao)
{
    setObjectName(QStringLiteral("frmAcerto"));
    setWindowTitle(QStringLiteral("Acerta Informações Gerais para Importação"));
    resize(513, 433);
    auto *title = new QLabel(QStringLiteral("  Acerta Informações Gerais para Importação"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *layout = new QVBoxLayout(this);
    // Narrow margins: the widest box caption then fits the form's design width.
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(title);

    // One entry per box: the object names the widgets get and the member pointers the loop stores
    // them in, so each widget keeps its form name and its member.
    struct Group {
        const char *caption, *label, *edit, *combo, *execute, *lookup;
        QLineEdit **codigo;
        QComboBox **mes;
        QPushButton **executar;
        QPushButton **consultar;
    };
    // On screen the order is action, unit, program. Edit1, cboAno, BitBtn1 and btnconsulta
    // therefore belong to the last box, programs.
    const Group groups[] = {
        {" Acerto de Cadastro de Ação (Orçamento) - [TABPROJATIV]", "Informe a Ação:", "Edit2",
         "cboAno2", "BitBtn2", "SpeedButton1", &Edit2, &cboAno2, &BitBtn2, &SpeedButton1},
        {" Acerto de Cadastro de Unidades Orçamentárias (Orçamento) - [TABUNIDADE]",
         "Informe a Unidade:", "Edit3", "cboAno3", "BitBtn4", "SpeedButton2", &Edit3, &cboAno3,
         &BitBtn4, &SpeedButton2},
        {" Acerto de Cadastro de Programas (Orçamento)  - [TABPROGRAMA]", "Informe o Programa:",
         "Edit1", "cboAno", "BitBtn1", "btnconsulta", &Edit1, &cboAno, &BitBtn1, &btnconsulta},
    };
    for (const Group &g : groups) {
        auto *box = new QGroupBox(QString::fromUtf8(g.caption), this);
        *g.codigo = new QLineEdit(box);
        (*g.codigo)->setObjectName(QString::fromLatin1(g.edit));
        (*g.codigo)->setMaxLength(export_dates::kMaxTexto);
        *g.mes = new QComboBox(box);
        (*g.mes)->setObjectName(QString::fromLatin1(g.combo));
        (*g.mes)->setEditable(true);
        // The combo is editable and masked as a month, so a reference that is not in the list can
        // be typed. executa then judges the text by the mask's fill state rather than by the list.
        edit_mask::apply(*(*g.mes)->lineEdit(), edit_mask::kMonth);
        *g.executar =
            button(box, QString::fromLatin1(g.execute), QStringLiteral("Executar"), Picture::Ok);
        *g.consultar = button(box, QString::fromLatin1(g.lookup), QString(), Picture::Search);
        // Row 0 holds the label, the code and the lookup button; row 1 holds the hint across all
        // three columns; row 2 holds the month across two columns and Execute in the third.
        auto *grid = new QGridLayout(box);
        grid->addWidget(new QLabel(QString::fromUtf8(g.label), box), 0, 0);
        grid->addWidget(*g.codigo, 0, 1);
        grid->addWidget(*g.consultar, 0, 2);
        grid->addWidget(
            new QLabel(QStringLiteral("Selecione a Referência que Deseja Importar no SAGRES"), box),
            1, 0, 1, 3);
        grid->addWidget(*g.mes, 2, 0, 1, 2);
        grid->addWidget(*g.executar, 2, 2);
        layout->addWidget(box);
    }

    spHelp = register_widgets::helpButton(this);
    btncancelar =
        button(this, QStringLiteral("btncancelar"), QStringLiteral("&Voltar"), Picture::Cancel);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(spHelp);
    bottom->addStretch();
    bottom->addWidget(btncancelar);
    layout->addLayout(bottom);

    connect(BitBtn1, &QPushButton::clicked, this, &TfrmAcerto::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmAcerto::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TfrmAcerto::BitBtn4Click);
    connect(btnconsulta, &QPushButton::clicked, this, &TfrmAcerto::btnconsultaClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmAcerto::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TfrmAcerto::SpeedButton2Click);
    connect(spHelp, &QToolButton::clicked, this,
            [] { AbreAjuda(QStringLiteral("::/IDH_Topic2320.htm")); });
    connect(btncancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// The base show runs first; FormShow follows only the first time, so showing the dialog again
// keeps the months already chosen.
void TfrmAcerto::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown)
        FormShow();
}

void TfrmAcerto::FormShow()
{
    // Set before the query, so a failing query is reported once and is not retried on the next
    // show.
    m_shown = true;
    QString ano;
    try {
        ano = product_records::fiscalYearText(m_conexao);
    } catch (const DbError &e) {
        registers::reportDbError(e);
    }
    // A database error leaves ano as it was before the try, and the combos are still cleared and
    // refilled below.
    const QStringList meses = export_dates::meses(ano);
    for (QComboBox *combo : {cboAno, cboAno2, cboAno3}) {
        combo->clear();
        combo->addItems(meses);
        // No month is preselected, so executa's empty check makes the user pick or type one.
        combo->setCurrentIndex(-1);
    }
}

void TfrmAcerto::BitBtn1Click()
{
    executa(Cadastro::Programa, Edit1, cboAno);
}

void TfrmAcerto::BitBtn2Click()
{
    executa(Cadastro::Acao, Edit2, cboAno2);
}

void TfrmAcerto::BitBtn4Click()
{
    executa(Cadastro::Unidade, Edit3, cboAno3);
}

// The checks run in a fixed order: month empty, month invalid, code empty. Each failure puts focus
// on the field at fault and returns before the database is touched.
void TfrmAcerto::executa(Cadastro cadastro, QLineEdit *codigo, QComboBox *mes)
{
    // Three states matter. Empty gets its own message; Complete is parsed by primeiroDia; a partly
    // typed month gets no date at all and so falls into the invalid-reference message below.
    const edit_mask::Fill preenchido = edit_mask::fillOf(*mes->lineEdit());
    if (preenchido == edit_mask::Fill::Empty) {
        messages::plain(QStringLiteral("Selecione um Referência Antes de Executar ..."));
        mes->setFocus();
        return;
    }
    // The month is passed as a date, never pasted into the statement.
    const QDate data = preenchido == edit_mask::Fill::Complete
                           ? export_dates::primeiroDia(mes->currentText())
                           : QDate();
    // Reached both by a partly typed month and by a complete one that primeiroDia cannot turn into
    // a valid date.
    if (!data.isValid()) {
        messages::plain(QStringLiteral("Referência inválida: informe o mês como MM.AAAA."));
        mes->setFocus();
        return;
    }
    // Gives the register's own messages: the one for a missing code and the one for a code that
    // was not found.
    const export_dates::CadastroInfo info = export_dates::info(cadastro);
    // Only a fully empty field is refused here; a code of blanks goes on to the database.
    if (codigo->text().isEmpty()) {
        messages::plain(info.missingCode);
        codigo->setFocus();
        return;
    }
    try {
        // Only the Alterado result counts as success; every other result shows the register's
        // not-found text.
        const auto resultado = export_dates::acerta(m_conexao, cadastro, codigo->text(), data);
        messages::information(resultado == export_dates::Resultado::Alterado
                                  ? QStringLiteral("Operação Efetuada Com Sucesso!")
                                  : info.notFound,
                              kCaption);
    } catch (const DbError &e) {
        // A row another user holds and a connection lost (also while the commit ran, when
        // the change may be stored) are said as the registers' saves say them, never as a
        // cancelled operation.
        if (e.conflict() != DbError::Conflict::None || e.isConnectionLost() || e.needsReopen()) {
            // Returns here so the generic cancelled-operation message is not shown on top of the
            // save error.
            registers::reportSaveError(e);
            return;
        }
        // Every other database error gets this single generic message.
        messages::information(QStringLiteral("Ocorreram Alguns Erros, Operação Cancelada"),
                              kCaption);
    }
}

void TfrmAcerto::btnconsultaClick()
{
    consulta(Cadastro::Programa, Edit1);
}

void TfrmAcerto::SpeedButton1Click()
{
    consulta(Cadastro::Acao, Edit2);
}

void TfrmAcerto::SpeedButton2Click()
{
    consulta(Cadastro::Unidade, Edit3);
}

// Runs the lookup as a modal dialog over a backdrop. Only an OK result copies the code back, and
// focus returns to the code field either way.
void TfrmAcerto::consulta(Cadastro cadastro, QLineEdit *codigo)
{
    TfrmCosulta lookup(m_conexao, cadastro, this);
    if (MostraModalComFundo(lookup) == messages::mrOk)
        codigo->setText(lookup.codigo());
    codigo->setFocus();
}
