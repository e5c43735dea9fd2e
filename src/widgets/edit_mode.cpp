/*
 * Walks every descendant widget of a form and, for each one, enables, disables, greys or clears it
 * according to its kind and tag. setMode collects the children recursively and drops the inner
 * parts of composite widgets. setControl then chooses a handler by testing kinds in a fixed order:
 * data-aware first, so a data-aware line edit is never cleared, then tool buttons, text edits,
 * combo boxes, check boxes and push buttons. Colours are set through the palette's Base role.
 */
#include "widgets/edit_mode.h"

#include "widgets/data_aware_control.h"
#include "widgets/widget_tag.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>

namespace {

enum class Mode { Browse, Edit };

// The non-grey colour comes from the application palette for the widget, not from a saved palette,
// so any Base colour set earlier on the widget is replaced.
void setBackground(QWidget *widget, bool grey)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Base, grey ? edit_mode::kBrowseGrey
                                      : QApplication::palette(widget).color(QPalette::Base));
    widget->setPalette(pal);
}

// Edit mode enables the widget, and browse mode disables it. When colour is true, browse mode also
// greys the widget and edit mode restores the normal colour.
void lock(QWidget *widget, Mode mode, bool colour)
{
    widget->setEnabled(mode == Mode::Edit);
    if (colour)
        setBackground(widget, mode == Mode::Browse);
}

// Line edits inside spin boxes and combo boxes, cell editors of grids, the buttons of tab
// bars and calendars belong to their composite widget, not to the form.
bool isInnerPart(const QWidget *widget, const QWidget *form)
{
    // Object names beginning with "qt_" belong to the inner child widgets that Qt creates itself.
    if (widget->objectName().startsWith(QLatin1String("qt_")))
        return true;
    // The walk stops at the form, so containers above the form never make a widget count as an
    // inner part.
    for (const QWidget *p = widget->parentWidget(); p != nullptr && p != form;
         p = p->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox *>(p) || qobject_cast<const QComboBox *>(p) ||
            qobject_cast<const QAbstractItemView *>(p) || qobject_cast<const QTabBar *>(p) ||
            qobject_cast<const QCalendarWidget *>(p) || qobject_cast<const QLineEdit *>(p))
            return true;
    }
    return false;
}

void setDataAware(QWidget *widget, Mode mode)
{
    // A date edit is disabled and also made read-only in browse mode.
    if (auto *date = qobject_cast<QDateTimeEdit *>(widget)) {
        lock(date, mode, true);
        date->setReadOnly(mode == Mode::Browse);
    } else if (qobject_cast<QLineEdit *>(widget)) {
        lock(widget, mode, true);
    } else if (qobject_cast<QCheckBox *>(widget) || qobject_cast<QComboBox *>(widget)) {
        lock(widget, mode, false);
    }
}

void setTextEdit(QWidget *widget, Mode mode)
{
    // The agent register's search edit keeps its text and stays usable in both modes.
    if (widget->objectName() == QLatin1String("edPesquisar"))
        return;
    lock(widget, mode, true);
    // The text is cleared in both modes, so switching modes discards whatever a plain text control
    // held.
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        line->clear();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        plain->clear();
    else if (auto *rich = qobject_cast<QTextEdit *>(widget))
        rich->clear();
}

void setComboBox(QComboBox *combo, Mode mode)
{
    const int tag = widget_tag::of(combo);
    if (tag == widget_tag::kLeftAlone)
        return;
    // The combo is enabled exactly when "tagged 66" matches "browse mode". For example, tag 66 in
    // browse mode gives true == true, so the combo is enabled; tag 0 in browse mode gives false ==
    // true, so it is disabled.
    const bool enabled = (tag == widget_tag::kBrowseOnly) == (mode == Mode::Browse);
    combo->setEnabled(enabled);
    setBackground(combo, !enabled);
}

void setPushButton(QPushButton *button, Mode mode)
{
    if (button->property("buttonKind").toString() == QLatin1String("push")) {
        // A plain push button: only the confirm and cancel buttons, by their exact names,
        // follow edit mode.
        const QString name = button->objectName();
        const bool confirm =
            name == QLatin1String("btnOK") || name == QLatin1String("btncancelar");
        // In edit mode, confirm == true enables btnOK and btncancelar and disables every other
        // push-kind button. Browse mode does the reverse.
        button->setEnabled(confirm == (mode == Mode::Edit));
        return;
    }
    const int tag = widget_tag::of(button);
    // In browse mode, tags 55 and 66 are disabled and everything else is enabled. In edit mode,
    // only tag 55 is enabled.
    if (mode == Mode::Browse)
        button->setEnabled(tag != widget_tag::kEditOnly && tag != widget_tag::kBrowseOnly);
    else
        button->setEnabled(tag == widget_tag::kEditOnly);
}

void setControl(QWidget *widget, Mode mode)
{
    if (DataAwareControl::isDataAware(widget)) {
        setDataAware(widget, mode);
    } else if (auto *tool = qobject_cast<QToolButton *>(widget)) {
        // Tool buttons are never disabled here. In browse mode, a button without tag 99 keeps
        // whatever state it already had.
        if (mode == Mode::Edit || widget_tag::of(tool) == widget_tag::kLeftAlone)
            tool->setEnabled(true);
    } else if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QPlainTextEdit *>(widget) ||
               qobject_cast<QTextEdit *>(widget)) {
        setTextEdit(widget, mode);
    } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        setComboBox(combo, mode);
    } else if (qobject_cast<QCheckBox *>(widget)) {
        widget->setEnabled(mode == Mode::Edit);
    } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
        setPushButton(button, mode);
    }
}

void setMode(QWidget &form, Mode mode)
{
    // findChildren is recursive, so controls inside nested containers are reached as well.
    const QList<QWidget *> controls = form.findChildren<QWidget *>();
    for (QWidget *widget : controls)
        if (!isInnerPart(widget, &form))
            setControl(widget, mode);
}

} // namespace

void BloqueiaEdicao(QWidget &form)
{
    setMode(form, Mode::Browse);
}

void LiberaEdicao(QWidget &form)
{
    setMode(form, Mode::Edit);
}
