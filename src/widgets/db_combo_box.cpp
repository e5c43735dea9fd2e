/*
 * Shows a field's stored code as the item that carries that code, and writes the chosen item's
 * code when the user activates one; a refused write shows the stored code again.
 */
#include "widgets/db_combo_box.h"

#include "database/cached_dataset.h"
#include "database/field_link.h"

DbComboBox::DbComboBox(QWidget *parent) : QComboBox(parent)
{
    bindWidget(this, [this] { showValue(); });
    setEditable(false);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (!link()->write(itemData(index)))
            showValue();
    });
}

void DbComboBox::setItems(const QList<QPair<QString, QVariant>> &items)
{
    clear();
    for (const auto &item : items)
        addItem(item.first, item.second);
    showValue();
}

int DbComboBox::indexOfCode(const QVariant &code) const
{
    // An invalid code (NULL) matches no item.
    if (!code.isValid())
        return -1;
    // Codes compare as text, so a CHAR(1) "1" matches an item given as the number 1.
    for (int i = 0; i < count(); ++i)
        if (itemData(i).toString().trimmed() == code.toString().trimmed())
            return i;
    return -1;
}

void DbComboBox::showValue()
{
    if (!link()->dataset())
        return;
    // An unmatched code gives -1, which leaves no item selected.
    setCurrentIndex(indexOfCode(link()->value()));
}
