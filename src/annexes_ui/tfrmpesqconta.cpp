/*
 * Builds and runs the bank-account lookup dialog: a strip of search fields, a checkable list of
 * account kinds and an application-link box above a sortable grid of accounts. On its first
 * showing it fills the kinds list and loads every account of the company, then reselects the
 * account confirmed last. Each search gathers the fields into a BankAccountSearch and refills the
 * grid through list(); Enter in a field, the Procurar button and ticking a kind all search.
 * Confirming writes the chosen account into a string shared for the whole run, which lastAccount()
 * and the next opening read.
 */
#include "annexes_ui/tfrmpesqconta.h"

#include "annexes/annex_database_message.h"
#include "annexes/annex_request.h"
#include "annexes/bank_account_search.h"
#include "annexes_ui/tfrmpesquisavinculo.h"
#include "database/database.h"
#include "report/report_format.h"
#include "report/report_decimal.h"
#include "widgets/enter_key.h"
#include "widgets/grid_column_fitter.h"
#include "widgets/picture_button.h"
#include "widgets/messages.h"
#include "widgets/picture_painter.h"
#include "widgets/widget_tag.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

// A function-local static, so the account outlives each dialog and is built on first use.
// btnOkClick writes it, while showEvent and lastAccount only read it. It stays empty until the
// first confirmation.
QString &remembered()
{
    static QString account;
    return account;
}

// These are both the field names read from each result row and the grid's header labels, so their
// positions matter. Index 1 (CONTA) is the account that conta() returns and showEvent matches.
// Indices 3 to 5 (DEBIT, CREDI, SALDO) are formatted as money and right-aligned.
const QStringList kColumns = {"BANCO", "CONTA", "RECUR", "DEBIT", "CREDI",
                              "SALDO", "BALCO", "TIPO", "VINGRUPO", "VINCODIGO"};

// Creates a named line edit whose maximum length caps what can be typed. The lengths used below
// are 16 for the account, 20 for the resource, 3 for the bank and for each link field, and 6 for
// the ledger code.
QLineEdit *edit(QWidget *parent, const char *name, int length)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(length);
    return e;
}

} // namespace

QString TFrmpesqconta::lastAccount()
{
    return remembered();
}

TFrmpesqconta::TFrmpesqconta(DbConnection &conexao, const QString &codEmp, QWidget *parent)
    : QDialog(parent), m_conexao(conexao), m_codEmp(codEmp)
{
    using picture_painter::Picture;
    setObjectName(QStringLiteral("Frmpesqconta"));
    // The company code goes in the title, except "00", which reads as the consolidated view. For
    // example, codEmp "05" gives "Pesquisa de contas    Conta Bancária - (Empresa: 05)".
    setWindowTitle(QStringLiteral("Pesquisa de contas") +
                   (codEmp != QLatin1String("00")
                        ? QStringLiteral("    Conta Bancária - (Empresa: ") + codEmp + QLatin1Char(')')
                        : QStringLiteral("    Conta Bancária - (Consolidado)")));
    resize(900, 560);

    auto *strip = new QGroupBox(
        QStringLiteral("PREENCHA O CAMPO DESEJADO E PRESSIONE <ENTER> PARA LOCALIZAR OU CLIQUE NO "
                       "BOTÃO <PROCURAR>"),
        this);
    EDITCONTA = edit(strip, "EDITCONTA", 16);
    editRECUR = edit(strip, "editRECUR", 20);
    editbanco = edit(strip, "editbanco", 3);
    edbalco = edit(strip, "edbalco", 6);
    ENS = new QListWidget(strip);
    ENS->setObjectName(QStringLiteral("ENS"));
    ENS->setMaximumHeight(70);
    auto *link = new QGroupBox(QStringLiteral("Vinc Receita/Despesa"), strip);
    edVingrupo = edit(link, "edVingrupo", 3);
    edVinCodigo = edit(link, "edVinCodigo", 3);
    btnconsultaPre = pictureButton(link, QStringLiteral("btnconsultaPre"), QString(), Picture::Search);
    btnconsultaPre->setToolTip(QStringLiteral("Consulta tabela de Vinculos"));
    LGRUPO = new QLabel(link);
    LGRUPO->setObjectName(QStringLiteral("LGRUPO"));
    LCODIGO = new QLabel(link);
    LCODIGO->setObjectName(QStringLiteral("LCODIGO"));
    auto *linkLayout = new QGridLayout(link);
    linkLayout->addWidget(new QLabel(QStringLiteral("Grupo"), link), 0, 0);
    linkLayout->addWidget(edVingrupo, 0, 1);
    linkLayout->addWidget(LGRUPO, 0, 2);
    linkLayout->addWidget(btnconsultaPre, 0, 3, 2, 1);
    linkLayout->addWidget(new QLabel(QStringLiteral("Codigo"), link), 1, 0);
    linkLayout->addWidget(edVinCodigo, 1, 1);
    linkLayout->addWidget(LCODIGO, 1, 2);
    btnprocura = pictureButton(strip, QStringLiteral("btnprocura"), QStringLiteral("&Procurar"), picture_painter::Picture::Search);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("N Conta"), EDITCONTA);
    fields->addRow(QStringLiteral("Recurso"), editRECUR);
    fields->addRow(QStringLiteral("N Banco"), editbanco);
    fields->addRow(QStringLiteral("Cod Patrim."), edbalco);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->addLayout(fields);
    stripLayout->addWidget(ENS);
    stripLayout->addWidget(link);
    stripLayout->addWidget(btnprocura);

    // The column count comes from kColumns, so the header, the fill loop in list() and the money
    // range stay in step.
    gridpesquisa = new QTableWidget(0, int(kColumns.size()), this);
    gridpesquisa->setObjectName(QStringLiteral("gridpesquisa"));
    gridpesquisa->setProperty("tag", widget_tag::kLeftAlone);
    gridpesquisa->setHorizontalHeaderLabels(kColumns);
    gridpesquisa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridpesquisa->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridpesquisa->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid for the buttons instead of going round its cells.
    gridpesquisa->setTabKeyNavigation(false);
    gridpesquisa->setAlternatingRowColors(true);
    gridpesquisa->setStyleSheet(QStringLiteral(
        "QTableWidget { background: #EFEFE6; alternate-background-color: #F7F7EF; color: black; }"
        "QTableWidget::item:selected { background: #F7DE9C; color: black; }"));
    gridpesquisa->verticalHeader()->hide();
    gridpesquisa->setSortingEnabled(true);
    // Columns whole where the width allows, the wide texts taking the rest.
    GridColumnFitter::install(*gridpesquisa);

    btnincluir = pictureButton(this, QStringLiteral("btnincluir"), QStringLiteral("&Novo"), Picture::Add);
    btnincluir->setToolTip(QStringLiteral("Cadastrar Nova Conta Corrente"));
    btnOk = pictureButton(this, QStringLiteral("btnOk"), QStringLiteral("&Ok"), picture_painter::Picture::Ok);
    btnVoltar = pictureButton(this, QStringLiteral("btnVoltar"), QStringLiteral("&Voltar"), picture_painter::Picture::Cancel);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnincluir);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnVoltar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(strip);
    layout->addWidget(gridpesquisa, 1);
    layout->addLayout(buttons);

    // Enter is handled by eventFilter and not by a default button: from these fields and the kinds
    // list it searches, and from the grid it confirms.
    for (QLineEdit *e : {EDITCONTA, editRECUR, editbanco, edbalco, edVingrupo, edVinCodigo})
        e->installEventFilter(this);
    ENS->installEventFilter(this);
    gridpesquisa->installEventFilter(this);
    connect(btnprocura, &QPushButton::clicked, this, [this] { btnprocuraClick(); });
    // itemChanged fires when a kind is ticked or unticked, so each change of the kinds reruns the
    // search at once.
    connect(ENS, &QListWidget::itemChanged, this, [this] { btnprocuraClick(); });
    connect(btnconsultaPre, &QPushButton::clicked, this, [this] { btnconsultaPreClick(); });
    // Leaving a link field checks that the typed prefix matches some link. If none does, checkLink
    // opens the link lookup.
    connect(edVingrupo, &QLineEdit::editingFinished, this, [this] { checkLink(edVingrupo); });
    connect(edVinCodigo, &QLineEdit::editingFinished, this, [this] { checkLink(edVinCodigo); });
    // A double click on a row confirms, just as Ok does.
    connect(gridpesquisa, &QTableWidget::doubleClicked, btnOk, &QPushButton::click);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    // Voltar closes without touching the remembered account.
    connect(btnVoltar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmpesqconta::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The kinds and the first listing load only on the first showing. Later showings keep the
    // grid, the filters and the ticked kinds.
    if (m_shown)
        return;
    m_shown = true;
    try {
        const ReportData kinds = BankAccountSearch::kinds(m_codEmp).fetch(m_conexao);
        // Without blocking signals, each checkable item added here would emit itemChanged and
        // start a search.
        ENS->blockSignals(true);
        for (int row = 0; row < kinds.rowCount(); ++row) {
            auto *item = new QListWidgetItem(kinds.value(row, QStringLiteral("TIPO")).toString(), ENS);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        ENS->blockSignals(false);
    } catch (const DbError &e) {
        // A failed kinds query leaves the list empty, but the accounts below still load.
        messages::error(annexDatabaseMessage(e));
    }
    // A null search lists every account of m_codEmp.
    list(nullptr);
    // Each row is compared to the remembered account, so if it appears on several rows the last
    // match ends up selected. If it is absent, list()'s selection of the first row stays.
    const QString last = remembered();
    if (!last.isEmpty())
        for (int row = 0; row < gridpesquisa->rowCount(); ++row)
            if (gridpesquisa->item(row, 1)->text() == last)
                gridpesquisa->selectRow(row);
    // Focus on the grid means that an immediate Enter confirms the selected row.
    gridpesquisa->setFocus();
}

void TFrmpesqconta::list(const BankAccountSearch *search)
{
    // With sorting on, each setItem would let the table re-sort and move rows under the loop's
    // indices, so sorting is off while the grid fills. It is turned back on afterwards, even after
    // a failure.
    gridpesquisa->setSortingEnabled(false);
    // The grid is emptied before the fetch, so a failed query leaves no stale rows behind.
    gridpesquisa->setRowCount(0);
    try {
        const ReportData rows =
            (search ? search->query() : BankAccountSearch::all(m_codEmp)).fetch(m_conexao);
        gridpesquisa->setRowCount(rows.rowCount());
        for (int row = 0; row < rows.rowCount(); ++row)
            for (int c = 0; c < kColumns.size(); ++c) {
                const QVariant value = rows.value(row, kColumns.at(c));
                // The money columns are DEBIT, CREDI and SALDO, as kColumns orders them.
                const bool money = c >= 3 && c <= 5;
                auto *item = new QTableWidgetItem(
                    money ? report_format::formatValue(value, report_format::kMoney) : value.toString());
                if (money)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                gridpesquisa->setItem(row, c, item);
            }
    } catch (const DbError &e) {
        messages::error(annexDatabaseMessage(e));
    }
    gridpesquisa->setSortingEnabled(true);
    if (gridpesquisa->rowCount() > 0)
        gridpesquisa->selectRow(0);
}

// Builds the search from the current filters. Only the bank and ledger code are trimmed; the other
// texts go as typed. Only the ticked kinds are added to tipos.
void TFrmpesqconta::btnprocuraClick()
{
    BankAccountSearch search;
    search.codEmp = m_codEmp;
    search.conta = EDITCONTA->text();
    search.recur = editRECUR->text();
    search.banco = editbanco->text().trimmed();
    search.balco = edbalco->text().trimmed();
    search.vingrupo = edVingrupo->text();
    search.vincodigo = edVinCodigo->text();
    for (int i = 0; i < ENS->count(); ++i)
        if (ENS->item(i)->checkState() == Qt::Checked)
            search.tipos << ENS->item(i)->text();
    list(&search);
    gridpesquisa->setFocus();
}

void TFrmpesqconta::checkLink(QLineEdit *edit)
{
    // Both fields are read up front because a code check also matches against the group.
    const QString grupo = edVingrupo->text();
    const QString codigo = edVinCodigo->text();
    // An empty field means there is nothing to check, and no message is shown.
    if (edit->text().trimmed().isEmpty())
        return;
    const bool isGroup = edit == edVingrupo;
    const AnnexQuery query =
        isGroup ? AnnexRequest::groupsLike(grupo) : AnnexRequest::linksLike(grupo, codigo);
    try {
        if (query.fetchBare(m_conexao) > 0)
            return;
    } catch (const DbError &e) {
        messages::error(annexDatabaseMessage(e));
        // A database failure is reported, and then no lookup is opened.
        return;
    }
    messages::information(isGroup ? QStringLiteral("Não existem vinculos iniciando com ") + grupo
                                  : QStringLiteral("Não existem vinculos iniciando com grupo \"") +
                                        grupo + QStringLiteral("\" and subgrupo iniciando com \"") +
                                        codigo + QLatin1Char('"'));
    // When nothing matches, the link lookup opens so that an existing link can be picked.
    btnconsultaPreClick();
}

void TFrmpesqconta::btnconsultaPreClick()
{
    TFrmPesquisaVinculo lookup(m_conexao, this);
    // Only an Ok from the lookup fills both link fields and their name labels. A cancel leaves
    // them as they were, but the focus returns to the group field either way.
    if (messages::execDialog(lookup) == messages::mrOk) {
        edVingrupo->setText(lookup.vingrupo());
        edVinCodigo->setText(lookup.vincodigo());
        LGRUPO->setText(lookup.vinGRUPONOME());
        LCODIGO->setText(lookup.vinCODIGONOME());
    }
    edVingrupo->setFocus();
}

QString TFrmpesqconta::conta() const
{
    const int row = gridpesquisa->currentRow();
    // currentRow is -1 when the grid has no current row, and a row can lack its CONTA cell. Both
    // give an empty account.
    if (row < 0 || !gridpesquisa->item(row, 1))
        return QString();
    return gridpesquisa->item(row, 1)->text();
}

void TFrmpesqconta::btnOkClick()
{
    // With no account selected the dialog rejects, and the remembered account keeps its old value.
    if (conta().isEmpty()) {
        reject();
        return;
    }
    remembered() = conta();
    accept();
}

bool TFrmpesqconta::eventFilter(QObject *watched, QEvent *event)
{
    // Enter searches from the fields and the type list and confirms from the grid; no
    // button is the default. The key is taken when pressed: the release of an Enter that
    // opened this lookup from the annex's account never reaches it as a choice.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (isEnterKey(*key)) {
            event->accept();
            // ShortcutOverride is only accepted, so that no shortcut takes the key. Acting on it
            // as well would run the search or confirm twice for one press.
            if (event->type() == QEvent::KeyPress) {
                if (watched == gridpesquisa)
                    btnOk->click();
                else
                    btnprocuraClick();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
