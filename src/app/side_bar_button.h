#pragma once

#include <QToolButton>

// A button of the side bar or the banner: it takes the focus from the keyboard (Tab), not
// from a click, so a keyboard user reaches every command, and Enter presses it as Space
// does.
class SideBarButton : public QToolButton
{
    Q_OBJECT
public:
    explicit SideBarButton(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
