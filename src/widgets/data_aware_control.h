#pragma once

class QWidget;

// Marks a control bound to a dataset field (edit, check box, date edit, combo box), which
// the browse/edit routines treat apart from plain controls. A control is data-aware when its
// class also derives from this marker or, for controls made in Designer, when it carries the
// dynamic property "dataAware" set to true.
class DataAwareControl
{
public:
    virtual ~DataAwareControl() = 0;

    static bool isDataAware(const QWidget *widget);
};

inline DataAwareControl::~DataAwareControl() = default;
