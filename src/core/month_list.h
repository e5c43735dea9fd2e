#pragma once

#include <QStringList>

// The month lists of the generator and the annex selectors: "01 - Janeiro" to
// "12 - Dezembro". The chosen month is the number in the item's first two characters.
QStringList monthListItems();
// The month of an item ("03 - Março" gives 3); 0 for a text that names none.
int monthOfListItem(const QString &item);
