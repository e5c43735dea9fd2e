#include "app/group_bar.h"

#include "platform/widget_tag.h"

#include <QToolButton>
#include <QVBoxLayout>

GroupBar::GroupBar(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(1);
    m_layout->addStretch();
}

int GroupBar::addGroup(QWidget *page, const QString &caption)
{
    auto *header = new QToolButton(this);
    header->setObjectName(page->objectName() + QStringLiteral("Caption"));
    header->setText(caption);
    header->setToolButtonStyle(Qt::ToolButtonTextOnly);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header->setFocusPolicy(Qt::NoFocus);
    header->setProperty("tag", widget_tag::kLeftAlone);
    page->setParent(this);
    const int index = int(m_groups.size());
    // Before the closing stretch, caption then its buttons.
    m_layout->insertWidget(m_layout->count() - 1, header);
    m_layout->insertWidget(m_layout->count() - 1, page);
    m_groups.append({header, page, true});
    connect(header, &QToolButton::clicked, this, [this, index] { open(index); });
    if (m_open < 0)
        open(index);
    else
        page->hide();
    return index;
}

QString GroupBar::caption(int index) const { return m_groups.at(index).header->text(); }

void GroupBar::setGroupVisible(int index, bool visible)
{
    Group &group = m_groups[index];
    group.visible = visible;
    group.header->setVisible(visible);
    group.page->setVisible(visible && index == m_open);
    if (!visible && index == m_open)
        for (int i = 0; i < m_groups.size(); ++i)
            if (m_groups.at(i).visible) {
                open(i);
                break;
            }
}

void GroupBar::open(int index)
{
    m_open = index;
    for (int i = 0; i < m_groups.size(); ++i)
        m_groups.at(i).page->setVisible(i == index && m_groups.at(i).visible);
}
