#pragma once

#include "widgets/db_control.h"

#include <QCheckBox>
#include <QVariant>

// A check box on one field of a dataset's current row, storing one value when checked
// and another when unchecked ("S" and "N" unless set); any other stored value, NULL
// included, shows unchecked.
class DbCheckBox : public QCheckBox, public DbControl
{
    Q_OBJECT

public:
    explicit DbCheckBox(QWidget *parent = nullptr);

    void setValues(const QVariant &checked, const QVariant &unchecked);
    const QVariant &valueChecked() const { return m_checked; }
    const QVariant &valueUnchecked() const { return m_unchecked; }

private:
    void showValue();

    QVariant m_checked = QStringLiteral("S");
    QVariant m_unchecked = QStringLiteral("N");
};
