#pragma once

#include "widgets/db_control.h"

#include <QComboBox>
#include <QVariant>

// A drop-down list on one field of a dataset's current row that shows texts and stores
// codes (for example "PREFEITO" stored as "1"). A stored value that is no item's code,
// NULL included, shows no item.
class DbComboBox : public QComboBox, public DbControl
{
    Q_OBJECT

public:
    explicit DbComboBox(QWidget *parent = nullptr);

    // Replaces the items: each text shown with the code it stores.
    void setItems(const QList<QPair<QString, QVariant>> &items);
    // The item whose code is the value; -1 when none.
    int indexOfCode(const QVariant &code) const;

private:
    void showValue();
};
