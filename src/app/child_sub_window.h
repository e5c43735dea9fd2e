#pragma once

#include <QMdiSubWindow>
#include <functional>

// The frame of the main window's child (generator or annex selector). Tab and Shift+Tab go
// round the child's controls and, past its last or before its first, leave it for the
// main window's own controls (the side bar), which a child window would otherwise keep
// out of the keyboard's reach.
class ChildSubWindow : public QMdiSubWindow
{
    Q_OBJECT
public:
    // `leave` moves the focus out of the child: forward (Tab) or backward (Shift+Tab).
    explicit ChildSubWindow(std::function<void(bool forward)> leave, QWidget *parent = nullptr);

    // Gives the focus to the child's first control that Tab stops at, or to its last; false
    // when it has none.
    bool focusEdge(bool first);

protected:
    bool focusNextPrevChild(bool next) override;

private:
    // The child's controls that Tab stops at, in Tab order.
    QList<QWidget *> tabStops() const;

    std::function<void(bool forward)> m_leave;
};
