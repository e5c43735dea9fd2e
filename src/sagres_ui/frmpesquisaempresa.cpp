/*
 * A modal lookup that lists the rows of TABEMPRESA in a read-only grid, narrows them as the user
 * types, and hands the chosen row back through EMPRESA, NOME and CODAUDESP. The constructor ties a
 * CachedDataset to the connection with the unfiltered query and shows it through a
 * DatasetTableModel, but runs no query itself; the first show opens it through abre. Each change
 * of the search text closes the dataset, swaps the statement and its parameter, and reopens it
 * through abre, which also moves the grid to the dataset's current row. Ok, Enter or a double
 * click copies that row's fields and accepts, while an empty or closed list rejects.
 */
#include "sagres_ui/frmpesquisaempresa.h"

#include "database/cached_dataset.h"
#include "database/database.h"
#include "widgets/dataset_table_model.h"
#include "widgets/grid_column_fitter.h"
#include "widgets/messages.h"
#include "widgets/picture_button.h"
#include "widgets/picture_painter.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The statement used at construction and whenever the search text becomes empty.
const QString TFrmPesquisaEmpresa::kSql = QStringLiteral("select EMPRESA, NOME, CODAUDESP "
                                                         "from TABEMPRESA "
                                                         "order by EMPRESA");
// The parameter is cast to the width of a name, so a long search text finds nothing
// instead of failing with a truncation error.
const QString TFrmPesquisaEmpresa::kSqlPesquisa =
    QStringLiteral("select EMPRESA, NOME, CODAUDESP "
                   "from TABEMPRESA "
                   "where NOME containing cast(:TEXTO as varchar(80)) "
                   "or cast(EMPRESA as varchar(11)) starting with cast(:TEXTO as varchar(80)) "
                   "order by EMPRESA");

TFrmPesquisaEmpresa::TFrmPesquisaEmpresa(DbConnection &conexao, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPesquisaEmpresa"));
    setWindowTitle(QStringLiteral("Pesquisa de Empresas"));
    resize(520, 380);

    // The dataset is a child of the dialog, and only its statement is set here, so a dialog that
    // is built but never shown runs no query.
    cdsLocEmpresa = new CachedDataset(this);
    cdsLocEmpresa->setObjectName(QStringLiteral("cdsLocEmpresa"));
    cdsLocEmpresa->setConnection(&conexao);
    cdsLocEmpresa->setCommandText(kSql);

    auto *lblLocalizar = new QLabel(QStringLiteral("&Localizar:"), this);
    edLocalizar = new QLineEdit(this);
    edLocalizar->setObjectName(QStringLiteral("edLocalizar"));
    // Eighty characters matches the varchar(80) cast of the search parameter in kSqlPesquisa.
    edLocalizar->setMaxLength(80);
    // The ampersand in the label's text and the buddy link make Alt+L put the cursor in the search
    // field.
    lblLocalizar->setBuddy(edLocalizar);

    model_ = new DatasetTableModel(this);
    model_->setDataset(cdsLocEmpresa);
    model_->setColumns({{QStringLiteral("EMPRESA"), {}},
                        {QStringLiteral("NOME"), {}},
                        {QStringLiteral("CODAUDESP"), QStringLiteral("SAGRES")}});
    // The lookup's colours, from the platform's blue-green-red values 12966618 and 16251385.
    model_->setRowColours(QColor(218, 218, 197), QColor(249, 249, 247));

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(model_);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid for the buttons instead of going round its cells.
    DBGrid1->setTabKeyNavigation(false);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Columns whole where the width allows, the entity's name taking the rest.
    GridColumnFitter::install(*DBGrid1, 1);
    // Black text on the row colours; the selected row in colour 7124735.
    QPalette palette = DBGrid1->palette();
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(255, 182, 108));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    DBGrid1->setPalette(palette);
    // btnOkClick reads the fields from the dataset's current record, not from the grid, so the
    // grid's selection is tied to the model here, before any row exists.
    model_->followCurrentRow(DBGrid1->selectionModel());

    btnOk = new QPushButton(QIcon(picture_painter::paint(picture_painter::Picture::Ok, 16)),
                            QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    // As the default button, Ok is pressed by Enter typed in the search field.
    btnOk->setDefault(true);
    btnVoltar = pictureButton(this, QStringLiteral("btnVoltar"), QStringLiteral("&Voltar"), picture_painter::Picture::Cancel);

    auto *search = new QHBoxLayout;
    search->addWidget(lblLocalizar);
    search->addWidget(edLocalizar, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnVoltar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnVoltar, &QPushButton::clicked, this, &QDialog::reject);
    // A double click goes through the button's click, so it takes the same path as Ok, including
    // the reject on an empty list.
    connect(DBGrid1, &QTableView::doubleClicked, btnOk, &QPushButton::click);
    // Every keystroke runs a new query; there is no delay between typing and querying.
    connect(edLocalizar, &QLineEdit::textChanged, this,
            [this](const QString &texto) { pesquisa(texto); });
}

TFrmPesquisaEmpresa::~TFrmPesquisaEmpresa()
{
    // Closes the open query before the dataset is deleted along with the dialog's other children.
    cdsLocEmpresa->close();
}

void TFrmPesquisaEmpresa::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The isActive test makes a second show keep the list it already has, including a filtered
    // one.
    if (!cdsLocEmpresa->isActive() && !abre())
        // Without its list the lookup has nothing to offer; it closes as a cancel.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void TFrmPesquisaEmpresa::pesquisa(const QString &texto)
{
    // The dataset is closed before its statement changes, and clearParams drops TEXTO so the plain
    // kSql is not left with a stale parameter.
    cdsLocEmpresa->close();
    cdsLocEmpresa->clearParams();
    // For example, "" lists every entity, and "12" lists names containing 12 together with numbers
    // 12, 120 or 1234.
    if (texto.isEmpty()) {
        cdsLocEmpresa->setCommandText(kSql);
    } else {
        cdsLocEmpresa->setCommandText(kSqlPesquisa);
        cdsLocEmpresa->setParam(QStringLiteral("TEXTO"), texto);
    }
    // The result is ignored: after an error the message was shown and the dataset stays closed, so
    // Ok then rejects.
    abre();
}

bool TFrmPesquisaEmpresa::abre()
{
    try {
        cdsLocEmpresa->open();
    } catch (const DbError &e) {
        messages::error(e.userMessage());
        return false;
    }
    if (!cdsLocEmpresa->isEmpty())
        DBGrid1->setCurrentIndex(model_->index(cdsLocEmpresa->recNo() - 1, 0));
    return true;
}

void TFrmPesquisaEmpresa::btnOkClick()
{
    // An empty list has no entity to give back: the caller keeps what it had.
    if (!cdsLocEmpresa->isActive() || cdsLocEmpresa->isEmpty()) {
        reject();
        return;
    }
    EMPRESA = cdsLocEmpresa->value(QStringLiteral("EMPRESA"));
    NOME = cdsLocEmpresa->value(QStringLiteral("NOME")).toString();
    const QVariant codigo = cdsLocEmpresa->value(QStringLiteral("CODAUDESP"));
    // An invalid variant from the dataset becomes an empty code rather than the text of an invalid
    // QVariant.
    CODAUDESP = codigo.isValid() ? codigo.toString() : QString();
    accept();
}
