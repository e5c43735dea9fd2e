/*
 * Builds a search dialog around a CachedDataset that a subclass fills through preparaConsulta, and
 * shows its rows in a grid through a DatasetTableModel. The search button, or Enter in the edit,
 * closes the query, clears its parameters, lets the subclass set the command, and reopens it. OK,
 * double-click or Enter in the grid accepts only when the open query has a row, so a caller that
 * sees the dialog accepted can read the current row from Query1. The navigation buttons move
 * Query1, and each move rewrites the status label.
 */
#include "widgets/search_dialog.h"

#include "database/cached_dataset.h"
#include "database/database.h"
#include "widgets/dataset_grid.h"
#include "widgets/dataset_table_model.h"
#include "widgets/messages.h"
#include "widgets/picture_button.h"
#include "widgets/radio_group.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

using picture_painter::Picture;

namespace
{
// A thin wrapper over pictureButton, so each button of the dialog is built with the same call.
QPushButton *button(QWidget *parent, const QString &name, const QString &text, Picture picture)
{
    return pictureButton(parent, name, text, picture);
}
} // namespace

// The widgets are made first, then laid out, then connected. The model takes only the columns the
// caller lists, in that order.
SearchDialog::SearchDialog(DbConnection &conexao, const QString &name, const QString &caption,
                           const QList<Column> &columns, QWidget *parent)
    : QDialog(parent), m_conexao(conexao)
{
    setObjectName(name);
    setWindowTitle(caption);
    resize(620, 420);

    Query1 = new CachedDataset(this);
    Query1->setObjectName(QStringLiteral("Query1"));
    Query1->setConnection(&conexao);

    RadioGroup1 =
        new RadioGroup(QStringLiteral("RadioGroup1"), QStringLiteral(" Opções de Pesquisa: "),
                       {QStringLiteral("&1- Código"), QStringLiteral("&2- Começa com"),
                        QStringLiteral("&3- Contém")},
                       3, this);
    // Index 1 is "Começa com", which matches Opcao::ComecaCom because the options are listed in
    // enum order.
    RadioGroup1->setItemIndex(ComecaCom);
    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setMaxLength(60);
    // The edit's background takes the dialog's tooltip base colour, so the search field stands out
    // from the other inputs.
    QPalette tip = MaskEdit1->palette();
    tip.setColor(QPalette::Base, palette().color(QPalette::ToolTipBase));
    MaskEdit1->setPalette(tip);
    BitBtn3 =
        button(this, QStringLiteral("BitBtn3"), QStringLiteral("&Pesquisar"), Picture::Search);

    m_model = new DatasetTableModel(this);
    m_model->setDataset(Query1);
    // The caller's field and title pairs are copied into the model's own column type; the grid
    // shows nothing beyond them.
    QList<DatasetTableModel::Column> shown;
    for (const Column &c : columns)
        shown.append({c.field, c.title});
    m_model->setColumns(shown);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    dataset_grid::configure(*DBGrid1, *m_model, dataset_grid::Colours::Search);

    BitBtn1 = button(this, QStringLiteral("BitBtn1"), QStringLiteral("&OK"), Picture::Ok);
    BitBtn2 = button(this, QStringLiteral("BitBtn2"), QStringLiteral("&Voltar"), Picture::Cancel);
    BitBtn5 = button(this, QStringLiteral("BitBtn5"), QString(), Picture::First);
    BitBtn6 = button(this, QStringLiteral("BitBtn6"), QString(), Picture::Prior);
    BitBtn7 = button(this, QStringLiteral("BitBtn7"), QString(), Picture::Next);
    BitBtn8 = button(this, QStringLiteral("BitBtn8"), QString(), Picture::Last);

    // The first panel holds " Registro n de m" at 150 pixels or more; the second, stretching panel
    // takes the rest of the bar.
    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1Panel0"));
    StatusBar1->setMinimumWidth(150);
    bar->addWidget(StatusBar1);
    auto *panel1 = new QLabel(this);
    panel1->setMinimumWidth(50);
    bar->addWidget(panel1, 1);

    auto *search = new QHBoxLayout;
    search->addWidget(MaskEdit1, 1);
    search->addWidget(BitBtn3);
    auto *bottom = new QHBoxLayout;
    for (QPushButton *b : {BitBtn5, BitBtn6, BitBtn7, BitBtn8})
        bottom->addWidget(b);
    bottom->addStretch();
    bottom->addWidget(BitBtn1);
    bottom->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup1);
    layout->addLayout(search);
    // The grid alone has stretch 1, so any height the dialog gains goes to the rows.
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(bottom);
    layout->addWidget(bar);

    // Any earlier input mask is cleared so the text of any option can be typed, and the focus
    // returns to the edit for it.
    connect(RadioGroup1, &RadioGroup::clicked, this, [this] {
        MaskEdit1->setInputMask(QString());
        MaskEdit1->setFocus();
    });
    connect(BitBtn3, &QPushButton::clicked, this, &SearchDialog::BitBtn3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &SearchDialog::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QTableView::doubleClicked, this, &SearchDialog::BitBtn1Click);
    // Each navigation button moves Query1 only while it is open; a click before any search, or
    // after a refused one, does nothing.
    auto whenOpen = [this](void (CachedDataset::*move)()) {
        return [this, move] {
            if (Query1->isActive())
                (Query1->*move)();
        };
    };
    connect(BitBtn5, &QPushButton::clicked, this, whenOpen(&CachedDataset::first));
    connect(BitBtn6, &QPushButton::clicked, this, whenOpen(&CachedDataset::prior));
    connect(BitBtn7, &QPushButton::clicked, this, whenOpen(&CachedDataset::next));
    connect(BitBtn8, &QPushButton::clicked, this, whenOpen(&CachedDataset::last));
    // Every change of the current row, from the buttons or from the grid, rewrites the status
    // text.
    connect(Query1, &CachedDataset::currentChanged, this, &SearchDialog::mostraPosicao);
    // Both filters feed eventFilter below, which turns Enter into a search in the edit and into OK
    // in the grid.
    MaskEdit1->installEventFilter(this);
    DBGrid1->installEventFilter(this);
}

SearchDialog::~SearchDialog() = default;

void SearchDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    MaskEdit1->setFocus();
}

bool SearchDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == MaskEdit1)
                BitBtn3Click();
            else if (watched == DBGrid1)
                BitBtn1Click();
            // The key is consumed so that neither the watched widget nor the dialog also acts on
            // Enter.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SearchDialog::BitBtn3Click()
{
    // The query is closed and its parameters cleared before preparaConsulta runs. If the text is
    // refused, the grid is left empty rather than showing the previous result.
    Query1->close();
    Query1->clearParams();
    // The option's index becomes the Opcao directly: 0 Codigo, 1 ComecaCom, 2 Contem.
    if (!preparaConsulta(MaskEdit1->text().trimmed(), Opcao(RadioGroup1->itemIndex())))
        return;
    try {
        // A DbError here goes to the overridable reportError and leaves the focus in the edit.
        // Only a successful open moves the focus to the grid, where Enter then means OK.
        Query1->open();
    } catch (const DbError &e) {
        reportError(e);
        return;
    }
    DBGrid1->setFocus();
}

void SearchDialog::BitBtn1Click()
{
    // A query that is closed, or open with no rows, ends the dialog as a cancel, the same as
    // "&Voltar".
    if (Query1->isActive() && !Query1->isEmpty())
        accept();
    else
        reject();
}

void SearchDialog::reportError(const DbError &error)
{
    // A lost connection in Portuguese, the server's words below; any other error as the
    // server words it.
    messages::error(error.userMessage());
}

QString SearchDialog::statusText() const
{
    return StatusBar1->text();
}

void SearchDialog::mostraPosicao()
{
    // With the query on its third row of ten, this reads " Registro 3 de 10". A closed query
    // blanks the panel.
    StatusBar1->setText(
        Query1->isActive()
            ? QStringLiteral(" Registro %1 de %2").arg(Query1->recNo()).arg(Query1->recordCount())
            : QString());
}
