#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// A titled group of mutually exclusive options laid out in columns, chosen by index (the
// platform's radio group). The buttons are named after the group with their index
// appended ("rdOpcao0", "rdOpcao1", ...).
class RadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    RadioGroup(const QString &name, const QString &title, const QStringList &items, int columns,
               QWidget *parent = nullptr);

    int itemIndex() const; // -1 when none is chosen
    void setItemIndex(int index);
    QRadioButton *button(int index) const { return m_buttons.value(index); }

signals:
    // The user chose an option.
    void clicked(int index);

private:
    QButtonGroup *m_group;
    QList<QRadioButton *> m_buttons;
};
