/*
 * Builds and runs the main window: a teal banner with the resolution label and an exit button, a
 * side bar of collapsible groups and a help button beside an MDI area, a four-panel status bar,
 * and a main menu generated from a static table. The constructor lays out the widgets, fixes the
 * side bar's Tab order, stores the window in the global pointer and calls FormCreate, which checks
 * the launch arguments. The first showEvent then runs FormShow, which reads the client row through
 * dm() and fills the status panels and the annex title. Commands run inside guarded, so a thrown
 * std::exception becomes the default error message. Menu forms open modally through presenter,
 * while side-bar commands replace the single visible MDI child through openChild. Tab and
 * Shift+Tab move between the side bar and that child in both directions.
 */
#include "app/tfrmprincipalpi2012.h"
#include "annexes/annex_request.h"

#include "app/child_sub_window.h"
#include "app/default_error.h"
#include "app/form_slots.h"
#include "app/group_bar.h"
#include "app/launch_check.h"
#include "app/managers_precheck.h"
#include "app/side_bar_button.h"
#include "app/program_end.h"
#include "app/startup_fixups.h"
#include "app/tdm.h"
#include "app/version_text.h"
#include "widgets/available_area.h"
#include "widgets/dmimg.h"
#include "widgets/help_opener.h"
#include "widgets/messages.h"
#include "widgets/modal_presenter.h"
#include "core/product_paths.h"
#include "core/program_runner.h"
#include "widgets/widget_tag.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QShortcut>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

// Set by the constructor and cleared by the destructor only while it still points at that window,
// so another instance's pointer is never wiped.
TFrmPrincipalPI2012 *FrmPrincipalPI2012 = nullptr;

namespace
{

// Used as the line break inside the message texts assembled in
// AcertaCadastrosDuplicadorFornecedores1Click.
const QString CR = QStringLiteral("\r");
using picture_painter::Picture;

// The side bar's design width once laid out; wider only when the captions need it.
constexpr int kSideBarWidth = 104;

// One entry of the main menu: a top menu (no class), a separator (no name) or an item.
struct MenuEntry {
    // Object name of the QAction; when form is empty, buildMenu also compares it to choose the
    // handler, and a null name makes the entry a separator.
    const char *name;
    const char *caption;
    // A hidden entry is still created as an action, only not shown.
    bool visible;
    // The form the item opens with the presenter; empty for items with their own handler.
    const char *form;
};

// One menu of the bar; its name goes to both the QMenu and its menu action, and visible false
// hides the whole menu, as it does for the last two entries of the table.
struct TopMenu {
    const char *name;
    const char *caption;
    bool visible;
    QList<MenuEntry> entries;
};

// buildMenu tests only the name, so the null name alone marks this as a separator.
const MenuEntry kSeparator{nullptr, nullptr, true, nullptr};

// Built on the first call as a function-local static and kept for the program's life; the order
// here is the order of the menu bar and of each menu. Entries with an empty form are wired by name
// in buildMenu.
const QList<TopMenu> &menuTable()
{
    static const QList<TopMenu> table = {
        {"Cadastros1",
         "   Cadastros Auxiliares",
         true,
         {
             {"CadastrodeAgentesPolticos1", "Cadastro de Agentes Políticos", true,
              "TFrmAgPolitico"},
             kSeparator,
             {"CadastrodeOrdenadoresdeDespesas1",
              "Cadastro de Ordenadores de Despesas (por Unidade Orçamentária)", true,
              "TFrmAgPoliticoOrdenador"},
             {"CadastrodeGestores1", "Cadastro de Gestores (por Unidade Orçamentária)", true, ""},
             kSeparator,
             {"CadastrodeEstatsticasdoMunicpioporRefernciaMESANO1",
              "Cadastro de Estatísticas do Município por Referência (MES/ANO)", true,
              "TFrmEstatisticas"},
         }},
        {"RelacionamentodasTabelas1",
         "   Relacionamento das Tabelas",
         true,
         {
             {"RelacionamentodasEntidadesContbeisKEBASAGRES1",
              "Relacionamento das Entidades Contábeis (KEBA - SAGRES)", true, "TFSagreEntidade"},
             kSeparator,
             {"RelacionamentodasUnidadesOramentriasKEBASIGFIS1",
              "Relacionamento das Unidades Orçamentárias (KEBA - SAGRES)", true, "TFSagresUnidade"},
             kSeparator,
             {"N01RelacionamentodaFontedeRecurso1", "Relacionamento dos Vinculos de Aplicação",
              true, "TFrmRelacionarFonte"},
             {"RelacionamentodasCategoriasEconmicas1", "Relacionamento das Categorias Econômicas",
              true, "TFrmRelacionarCATEC"},
             kSeparator,
             {"N11RelacionamentoReceitaOramentria1", "Relacionamento Receita Orçamentária", true,
              ""},
             {"N9RelacionamentoReceitaExtra1", "Relacionamento Receita Extra", true, ""},
             {"N10RelacionamentoDespesaExtra1", "Relacionamento Despesa Extra", true, ""},
             kSeparator,
             {"VeculosRelacionarUnidadeOramentria1", "Veículos - Relacionar Unidade Orçamentária",
              true, "TFrmRelacionarVeiculos"},
         }},
        {"Utilitrios1",
         "   Utilitários",
         true,
         {
             {"AcertarEnviodoElencoContbil1", "Acertar Envio do Elenco Contábil", true,
              "TfrmContaContabilPI"},
             kSeparator,
             {"ConfiguraodasContasCorrentes1", "Acertar Envio das Contas Correntes", true,
              "TfrmContaCorrentePI"},
             kSeparator,
             {"AcertaCadastrosDuplicadorFornecedores1",
              "Acerta Cadastros Duplicador  (Fornecedores)", true, ""},
             kSeparator,
             {"AcertaInformaesGeraisparaImportao1", "Acerta Informações Gerais para Importação",
              true, "TfrmAcerto"},
             kSeparator,
             {"CaminhodoEditordeTextoBlocodeNotas1", "Caminho do Editor de Texto (Bloco de Notas)",
              true, "TfrmCaminhoNotas"},
         }},
        {"ParmetrosdeConfigurao1",
         "   Configurações",
         false,
         {
             {"CdigodoEnteTransferidor1", "Parâmetros de Transferência (SAGRES)", false,
              "TFrmEnte"},
         }},
        {"Configuraes1",
         "Configurações",
         false,
         {
             {"ConfigurarElencoContabilparaasContasCaixa1",
              "Configurar Elenco Contabil para as Contas Caixa", false, "TFrmParamCaixa"},
         }},
    };
    return table;
}

// Without autoFillBackground a child QFrame does not paint its palette's Window colour, so the
// colour would not appear.
QFrame *panel(QWidget *parent, const char *name, const QColor &colour)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, colour);
    frame->setPalette(palette);
    return frame;
}

// Creates a SideBarButton but returns it as a QToolButton; the icon size follows the chosen image
// list, so the 26x26 and 32x32 lists give differently sized buttons.
QToolButton *button(QWidget *parent, const char *name, const QString &caption, const QString &hint,
                    TDMImg::List list, Picture picture)
{
    auto *b = new SideBarButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolTip(hint);
    b->setIcon(TDMImg::iconFor(list, picture));
    b->setIconSize(TDMImg::imageSize(list));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setProperty("tag", widget_tag::kLeftAlone);
    return b;
}

// The buttons on the black panels: white captions, a light frame under the mouse.
const char *const kDarkButtonStyle =
    "QToolButton { color: white; border: 1px solid transparent; border-radius: 3px; }"
    "QToolButton:hover { border-color: #7fbfbf; background: #1e3c3c; }"
    "QToolButton:pressed { background: #2d5a5a; }"
    "QToolButton:focus { border: 2px solid #ffd27f; }";

// The banner picture: the court's emblem, its short name and its full name, white on the
// banner's teal.
QPixmap bannerPicture()
{
    const QString shortName = QStringLiteral("TCE-PI");
    const QString fullName = QStringLiteral("Tribunal de Contas do Estado do Piauí");
    const QString module = QStringLiteral("KEBA 8.0 - Módulo TCE-PI");
    QFont big(QStringLiteral("Tahoma"));
    big.setPixelSize(26);
    big.setBold(true);
    QFont small(QStringLiteral("Tahoma"));
    small.setPixelSize(13);
    // The text column starts right of the 56 px emblem disc drawn from x = 8 to 64.
    const int textLeft = 70;
    // The picture is as wide as the wider of the two measured texts plus the 70 px offset and a 12
    // px margin; a full name 250 px wide gives 70 + 250 + 12 = 332.
    const int width = textLeft + qMax(QFontMetrics(big).horizontalAdvance(shortName),
                                      QFontMetrics(small).horizontalAdvance(fullName)) +
                      12;
    // Its height, 71, matches the banner's fixed height, so the picture fills it vertically.
    QPixmap picture(width, 71);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 235));
    // The disc spans 8 to 64 by 7.5 to 63.5; the 48x48 emblem drawn at (12, 11) sits centred on
    // it.
    p.drawEllipse(QRectF(8, 7.5, 56, 56));
    p.drawPixmap(12, 11, TDMImg::pixmapFor(TDMImg::ImgGeral48x48, Picture::Document));
    p.setPen(Qt::white);
    p.setFont(big);
    p.drawText(QRect(textLeft, 6, width - textLeft, 32), Qt::AlignLeft | Qt::AlignBottom,
               shortName);
    p.setFont(small);
    p.drawText(QRect(textLeft, 38, width - textLeft, 16), Qt::AlignLeft | Qt::AlignVCenter,
               fullName);
    p.setPen(QColor(200, 230, 230));
    p.drawText(QRect(textLeft, 53, width - textLeft, 16), Qt::AlignLeft | Qt::AlignVCenter,
               module);
    return picture;
}

} // namespace

// Only delegates to AnnexRequest; FormShow stores the result in the data module's ResolucaoPI.
QString TFrmPrincipalPI2012::annexTitle(int fiscalYear)
{
    return AnnexRequest::resolutionTitle(fiscalYear);
}

QString TFrmPrincipalPI2012::resolutionLabel(int fiscalYear)
{
    // A year of 2010 or later gets the first text and any earlier year the second; 2012 gives
    // 905/2009, and 0 (a non-numeric year) gives 1.605/2007.
    return fiscalYear >= 2010 ? QStringLiteral("Resolução nº 905/2009")
                              : QStringLiteral("Resolução nº 1.605/2007");
}

// The widgets must exist before setSideBarTabOrder collects them, and the global pointer is set
// before FormCreate so code reached from it finds the window. FormCreate can refuse the launch,
// after which launchAccepted() is false.
TFrmPrincipalPI2012::TFrmPrincipalPI2012(const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent), m_arguments(arguments)
{
    setObjectName(QStringLiteral("FrmPrincipalPI2012"));
    setWindowTitle(kDesignCaption);
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildBanner(central);
    buildSideBar(central);
    setCentralWidget(central);
    buildStatusBar();
    buildMenu();
    setSideBarTabOrder();
    FrmPrincipalPI2012 = this;
    FormCreate();
}

// FormDestroy disconnects the data module while this object is still whole, before the child
// widgets are torn down.
TFrmPrincipalPI2012::~TFrmPrincipalPI2012()
{
    FormDestroy();
    if (FrmPrincipalPI2012 == this)
        FrmPrincipalPI2012 = nullptr;
}

void TFrmPrincipalPI2012::buildBanner(QWidget *central)
{
    // The 71 px height matches the banner picture's height.
    QFrame *painel2 = panel(central, "painel2", QColor(0, 128, 128));
    painel2->setFixedHeight(71);
    auto *row = new QHBoxLayout(painel2);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    QFrame *panel14 = panel(painel2, "Panel14", QColor(0, 128, 128));
    // The stylesheet gradient replaces the flat teal fill that panel() set.
    panel14->setStyleSheet(QStringLiteral(
        "#Panel14 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #005f5f, "
        "stop:0.6 #008080, stop:1 #008080); }"));
    auto *middle = new QHBoxLayout(panel14);
    middle->setContentsMargins(0, 0, 16, 0);
    auto *image1 = new QLabel(panel14);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setPixmap(bannerPicture());
    image1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Mouse events pass through the picture to the panel behind it.
    image1->setAttribute(Qt::WA_TransparentForMouseEvents);
    middle->addWidget(image1);
    // FormShow hides this label and SpeedButton2Click shows it once the annex child opens; the
    // stretch of 1 keeps it pushed to the right edge.
    m_lblResolucao = new QLabel(panel14);
    m_lblResolucao->setObjectName(QStringLiteral("lblResolucao"));
    m_lblResolucao->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lblResolucao->setFont(QFont(QStringLiteral("Tahoma"), 13, QFont::Bold));
    m_lblResolucao->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    middle->addWidget(m_lblResolucao, 1);
    row->addWidget(panel14, 1);

    // A 43 px black column at the banner's right end holds only the exit button.
    QFrame *panel13 = panel(painel2, "Panel13", Qt::black);
    panel13->setFixedWidth(43);
    auto *exitColumn = new QVBoxLayout(panel13);
    exitColumn->setContentsMargins(1, 4, 1, 4);
    QToolButton *sair = button(panel13, "SpeedButton1", QStringLiteral("Sair"), QString(),
                               TDMImg::ImgGeral26x26, Picture::Exit);
    sair->setStyleSheet(QString::fromLatin1(kDarkButtonStyle));
    // Expanding lets the button fill the whole column rather than keep its size hint.
    sair->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(sair, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    exitColumn->addWidget(sair);
    row->addWidget(panel13);

    central->layout()->addWidget(painel2);
}

void TFrmPrincipalPI2012::buildSideBar(QWidget *central)
{
    auto *body = new QWidget(central);
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // 129 px is only the first width; FormShow later sets it from sideBarWidth.
    m_barra = new QWidget(body);
    m_barra->setObjectName(QStringLiteral("Barra"));
    m_barra->setFixedWidth(129);
    auto *column = new QVBoxLayout(m_barra);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_groupBar = new GroupBar(m_barra);
    m_groupBar->setObjectName(QStringLiteral("RzGroupBar1"));
    // Each row becomes one group page holding one button; handler is a member-function pointer
    // called on click, and visible sets the group's initial visibility.
    struct Group {
        const char *name, *caption, *buttonName, *buttonCaption, *hint;
        Picture picture;
        void (TFrmPrincipalPI2012::*handler)();
        bool visible;
    };
    const Group groups[] = {
        {"RzGroup4", "S A G R E S", "SpeedButton3", "Gerar Arquivos",
         "Gerar Arquivos para o SAGRES", Picture::Export, &TFrmPrincipalPI2012::SpeedButton3Click,
         true},
        {"RzGroup2", "MUNICIPAL", "SpeedButton2", "ANEXOS", "Impressão dos Anexos",
         Picture::Print, &TFrmPrincipalPI2012::SpeedButton2Click, true},
        {"RzGroup1", "ESTADUAL", "SpeedButton6", "ANEXOS", "Impressão dos Anexos",
         Picture::Print, &TFrmPrincipalPI2012::SpeedButton6Click, false},
    };
    for (const Group &g : groups) {
        auto *page = new QWidget;
        page->setObjectName(QString::fromLatin1(g.name));
        QToolButton *b =
            button(page, g.buttonName, QString::fromUtf8(g.buttonCaption),
                   QString::fromUtf8(g.hint), TDMImg::ImgGeral32x32, g.picture);
        // The pointer is copied into the lambda because groups is a local array that is gone once
        // this function returns, while the connection outlives it.
        const auto handler = g.handler;
        connect(b, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
        m_groupBar->addButton(page, b);
        const int index = m_groupBar->addGroup(page, QString::fromUtf8(g.caption));
        // The group of the state annexes is created but hidden, so its button stays out of
        // sideBarEdge's reach.
        m_groupBar->setGroupVisible(index, g.visible);
    }
    column->addWidget(m_groupBar, 1);

    // The black help panel sits under the groups at a fixed 56 px, while the group bar takes the
    // remaining height.
    QFrame *panel2 = panel(m_barra, "Panel2", Qt::black);
    panel2->setFixedHeight(56);
    auto *helpColumn = new QVBoxLayout(panel2);
    helpColumn->setContentsMargins(2, 2, 2, 2);
    QToolButton *help = button(panel2, "BitHelp", QStringLiteral("Arquivo de Help"),
                               QStringLiteral("Abrir Arquivo de Ajuda"), TDMImg::ImgGeral26x26,
                               Picture::Help);
    help->setStyleSheet(QString::fromLatin1(kDarkButtonStyle));
    help->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(help, &QToolButton::clicked, this, [this] { BitHelpClick(); });
    helpColumn->addWidget(help);
    column->addWidget(panel2);
    row->addWidget(m_barra);

    // The MDI area takes all remaining width; every child form opened by openChild lives here.
    m_mdi = new QMdiArea(body);
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    m_mdi->setBackground(QColor(171, 171, 171));
    row->addWidget(m_mdi, 1);
    central->layout()->addWidget(body);
}

// Walks the Tab order, skipping invisible controls: for the first it stops at the first visible
// one, otherwise it keeps the last one seen. It returns null when none is visible, and callers
// test for that.
QWidget *TFrmPrincipalPI2012::sideBarEdge(bool first) const
{
    QWidget *edge = nullptr;
    for (QWidget *w : m_sideBarOrder)
        if (w->isVisible()) {
            edge = w;
            if (first)
                break;
        }
    return edge;
}

// Called from a child's callback when Tab leaves its last control or Shift+Tab its first;
// Shift+Tab lands on Sair, the last in the order.
void TFrmPrincipalPI2012::focusSideBar(bool first)
{
    if (QWidget *edge = sideBarEdge(first))
        edge->setFocus(first ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

// Tab on Sair or Shift+Tab on the first group caption hands the focus to the open child's matching
// edge; without a child, or when it takes no focus, Qt's default cycling applies.
bool TFrmPrincipalPI2012::focusNextPrevChild(bool next)
{
    // Past the side bar's last control ("Sair"), or before its first, into the open child.
    QWidget *current = focusWidget();
    // Going forward, the edge to leave from is the last control, hence !next.
    if (current && current == sideBarEdge(!next))
        if (auto *child = qobject_cast<ChildSubWindow *>(visibleChild());
            child && child->focusEdge(next))
            return true;
    return QMainWindow::focusNextPrevChild(next);
}

void TFrmPrincipalPI2012::setSideBarTabOrder()
{
    // Top to bottom as the bar shows them: each group's caption then its buttons, the help,
    // and last "Sair", which stands in the banner above.
    QList<QWidget *> order;
    // Every group is listed, hidden ones included; sideBarEdge later skips those that are not
    // visible.
    for (int i = 0; i < m_groupBar->count(); ++i) {
        order << m_groupBar->captionButton(i);
        for (QToolButton *b : m_groupBar->page(i)->findChildren<QToolButton *>())
            order << b;
    }
    // Both are found by the object names given in buildSideBar and buildBanner.
    order << findChild<QToolButton *>(QStringLiteral("BitHelp"))
          << findChild<QToolButton *>(QStringLiteral("SpeedButton1"));
    // Chains consecutive pairs, so each control's Tab successor is the next in order.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
    m_sideBarOrder = order;
}

// With a design width of 104 and a laid-out minimum of 118, the bar becomes 118 px wide; with a
// minimum of 90 it stays at 104.
int TFrmPrincipalPI2012::sideBarWidth(int designWidth) const
{
    // Fonts differ from machine to machine: the bar widens rather than cut a caption.
    return qMax(designWidth, m_barra->layout()->minimumSize().width());
}

// Panel 0 gets the fiscal year and panel 1 the client name in FormShow; panel 2 gets the version
// and panel 3 the user in FormCreate. The minimum widths follow that order.
void TFrmPrincipalPI2012::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    const int widths[] = {108, 360, 110, 40};
    // The count of 4 must match widths, and FormCreate and FormShow index these panels directly.
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(bar);
        label->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(widths[i]);
        label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        label->setContentsMargins(6, 0, 6, 0);
        bar->addWidget(label);
        m_panels << label;
    }
}

void TFrmPrincipalPI2012::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // The menu armed from the keyboard (Alt, F10) shows which menu Enter will open.
    bar->setStyleSheet(QStringLiteral(
        "QMenuBar::item:selected, QMenuBar::item:pressed { background: palette(highlight);"
        " color: palette(highlighted-text); }"));
    // F10 opens the first menu, as on the other desktops' windows.
    auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    f10->setObjectName(QStringLiteral("menuShortcut"));
    // The bar pointer is captured by value; the first top menu that is visible and enabled is
    // armed, so the hidden menus at the end of the table are skipped.
    connect(f10, &QShortcut::activated, this, [bar] {
        for (QAction *top : bar->actions())
            if (top->isVisible() && top->isEnabled()) {
                bar->setActiveAction(top);
                return;
            }
    });
    for (const TopMenu &top : menuTable()) {
        QMenu *menu = bar->addMenu(QString::fromUtf8(top.caption));
        menu->setObjectName(QString::fromLatin1(top.name));
        menu->menuAction()->setObjectName(QString::fromLatin1(top.name));
        menu->menuAction()->setVisible(top.visible);
        // Entries are added in table order; a null name adds a separator and nothing else.
        for (const MenuEntry &entry : top.entries) {
            if (!entry.name) {
                menu->addSeparator();
                continue;
            }
            QAction *action = menu->addAction(QString::fromUtf8(entry.caption));
            const QString name = QString::fromLatin1(entry.name);
            action->setObjectName(name);
            action->setVisible(entry.visible);
            const QString form = QString::fromLatin1(entry.form);
            // Entries with a form open it modally through presenter; the remaining ones are told
            // apart by object name.
            if (!form.isEmpty()) {
                connect(action, &QAction::triggered, this,
                        [this, form] { guarded([&] { presenter(form); }); });
            } else if (name == QLatin1String("CadastrodeGestores1")) {
                connect(action, &QAction::triggered, this, [this] { CadastrodeGestores1Click(); });
            } else if (name == QLatin1String("AcertaCadastrosDuplicadorFornecedores1")) {
                connect(action, &QAction::triggered, this,
                        [this] { AcertaCadastrosDuplicadorFornecedores1Click(); });
            } else {
                // Any other unnamed entry is a relation screen whose mode comes from the name's
                // prefix: N11 gives 08, N9 gives 09 and all else 10, so
                // N10RelacionamentoDespesaExtra1 opens mode 10.
                const QString mode = name.startsWith(QLatin1String("N11"))  ? QStringLiteral("08")
                                     : name.startsWith(QLatin1String("N9")) ? QStringLiteral("09")
                                                                            : QStringLiteral("10");
                connect(action, &QAction::triggered, this,
                        [this, mode] { guarded([&] { openRelationLines(mode); }); });
            }
        }
    }
}

// An index outside the four panels yields an empty string instead of failing.
QString TFrmPrincipalPI2012::statusPanel(int index) const
{
    return index >= 0 && index < m_panels.size() ? m_panels.at(index)->text() : QString();
}

// Only std::exception is caught; anything else thrown by the handler propagates to the caller.
template <typename Handler> void TFrmPrincipalPI2012::guarded(Handler handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        showDefaultError(error);
    }
}

void TFrmPrincipalPI2012::FormCreate()
{
    const QString version = programVersionText();
    // The executable's folder is checked for this file, and the title is rebuilt only when it is
    // there.
    const QFileInfo pelag(executableFolder() + QStringLiteral("pelag2012.exe"));
    if (pelag.exists())
        setWindowTitle(QStringLiteral("KEBA 8.0 - MODULO TCE-PI - Atualizado dia ") +
                       QLocale::system().toString(pelag.lastModified(), QLocale::ShortFormat) +
                       QStringLiteral("   ") + QStringLiteral("Versão : ") + version);
    // On a rejected launch the program end is requested with code 1 and the status panels are left
    // empty.
    if (!launch_check::passes(m_arguments)) {
        m_launchAccepted = false;
        program_end::request(1);
        return;
    }
    // Safe to index because buildStatusBar ran in the constructor before FormCreate.
    m_panels[2]->setText(QStringLiteral("Versão : ") + version);
    m_panels[3]->setText(QStringLiteral("Usuário: ") + launch_check::userName(m_arguments));
    // Dates are shown dd/mm/yyyy throughout; the forms format them explicitly.
    available_area::maximise(*this);
}

void TFrmPrincipalPI2012::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // m_shown limits this to the first show, so restoring a minimised window neither moves the
    // focus nor runs FormShow again.
    if (!m_shown) {
        m_shown = true;
        // The keyboard starts at the side bar's top, not at "Sair" in the banner, which
        // Enter would press.
        focusSideBar(true);
        FormShow();
    }
}

// The banner label stays hidden until an annex child opens. The client query is closed first so
// open reruns it; with no row, MEXER keeps its earlier value and panel 1 stays empty. A thrown
// error skips every later step, the start-up fix-ups included.
void TFrmPrincipalPI2012::FormShow()
{
    m_lblResolucao->hide();
    try {
        Tdm &module = dm();
        DbQuery &cliente = module.qrCliente();
        cliente.close();
        cliente.open();
        if (cliente.next()) {
            module.MEXER = cliente.value(QStringLiteral("MEXER")).toString();
            m_panels[1]->setText(cliente.value(QStringLiteral("CLNT1")).toString());
        }
        m_panels[0]->setText(module.MEXER);
        cliente.close();

        // A non-numeric MEXER becomes 0, which selects the older resolution label.
        const int year = module.MEXER.toInt();
        module.ResolucaoPI = annexTitle(year);
        m_lblResolucao->setText(resolutionLabel(year));

        // The bar's width is set twice, 100 first and then the design width, each time widened if
        // its captions need more room.
        m_barra->setFixedWidth(sideBarWidth(100));
        m_barra->repaint();
        m_barra->setFixedWidth(sideBarWidth(kSideBarWidth));
        m_barra->repaint();

        startup_fixups::run(module);
    } catch (const std::exception &error) {
        showDefaultError(error);
    }
}

void TFrmPrincipalPI2012::FormDestroy()
{
    // installedDm may give null; only an installed module is disconnected.
    if (Tdm *module = installedDm())
        module->disconnect();
}

// Prefers the current sub-window when it is visible, else the first visible one in the list, else
// null.
QMdiSubWindow *TFrmPrincipalPI2012::visibleChild() const
{
    QMdiSubWindow *current = m_mdi->currentSubWindow();
    if (current && current->isVisible())
        return current;
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (sub->isVisible())
            return sub;
    return nullptr;
}

// With no visible child there is nothing to refuse, so this returns true.
bool TFrmPrincipalPI2012::closeVisibleChild()
{
    QMdiSubWindow *child = visibleChild();
    return !child || child->close();
}

// An unregistered class or a maker returning null yields 0; the unique_ptr frees the dialog when
// this returns.
int TFrmPrincipalPI2012::presenter(const QString &className)
{
    const form_slots::DialogMaker maker = form_slots::dialog(className);
    if (!maker)
        return 0;
    std::unique_ptr<QDialog> form = maker(this);
    return form ? MostraModalComFundo(*form) : 0;
}

// Returns true when the old child closed even if no new form is registered or made, so the caller
// cannot tell that nothing opened.
bool TFrmPrincipalPI2012::openChild(const QString &className)
{
    if (!closeVisibleChild())
        return false;
    const form_slots::ChildMaker maker = form_slots::child(className);
    if (!maker)
        return true;
    QWidget *form = maker();
    if (!form)
        return true;
    // Painting is suspended while the child is added and maximised, so it appears only in its
    // final state.
    setUpdatesEnabled(false);
    // The callback lets the child hand the focus back to the side bar when Tab leaves its edge.
    auto *sub = new ChildSubWindow([this](bool forward) { focusSideBar(forward); });
    sub->setWidget(form);
    m_mdi->addSubWindow(sub);
    // Closing the child deletes it, so the MDI area holds no closed child afterwards.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setObjectName(className);
    sub->showMaximized();
    setUpdatesEnabled(true);
    return true;
}

void TFrmPrincipalPI2012::openRelationLines(const QString &mode)
{
    // The form is made in its mode; nothing reaches into it afterwards.
    const form_slots::DialogMaker maker = form_slots::dialog(QStringLiteral("TFM9/") + mode);
    if (!maker)
        return;
    std::unique_ptr<QDialog> form = maker(this);
    if (!form)
        return;
    // Mode 08 is shown without the backdrop.
    if (mode == QLatin1String("08"))
        messages::execDialog(*form);
    else
        MostraModalComFundo(*form);
}

void TFrmPrincipalPI2012::CadastrodeGestores1Click()
{
    // managersPrecheck runs first; if it throws, guarded shows the error and the form is not
    // opened, but its return value does not gate the form here.
    guarded([&] {
        managersPrecheck(dm());
        presenter(QStringLiteral("TFrmAgPoliticoGestorUnidade"));
    });
}

void TFrmPrincipalPI2012::SpeedButton3Click()
{
    // When the check returns true the managers form is shown modally first; the generator child
    // opens afterwards either way.
    guarded([&] {
        if (managersPrecheck(dm()))
            presenter(QStringLiteral("TFrmAgPoliticoGestorUnidade"));
        openChild(QStringLiteral("TfrmGeraArquivoTXT"));
    });
}

void TFrmPrincipalPI2012::SpeedButton2Click()
{
    guarded([&] {
        // If the current child refuses to close, the banner label is left as it was.
        if (!openChild(QStringLiteral("TfrmAnexosTCE")))
            return;
        m_lblResolucao->show();
        // Processes pending events so the label is painted at once.
        QCoreApplication::processEvents();
    });
}

void TFrmPrincipalPI2012::SpeedButton6Click()
{
    guarded([&] { openChild(QStringLiteral("TfrmAnexosEstaduais")); });
}

void TFrmPrincipalPI2012::BitHelpClick()
{
    AbreAjuda(QStringLiteral("::/IDH_Topic1840.htm"));
}

// Runs the tool from the executable's folder when it is there; otherwise the message names the
// file, where to download it and the folder to save it in. Any std::exception is answered with a
// short generic message instead.
void TFrmPrincipalPI2012::AcertaCadastrosDuplicadorFornecedores1Click()
{
    try {
        const QString folder = executableFolder();
        const QString tool = folder + kDuplicateToolFile;
        if (QFileInfo::exists(tool)) {
            ExecutaPrograma(tool);
        } else {
            messages::information(
                QStringLiteral("O arquivo Necessário para Execução do Programa não foi "
                               "Localizado\" !") +
                CR + CR + QStringLiteral("Arquivo: \"") + kDuplicateToolFile + '"' + CR + CR +
                QStringLiteral("Faça um Donwload do Arquivo em: \"") + kDuplicateToolAddress +
                QStringLiteral("\"!") + CR + CR + QStringLiteral("Salve em: ") + folder);
        }
    } catch (const std::exception &) {
        const QString blanks(15, QLatin1Char(' '));
        messages::information(QStringLiteral("Houve Algum Problema Com o \"") +
                              kDuplicateToolTitle + QStringLiteral("\" !") + CR + CR + blanks +
                              QStringLiteral("Favor Verificar !!!") + blanks);
    }
}

// With a visible child, Sair only asks that child to close, and it may refuse; with none, it
// requests a normal program end with code 0.
void TFrmPrincipalPI2012::SpeedButton1Click()
{
    if (visibleChild()) {
        closeVisibleChild();
        return;
    }
    program_end::request(0);
}

void TFrmPrincipalPI2012::closeEvent(QCloseEvent *event)
{
    // A child that is still working (a generator run) keeps the program open.
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (!sub->close()) {
            event->ignore();
            return;
        }
    QMainWindow::closeEvent(event);
}

void TFrmPrincipalPI2012::keyPressEvent(QKeyEvent *event)
{
    // Only while the window itself has the focus (the side bar's buttons are the window's
    // own): keys left over by a child's control do not count.
    QWidget *focus = QApplication::focusWidget();
    // Escape calls close(), so closeEvent still asks every child first.
    if (event->key() == Qt::Key_Escape &&
        (focus == nullptr || focus == this || m_sideBarOrder.contains(focus))) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}
