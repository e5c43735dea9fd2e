/*
 * Builds a button with a 16-pixel painted icon and a name for the tests, with auto-default off so
 * Enter does not press it.
 */
#include "widgets/picture_button.h"

#include <QIcon>
#include <QPushButton>

QPushButton *pictureButton(QWidget *parent, const QString &name, const QString &text,
                           picture_painter::Picture picture)
{
    auto *button = new QPushButton(QIcon(picture_painter::paint(picture, 16)), text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}
