/*
 * Drives BloqueiaEdicao and LiberaEdicao over one form holding every kind of control, checking
 * each against a row of expectations. buildForm names and tags the controls, and kRows says per
 * name whether each mode enables it, which base colour it gets and whether its text is cleared.
 * run refills the text before each switch, so the checks see only that switch's effect. Two
 * further tests cover read-only date edits and the contents of composite controls.
 */
#include "widgets/data_aware_control.h"
#include "widgets/edit_mode.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A data-aware edit recognised by its class rather than by a property.
class MarkedEdit : public QLineEdit, public DataAwareControl
{
public:
    using QLineEdit::QLineEdit;
};

// Any skips the colour check; Grey expects a base of (232, 232, 232) and Window the application
// palette's base for that widget.
enum class Colour { Any, Grey, Window };

struct Row
{
    // Matches an objectName given in buildForm; findChild looks the control up by it.
    const char *name;
    bool initial;       // enabled before the first switch
    bool browse;        // enabled after BloqueiaEdicao
    // Base colour expected after BloqueiaEdicao, and editColour the one after LiberaEdicao.
    Colour browseColour;
    bool edit;          // enabled after LiberaEdicao
    Colour editColour;
    bool clears;        // each switch empties its text
    bool browseAgain;   // enabled after a second BloqueiaEdicao
};

// Every kind of control the register forms hold, by name; the rows below say what each
// mode does to it.
const Row kRows[] = {
    {"dbEditByProperty", true, false, Colour::Grey, true, Colour::Window, false, false},
    {"dbEditByClass", true, false, Colour::Grey, true, Colour::Window, false, false},
    {"dbCheck", true, false, Colour::Any, true, Colour::Any, false, false},
    {"dbDate", true, false, Colour::Grey, true, Colour::Window, false, false},
    {"dbCombo", true, false, Colour::Any, true, Colour::Any, false, false},
    {"speedPlain", false, false, Colour::Any, true, Colour::Any, false, true},
    {"speedTag99", false, true, Colour::Any, true, Colour::Any, false, true},
    {"Edit1", true, false, Colour::Grey, true, Colour::Window, true, false},
    {"Memo1", true, false, Colour::Grey, true, Colour::Window, true, false},
    {"RichMemo1", true, false, Colour::Grey, true, Colour::Window, true, false},
    {"edPesquisar", true, true, Colour::Any, true, Colour::Any, false, true},
    {"comboPlain", true, false, Colour::Grey, true, Colour::Window, false, false},
    {"comboTag66", false, true, Colour::Window, false, Colour::Grey, false, true},
    {"comboTag99", false, false, Colour::Any, false, Colour::Any, false, false},
    {"CheckBox1", true, false, Colour::Any, true, Colour::Any, false, false},
    {"BitInsirir", false, true, Colour::Any, false, Colour::Any, false, true},
    {"BitOk", true, false, Colour::Any, true, Colour::Any, false, false},
    {"BitTag66", true, false, Colour::Any, false, Colour::Any, false, false},
    {"BitTag99", true, true, Colour::Any, false, Colour::Any, false, true},
    {"btnOK", true, false, Colour::Any, true, Colour::Any, false, false},
    {"btncancelar", true, false, Colour::Any, true, Colour::Any, false, false},
    {"BtnOk", false, true, Colour::Any, false, Colour::Any, false, true},
    {"Button1", false, true, Colour::Any, false, Colour::Any, false, true},
    {"plainDate", false, false, Colour::Any, false, Colour::Any, false, false},
    {"SpinEdit1", true, true, Colour::Any, true, Colour::Any, false, true},
    {"editableCombo", true, false, Colour::Any, true, Colour::Any, false, false},
    {"DBGrid1", true, true, Colour::Any, true, Colour::Any, false, true},
};

// Creates a W owned by the form, named so findChild can reach it, and adds it to the form's
// layout, which buildForm must create first. The tag property is set only when nonzero, so
// untagged controls carry no tag at all.
template <typename W> W *add(QWidget &form, const char *name, int tag = 0)
{
    auto *w = new W(&form);
    w->setObjectName(QString::fromLatin1(name));
    if (tag != 0)
        w->setProperty("tag", tag);
    form.layout()->addWidget(w);
    return w;
}

void buildForm(QWidget &form)
{
    new QVBoxLayout(&form);
    // Data-aware by the dataAware property here, while dbEditByClass below is data-aware through
    // its DataAwareControl base.
    add<QLineEdit>(form, "dbEditByProperty")->setProperty("dataAware", true);
    add<MarkedEdit>(form, "dbEditByClass");
    add<QCheckBox>(form, "dbCheck")->setProperty("dataAware", true);
    add<QDateEdit>(form, "dbDate")->setProperty("dataAware", true);
    add<QComboBox>(form, "dbCombo")->setProperty("dataAware", true);
    add<QToolButton>(form, "speedPlain");
    add<QToolButton>(form, "speedTag99", 99);
    add<QLineEdit>(form, "Edit1");
    add<QPlainTextEdit>(form, "Memo1");
    add<QTextEdit>(form, "RichMemo1");
    add<QLineEdit>(form, "edPesquisar");
    add<QComboBox>(form, "comboPlain");
    add<QComboBox>(form, "comboTag66", 66);
    add<QComboBox>(form, "comboTag99", 99);
    add<QCheckBox>(form, "CheckBox1");
    add<QPushButton>(form, "BitInsirir");
    // Tag 55 is neither 66 nor 99, and its row expects the same states as the untagged btnOK.
    add<QPushButton>(form, "BitOk", 55);
    add<QPushButton>(form, "BitTag66", 66);
    add<QPushButton>(form, "BitTag99", 99);
    for (const char *name : {"btnOK", "btncancelar", "BtnOk", "Button1"})
        add<QPushButton>(form, name)->setProperty("buttonKind", "push");
    add<QDateEdit>(form, "plainDate");
    // The value 7 and the edit text below are what InnerPartsOfCompositeControlsKeepTheirContents
    // checks after both switches.
    add<QSpinBox>(form, "SpinEdit1")->setValue(7);
    auto *editable = add<QComboBox>(form, "editableCombo");
    editable->setEditable(true);
    editable->setEditText("kept");
    auto *grid = add<QTableWidget>(form, "DBGrid1");
    grid->setRowCount(1);
    grid->setColumnCount(1);
}

// Returns an empty string for widgets that hold no free text, which expectState never asks about.
QString textOf(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *e = qobject_cast<QPlainTextEdit *>(w))
        return e->toPlainText();
    if (auto *e = qobject_cast<QTextEdit *>(w))
        return e->toPlainText();
    return QString();
}

void setText(QWidget *w, const QString &text)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(text);
    else if (auto *e = qobject_cast<QPlainTextEdit *>(w))
        e->setPlainText(text);
    else if (auto *e = qobject_cast<QTextEdit *>(w))
        e->setPlainText(text);
}

// Text is checked only for the three text widgets; run writes 'typed' into them before each
// routine, so a surviving 'typed' means that switch left the text alone.
void expectState(QWidget *w, bool enabled, Colour colour, bool clears, const char *step)
{
    SCOPED_TRACE(step);
    EXPECT_EQ(w->isEnabled(), enabled);
    const QColor base = w->palette().color(QPalette::Base);
    if (colour == Colour::Grey) {
        EXPECT_EQ(base, QColor(232, 232, 232));
    } else if (colour == Colour::Window) {
        EXPECT_EQ(base, QApplication::palette(w).color(QPalette::Base));
    }
    if (qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) ||
        qobject_cast<QTextEdit *>(w)) {
        EXPECT_EQ(textOf(w), clears ? QString() : QStringLiteral("typed"));
    }
}

} // namespace

TEST(EditMode, EachKindOfControlFollowsTheModeAndItsTag)
{
    QWidget form;
    buildForm(form);
    // The initial column sets each control's state before the first switch, so the browse column
    // also shows which controls BloqueiaEdicao enables.
    for (const Row &row : kRows)
        form.findChild<QWidget *>(row.name)->setEnabled(row.initial);

    // run fills every text control with 'typed', calls the routine on the whole form, then hands
    // each row and its control to pick for the checks.
    auto run = [&](void (*routine)(QWidget &), auto pick) {
        for (const Row &row : kRows)
            setText(form.findChild<QWidget *>(row.name), "typed");
        routine(form);
        for (const Row &row : kRows) {
            SCOPED_TRACE(row.name);
            pick(row, form.findChild<QWidget *>(row.name));
        }
    };
    run(BloqueiaEdicao, [](const Row &r, QWidget *w) {
        expectState(w, r.browse, r.browseColour, r.clears, "browse");
    });
    run(LiberaEdicao, [](const Row &r, QWidget *w) {
        expectState(w, r.edit, r.editColour, r.clears, "edit");
    });
    // The second browse checks only enabled state and text; colour is not compared.
    run(BloqueiaEdicao, [](const Row &r, QWidget *w) {
        expectState(w, r.browseAgain, Colour::Any, r.clears, "browse again");
    });
}

// BloqueiaEdicao makes the data-aware date edit read-only but not the plain one, and LiberaEdicao
// lifts it again.
TEST(EditMode, DataAwareDateEditIsReadOnlyOnlyInBrowseMode)
{
    QWidget form;
    buildForm(form);
    auto *date = form.findChild<QDateEdit *>("dbDate");
    auto *plain = form.findChild<QDateEdit *>("plainDate");
    BloqueiaEdicao(form);
    EXPECT_TRUE(date->isReadOnly());
    EXPECT_FALSE(plain->isReadOnly());
    LiberaEdicao(form);
    EXPECT_FALSE(date->isReadOnly());
}

// The spin box and the editable combo hold line edits as children; switching modes back and forth
// must leave their value and edit text as set in buildForm.
TEST(EditMode, InnerPartsOfCompositeControlsKeepTheirContents)
{
    QWidget form;
    buildForm(form);
    BloqueiaEdicao(form);
    LiberaEdicao(form);
    EXPECT_EQ(form.findChild<QSpinBox *>("SpinEdit1")->value(), 7);
    EXPECT_EQ(form.findChild<QComboBox *>("editableCombo")->currentText(), "kept");
}
