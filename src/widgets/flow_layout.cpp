/*
 * Implements a layout that places its items in lines that wrap at the right edge. arrange does
 * both the measuring (for heightForWidth) and the placing (for setGeometry), so the height
 * reported always matches the layout applied. minimumSize is the widest single item and sizeHint
 * puts every item on one line. The layout owns its items and deletes them on destruction.
 */
#include "widgets/flow_layout.h"

#include <QStyle>
#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent, int spacing) : QLayout(parent), m_spacing(spacing) {}

FlowLayout::~FlowLayout()
{
    // takeAt returns nullptr once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    // An index outside the list gives nullptr, which is what QLayout callers test for.
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int FlowLayout::gap(QStyle::PixelMetric metric) const
{
    // A negative spacing means the style's spacing is used. Without a parent widget, 6 is used
    // instead.
    if (m_spacing >= 0)
        return m_spacing;
    const QWidget *owner = parentWidget();
    return owner ? owner->style()->pixelMetric(metric, nullptr, owner) : 6;
}

int FlowLayout::heightForWidth(int width) const
{
    // A zero-height rectangle with apply false only measures; no item is moved.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // As narrow as the widest item: every other item can go to a line of its own.
    QSize size;
    for (const QLayoutItem *item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // All on one line.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += hint.width();
        height = qMax(height, hint.height());
        ++shown;
    }
    // Gaps are counted only between shown items. For example, three items with a 6-pixel gap add
    // 12.
    if (shown > 1)
        width += (shown - 1) * gap(QStyle::PM_LayoutHorizontalSpacing);
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    const int across = gap(QStyle::PM_LayoutHorizontalSpacing);
    const int down = gap(QStyle::PM_LayoutVerticalSpacing);

    // Lines of items, each item at its size hint narrowed to the line when wider.
    struct Placed {
        QLayoutItem *item;
        QSize size;
    };
    QList<QList<Placed>> lines(1);
    int x = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        QSize size = item->sizeHint().expandedTo(item->minimumSize());
        // The width is narrowed to the area but never below the item's minimum. For example, with
        // a hint of 300 and a minimum of 100, an area of 200 gives 200, while an area of 50 gives
        // 100 and the item overflows.
        size.setWidth(qMin(size.width(), qMax(area.width(), item->minimumSize().width())));
        // The height is recomputed for the narrowed width, so wrapped text gets its taller height.
        if (item->hasHeightForWidth())
            size.setHeight(qMax(item->minimumSize().height(), item->heightForWidth(size.width())));
        // A line is broken only when it already holds an item, so an item wider than the area gets
        // a line to itself instead of leaving an empty line behind.
        if (!lines.last().isEmpty() && x + size.width() > area.width()) {
            lines.append(QList<Placed>());
            x = 0;
        }
        lines.last().append({item, size});
        // x includes the gap after each item. For example, with an area of 200, items of 90 and a
        // gap of 6, the second item fits (96 + 90 = 186) but the third wraps (192 + 90 = 282).
        x += size.width() + across;
    }

    int y = area.top();
    for (const QList<Placed> &line : lines) {
        if (line.isEmpty())
            continue;
        int height = 0;
        // Starting at -across cancels the gap that is added after the last item.
        int width = -across;
        for (const Placed &p : line) {
            height = qMax(height, p.size.height());
            width += p.size.width() + across;
        }
        if (apply) {
            // The room left on the line goes before the first item aligned to the end.
            int left = area.left();
            bool pushed = false;
            for (const Placed &p : line) {
                if (!pushed && (p.item->alignment() & Qt::AlignRight)) {
                    // The spare room is added only once, so the first right-aligned item and every
                    // item after it sit at the right end of the line.
                    left += qMax(0, area.width() - width);
                    pushed = true;
                }
                // Items shorter than the line are centred vertically within it.
                const int top = y + (height - p.size.height()) / 2;
                p.item->setGeometry(QRect(QPoint(left, top), p.size));
                left += p.size.width() + across;
            }
        }
        y += height + down;
    }
    // The trailing vertical gap is removed. With no shown items, only the margins remain.
    const int used = y > area.top() ? y - down - area.top() : 0;
    return used + m.top() + m.bottom();
}
