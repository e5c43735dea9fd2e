#pragma once

#include "widgets/data_aware_control.h"

#include <QString>
#include <functional>

class CachedDataset;
class FieldLink;
class QWidget;

// A control bound to one field of a dataset's current row (DbLineEdit, DbDateEdit,
// DbCheckBox, DbComboBox). It is a DataAwareControl, so the browse/edit routines treat
// it as data-aware; each also carries the dynamic property "dataAware" = true.
class DbControl : public DataAwareControl
{
public:
    void setField(CachedDataset *dataset, const QString &fieldName);
    CachedDataset *dataset() const;
    QString fieldName() const;
    // Whether the control shows something the user typed that it has not stored in the
    // field (an unfinished date): closing would lose it.
    virtual bool holdsUnstoredInput() const { return false; }

    // The bound control a widget is, or nullptr.
    static DbControl *of(QWidget *widget);

protected:
    // Called by the widget's constructor: refresh shows the field's current value.
    void bindWidget(QWidget *self, std::function<void()> refresh);
    FieldLink *link() const { return m_link; }

private:
    FieldLink *m_link = nullptr;
};
