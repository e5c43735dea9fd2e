/*
 * Builds the month items and reads a month back from an item's first two characters, so every item
 * must start with its zero-padded number for monthOfListItem to find it.
 */
#include "core/month_list.h"

QStringList monthListItems()
{
    return {QStringLiteral("01 - Janeiro"),  QStringLiteral("02 - Fevereiro"),
            QStringLiteral("03 - Março"),    QStringLiteral("04 - Abril"),
            QStringLiteral("05 - Maio"),     QStringLiteral("06 - Junho"),
            QStringLiteral("07 - Julho"),    QStringLiteral("08 - Agosto"),
            QStringLiteral("09 - Setembro"), QStringLiteral("10 - Outubro"),
            QStringLiteral("11 - Novembro"), QStringLiteral("12 - Dezembro")};
}

int monthOfListItem(const QString &item)
{
    bool ok = false;
    const int month = item.left(2).toInt(&ok);
    // A prefix that is not a number, or is outside 1 to 12, gives 0.
    return ok && month >= 1 && month <= 12 ? month : 0;
}
