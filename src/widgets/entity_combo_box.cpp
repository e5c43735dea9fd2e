/*
 * Fills a combo box with the consolidated entry followed by the entities read from the database.
 * Each item's number is stored as its item data and its name under an extra role, so the accessors
 * never parse the displayed text.
 */
#include "widgets/entity_combo_box.h"

#include "database/database.h"
#include "database/product_records.h"

namespace
{
constexpr int kNameRole = Qt::UserRole + 1;
}

EntityComboBox::EntityComboBox(QWidget *parent) : QComboBox(parent) {}

void EntityComboBox::addEntity(int number, const QString &name)
{
    // The number is padded to two digits: 3 and "ABC" give "03 - ABC". Numbers above 99 keep all
    // their digits.
    addItem(QStringLiteral("%1 - %2").arg(number, 2, 10, QLatin1Char('0')).arg(name), number);
    setItemData(count() - 1, name, kNameRole);
}

void EntityComboBox::load(DbConnection &connection)
{
    clear();
    addEntity(0, QStringLiteral("CONSOLIDADO"));
    QList<product_records::Entity> entities;
    try {
        // The entities are read in a single call. If it throws, the list holds only the
        // consolidated entry, which is chosen before the error is rethrown.
        entities = product_records::entities(connection);
    } catch (const DbError &) {
        setCurrentIndex(0);
        throw;
    }
    for (const product_records::Entity &entity : entities)
        addEntity(entity.number, entity.name);
    setCurrentIndex(0);
}

int EntityComboBox::entity() const
{
    return currentIndex() < 0 ? -1 : currentData().toInt();
}

QString EntityComboBox::entityCode() const
{
    // With no choice, entity() returns -1, which std::max turns into 0 and therefore "00".
    return QStringLiteral("%1").arg(std::max(entity(), 0), 2, 10, QLatin1Char('0'));
}

QString EntityComboBox::entityName() const
{
    return currentIndex() < 0 ? QString() : currentData(kNameRole).toString();
}
