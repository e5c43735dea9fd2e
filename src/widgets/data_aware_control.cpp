/*
 * Null is never data-aware; otherwise the marker base or a true "dataAware" property makes a
 * widget so.
 */
#include "widgets/data_aware_control.h"

#include <QVariant>
#include <QWidget>

bool DataAwareControl::isDataAware(const QWidget *widget)
{
    if (widget == nullptr)
        return false;
    return dynamic_cast<const DataAwareControl *>(widget) != nullptr ||
           widget->property("dataAware").toBool();
}
