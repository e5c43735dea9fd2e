/*
 * Builds the widgets the register forms share: picture buttons with an optional "tag" property,
 * the help tool button, the bottom bar with OK and "&Voltar", and the teal status strip.
 * okVoltarBar creates its buttons through button. statusStrip returns only its label, so callers
 * reach the strip through the label's parent widget.
 */
#include "registers_ui/register_widgets.h"

#include "widgets/picture_button.h"

#include "widgets/widget_tag.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace register_widgets
{

QPushButton *button(QWidget *parent, const QString &name, const QString &text,
                    picture_painter::Picture picture, int tag)
{
    QPushButton *b = pictureButton(parent, name, text, picture);
    // A zero tag sets no property at all, so untagged buttons have no "tag" rather than a 0.
    if (tag != 0)
        b->setProperty("tag", tag);
    return b;
}

QToolButton *helpButton(QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("spHelp"));
    // The icon is painted at 16 pixels by picture_painter from the Help picture.
    b->setIcon(QIcon(picture_painter::paint(picture_painter::Picture::Help, 16)));
    b->setToolTip(QStringLiteral("Abrir Arquivo de Ajuda"));
    b->setProperty("tag", widget_tag::kLeftAlone);
    return b;
}

QHBoxLayout *okVoltarBar(QWidget *parent, const QString &okText, QPushButton **btnOK,
                         QPushButton **btncancelar, QWidget *left)
{
    *btnOK = button(parent, QStringLiteral("btnOK"), okText, picture_painter::Picture::Ok);
    *btncancelar = button(parent, QStringLiteral("btncancelar"), QStringLiteral("&Voltar"),
                          picture_painter::Picture::Cancel);
    // The bar is created without a parent and gets one when the caller adds it to a layout.
    auto *bar = new QHBoxLayout;
    if (left)
        bar->addWidget(left);
    // The stretch pushes the two buttons to the right, after the optional left widget.
    bar->addStretch();
    bar->addWidget(*btnOK);
    bar->addWidget(*btncancelar);
    return bar;
}

QLabel *statusStrip(QWidget *parent, const QString &caption, const QString &labelName,
                    const QString &text)
{
    auto *strip = new QWidget(parent);
    // Without autoFillBackground, the palette's Window colour would not be painted behind the
    // labels.
    strip->setAutoFillBackground(true);
    QPalette teal = strip->palette();
    teal.setColor(QPalette::Window, QColor(0, 128, 128));
    strip->setPalette(teal);
    QFont bold = strip->font();
    bold.setBold(true);
    auto *layout = new QHBoxLayout(strip);
    if (!caption.isEmpty()) {
        auto *title = new QLabel(caption, strip);
        title->setFont(bold);
        QPalette white = title->palette();
        white.setColor(QPalette::WindowText, Qt::white);
        title->setPalette(white);
        layout->addWidget(title);
    }
    auto *label = new QLabel(text, strip);
    label->setObjectName(labelName);
    label->setFont(bold);
    QPalette yellow = label->palette();
    yellow.setColor(QPalette::WindowText, Qt::yellow);
    label->setPalette(yellow);
    // Stretch factor 1 lets the label take all the width the caption leaves.
    layout->addWidget(label, 1);
    return label;
}

} // namespace register_widgets
