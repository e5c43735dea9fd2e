/*
 * A tool button that takes focus only through Tab and treats Enter as a click.
 */
#include "app/side_bar_button.h"

#include "widgets/enter_key.h"

#include <QKeyEvent>

SideBarButton::SideBarButton(QWidget *parent) : QToolButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
}

void SideBarButton::keyPressEvent(QKeyEvent *event)
{
    if (isEnterKey(*event)) {
        // click() emits clicked as a press would, and returning skips the base handler for this
        // key.
        click();
        return;
    }
    QToolButton::keyPressEvent(event);
}
