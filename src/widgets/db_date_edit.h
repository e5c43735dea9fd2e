#pragma once

#include "widgets/db_control.h"

#include <QDate>
#include <QLineEdit>

class QAction;
class QCalendarWidget;

// A date edit on one field of a dataset's current row that can also be empty (NULL),
// which a plain QDateEdit cannot show. The date is typed as the product's masked date
// edits take it: the digits alone ("15032012") get their slashes as they are typed
// ("15/03/2012"), typed slashes are kept ("1/3/2012" is the 1st of March), nothing but
// digits and separators is taken (blanks around a pasted date are dropped), and a digit
// typed inside a whole date takes the place of the one at the cursor; or it is picked from
// a calendar that drops down from the button inside the edit (or F4, Alt+Down). Emptying
// the text stores NULL and a whole date that exists is stored at once. Anything else typed
// (an unfinished "12/3" or an impossible "31/02/2012") is kept as typed, never stored, and
// refused when the edit is left: a warning names the field (the edit's accessible name)
// and the focus stays (the page of a tab or stacked widget that holds the edit is shown
// again); Esc then gives the stored date back. Left by a click, the refusal waits until
// the mouse button is released, so the click itself happens first, and until a window the
// click opened (a search) is closed. Unbound, it is a plain nullable date edit.
class DbDateEdit : public QLineEdit, public DbControl
{
    Q_OBJECT

public:
    explicit DbDateEdit(QWidget *parent = nullptr);

    // The date shown; invalid when empty or not a whole date that exists.
    QDate date() const;
    // Shows and stores a date (an invalid one stores NULL) as if the user had typed it.
    void setDate(const QDate &date);
    void clearDate() { setDate({}); }
    QAction *calendarAction() const { return m_calendarAction; }
    QCalendarWidget *calendar() const { return m_calendar; }

    // The year being worked on (the fiscal year): an empty edit opens its calendar in it.
    // 0, the default, is the current year.
    void setWorkingYear(int year) { m_workingYear = year; }
    int workingYear() const { return m_workingYear; }
    // The date the calendar opens on: the date shown, or else today's day and month in
    // the year being worked on (the last day of the month where that year's is shorter).
    QDate calendarStartDate() const;
    // Opens the calendar on calendarStartDate(); not while read-only or disabled.
    void showCalendar();

    // Something typed that is not a whole date that exists: it is shown, not stored.
    bool holdsUnfinishedDate() const;
    bool holdsUnstoredInput() const override { return holdsUnfinishedDate(); }
    // True when the edit is empty or shows a whole date that exists. Otherwise shows the
    // edit's page, warns what is wrong with the text typed, puts the focus back in the edit
    // and returns false.
    bool confirmDate();

signals:
    void dateChanged(const QDate &date);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showValue();
    void store(const QString &text);
    QString refusal() const;
    // The refusal of an edit left by a click or by its page being switched: once the mouse
    // button is released and the events of the moment are done (confirmLeft).
    void confirmWhenLeft();
    // Refuses what the edit holds unless the focus is back in it; while another window the
    // click opened is active, once the edit's window is active again.
    void confirmLeft();
    // Makes every page holding the edit the current one of its tab or stacked widget.
    void showOwnPage();

    QAction *m_calendarAction;
    QWidget *m_popup;
    QCalendarWidget *m_calendar;
    int m_workingYear = 0;
    bool m_confirming = false;
    bool m_awaitingRelease = false;    // the edit filters the application's events meanwhile
    bool m_awaitingActivation = false; // the edit filters its window's events meanwhile
};
