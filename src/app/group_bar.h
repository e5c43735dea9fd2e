#pragma once

#include <QList>
#include <QWidget>

class QToolButton;
class QVBoxLayout;

// The side bar's group bar: groups of buttons under a caption, one group open at a time
// (a click on a caption opens that group and closes the others); a hidden group shows
// neither caption nor buttons.
class GroupBar : public QWidget
{
    Q_OBJECT
public:
    explicit GroupBar(QWidget *parent = nullptr);

    // Adds `page` (the group, named as the group) under `caption`; returns its index. The
    // open group takes the bar's free height, as the other captions stack under it.
    int addGroup(QWidget *page, const QString &caption);
    // Puts `button` in `page` under the buttons already there, as wide as the bar.
    static void addButton(QWidget *page, QToolButton *button);
    int count() const { return int(m_groups.size()); }
    QWidget *page(int index) const { return m_groups.at(index).page; }
    QString caption(int index) const;
    // The caption's button, which opens the group from the keyboard too.
    QToolButton *captionButton(int index) const { return m_groups.at(index).header; }

    void setGroupVisible(int index, bool visible);
    bool isGroupVisible(int index) const { return m_groups.at(index).visible; }

    void open(int index);
    int openIndex() const { return m_open; }

private:
    struct Group {
        QToolButton *header;
        QWidget *page;
        bool visible;
    };
    QList<Group> m_groups;
    QVBoxLayout *m_layout;
    int m_open = -1;
};
