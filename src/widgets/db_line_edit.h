#pragma once

#include "widgets/db_control.h"

#include <QLineEdit>

class QRegularExpressionValidator;

// A line edit on one field of a dataset's current row. Its maximum length is the field's
// size; integer fields and the digits-only option accept digits only. Typing writes the
// value at once (empty text is NULL), putting the dataset in edit state when browsing.
class DbLineEdit : public QLineEdit, public DbControl
{
    Q_OBJECT

public:
    explicit DbLineEdit(QWidget *parent = nullptr);

    void setDigitsOnly(bool digitsOnly);
    bool digitsOnly() const { return m_digitsOnly; }

private:
    void showValue();
    void applyFieldSettings();
    void store(const QString &text);

    QRegularExpressionValidator *m_validator = nullptr;
    bool m_digitsOnly = false;
};
