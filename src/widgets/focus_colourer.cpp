/*
 * Runs as an application-wide event filter that paints the Base colour of the focused edit control
 * kMoneyGreen and restores its earlier palette when the focus leaves. The earlier palette is kept
 * in a dynamic property on the control itself. install creates a single filter as a direct child
 * of the application and skips creation when one already exists. The filter never consumes an
 * event.
 */
#include "widgets/focus_colourer.h"

#include "widgets/widget_tag.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

const char *const kSavedPalette = "focusColourerPalette";

// The control to colour: the edit itself, or the spin box or combo box whose inner line
// edit took the focus.
QWidget *editControl(QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget == nullptr)
        return nullptr;
    QWidget *parent = widget->parentWidget();
    // An inner line edit resolves to its spin box or combo box, so focus events on either one
    // colour the same control.
    if (qobject_cast<QLineEdit *>(widget) &&
        (qobject_cast<QAbstractSpinBox *>(parent) || qobject_cast<QComboBox *>(parent)))
        return parent;
    if (qobject_cast<QAbstractSpinBox *>(widget) || qobject_cast<QComboBox *>(widget) ||
        qobject_cast<QLineEdit *>(widget) || qobject_cast<QPlainTextEdit *>(widget) ||
        qobject_cast<QTextEdit *>(widget))
        return widget;
    return nullptr;
}

bool leftAlone(const QWidget *control)
{
    // Tag 99 on the control or on its window exempts the control from colouring.
    return widget_tag::of(control) == widget_tag::kLeftAlone ||
           widget_tag::of(control->window()) == widget_tag::kLeftAlone;
}

} // namespace

FocusColourer::FocusColourer(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("focusColourer"));
}

void FocusColourer::install()
{
    // A second call finds the existing filter and does nothing.
    if (qApp == nullptr || qApp->findChild<FocusColourer *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    qApp->installEventFilter(new FocusColourer(qApp));
}

bool FocusColourer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return false;
    QWidget *control = editControl(watched);
    if (control == nullptr || leftAlone(control))
        return false;
    if (event->type() == QEvent::FocusIn) {
        // The palette is saved only once, so a repeated FocusIn, for example from the inner edit
        // and then its box, never saves the green palette.
        if (!control->property(kSavedPalette).isValid())
            control->setProperty(kSavedPalette, QVariant::fromValue(control->palette()));
        QPalette pal = control->palette();
        pal.setColor(QPalette::Base, kMoneyGreen);
        control->setPalette(pal);
    } else if (!control->hasFocus()) {
        const QVariant saved = control->property(kSavedPalette);
        // The property is cleared so that the next FocusIn saves the palette afresh.
        control->setProperty(kSavedPalette, QVariant());
        // A colour set while the control had the focus (browse mode's grey) is kept.
        if (saved.isValid() && control->palette().color(QPalette::Base) == kMoneyGreen)
            control->setPalette(saved.value<QPalette>());
    }
    return false;
}
