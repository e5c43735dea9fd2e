/*
 * Builds the link lookup: a tree whose top nodes are link groups and whose children are links,
 * loaded from VINCODIGO joined with VINGRUPO. With the checkbox ticked, which is the default, only
 * links used in RECDIS, DESDIS or DESCON are loaded; otherwise all links. Each link node carries
 * its group, code and both names in item roles, and PEGA copies them into the fields that the
 * getters return whenever the current node changes. The tree reloads on each showing and on each
 * click of the checkbox. Ok and a double click end the dialog with mrOk, Voltar with mrCancel.
 */
#include "annexes_ui/tfrmpesquisavinculo.h"

#include "annexes/annex_database_message.h"
#include "database/database.h"
#include "widgets/messages.h"
#include "widgets/picture_painter.h"
#include "widgets/widget_tag.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{
// The roles start at Qt::UserRole, so they never clash with the node's display text.
enum Role { GroupRole = Qt::UserRole, CodeRole, GroupNameRole, CodeNameRole };
}

// The inner join drops links whose group is missing. Ordering by group, then code, keeps each
// group's rows together, and CARREGA's grouping depends on that.
const QString TFrmPesquisaVinculo::kSqlComFicha = QStringLiteral(
    "SELECT A.*, B.VINGRUPONOME FROM VINCODIGO A INNER JOIN VINGRUPO B ON B.VINGRUPO = A.VINGRUPO "
    "WHERE EXISTS (SELECT 1 FROM RECDIS R WHERE R.VINGRUPO = A.VINGRUPO AND R.VINCODIGO = A.VINCODIGO) "
    "OR EXISTS (SELECT 1 FROM DESDIS D WHERE D.VINGRUPO = A.VINGRUPO AND D.VINCODIGO = A.VINCODIGO) "
    "OR EXISTS (SELECT 1 FROM DESCON C WHERE C.VINGRUPO = A.VINGRUPO AND C.VINCODIGO = A.VINCODIGO) "
    "ORDER BY A.VINGRUPO, A.VINCODIGO");
const QString TFrmPesquisaVinculo::kMsgSemSelecao =
    QStringLiteral("Clique duas vezes sobre o grupo e escolha o vínculo!");
// The left join keeps links without a group; their group name reads as empty text.
const QString TFrmPesquisaVinculo::kSqlTodos = QStringLiteral(
    "SELECT A.*, B.VINGRUPONOME FROM VINCODIGO A LEFT JOIN VINGRUPO B ON B.VINGRUPO = A.VINGRUPO "
    "ORDER BY A.VINGRUPO, A.VINCODIGO");

TFrmPesquisaVinculo::TFrmPesquisaVinculo(DbConnection &conexao, QWidget *parent)
    : QDialog(parent), m_conexao(conexao)
{
    setObjectName(QStringLiteral("FrmPesquisaVinculo"));
    setWindowTitle(QStringLiteral("Pesquisa de Vínculos"));
    resize(560, 460);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setProperty("tag", widget_tag::kLeftAlone);
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setStyleSheet(QStringLiteral("QTreeView::item:selected { background: #F7DE9C; color: black; }"));
    CHECK = new QCheckBox(QStringLiteral("Só Vinculos com ficha ou conta"), this);
    CHECK->setObjectName(QStringLiteral("CHECK"));
    CHECK->setChecked(true);
    btnOk = new QPushButton(QIcon(picture_painter::paint(picture_painter::Picture::Ok, 16)),
                            QStringLiteral("Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    // As the default button, Ok takes an Enter pressed in the tree.
    btnOk->setDefault(true);
    BitBtn1 = new QPushButton(QIcon(picture_painter::paint(picture_painter::Picture::Cancel, 16)),
                              QStringLiteral("Voltar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CHECK);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(BitBtn1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TreeView1, 1);
    layout->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, [this] { done(messages::mrOk); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(messages::mrCancel); });
    connect(CHECK, &QCheckBox::clicked, this, [this] { CARREGA(); });
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        // A null current item, as when the tree is cleared, is ignored here. The selection handler
        // below gives the hint instead.
        if (item)
            PEGA(item);
    });
    // The selection emptied (the selected node deselected or removed): tell how to choose.
    connect(TreeView1, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (TreeView1->selectedItems().isEmpty())
            PEGA(nullptr);
    });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        // A click on a group picks its first link.
        if (item->childCount() > 0)
            TreeView1->setCurrentItem(item->child(0));
    });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, btnOk, &QPushButton::click);
}

void TFrmPesquisaVinculo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Reloading on each showing rebuilds the tree from the current data and clears the last
    // choice.
    CARREGA();
}

void TFrmPesquisaVinculo::CARREGA()
{
    // Emptying and refilling the tree is no choice of the user: no hint meanwhile.
    const QScopedValueRollback<bool> loading(m_loading, true);
    TreeView1->clear();
    m_grupo.clear();
    // With the group and code cleared, nothing is chosen until a link is picked.
    m_codigo.clear();
    try {
        DbQuery query(m_conexao, CHECK->isChecked() ? kSqlComFicha : kSqlTodos);
        query.open();
        QTreeWidgetItem *group = nullptr;
        QString groupText;
        QFont bold = TreeView1->font();
        bold.setBold(true);
        while (query.next()) {
            const QString grupo = query.value(QStringLiteral("VINGRUPO")).toString();
            const QString codigo = query.value(QStringLiteral("VINCODIGO")).toString();
            const QString grupoNome = query.value(QStringLiteral("VINGRUPONOME")).toString();
            const QString codigoNome = query.value(QStringLiteral("VINCODIGONOME")).toString();
            // A group node is keyed by its code together with its name.
            const QString text = grupo + QStringLiteral("   ") + grupoNome;
            // A row starts a new group node whenever its text differs from the row before. For
            // example, rows 01/A, 01/B and 02/C give two groups, with 01 holding two links.
            if (!group || text != groupText) {
                group = new QTreeWidgetItem(TreeView1, {text});
                group->setBackground(0, QColor(0x33, 0x62, 0x73));
                group->setForeground(0, Qt::white);
                group->setFont(0, bold);
                groupText = text;
            }
            auto *link = new QTreeWidgetItem(group, {grupo + QLatin1Char(' ') + codigo +
                                                     QStringLiteral("   ") + codigoNome});
            link->setData(0, GroupRole, grupo);
            link->setData(0, CodeRole, codigo);
            link->setData(0, GroupNameRole, grupoNome);
            link->setData(0, CodeNameRole, codigoNome);
        }
    } catch (const DbError &e) {
        messages::error(annexDatabaseMessage(e));
    }
    // The tree is fully expanded, so every link is visible without opening groups.
    TreeView1->expandAll();
    TreeView1->setFocus();
}

void TFrmPesquisaVinculo::PEGA(QTreeWidgetItem *item)
{
    if (!item) {
        // The hint is shown only when the user emptied the selection, not while the tree is being
        // reloaded.
        if (!m_loading) {
            messages::show({QStringLiteral("Atenção"), kMsgSemSelecao, messages::Icon::None,
                            messages::Buttons::Ok});
            TreeView1->setFocus();
        }
        return;
    }
    if (item->childCount() > 0)
        return; // a group: nothing chosen yet
    m_grupo = item->data(0, GroupRole).toString();
    m_codigo = item->data(0, CodeRole).toString();
    m_grupoNome = item->data(0, GroupNameRole).toString();
    m_codigoNome = item->data(0, CodeNameRole).toString();
}
