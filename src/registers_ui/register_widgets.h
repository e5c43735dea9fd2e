#pragma once

#include "widgets/picture_painter.h"

#include <QColor>
#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// Building blocks the register forms share: the buttons with their pictures and tags, the
// bottom bar of the pickers and the status strip of the relations.
namespace register_widgets
{

// A push button with a picture; the tag widget_tag::kEditOnly marks it edit mode only,
// widget_tag::kBrowseOnly browse mode only.
QPushButton *button(QWidget *parent, const QString &name, const QString &text,
                    picture_painter::Picture picture, int tag = 0);
// The help button: a tool button tagged widget_tag::kLeftAlone, usable in both modes.
QToolButton *helpButton(QWidget *parent);

// The bottom bar of the pickers and small forms: an optional widget at the left, then
// btnOK (okText) and btncancelar "&Voltar" at the right.
QHBoxLayout *okVoltarBar(QWidget *parent, const QString &okText, QPushButton **btnOK,
                         QPushButton **btncancelar, QWidget *left = nullptr);

// A teal strip with a white bold caption (none when empty) and a bold yellow label, as
// the relations and pickers show the row being related; returns the label, whose parent
// widget is the strip.
QLabel *statusStrip(QWidget *parent, const QString &caption, const QString &labelName,
                    const QString &text);

} // namespace register_widgets
