#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <functional>

class QWidget;

// Moves the focus between a form's input controls from the keyboard as the registers
// expect: Enter and the down arrow go to the next control, the up arrow to the previous
// one, and the Enter itself is swallowed. A control may carry a check (for example a CPF
// validation that shows its own message); when the check fails the key is dropped and
// the focus stays.
class FocusNavigator : public QObject
{
    Q_OBJECT

public:
    explicit FocusNavigator(QObject *parent = nullptr);

    // Adds every data-aware control under the form (see DataAwareControl).
    void install(QWidget *form);
    // Adds one control (data-aware or not).
    void add(QWidget *control);
    // The check run before the focus leaves the control by one of these keys.
    void setCheck(QWidget *control, std::function<bool()> check);
    // Enter and the arrows pass over `widget` (a search button beside the edit it fills,
    // which Tab reaches), going on to the control after it.
    void passOver(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QHash<QObject *, QWidget *> m_controls; // the widget that receives keys → the control
    QHash<QWidget *, std::function<bool()>> m_checks;
    QSet<QObject *> m_passedOver;
};
