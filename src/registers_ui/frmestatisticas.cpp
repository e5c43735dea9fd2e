/*
 * Edits the municipality's statistics one reference at a time. Choosing a reference in
 * cboReferencia opens its row through abreReferencia, and a row that already exists goes straight
 * into edit mode. "Ok" stores through register_save::salva and "Cancelar" discards; both return to
 * navigation mode, and m_emEdicao follows the mode so that reject knows when to ask. Page 2 reads
 * a base reference's counts, writes them into the new reference's row and saves through the same
 * BitOkClick. showEvent refills the three reference lists with the twelve months of the fiscal
 * year each time the dialog appears.
 */
#include "registers_ui/frmestatisticas.h"

#include "database/cached_dataset.h"
#include "database/database.h"
#include "database/product_records.h"
#include "registers/register_datasets.h"
#include "registers/statistics.h"
#include "registers_ui/register_errors.h"
#include "registers_ui/register_save.h"
#include "registers_ui/register_widgets.h"
#include "widgets/db_line_edit.h"
#include "widgets/edit_mode.h"
#include "widgets/focus_navigator.h"
#include "widgets/form_columns.h"
#include "widgets/help_opener.h"
#include "widgets/messages.h"
#include "widgets/screen_fit.h"
#include "widgets/widget_tag.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using picture_painter::Picture;
using register_widgets::button;

namespace
{

// Parameter name of the statistics query; abreReferencia sets it before each open.
const QString kReferencia = QStringLiteral("REFERENCIA");

// Label i-1 belongs to count field i, so the order follows statistics::countField's numbering from
// 1 to 21.
const char *const kRotulos[21] = {
    "Número de alunos no ensino fundamental da Zona Rural:",
    "Número de alunos no ensino fundamental da Zona Urbana:",
    "Número de alunos no ensino infantil da Zona Rural:",
    "Número de alunos no ensino infantil da Zona Urbana:",
    "Número de alunos de outros níveis da Zona Rural:",
    "Número de alunos de outros níveis da Zona Urbana:",
    "O número de equipes de PSF:",
    "Número de hospitais:",
    "Número de motores estacionários:",
    "Número de profissionais da educação efetivos:",
    "Número de professores efetivos:",
    "Número de profissionais da educação não efetivos:",
    "Número de professores não efetivos:",
    "Número de Postos de Saúde da Zona Rural:",
    "Número de Postos de Saúde da Zona Urbana:",
    "Número de profissionais de saúde efetivos:",
    "Número de profissionais de saúde não efetivos:",
    "Número de Unidades Escolares da Zona Rural:",
    "Número de Unidades Escolares da Zona Urbana:",
    "Número de veículos locados:",
    "Número de veículos próprios:",
};

// Each reference list gets widget_tag::kBrowseOnly. For cboReferencia the tag also works as a
// switch, since cboReferenciaChange ignores changes while the tag reads kLeftAlone.
QComboBox *listaReferencias(QWidget *parent, const QString &name)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setProperty("tag", widget_tag::kBrowseOnly);
    return combo;
}

} // namespace

TFrmEstatisticas::TFrmEstatisticas(DbConnection &conexao, QWidget *parent)
    : QDialog(parent), m_conexao(conexao), m_cdsESTAT(new CachedDataset(this))
{
    setObjectName(QStringLiteral("FrmEstatisticas"));
    setWindowTitle(QStringLiteral("Cadastro das Estatísticas do Município"));
    resize(900, 540);
    register_datasets::configuraEstat(*m_cdsESTAT, conexao);

    BitAlterar =
        button(this, QStringLiteral("BitAlterar"), QStringLiteral("&Alterar"), Picture::Edit);
    BitDuplicar =
        button(this, QStringLiteral("BitDuplicar"), QStringLiteral("Duplicar"), Picture::Copy);
    spHelp = register_widgets::helpButton(this);
    BitOk = button(this, QStringLiteral("BitOk"), QStringLiteral("&Ok"), Picture::Ok,
                   widget_tag::kEditOnly);
    BitCancelar = button(this, QStringLiteral("BitCancelar"), QStringLiteral("&Cancelar"),
                         Picture::Cancel, widget_tag::kEditOnly);
    BitSair = button(this, QStringLiteral("BitSair"), QStringLiteral("&Voltar"), Picture::Exit);

    RzPageControl1 = new QStackedWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    pagina1 = new QWidget;
    pagina1->setObjectName(QStringLiteral("pagina1"));
    pagina2 = new QWidget;
    pagina2->setObjectName(QStringLiteral("pagina2"));
    RzPageControl1->addWidget(pagina1);
    RzPageControl1->addWidget(pagina2);

    // Page 1: the reference and its counts.
    auto *titulo = new QLabel(
        QStringLiteral("Cadastro das Estatísticas do Município por Referência"), pagina1);
    QFont bold = titulo->font();
    bold.setBold(true);
    titulo->setFont(bold);
    cboReferencia = listaReferencias(pagina1, QStringLiteral("cboReferencia"));
    auto *escolha = new QHBoxLayout;
    escolha->addWidget(
        new QLabel(QStringLiteral("Selecione a Referência para Alterar o Dados:"), pagina1));
    escolha->addWidget(cboReferencia);
    escolha->addStretch();
    // Two columns of counts: in one the form would be taller than a 768-line screen. Where
    // two do not fit beside each other, one column, which scrolls.
    auto *contagens = new FormColumns(2);
    contagens->setObjectName(QStringLiteral("contagens"));
    // DBEdit1 to DBEdit21 are bound to countField(1) to countField(21) and kept in m_campos at
    // index i-1, which is what campo(i) reads.
    for (int i = 1; i <= 21; ++i) {
        auto *edit = new DbLineEdit(contagens);
        edit->setObjectName(QStringLiteral("DBEdit%1").arg(i));
        edit->setField(m_cdsESTAT, statistics::countField(i));
        edit->setMinimumWidth(80);
        edit->setMaximumWidth(120);
        // fromUtf8 because the labels are plain char strings that carry accented letters.
        contagens->addRow(new QLabel(QString::fromUtf8(kRotulos[i - 1])), edit);
        m_campos << edit;
    }
    auto *nota = new QLabel(
        QStringLiteral(
            "Deverá conter dados estatísticos referentes ao exercício. No caso da prestação "
            "de contas do mês de janeiro deverão ser informados os dados \nrelativos ao "
            "encerramento do exercício anterior. Do mês de fevereiro em diante deverão ser "
            "informados os dados do exercício corrente."),
        pagina1);
    nota->setStyleSheet(QStringLiteral("color: blue;"));
    nota->setWordWrap(true);
    auto *p1 = new QVBoxLayout(pagina1);
    p1->addWidget(titulo);
    p1->addLayout(escolha);
    p1->addWidget(scrollingBox(contagens, pagina1), 1);
    p1->addWidget(nota);

    // Page 2: the copy between references.
    auto *painel =
        new QLabel(QStringLiteral(" Duplicar Informações de Estatatísticas do Municipio"), pagina2);
    painel->setFont(bold);
    cboBase = listaReferencias(pagina2, QStringLiteral("cboBase"));
    cboNova = listaReferencias(pagina2, QStringLiteral("cboNova"));
    AdvSmoothButton1 = button(pagina2, QStringLiteral("AdvSmoothButton1"),
                              QStringLiteral("Duplicar"), Picture::Copy);
    AdvSmoothButton2 = button(pagina2, QStringLiteral("AdvSmoothButton2"),
                              QStringLiteral("Cancelar"), Picture::Cancel);
    auto *p2 = new QGridLayout(pagina2);
    p2->addWidget(painel, 0, 0, 1, 2);
    p2->addWidget(new QLabel(QStringLiteral("Selecione a Referência Base"), pagina2), 1, 0);
    p2->addWidget(cboBase, 1, 1);
    p2->addWidget(new QLabel(QStringLiteral("Selecione a Nova Referência"), pagina2), 2, 0);
    p2->addWidget(cboNova, 2, 1);
    p2->addWidget(AdvSmoothButton1, 3, 0);
    p2->addWidget(AdvSmoothButton2, 3, 1);
    p2->setRowStretch(4, 1);

    auto *top = new QHBoxLayout;
    top->addWidget(BitAlterar);
    top->addWidget(BitDuplicar);
    top->addStretch();
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(spHelp);
    bottom->addStretch();
    bottom->addWidget(BitOk);
    bottom->addWidget(BitCancelar);
    bottom->addWidget(BitSair);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(RzPageControl1, 1);
    layout->addLayout(bottom);

    // Only page 1 gets the navigator; page 2 has no data fields.
    auto *navigator = new FocusNavigator(this);
    navigator->install(pagina1);

    connect(spHelp, &QToolButton::clicked, this,
            [] { AbreAjuda(QStringLiteral("::/IDH_Topic2230.htm")); });
    connect(BitAlterar, &QPushButton::clicked, this, &TFrmEstatisticas::BitAlterarClick);
    connect(BitDuplicar, &QPushButton::clicked, this, &TFrmEstatisticas::BitDuplicarClick);
    connect(BitOk, &QPushButton::clicked, this, &TFrmEstatisticas::BitOkClick);
    connect(BitCancelar, &QPushButton::clicked, this, &TFrmEstatisticas::BitCancelarClick);
    // Goes through the overridden reject, so "Voltar" asks about unsaved changes just as Esc and
    // the close box do.
    connect(BitSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(AdvSmoothButton1, &QPushButton::clicked, this,
            &TFrmEstatisticas::AdvSmoothButton1Click);
    connect(AdvSmoothButton2, &QPushButton::clicked, this,
            &TFrmEstatisticas::AdvSmoothButton2Click);
    // currentIndexChanged also fires on changes made in code, which is why cboReferenciaChange
    // checks the tag.
    connect(cboReferencia, &QComboBox::currentIndexChanged, this,
            &TFrmEstatisticas::cboReferenciaChange);
}

TFrmEstatisticas::~TFrmEstatisticas() = default;

void TFrmEstatisticas::showEvent(QShowEvent *event)
{
    // Runs on every showing, so the dialog always reopens in navigation mode with nothing chosen.
    QDialog::showEvent(event);
    modoNavegacao();
    try {
        // If the year cannot be read, the error is reported and m_ano keeps its earlier value,
        // which is empty on a first showing; the lists are built anyway.
        m_ano = product_records::fiscalYearText(m_conexao);
    } catch (const DbError &e) {
        registers::reportDbError(e);
    }
    QStringList referencias;
    // Month 3 gives "03/" followed by m_ano; arg pads the month to two digits with '0'.
    for (int mes = 1; mes <= 12; ++mes)
        referencias << QStringLiteral("%1/%2").arg(mes, 2, 10, QLatin1Char('0')).arg(m_ano);
    // Filling the list must not open a reference: the tag 99 silences its change handler.
    cboReferencia->setProperty("tag", widget_tag::kLeftAlone);
    for (QComboBox *combo : {cboReferencia, cboBase, cboNova}) {
        combo->clear();
        combo->addItems(referencias);
        // Index -1 leaves every list with no choice, so nothing is opened until the user picks
        // one.
        combo->setCurrentIndex(-1);
    }
    cboReferencia->setProperty("tag", widget_tag::kBrowseOnly);
}

// Each close, by accept or by reject, passes here and closes the dataset.
void TFrmEstatisticas::done(int result)
{
    m_cdsESTAT->close();
    QDialog::done(result);
}

void TFrmEstatisticas::reject()
{
    // Only an edit in progress can stop the close: podeFechar gets the save and discard actions,
    // and a false answer keeps the dialog open.
    if (m_emEdicao &&
        !register_save::podeFechar(
            *m_cdsESTAT, *this, [this] { return BitOkClick(); }, [this] { BitCancelarClick(); }))
        return;
    QDialog::reject();
}

void TFrmEstatisticas::modoNavegacao()
{
    BloqueiaEdicao(*this);
    m_emEdicao = false;
}

void TFrmEstatisticas::modoEdicao()
{
    LiberaEdicao(*this);
    m_emEdicao = true;
}

void TFrmEstatisticas::abreReferencia(const QString &referencia)
{
    // The parameter is set while the dataset is closed, so the next open queries the new
    // reference; reopening the same reference reads it again.
    m_cdsESTAT->close();
    m_cdsESTAT->setParam(kReferencia, referencia);
    m_cdsESTAT->open();
}

void TFrmEstatisticas::cboReferenciaChange()
{
    // Index -1, after a clear or setCurrentIndex(-1), gives an empty text, which opens nothing.
    if (widget_tag::of(cboReferencia) == widget_tag::kLeftAlone ||
        cboReferencia->currentText().isEmpty())
        return;
    try {
        abreReferencia(cboReferencia->currentText());
    } catch (const DbError &e) {
        registers::reportDbError(e);
        return;
    }
    // A stored reference goes straight into edit mode; a missing one stays in navigation with an
    // empty dataset until "Alterar" offers to create it.
    if (!m_cdsESTAT->isEmpty())
        BitAlterarClick();
}

void TFrmEstatisticas::BitAlterarClick()
{
    const QString referencia = cboReferencia->currentText();
    // The dataset is inactive before any reference has been opened; it is empty when the chosen
    // reference has no row. Only an inactive dataset is opened here before the new row is
    // appended.
    if (!m_cdsESTAT->isActive() || m_cdsESTAT->isEmpty()) {
        if (referencia.isEmpty())
            return;
        if (!messages::ask(
                QStringLiteral("A Referência %1 não está cadastrada. Deseja cadastrá-la?")
                    .arg(referencia)))
            return;
        try {
            if (!m_cdsESTAT->isActive())
                abreReferencia(referencia);
        } catch (const DbError &e) {
            registers::reportDbError(e);
            return;
        }
        modoEdicao();
        m_cdsESTAT->append(); // the reference opened is the new row's own
    } else {
        modoEdicao();
        m_cdsESTAT->edit();
    }
    // Both branches end with focus on the first count.
    campo(1)->setFocus();
}

bool TFrmEstatisticas::BitOkClick()
{
    DbError::Conflict conflito = DbError::Conflict::None;
    // salva fills conflito only when it fails. A RowGone conflict keeps the typed counts in a new
    // row instead of losing them, and the form stays in edit mode either way.
    if (!register_save::salva(*m_cdsESTAT, m_conexao, &conflito)) {
        if (conflito == DbError::Conflict::RowGone)
            recadastraDigitado();
        return false;
    }
    modoNavegacao();
    return true;
}

void TFrmEstatisticas::recadastraDigitado()
{
    // Another user deleted the reference being changed: what was typed becomes the
    // reference's new row, which the next "Ok" stores.
    QVariantList digitado;
    // The values are copied out first, because after append value() reads the new, empty row.
    for (int f = 0; f < m_cdsESTAT->fieldCount(); ++f)
        digitado << m_cdsESTAT->value(f);
    try {
        m_cdsESTAT->forgetRowsGone();
    } catch (const DbError &e) {
        registers::reportDbError(e);
        return;
    }
    m_cdsESTAT->append();
    // Only writable fields are written back, and the rest keep what append gave them; index f
    // lines up because both loops run over the same fields.
    for (int f = 0; f < m_cdsESTAT->fieldCount(); ++f)
        if (m_cdsESTAT->field(f).isWritable())
            m_cdsESTAT->setValue(f, digitado.at(f));
}

void TFrmEstatisticas::BitCancelarClick()
{
    // The pending change is dropped, then the form returns to navigation mode.
    register_save::descarta(*m_cdsESTAT, m_conexao);
    modoNavegacao();
}

void TFrmEstatisticas::BitDuplicarClick()
{
    // All five are disabled while page 2 is shown, so no edit, save or close starts from these
    // buttons during a copy.
    for (QPushButton *b : {BitDuplicar, BitAlterar, BitOk, BitCancelar, BitSair})
        b->setEnabled(false);
    RzPageControl1->setCurrentWidget(pagina2);
}

void TFrmEstatisticas::AdvSmoothButton1Click()
{
    // When neither list is chosen, both indexes are -1 and equal, so this message answers first.
    if (cboNova->currentIndex() == cboBase->currentIndex()) {
        messages::information(
            QStringLiteral("A Referência Base deve ser diferente da Nova Referência..."));
        return;
    }
    if (cboBase->currentIndex() < 0) {
        messages::information(
            QStringLiteral("Selecione uma Referência Base Antes de Duplicar os Registros..."));
        return;
    }
    if (cboNova->currentIndex() < 0) {
        messages::information(
            QStringLiteral("Selecione a Nova Referência Antes de Duplicar os Registros..."));
        return;
    }
    const QString base = cboBase->currentText();
    const QString nova = cboNova->currentText();
    std::optional<QVariantList> valores;
    try {
        // counts returns no value when the base reference has no row; the target is opened only
        // once the base is known to exist.
        valores = statistics::counts(m_conexao, base);
        if (!valores) {
            messages::information(
                QStringLiteral(
                    "A Referência Base %1 não está cadastrada: não há dados para duplicar.")
                    .arg(base));
            return;
        }
        abreReferencia(nova);
    } catch (const DbError &e) {
        registers::reportDbError(e);
        return;
    }
    // writeCounts puts the base's values into the new reference's row, which BitOkClick then
    // stores.
    statistics::writeCounts(*m_cdsESTAT, nova, *valores);
    if (!BitOkClick()) {
        // Nothing of a failed copy stays; page 2 keeps the user's choices to try again and
        // page 1 its reference, the one "Alterar" alters.
        m_cdsESTAT->cancelUpdates();
        try {
            if (cboReferencia->currentIndex() >= 0)
                abreReferencia(cboReferencia->currentText());
            else
                m_cdsESTAT->close();
        } catch (const DbError &e) {
            registers::reportDbError(e);
        }
        return;
    }
    // On success page 1 shows the new reference. The tag keeps the index change from reopening it,
    // since the dataset already holds nova, and both page 2 lists are cleared.
    RzPageControl1->setCurrentWidget(pagina1);
    cboReferencia->setProperty("tag", widget_tag::kLeftAlone);
    cboReferencia->setCurrentIndex(cboReferencia->findText(nova));
    cboReferencia->setProperty("tag", widget_tag::kBrowseOnly);
    cboNova->setCurrentIndex(-1);
    cboBase->setCurrentIndex(-1);
}

void TFrmEstatisticas::AdvSmoothButton2Click()
{
    // Discards any pending change before leaving page 2, then returns to page 1.
    BitCancelarClick();
    RzPageControl1->setCurrentWidget(pagina1);
}
