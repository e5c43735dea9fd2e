#pragma once

#include <QWidget>

// The legend under the status list: the four condition pictures with their meaning.
class StatusLegendWidget : public QWidget
{
    Q_OBJECT

public:
    explicit StatusLegendWidget(QWidget *parent = nullptr);
};
