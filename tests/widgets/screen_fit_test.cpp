#include "widgets/screen_fit.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace
{

QRect area()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

QRect framed(const QWidget &w)
{
    return w.geometry().marginsAdded(ScreenFitter::kFrameAllowance);
}

} // namespace

// A window larger than the screen opens as large as the screen allows, frame included; one
// whose least size is wider keeps that width with its left edge on the screen; one that fits
// keeps its size, centred over its owner when it is a dialog.
TEST(ScreenFitter, WindowsOpenInsideTheScreen)
{
    ScreenFitter::install();
    const QRect screen = area();

    QDialog big;
    big.resize(screen.width() + 300, screen.height() + 200);
    big.show();
    QApplication::processEvents();
    EXPECT_TRUE(screen.contains(framed(big)));
    EXPECT_EQ(framed(big).size(), screen.size());

    QDialog stiff;
    stiff.setMinimumSize(screen.width() + 100, 100);
    stiff.show();
    QApplication::processEvents();
    EXPECT_EQ(stiff.width(), screen.width() + 100);
    EXPECT_EQ(framed(stiff).left(), screen.left());
    EXPECT_GE(framed(stiff).top(), screen.top());

    QWidget owner;
    owner.setGeometry(screen.adjusted(40, 60, -100, -20));
    owner.show();
    QDialog small(&owner);
    small.resize(300, 200);
    small.show();
    QApplication::processEvents();
    EXPECT_EQ(small.size(), QSize(300, 200));
    EXPECT_LE((small.geometry().center() - owner.geometry().center()).manhattanLength(), 2);
}

// A scrolling box shrinks to little and scrolls what does not fit; Tab stops at its
// controls, not at the box.
TEST(ScreenFitter, ScrollingBoxShrinksAndScrolls)
{
    auto *content = new QWidget;
    content->setMinimumSize(600, 900);
    QScrollArea *box = scrollingBox(content);
    box->resize(300, 200);
    box->show();
    QApplication::processEvents();
    EXPECT_LT(box->minimumSizeHint().height(), 200);
    EXPECT_TRUE(box->verticalScrollBar()->isVisible());
    EXPECT_EQ(content->width(), 600);
    EXPECT_EQ(box->focusPolicy(), Qt::NoFocus);
    delete box;
}

// A control inside the box that the program gives the focus to (not Tab: the field a refused
// run points at) is scrolled into view, above or below what the box shows.
TEST(ScreenFitter, ScrollingBoxShowsTheControlTheProgramFocuses)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    QList<QLineEdit *> edits;
    for (int i = 0; i < 30; ++i)
        column->addWidget(edits.emplace_back(new QLineEdit(content)));
    QScrollArea *box = scrollingBox(content);
    box->resize(300, 150);
    box->show();
    box->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(box));
    const auto shown = [box](QWidget *w) {
        const QRect inViewport(w->mapTo(box->viewport(), QPoint(0, 0)), w->size());
        return box->viewport()->rect().contains(inViewport);
    };
    for (QLineEdit *edit : {edits.last(), edits.first(), edits.at(15)}) {
        edit->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_TRUE(shown(edit)) << edits.indexOf(edit);
    }
    delete box;
}

// While every control inside the box is disabled (a register being browsed), Tab stops at the
// box, where Page Down and the arrows scroll it; once a control can take the focus, Tab goes
// to the controls and never to the box.
TEST(ScreenFitter, ScrollingBoxOfDisabledControlsScrollsByKeyboard)
{
    QWidget window;
    auto *before = new QLineEdit(&window);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    QList<QLineEdit *> edits;
    for (int i = 0; i < 30; ++i) {
        edits << new QLineEdit(content);
        edits.last()->setEnabled(false);
        column->addWidget(edits.last());
    }
    QScrollArea *box = scrollingBox(content, &window);
    auto *after = new QLineEdit(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(before);
    layout->addWidget(box);
    layout->addWidget(after);
    window.resize(300, 250);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    before->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    QTest::keyClick(before, Qt::Key_Tab);
    QWidget *focused = QApplication::focusWidget();
    ASSERT_TRUE(focused == box || box->isAncestorOf(focused));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_GT(box->verticalScrollBar()->value(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());

    // The fields enabled, as an edit starts: Tab goes from the field above into them.
    for (QLineEdit *edit : edits)
        edit->setEnabled(true);
    before->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_TRUE(edits.first()->hasFocus());
    QTest::keyClick(edits.first(), Qt::Key_Backtab);
    EXPECT_TRUE(before->hasFocus());
}
