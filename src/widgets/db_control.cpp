/*
 * bindWidget creates the widget's FieldLink, and setField, dataset and fieldName pass straight
 * through to it, so each needs bindWidget to have run first, since m_link starts null.
 */
#include "widgets/db_control.h"

#include "database/field_link.h"

#include <QWidget>

void DbControl::bindWidget(QWidget *self, std::function<void()> refresh)
{
    self->setProperty("dataAware", true);
    m_link = new FieldLink(std::move(refresh), self);
}

void DbControl::setField(CachedDataset *dataset, const QString &fieldName)
{
    m_link->bind(dataset, fieldName);
}

CachedDataset *DbControl::dataset() const
{
    return m_link->dataset();
}

QString DbControl::fieldName() const
{
    return m_link->fieldName();
}

DbControl *DbControl::of(QWidget *widget)
{
    return dynamic_cast<DbControl *>(widget);
}
