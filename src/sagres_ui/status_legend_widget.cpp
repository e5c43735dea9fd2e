#include "sagres_ui/status_legend_widget.h"

#include "sagres_ui/status_icons.h"

#include "widgets/flow_layout.h"

#include <QHBoxLayout>
#include <QLabel>

StatusLegendWidget::StatusLegendWidget(QWidget *parent) : QWidget(parent)
{
    // The entries fold onto more lines where the window is narrow; each keeps its picture
    // beside its text.
    auto *layout = new FlowLayout(this, 12);
    layout->setContentsMargins(4, 2, 4, 2);
    for (FileCondition c : {FileCondition::Errors, FileCondition::Written, FileCondition::Writing,
                            FileCondition::NoInformation}) {
        auto *entry = new QWidget(this);
        auto *row = new QHBoxLayout(entry);
        row->setContentsMargins(0, 0, 0, 0);
        auto *picture = new QLabel(entry);
        picture->setPixmap(statusIcon(c).pixmap(16, 16));
        row->addWidget(picture);
        row->addWidget(new QLabel(conditionLegend(c), entry));
        layout->addWidget(entry);
    }
}
