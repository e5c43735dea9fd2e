#include "widgets/flow_layout.h"

#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>

// The items stand on one line where it holds them and fold onto more lines as the width
// narrows, each whole; the height asked grows as they fold; an item aligned to the end
// stands at the line's right edge.
TEST(FlowLayout, ItemsFoldOntoMoreLinesAsTheWidthNarrows)
{
    QWidget box;
    auto *flow = new FlowLayout(&box, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    QList<QPushButton *> buttons;
    for (const char *caption : {"Não Exportar Arquivos Iniciais", "Exportar Dados Consolidados",
                                "Verificar Unid. Orçamentária"}) {
        buttons << new QPushButton(QString::fromUtf8(caption), &box);
        flow->addWidget(buttons.last());
    }
    flow->setAlignment(buttons.last(), Qt::AlignRight);
    const int oneLine = flow->sizeHint().width();
    const int lineHeight = flow->sizeHint().height();
    EXPECT_EQ(flow->heightForWidth(oneLine), lineHeight);
    EXPECT_GT(flow->heightForWidth(oneLine - 10), lineHeight);
    EXPECT_LE(flow->minimumSize().width(), buttons.first()->sizeHint().width());

    // Wide: one line, the last item pushed to the right edge. At the least width: a line
    // each.
    for (const int width : {oneLine + 50, flow->minimumSize().width()}) {
        SCOPED_TRACE(width);
        box.resize(width, flow->heightForWidth(width));
        box.show();
        QApplication::processEvents();
        for (QPushButton *b : buttons) {
            EXPECT_TRUE(box.rect().contains(b->geometry())) << b->text().toStdString();
            EXPECT_GE(b->width(), b->sizeHint().width());
        }
        EXPECT_EQ(buttons.last()->geometry().right(), box.rect().right());
        if (width > oneLine) {
            EXPECT_EQ(buttons.at(1)->y(), buttons.at(0)->y());
            EXPECT_EQ(buttons.at(2)->y(), buttons.at(0)->y());
        } else {
            EXPECT_GT(buttons.at(1)->y(), buttons.at(0)->y());
            EXPECT_GT(buttons.at(2)->y(), buttons.at(1)->y());
        }
    }
}
