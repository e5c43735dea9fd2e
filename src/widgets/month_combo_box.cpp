/*
 * Fills the combo with the month list, starts with nothing chosen, and converts between month
 * numbers and item positions; setMonth(3) chooses index 2.
 */
#include "widgets/month_combo_box.h"

#include "core/month_list.h"

MonthComboBox::MonthComboBox(QWidget *parent) : QComboBox(parent)
{
    addItems(monthListItems());
    setCurrentIndex(-1);
}

int MonthComboBox::month() const
{
    return monthOfListItem(currentText());
}

void MonthComboBox::setMonth(int month)
{
    setCurrentIndex(month >= 1 && month <= 12 ? month - 1 : -1);
}
