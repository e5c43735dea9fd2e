/*
 * Builds the municipal annex selector: month, optional entity and link choices that fold onto more
 * lines, above the fixed list of thirteen annex rows. The month, CodEmp and link fields feed
 * request(), the AnnexRequest that each annex form or print reads through its selector. CodEmp
 * starts at "00" when the window is first shown. A click or Enter on a row needs a month chosen
 * from the list. Rows XI and XIII then show a note; the other rows run their action from
 * m_actions, optionally behind a wait window and with the link box shown. The row is then marked
 * done.
 */
#include "annexes_ui/tfrmanexostce.h"

#include "annexes/annex_database_message.h"
#include "annexes_ui/tfrmpesquisavinculo.h"
#include "database/database.h"
#include "widgets/enter_key.h"
#include "widgets/entity_combo_box.h"
#include "widgets/flow_layout.h"
#include "widgets/frmaguarde.h"
#include "widgets/messages.h"
#include "widgets/modal_presenter.h"
#include "widgets/month_combo_box.h"
#include "widgets/picture_painter.h"
#include "widgets/widget_tag.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

namespace
{

using picture_painter::Picture;

// The list's pictures: 0 an annex, 2 the mark of a row done, 3 the mark of row XI.
QIcon rowIcon(int image)
{
    // The clamp maps any value outside 0 to 3 onto the nearer end: -1 paints Document, 7 paints
    // Information.
    static const Picture pictures[] = {Picture::Document, Picture::Preview, Picture::Ok,
                                       Picture::Information};
    return QIcon(picture_painter::paint(pictures[std::clamp(image, 0, 3)], 16));
}

QLineEdit *linkEdit(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(3);
    // Up to three digits or spaces, matching the three-character maximum; an empty text also
    // passes.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]{0,3}")), edit));
    edit->setFixedWidth(48);
    return edit;
}

} // namespace

const QList<TfrmAnexosTCE::Row> &TfrmAnexosTCE::rows()
{
    // The order fixes each row's index: index 10 is ANEXO XI and 12 is ANEXO XIII, the two rows
    // lstMunicipaisClick answers with a note. The third field is the picture index passed to
    // rowIcon.
    static const QList<Row> list = {
        {"ANEXO I", "Conciliação Bancária", 0},
        {"ANEXO II", "Demonstrativo do Fluxo de Almoxarifado", 0},
        {"ANEXO III", "Demonstrativo Analítico", 0},
        {"ANEXO IV", "Demostrativo Financeiro", 0},
        {"ANEXO V", "Demonstrativo da Execução da Receita Orçamentária", 0},
        {"ANEXO VI", "Demonstrativo da Execução da Despesa Orçamentária", 0},
        {"ANEXO VII", "Demonstrativo da Conta Caixa", 0},
        {"ANEXO VIII", "Relação de Empenhos Emitidos", 0},
        {"ANEXO IX", "Relação de Pagamentos Realizados", 0},
        {"ANEXO X", "Demonstrativos dos Créditos Adicionais", 0},
        {"ANEXO XI", "Demonstrativo dos Adiantamentos Concedidos", 3},
        {"ANEXO XII", "Relação de Restos a Pagar", 0},
        {"ANEXO XIII", "Demonstrativo das Transferências Recebidas dos Entes Consorciados", 2},
    };
    return list;
}

TfrmAnexosTCE::TfrmAnexosTCE(DbConnection &conexao, const QString &fiscalYear,
                             const QString &resolution, QWidget *parent)
    : QWidget(parent), m_conexao(conexao), m_fiscalYear(fiscalYear), m_resolution(resolution)
{
    setObjectName(QStringLiteral("frmAnexosTCE"));
    setWindowTitle(QStringLiteral("Anexos do TCE-PI"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *referencia = new QGroupBox(QStringLiteral(" Selecione a Referência "), this);
    CBMES = new MonthComboBox(referencia);
    CBMES->setObjectName(QStringLiteral("CBMES"));
    CBMES->setEditable(true);
    CBMES->setInsertPolicy(QComboBox::NoInsert);
    CBMES->setMaxVisibleItems(12);
    // With index -1 the edit text shows only the prompt; monthChosen treats that as no month.
    CBMES->setCurrentIndex(-1);
    CBMES->setEditText(QStringLiteral(" <Escolha o Mês>"));
    CBMES->setMinimumWidth(180);
    (new QHBoxLayout(referencia))->addWidget(CBMES);

    auto *entidade = new QGroupBox(QStringLiteral(" Selecione a Entidade(Opcional) "), this);
    cboEnt = new EntityComboBox(entidade);
    cboEnt->setObjectName(QStringLiteral("cboEnt"));
    cboEnt->setMinimumWidth(360);
    (new QHBoxLayout(entidade))->addWidget(cboEnt);

    GVin = new QGroupBox(QStringLiteral(" Vinculo "), this);
    GVin->setObjectName(QStringLiteral("GVin"));
    LVINCULO = new QLabel(QStringLiteral("Vínculo"), GVin);
    LVINCULO->setObjectName(QStringLiteral("LVINCULO"));
    VGRUPO = linkEdit("VGRUPO", GVin);
    VCODIGO = linkEdit("VCODIGO", GVin);
    BitBtn2 = new QPushButton(QIcon(picture_painter::paint(Picture::Search, 16)), QString(), GVin);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setToolTip(QStringLiteral("Pesquisa de Vínculos"));
    auto *vinculo = new QHBoxLayout(GVin);
    vinculo->addWidget(LVINCULO);
    vinculo->addWidget(VGRUPO);
    vinculo->addWidget(VCODIGO);
    vinculo->addWidget(BitBtn2);

    lstMunicipais = new QTreeWidget(this);
    lstMunicipais->setObjectName(QStringLiteral("lstMunicipais"));
    lstMunicipais->setProperty("tag", widget_tag::kLeftAlone);
    lstMunicipais->setRootIsDecorated(false);
    lstMunicipais->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstMunicipais->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstMunicipais->setHeaderLabels({QStringLiteral("ANEXOS"), QStringLiteral("DEMONSTRATIVOS")});
    lstMunicipais->header()->setSectionsClickable(false);
    lstMunicipais->setColumnWidth(0, 120);
    lstMunicipais->setColumnWidth(1, 500);
    for (const Row &row : rows()) {
        auto *item = new QTreeWidgetItem(lstMunicipais, {QString::fromUtf8(row.annex),
                                                         QString::fromUtf8(row.description)});
        item->setIcon(0, rowIcon(row.image));
    }

    // The three choices side by side, folding onto a second line where the window is
    // narrow (the child area of an 800-pixel screen).
    auto *choices = new QWidget(this);
    choices->setObjectName(QStringLiteral("choices"));
    auto *top = new FlowLayout(choices);
    top->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : {static_cast<QWidget *>(referencia), static_cast<QWidget *>(entidade),
                       static_cast<QWidget *>(GVin)}) {
        // Each group box is moved from the form into the choices widget so the flow layout can
        // place it.
        w->setParent(choices);
        top->addWidget(w);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(choices);
    layout->addWidget(lstMunicipais, 1);

    // Because the box is editable, currentTextChanged fires on every typed change too, so the
    // period follows the text as it is typed.
    connect(CBMES, &QComboBox::currentTextChanged, this, [this] { CBMESChange(); });
    connect(cboEnt, &QComboBox::currentIndexChanged, this, [this] { cboEntChange(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(lstMunicipais, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        lstMunicipaisClick(lstMunicipais->indexOfTopLevelItem(item));
    });
    // The filter lets Tab focus select a row and makes Enter on the list do what a click does.
    lstMunicipais->installEventFilter(this);
}

bool TfrmAnexosTCE::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lstMunicipais && event->type() == QEvent::FocusIn) {
        // Reached by Tab, the list shows the annex Enter makes: its current row, selected.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Only Tab or Backtab with nothing selected; focus by mouse leaves the list as it is.
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) &&
            lstMunicipais->selectedItems().isEmpty()) {
            if (!lstMunicipais->currentItem())
                lstMunicipais->setCurrentItem(lstMunicipais->topLevelItem(0));
            if (QTreeWidgetItem *item = lstMunicipais->currentItem())
                item->setSelected(true);
        }
    }
    if (watched == lstMunicipais && event->type() == QEvent::KeyPress) {
        if (isEnterKey(*static_cast<QKeyEvent *>(event))) {
            if (QTreeWidgetItem *item = lstMunicipais->currentItem(); item && item->isSelected())
                lstMunicipaisClick(lstMunicipais->indexOfTopLevelItem(item));
            // Enter is consumed even when no selected row is current, so the list never receives
            // it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmAnexosTCE::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // FormShow runs on the first show only; later shows neither reload the entities nor reset
    // CodEmp.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmAnexosTCE::FormShow()
{
    // Signals are blocked while the box loads, so filling it does not call cboEntChange and
    // overwrite CodEmp.
    cboEnt->blockSignals(true);
    try {
        cboEnt->load(m_conexao);
    } catch (const DbError &e) {
        // After a failed load the signals are still unblocked and CodEmp is still set to "00".
        messages::error(annexDatabaseMessage(e));
    }
    cboEnt->blockSignals(false);
    CodEmp = QStringLiteral("00");
}

void TfrmAnexosTCE::CBMESChange()
{
    // Text that does not start with a month number leaves the period unset.
    const int month = CBMES->month();
    // toInt gives 0 for a year text that is not a number, which clears the period like a month of
    // 0.
    const int year = m_fiscalYear.toInt();
    if (month == 0 || year <= 0) {
        DtIni = DtFim = QDate();
        return;
    }
    DtIni = AnnexRequest::periodStart(year, month);
    DtFim = AnnexRequest::periodEnd(year, month);
}

void TfrmAnexosTCE::cboEntChange()
{
    CodEmp = cboEnt->entityCode();
}

void TfrmAnexosTCE::BitBtn2Click()
{
    TFrmPesquisaVinculo lookup(m_conexao, this);
    // Only an OK result copies the group and code; on cancel the typed values stay.
    if (MostraModalComFundo(lookup) == messages::mrOk) {
        VGRUPO->setText(lookup.vingrupo());
        VCODIGO->setText(lookup.vincodigo());
    }
}

bool TfrmAnexosTCE::monthChosen() const
{
    const int index = CBMES->currentIndex();
    // The edit text must equal the current item's text. Choosing an item and then typing over it
    // makes them differ, so a row click asks for the month.
    return index >= 0 && CBMES->currentText() == CBMES->itemText(index);
}

AnnexRequest TfrmAnexosTCE::request() const
{
    AnnexRequest r;
    r.fiscalYear = m_fiscalYear.toInt();
    r.month = CBMES->month();
    r.codEmp = CodEmp;
    // The name is cut to its first 50 characters before trimming, so the request never holds more
    // than 50.
    r.entityName = cboEnt->entityName().left(50).trimmed();
    // The link fields are trimmed, so three spaces allowed by the validator become an empty text.
    r.vinGrupo = VGRUPO->text().trimmed();
    r.vinCodigo = VCODIGO->text().trimmed();
    r.resolution = m_resolution;
    return r;
}

void TfrmAnexosTCE::lstMunicipaisClick(int row)
{
    if (row < 0 || row >= rows().size())
        return;
    if (!monthChosen()) {
        messages::information(kNoMonth);
        CBMES->setFocus();
        return;
    }
    // The link box is hidden before each row and shown again only for an action whose showLink is
    // set.
    GVin->hide();
    // Rows 10 and 12 are ANEXO XI and ANEXO XIII in rows(); they only show a note and run no
    // action.
    if (row == 10 || row == 12) {
        messages::information(
            row == 10 ? QStringLiteral("Emitir Relatório pelo Módulo ::CONTAS::\r\n"
                                       "Menu Relatórios> Opção> 18. Relação de Adiantamentos")
                      : QStringLiteral("EM DESENVOLVIMENTO (DEMONSTRATIVO DE RECOLHIMENTO DAS "
                                       "CONTRIBUIÇÕES PREVIDENCIARIAS AO RPPS)"),
            QStringLiteral("Relatórios"));
    } else {
        const auto it = m_actions.constFind(row);
        if (it == m_actions.constEnd())
            return; // a row without an action in the table set by setActions does nothing
        // The wait window lives until the else block ends, so it covers the whole action; with
        // waitWindow false there is none.
        std::unique_ptr<Tfrmaguarde> wait;
        if (it->waitWindow) {
            wait = std::make_unique<Tfrmaguarde>(this);
            wait->showNow();
        }
        if (it->showLink)
            GVin->show();
        // run receives the selector itself, the same object annex forms reach through m_selector.
        it->run(*this);
    }
    // Rows XI and XIII and every row whose action ran are marked done; a row without an action
    // returned earlier and stays unmarked.
    lstMunicipais->topLevelItem(row)->setIcon(0, rowIcon(2));
}
