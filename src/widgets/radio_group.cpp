/*
 * Builds one radio button per item in a grid, filled row by row. Each button's id in the
 * QButtonGroup equals its index, so reading and choosing by index go through the group.
 */
#include "widgets/radio_group.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

RadioGroup::RadioGroup(const QString &name, const QString &title, const QStringList &items,
                       int columns, QWidget *parent)
    : QGroupBox(title, parent), m_group(new QButtonGroup(this))
{
    setObjectName(name);
    auto *layout = new QGridLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items.at(i), this);
        radio->setObjectName(name + QString::number(i));
        m_group->addButton(radio, i);
        // With 2 columns, item 3 goes to row 1, column 1.
        layout->addWidget(radio, i / columns, i % columns);
        m_buttons << radio;
    }
    connect(m_group, &QButtonGroup::idClicked, this, &RadioGroup::clicked);
}

int RadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    // An index with no button leaves the current choice unchanged.
    if (QAbstractButton *b = m_group->button(index))
        b->setChecked(true);
}
