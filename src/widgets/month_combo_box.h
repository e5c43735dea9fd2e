#pragma once

#include <QComboBox>

// The choice of a reference month: the items "01 - Janeiro" to "12 - Dezembro", none
// chosen at first. The month is read from the text shown, so an editable one also reads a
// typed "03 - mar".
class MonthComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit MonthComboBox(QWidget *parent = nullptr);

    // The month of the text shown (1 to 12); 0 when it names none.
    int month() const;
    // Chooses a month (1 to 12); any other number chooses none.
    void setMonth(int month);
};
