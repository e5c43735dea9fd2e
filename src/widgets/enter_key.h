#pragma once

#include <QKeyEvent>

// Enter of the main keyboard or of the keypad, without Shift, Ctrl or Alt: the key that
// makes a list's row or presses a button as a click or double click does.
inline bool isEnterKey(const QKeyEvent &event)
{
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           !(event.modifiers() & ~Qt::KeypadModifier);
}
