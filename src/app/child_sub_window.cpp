/*
 * Implements the frame's keyboard edges. tabStops lists the child's Tab stops by walking the focus
 * chain. Tab on the last stop, or Shift+Tab on the first, calls the leave callback instead of
 * wrapping, and focusEdge lets the main window enter the child from either end.
 */
#include "app/child_sub_window.h"

ChildSubWindow::ChildSubWindow(std::function<void(bool forward)> leave, QWidget *parent)
    : QMdiSubWindow(parent), m_leave(std::move(leave))
{
}

QList<QWidget *> ChildSubWindow::tabStops() const
{
    QList<QWidget *> stops;
    if (!widget())
        return stops;
    // The walk starts after the child's own widget and stops on returning to it, skipping widgets
    // outside the child.
    for (QWidget *w = widget()->nextInFocusChain(); w && w != widget(); w = w->nextInFocusChain()) {
        if (!widget()->isAncestorOf(w))
            continue;
        // A stop must take Tab focus, be visible within the child, be enabled and have no focus
        // proxy.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(widget()) && w->isEnabled() &&
            !w->focusProxy())
            stops << w;
    }
    return stops;
}

bool ChildSubWindow::focusNextPrevChild(bool next)
{
    const QList<QWidget *> stops = tabStops();
    QWidget *current = focusWidget();
    if (m_leave && !stops.isEmpty() && current &&
        current == (next ? stops.last() : stops.first())) {
        m_leave(next);
        return true;
    }
    // Without a callback, away from the edges or with no stops, Qt's usual focus movement applies.
    return QMdiSubWindow::focusNextPrevChild(next);
}

bool ChildSubWindow::focusEdge(bool first)
{
    const QList<QWidget *> stops = tabStops();
    if (stops.isEmpty())
        return false;
    (first ? stops.first() : stops.last())
        ->setFocus(first ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
