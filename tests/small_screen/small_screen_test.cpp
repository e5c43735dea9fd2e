#include "app/year_fixture.h"
#include "demo/demo_data_generator.h"
#include "records/error_log.h"
#include "sagres_ui/error_grid_widget.h"
#include "sagres_ui/run_panes.h"
#include "sagres_ui/status_list_widget.h"
#include "sagres_ui/tfrmgeraarquivotxt.h"
#include "support/program_forms.h"
#include "support/qstring_print.h"
#include "widgets/screen_fit.h"

#include "widgets/entity_combo_box.h"
#include "widgets/month_combo_box.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QToolButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollArea>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest/QTest>

namespace
{

// The program on an 800 x 600 screen, its windows placed as the program places them.
class SmallScreen : public YearFixture
{
protected:
    void SetUp() override
    {
        YearFixture::SetUp();
        ScreenFitter::install(); // as the program start does
        db.exec("INSERT INTO CADCLI (CGC, MEXER, CLNT1) VALUES ('12345678/0001-90', '2012', 'P')");
    }
    void TearDown() override
    {
        form_slots::clear();
        YearFixture::TearDown();
    }

    static QRect screenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // The window with its frame (a maximised or frameless one has none of its own to add)
    // lies inside the screen's free area.
    static void expectInsideScreen(QWidget &window)
    {
        const bool framed = !window.isMaximized() &&
                            !(window.windowFlags() & Qt::FramelessWindowHint);
        const QRect outer = framed ? window.geometry().marginsAdded(ScreenFitter::kFrameAllowance)
                                   : window.geometry();
        EXPECT_TRUE(screenArea().contains(outer))
            << "window " << outer.x() << "," << outer.y() << " " << outer.width() << "x"
            << outer.height();
    }

    // Why `control` is out of the user's reach in `top`, or empty: cut by one of the widgets
    // it lies in (the content of a scrolling box is reached by scrolling, so the box counts
    // in its place) or squeezed below the least size that shows its caption.
    static QString outOfReach(QWidget *control, QWidget *top)
    {
        if (auto *b = qobject_cast<QAbstractButton *>(control);
            b && b->width() < b->minimumSizeHint().width())
            return QStringLiteral("squeezed to %1 pixels").arg(b->width());
        QRect r = control->rect();
        QWidget *w = control;
        while (w != top) {
            QWidget *parent = w->parentWidget();
            if (!parent)
                return QStringLiteral("not in the window");
            auto *box = qobject_cast<QScrollArea *>(parent->parentWidget());
            if (box && box->viewport() == parent) {
                if (box->viewport()->height() < 60 || box->viewport()->width() < 60)
                    return QStringLiteral("in a scrolling box of %1x%2")
                        .arg(box->viewport()->width())
                        .arg(box->viewport()->height());
                w = box;
                r = box->rect();
                continue;
            }
            r.translate(w->pos());
            if (!parent->rect().contains(r))
                return QStringLiteral("cut by %1 (%2)")
                    .arg(parent->objectName(),
                         QString::fromLatin1(parent->metaObject()->className()));
            w = parent;
        }
        return {};
    }

    // The controls a user works with: buttons, edits, choices and lists (not the parts
    // those are made of).
    static QList<QWidget *> controlsOf(QWidget &top)
    {
        QList<QWidget *> found;
        for (QWidget *w : top.findChildren<QWidget *>()) {
            if (!w->isVisibleTo(&top))
                continue;
            const bool control = qobject_cast<QAbstractButton *>(w) ||
                                 qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
                                 qobject_cast<QAbstractSpinBox *>(w) ||
                                 qobject_cast<QAbstractItemView *>(w);
            if (!control)
                continue;
            bool part = false;
            for (QWidget *p = w->parentWidget(); p && p != &top; p = p->parentWidget())
                if (qobject_cast<QAbstractItemView *>(p) || qobject_cast<QComboBox *>(p) ||
                    qobject_cast<QAbstractSpinBox *>(p) || qobject_cast<QLineEdit *>(p))
                    part = true;
            if (!part)
                found << w;
        }
        return found;
    }

    static void expectInReach(QWidget &top)
    {
        for (QWidget *control : controlsOf(top)) {
            const QString why = outOfReach(control, &top);
            EXPECT_TRUE(why.isEmpty()) << control->objectName().toStdString() << " ("
                                       << control->metaObject()->className() << "): "
                                       << why.toStdString();
        }
    }
};

// The sizes the forms are designed at (client area), kept where the screen has the room.
const QMap<QString, QSize> &designSizes()
{
    static const QMap<QString, QSize> sizes = {
        {"TfrmContaContabilPI", {756, 448}},
        {"TfrmContaCorrentePI", {756, 448}},
        {"TfrmCosulta", {599, 351}},
        {"TfrmAcerto", {513, 433}},
        {"TFrmParamCaixa", {597, 206}},
        {"TfrmCaminhoNotas", {542, 165}},
    };
    return sizes;
}

} // namespace

TEST_F(SmallScreen, RunsOnAn800By600Screen)
{
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(800, 600));
}

// Every form and window opens inside the screen, at its design size where it has one, and
// none of its buttons, fields or lists is cut by the screen or by the window.
TEST_F(SmallScreen, EveryFormOpensInsideTheScreenWithEveryControlInReach)
{
    DemoDataGenerator(db.connection(), DemoDataGenerator::Size::Small).generate();
    const QStringList checked =
        forEachProgramForm(module.Conexao(), [](const QString &name, QWidget &form) {
            SCOPED_TRACE(name.toStdString());
            form.show();
            QApplication::processEvents();
            expectInsideScreen(form);
            expectInReach(form);
            if (designSizes().contains(name)) {
                EXPECT_EQ(form.size(), designSizes().value(name));
            }
            form.close();
        });
    EXPECT_GT(checked.size(), 30);
}

// The generator maximised in the main window, after a run that logged errors: the output
// folder's button, "Gerar Arquivos", "Verificar Unid. Orçamentária" and both lists are in
// reach, each list showing several rows.
TEST_F(SmallScreen, GeneratorInTheMainWindowKeepsItsCommandsAndListsInReach)
{
    TFrmPrincipalPI2012 window(QStringList{"tcepi", launch_check::kLaunchToken, "ANA"});
    registerSystemForms();
    window.show();
    QApplication::processEvents();
    window.findChild<QAbstractButton *>("SpeedButton3")->click();
    auto *generator = window.findChild<TfrmGeraArquivoTXT *>();
    ASSERT_NE(generator, nullptr);
    StatusListWidget *list = generator->panes()->statusList();
    for (int file = 1; file <= 12; ++file)
        list->ESCREVE_ESTATUS(QStringLiteral("2010010320120%1.txt").arg(file), QString(),
                              FileCondition::Writing);
    for (int file = 1; file <= 12; ++file)
        generator->errorLog().ESCREVE_ERRO(file, QStringLiteral("REGISTRO"),
                                           QString::number(file), QStringLiteral("Erro"),
                                           QStringLiteral("Corrigir"));
    QApplication::processEvents();

    expectInsideScreen(window);
    QMdiSubWindow *sub = window.mdiArea()->subWindowList().value(0);
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(window.mdiArea()->viewport()->rect().contains(sub->geometry()));
    const QList<QWidget *> wanted = {generator->btnAbrir,       generator->btnGeraArq,
                                     generator->BitVerificacao, generator->BitParar,
                                     generator->edCaminho,      list,
                                     generator->panes()->errorGrid()->grid()};
    for (QWidget *control : wanted) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_TRUE(control->isVisible());
        EXPECT_EQ(outOfReach(control, &window), QString());
    }
    expectInReach(window);
    const int rowHeight = list->visualItemRect(list->topLevelItem(0)).height();
    EXPECT_GE(list->viewport()->height(), 3 * rowHeight);
    QTableView *grid = generator->panes()->errorGrid()->grid();
    EXPECT_GE(grid->viewport()->height(), 3 * grid->verticalHeader()->defaultSectionSize());
}

// The municipal annex selector maximised in the main window: the application-link group
// (its edits and lookup button) and the list are in reach.
TEST_F(SmallScreen, AnnexSelectorInTheMainWindowKeepsTheLinkGroupInReach)
{
    TFrmPrincipalPI2012 window(QStringList{"tcepi", launch_check::kLaunchToken, "ANA"});
    registerSystemForms();
    window.show();
    QApplication::processEvents();
    window.findChild<QAbstractButton *>("SpeedButton2")->click();
    QApplication::processEvents();
    auto *selector = window.findChild<TfrmAnexosTCE *>();
    ASSERT_NE(selector, nullptr);
    const QList<QWidget *> wanted = {selector->VGRUPO, selector->VCODIGO, selector->BitBtn2,
                                     selector->CBMES,  selector->cboEnt,  selector->lstMunicipais};
    for (QWidget *control : wanted) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_TRUE(control->isVisible());
        EXPECT_EQ(outOfReach(control, &window), QString());
    }
    expectInReach(window);
}


// Tab leaves every list and grid of every form, and the generator's error grid, for the
// next control: none keeps the keyboard going round its cells.
TEST_F(SmallScreen, TabLeavesEveryListAndGrid)
{
    DemoDataGenerator(db.connection(), DemoDataGenerator::Size::Small).generate();
    const auto tabLeaves = [](QWidget &window, QAbstractItemView *view) {
        SCOPED_TRACE(view->objectName().toStdString());
        view->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(view->hasFocus());
        if (view->model() && view->model()->rowCount() > 0)
            view->setCurrentIndex(view->model()->index(0, 0));
        QTest::keyClick(view, Qt::Key_Tab);
        EXPECT_FALSE(view->hasFocus());
        EXPECT_TRUE(window.isAncestorOf(QApplication::focusWidget()));
    };
    int views = 0;
    forEachProgramForm(module.Conexao(), [&](const QString &name, QWidget &form) {
        SCOPED_TRACE(name.toStdString());
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        for (QAbstractItemView *view : form.findChildren<QAbstractItemView *>()) {
            if (!view->isVisible() || !view->isEnabled() || !(view->focusPolicy() & Qt::TabFocus))
                continue;
            ++views;
            tabLeaves(form, view);
        }
        form.close();
    });
    EXPECT_GT(views, 10);

    TFrmPrincipalPI2012 window(QStringList{"tcepi", launch_check::kLaunchToken, "ANA"});
    registerSystemForms();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.findChild<QAbstractButton *>("SpeedButton3")->click();
    auto *generator = window.findChild<TfrmGeraArquivoTXT *>();
    ASSERT_NE(generator, nullptr);
    for (int file = 1; file <= 3; ++file)
        generator->errorLog().ESCREVE_ERRO(file, QStringLiteral("REGISTRO"),
                                           QString::number(file), QStringLiteral("Erro"),
                                           QStringLiteral("Corrigir"));
    QApplication::processEvents();
    tabLeaves(window, generator->panes()->errorGrid()->grid());
}
