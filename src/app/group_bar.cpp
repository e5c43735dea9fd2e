/*
 * Builds a side bar of stacked groups, each a caption button above a page of buttons, in one
 * vertical layout that ends in a stretch. m_groups holds each group's caption, page and visible
 * flag. m_open is the index of the open group, and stays -1 until the first group is added. open()
 * shows only the open page, and only while its group is visible. setGroupVisible hands the opening
 * to the first visible group when it hides the open one.
 */
#include "app/group_bar.h"

#include "app/side_bar_button.h"
#include "widgets/widget_tag.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// Captions as raised bars in the banner's teal; pages on a light ground.
const char *const kStyle =
    "GroupBar { background: #e4eeee; }"
    "GroupBar > QToolButton { color: white; font-weight: bold; padding: 4px 2px;"
    " border: 1px solid #004d4d; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
    " stop:0 #2a9a9a, stop:1 #006666); }"
    "GroupBar > QToolButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
    " stop:0 #3ab0b0, stop:1 #007a7a); }"
    "GroupBar > QToolButton:focus { border: 2px solid #ffd27f; }"
    "GroupBar > QWidget QToolButton { border: 1px solid transparent; border-radius: 3px;"
    " padding: 3px 1px; }"
    "GroupBar > QWidget QToolButton:hover { border-color: #5fa9a9; background: #f4fafa; }"
    "GroupBar > QWidget QToolButton:pressed { background: #c9e0e0; }"
    "GroupBar > QWidget QToolButton:focus { border: 2px solid #2a8a8a; background: #f4fafa; }";

} // namespace

GroupBar::GroupBar(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    // Needed for the stylesheet's background rule to paint this plain QWidget subclass.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kStyle));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(1);
    // Holds the captions up when every group is hidden.
    m_layout->addStretch(0);
}

void GroupBar::addButton(QWidget *page, QToolButton *button)
{
    // A page that already has a QVBoxLayout is reused, and its last item is taken to be the
    // trailing stretch made below.
    auto *column = qobject_cast<QVBoxLayout *>(page->layout());
    if (!column) {
        column = new QVBoxLayout(page);
        column->setContentsMargins(3, 6, 3, 6);
        column->setSpacing(4);
        // The trailing stretch keeps the buttons packed at the top of the page.
        column->addStretch(1);
    }
    button->setParent(page);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // count() - 1 puts the button before the stretch: with two buttons already there, count is 3
    // and the new button goes to index 2.
    column->insertWidget(column->count() - 1, button);
}

int GroupBar::addGroup(QWidget *page, const QString &caption)
{
    auto *header = new SideBarButton(this);
    // A page named "grpBase" gives a caption named "grpBaseCaption".
    header->setObjectName(page->objectName() + QStringLiteral("Caption"));
    header->setText(caption);
    header->setToolButtonStyle(Qt::ToolButtonTextOnly);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    header->setProperty("tag", widget_tag::kLeftAlone);
    page->setParent(this);
    // The index is the list size before the append, so the first group gets 0. Nothing here
    // removes groups, so indexes stay fixed.
    const int index = int(m_groups.size());
    // Before the closing stretch, caption then its buttons.
    m_layout->insertWidget(m_layout->count() - 1, header);
    // Stretch factor 1 lets the shown page take the free height, while hidden pages take none.
    m_layout->insertWidget(m_layout->count() - 1, page, 1);
    m_groups.append({header, page, true});
    // The captured index ties each caption's click to its own position in m_groups.
    connect(header, &QToolButton::clicked, this, [this, index] { open(index); });
    // Only the first group added opens; every later one starts with its page hidden.
    if (m_open < 0)
        open(index);
    else
        page->hide();
    return index;
}

QString GroupBar::caption(int index) const
{
    return m_groups.at(index).header->text();
}

void GroupBar::setGroupVisible(int index, bool visible)
{
    Group &group = m_groups[index];
    group.visible = visible;
    group.header->setVisible(visible);
    // The page shows only when its group is both visible and open; showing a group that is not
    // open leaves its page closed.
    group.page->setVisible(visible && index == m_open);
    // Hiding the open group opens the first visible one. If none is visible, m_open keeps the
    // hidden index and every page stays hidden.
    if (!visible && index == m_open)
        for (int i = 0; i < m_groups.size(); ++i)
            if (m_groups.at(i).visible) {
                open(i);
                break;
            }
}

void GroupBar::open(int index)
{
    // m_open is set even for a hidden group, whose page then stays hidden.
    m_open = index;
    for (int i = 0; i < m_groups.size(); ++i)
        m_groups.at(i).page->setVisible(i == index && m_groups.at(i).visible);
}
