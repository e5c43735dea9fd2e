/*
 * Turns Enter, the down arrow and the up arrow on registered controls into Tab or Backtab presses
 * sent to them, so the focus follows the form's tab order. Each key arrives at the widget that
 * receives it, which is a focus proxy when there is one, and is mapped back to its control. That
 * control's check from setCheck runs first, and a failing check drops the key. The Tab is then
 * repeated while the focus rests on a widget given to passOver().
 */
#include "widgets/focus_navigator.h"

#include "widgets/data_aware_control.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

FocusNavigator::FocusNavigator(QObject *parent) : QObject(parent) {}

void FocusNavigator::install(QWidget *form)
{
    for (QWidget *widget : form->findChildren<QWidget *>())
        if (DataAwareControl::isDataAware(widget))
            add(widget);
}

void FocusNavigator::add(QWidget *control)
{
    // A composite control (the date edit) takes its keys in its focus proxy.
    QWidget *receiver = control->focusProxy() ? control->focusProxy() : control;
    // A control already added keeps its first registration, so adding it twice installs only one
    // filter.
    if (m_controls.contains(receiver))
        return;
    m_controls.insert(receiver, control);
    receiver->installEventFilter(this);
    // Both entries go with the receiver, so no dangling pointer stays in either table.
    connect(receiver, &QObject::destroyed, this, [this, receiver, control] {
        m_controls.remove(receiver);
        m_checks.remove(control);
    });
}

void FocusNavigator::passOver(QWidget *widget)
{
    m_passedOver.insert(widget);
    connect(widget, &QObject::destroyed, this,
            [this, widget] { m_passedOver.remove(widget); });
}

void FocusNavigator::setCheck(QWidget *control, std::function<bool()> check)
{
    // Adding first makes sure the control's keys are filtered; a later check replaces an earlier
    // one.
    add(control);
    m_checks.insert(control, std::move(check));
}

bool FocusNavigator::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool forward =
        key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Down;
    const bool backward = key->key() == Qt::Key_Up;
    // Keys from the keypad carry the keypad modifier; any other modifier leaves the key to the
    // control.
    if ((!forward && !backward) || key->modifiers() & ~Qt::KeypadModifier)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Claim the key so a default button or shortcut does not take the Enter.
        event->accept();
        return true;
    }
    QWidget *control = m_controls.value(watched);
    if (!control)
        return false;
    const auto check = m_checks.constFind(control);
    if (check != m_checks.constEnd() && *check && !(*check)())
        return true;
    // A Tab sent to the control moves the focus along the form's tab order.
    QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                  forward ? Qt::NoModifier : Qt::ShiftModifier);
    QApplication::sendEvent(watched, &tab);
    QWidget *window = control->window();
    // The loop is bounded by the pass-over count, so pass-over widgets that lead to one another in
    // the tab order cannot repeat forever.
    for (int guard = 0; guard < m_passedOver.size(); ++guard) {
        QWidget *reached = window->focusWidget();
        if (!reached || !m_passedOver.contains(reached))
            break;
        QKeyEvent again(QEvent::KeyPress, tab.key(), tab.modifiers());
        QApplication::sendEvent(reached, &again);
    }
    return true;
}
