#pragma once

#include <QColor>
#include <QObject>

// Paints the edit control that has the focus, in every window of the program, in a light
// green (font unchanged) so the user sees where typing goes; the colour goes back when the
// focus leaves. Controls and windows whose "tag" is 99 are left alone.
class FocusColourer : public QObject
{
    Q_OBJECT
public:
    static inline const QColor kMoneyGreen = QColor(192, 220, 192);

    // Installs one colourer for the whole application (again: no effect).
    static void install();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FocusColourer(QObject *parent);
};
