#include "registers_ui/register_widgets.h"

#include "widgets/picture_button.h"

#include "database/cached_dataset.h"
#include "database/dataset_table_model.h"
#include "database/ordena_por_coluna.h"
#include "widgets/tcolor.h"
#include "widgets/widget_tag.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace register_widgets
{

void configureGrid(QTableView &grid, DatasetTableModel &model, GridColours colours)
{
    const bool registerColours = colours == GridColours::Register;
    model.setRowColours(fromTColor(registerColours ? 12966618 : 15134703),
                        fromTColor(registerColours ? 16251385 : 15726583));
    grid.setModel(&model);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::SingleSelection);
    grid.verticalHeader()->hide();
    grid.horizontalHeader()->setSectionsClickable(true);
    grid.horizontalHeader()->setStretchLastSection(true);
    QPalette palette = grid.palette();
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Highlight, fromTColor(registerColours ? 7124735 : 10280695));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    grid.setPalette(palette);
    model.followCurrentRow(grid.selectionModel());
    QObject::connect(grid.horizontalHeader(), &QHeaderView::sectionClicked, &grid,
                     [&model](int section) {
                         CachedDataset *dataset = model.dataset();
                         if (dataset && dataset->isActive() && !dataset->isEmpty())
                             OrdenaPorColuna(dataset, model.fieldAt(section));
                     });
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text,
                    picture_painter::Picture picture, int tag)
{
    QPushButton *b = pictureButton(parent, name, text, picture);
    if (tag != 0)
        b->setProperty("tag", tag);
    return b;
}

QToolButton *helpButton(QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("spHelp"));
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
    auto *bar = new QHBoxLayout;
    if (left)
        bar->addWidget(left);
    bar->addStretch();
    bar->addWidget(*btnOK);
    bar->addWidget(*btncancelar);
    return bar;
}

QLabel *statusStrip(QWidget *parent, const QString &caption, const QString &labelName,
                    const QString &text)
{
    auto *strip = new QWidget(parent);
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
    layout->addWidget(label, 1);
    return label;
}

} // namespace register_widgets
