#pragma once

#include <QLayout>
#include <QList>
#include <QStyle>

// Lays its items out left to right and starts a new line where the next one would pass the
// right edge, so a row of options or group boxes that fits a wide screen folds onto two
// lines on a narrow one instead of pushing its window past the screen. An item given the
// end alignment (Qt::AlignRight) goes to the right of its line.
class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(QWidget *parent = nullptr, int spacing = -1);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items in `rect` (only measures when `apply` is false); returns the height
    // used.
    int arrange(const QRect &rect, bool apply) const;
    int gap(QStyle::PixelMetric metric) const;

    QList<QLayoutItem *> m_items;
    int m_spacing;
};
