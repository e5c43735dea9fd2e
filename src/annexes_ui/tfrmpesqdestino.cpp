#include "annexes_ui/tfrmpesqdestino.h"

#include "annexes/destino_search.h"
#include "core/compras_ini.h"
#include "database/database.h"
#include "widgets/messages.h"
#include "widgets/picture_button.h"
#include "widgets/picture_painter.h"
#include "widgets/widget_tag.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

using picture_painter::Picture;

namespace
{
constexpr int kDesignOption = 1; // "&2- Começa com"
}

TFrmPesqDestino::TFrmPesqDestino(DbConnection &conexao, QWidget *parent)
    : QDialog(parent), m_conexao(conexao)
{
    setObjectName(QStringLiteral("FrmPesqDestino"));
    setWindowTitle(QStringLiteral("Pesquisa Unidade / Setor"));
    resize(620, 440);

    RadioGroup1 = new QGroupBox(QStringLiteral(" Opções de Pesquisa: "), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    rbCodigo = new QRadioButton(QStringLiteral("&1- Código"), RadioGroup1);
    rbComecaCom = new QRadioButton(QStringLiteral("&2- Começa com"), RadioGroup1);
    rbContem = new QRadioButton(QStringLiteral("&3- Contém"), RadioGroup1);
    rbComecaCom->setChecked(true);
    auto *options = new QHBoxLayout(RadioGroup1);
    for (QRadioButton *rb : {rbCodigo, rbComecaCom, rbContem}) {
        options->addWidget(rb);
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                RadioGroup1Click();
        });
    }
    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->installEventFilter(this);
    BitBtn3 = pictureButton(this, QStringLiteral("BitBtn3"), QStringLiteral("&Pesquisar"), picture_painter::Picture::Search);
    auto *search = new QHBoxLayout;
    search->addWidget(MaskEdit1, 1);
    search->addWidget(BitBtn3);

    DBGrid1 = new QTableWidget(0, 2, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setProperty("tag", widget_tag::kLeftAlone);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Unidade / Setor")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setColumnWidth(0, 100);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->setStyleSheet(QStringLiteral("QTableWidget { background: #EFEFE6; alternate-background-color: #F7F7EE;"
                                          " color: black; } QTableWidget::item:selected { background: #F7DE9C;"
                                          " color: black; }"));
    DBGrid1->installEventFilter(this);

    const auto nav = [this](Picture picture, const char *name, const QString &tip) {
        QPushButton *b = pictureButton(this, QString::fromLatin1(name), QString(), picture);
        b->setToolTip(tip);
        return b;
    };
    btnPrimeiro = nav(Picture::First, "btnPrimeiro", QStringLiteral("Primeiro"));
    btnAnterior = nav(Picture::Prior, "btnAnterior", QStringLiteral("Anterior"));
    btnProximo = nav(Picture::Next, "btnProximo", QStringLiteral("Próximo"));
    btnUltimo = nav(Picture::Last, "btnUltimo", QStringLiteral("Último"));
    btnOk = pictureButton(this, QStringLiteral("btnOk"), QStringLiteral("&OK"), picture_painter::Picture::Ok);
    btnVoltar = pictureButton(this, QStringLiteral("btnVoltar"), QStringLiteral("&Voltar"), picture_painter::Picture::Cancel);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnPrimeiro, btnAnterior, btnProximo, btnUltimo})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnVoltar);
    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFrameShape(QFrame::StyledPanel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup1);
    layout->addLayout(search);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar1);

    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { done(messages::mrOk); });
    connect(btnVoltar, &QPushButton::clicked, this, [this] { done(messages::mrCancel); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, btnOk, &QPushButton::click);
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] { showPosition(); });
    connect(btnPrimeiro, &QPushButton::clicked, this, [this] { moveTo(0); });
    connect(btnAnterior, &QPushButton::clicked, this, [this] { moveTo(DBGrid1->currentRow() - 1); });
    connect(btnProximo, &QPushButton::clicked, this, [this] { moveTo(DBGrid1->currentRow() + 1); });
    connect(btnUltimo, &QPushButton::clicked, this, [this] { moveTo(DBGrid1->rowCount() - 1); });
    for (QPushButton *b : {btnPrimeiro, btnAnterior, btnProximo, btnUltimo})
        b->setEnabled(false);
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
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    setOption(ComprasIni().opc(kDesignOption));
    RadioGroup1Click();
}

int TFrmPesqDestino::option() const
{
    return rbCodigo->isChecked() ? 0 : rbContem->isChecked() ? 2 : 1;
}

void TFrmPesqDestino::setOption(int option)
{
    (option == 0 ? rbCodigo : option == 2 ? rbContem : rbComecaCom)->setChecked(true);
}

void TFrmPesqDestino::RadioGroup1Click()
{
    MaskEdit1->setInputMask(option() == 0 ? QStringLiteral("999999999;_") : QString());
    MaskEdit1->setFocus();
}

void TFrmPesqDestino::BitBtn3Click()
{
    QString text = MaskEdit1->text();
    if (option() == DestinoSearch::Code && !text.trimmed().isEmpty()) {
        text = DestinoSearch::paddedCode(text);
        MaskEdit1->setText(text);
    }
    DBGrid1->setRowCount(0);
    try {
        const ReportData rows = DestinoSearch::query(DestinoSearch::Option(option()), text).fetch(m_conexao);
        DBGrid1->setRowCount(rows.rowCount());
        for (int row = 0; row < rows.rowCount(); ++row) {
            DBGrid1->setItem(row, 0, new QTableWidgetItem(rows.value(row, QStringLiteral("CODIGO")).toString()));
            DBGrid1->setItem(row, 1, new QTableWidgetItem(rows.value(row, QStringLiteral("DESCRICAO")).toString()));
        }
    } catch (const DbError &e) {
        messages::error(e.message());
    }
    for (QPushButton *b : {btnPrimeiro, btnAnterior, btnProximo, btnUltimo})
        b->setEnabled(DBGrid1->rowCount() > 0);
    moveTo(0);
    DBGrid1->setFocus();
}

QString TFrmPesqDestino::codigo() const
{
    const int row = DBGrid1->currentRow();
    return row >= 0 && DBGrid1->item(row, 0) ? DBGrid1->item(row, 0)->text() : QString();
}

QString TFrmPesqDestino::descricao() const
{
    const int row = DBGrid1->currentRow();
    return row >= 0 && DBGrid1->item(row, 1) ? DBGrid1->item(row, 1)->text() : QString();
}

void TFrmPesqDestino::moveTo(int row)
{
    if (DBGrid1->rowCount() == 0) {
        showPosition();
        return;
    }
    DBGrid1->setCurrentCell(std::clamp(row, 0, DBGrid1->rowCount() - 1), 0);
    showPosition();
}

void TFrmPesqDestino::showPosition()
{
    StatusBar1->setText(QStringLiteral(" Registro %1 de %2").arg(DBGrid1->currentRow() + 1).arg(DBGrid1->rowCount()));
}

bool TFrmPesqDestino::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == MaskEdit1)
                BitBtn3Click();
            else if (watched == DBGrid1)
                btnOk->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
