#include "sagres_ui/status_legend_widget.h"

#include "sagres_ui/status_icons.h"

#include <QHBoxLayout>
#include <QLabel>

StatusLegendWidget::StatusLegendWidget(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    for (FileCondition c : {FileCondition::Errors, FileCondition::Written, FileCondition::Writing,
                            FileCondition::NoInformation}) {
        auto *picture = new QLabel(this);
        picture->setPixmap(statusIcon(c).pixmap(16, 16));
        layout->addWidget(picture);
        layout->addWidget(new QLabel(conditionLegend(c), this));
        layout->addSpacing(12);
    }
    layout->addStretch();
}
