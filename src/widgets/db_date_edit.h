#pragma once

#include "widgets/db_control.h"

#include <QDate>
#include <QLineEdit>

class QAction;
class QCalendarWidget;

// A date edit on one field of a dataset's current row that can also be empty (NULL),
// which a plain QDateEdit cannot show: the date is typed as dd/mm/yyyy or picked from a
// calendar that drops down from the button inside the edit (or F4, Alt+Down). Emptying
// the text stores NULL; a text that is not a whole valid date is not stored, and leaving
// the edit shows the stored date again. Unbound, it is a plain nullable date edit.
class DbDateEdit : public QLineEdit, public DbControl
{
    Q_OBJECT

public:
    explicit DbDateEdit(QWidget *parent = nullptr);

    // The date shown; invalid when empty.
    QDate date() const;
    // Shows and stores a date (an invalid one stores NULL) as if the user had typed it.
    void setDate(const QDate &date);
    void clearDate() { setDate({}); }
    QAction *calendarAction() const { return m_calendarAction; }
    QCalendarWidget *calendar() const { return m_calendar; }
    // Opens the calendar on the shown date (or today); not while read-only or disabled.
    void showCalendar();

signals:
    void dateChanged(const QDate &date);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showValue();
    void store(const QString &text);

    QAction *m_calendarAction;
    QWidget *m_popup;
    QCalendarWidget *m_calendar;
};
