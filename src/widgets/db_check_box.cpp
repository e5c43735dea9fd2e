/*
 * Keeps a check box in step with one field: the link's refresh shows the stored value, and a click
 * writes the checked or unchecked value, showing the stored one again when the write is refused.
 */
#include "widgets/db_check_box.h"

#include "database/cached_dataset.h"
#include "database/field_link.h"

DbCheckBox::DbCheckBox(QWidget *parent) : QCheckBox(parent)
{
    bindWidget(this, [this] { showValue(); });
    connect(this, &QCheckBox::clicked, this, [this](bool on) {
        if (!link()->write(on ? m_checked : m_unchecked))
            showValue();
    });
}

void DbCheckBox::setValues(const QVariant &checked, const QVariant &unchecked)
{
    m_checked = checked;
    m_unchecked = unchecked;
    showValue();
}

void DbCheckBox::showValue()
{
    if (!link()->dataset())
        return;
    const QVariant value = link()->value();
    // Values compare as text, so an invalid (NULL) value or any value other than the checked one
    // shows unchecked.
    setChecked(value.isValid() && value.toString() == m_checked.toString());
}
