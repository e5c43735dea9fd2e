#pragma once

#include "widgets/picture_painter.h"

#include <QString>

class QPushButton;
class QWidget;

// A push button with a 16-pixel picture, named for the tests and never pressed by Enter
// unless made the default: the buttons of the program's forms and lookups.
QPushButton *pictureButton(QWidget *parent, const QString &name, const QString &text,
                           picture_painter::Picture picture);
