#include "widgets/db_date_edit.h"

#include "database/cached_dataset.h"
#include "database/field_def.h"
#include "database/field_link.h"
#include "widgets/messages.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QStringList>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QValidator>

#include <algorithm>

namespace
{

// The digits of the day, the month and the year.
constexpr int kGroupWidth[3] = {2, 2, 4};
// dd/mm/yyyy
constexpr int kWholeLength = 10;

// A text as a date: empty, not yet of the shape d/m/yyyy (one or two digits for the day
// and the month, four for the year), or of that shape (its date invalid when no such day
// exists).
struct TypedDate {
    enum class Shape { Empty, Unfinished, Whole } shape;
    QDate date;
};

TypedDate readTyped(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {TypedDate::Shape::Empty, {}};
    const QStringList parts = trimmed.split(u'/');
    if (parts.size() != 3)
        return {TypedDate::Shape::Unfinished, {}};
    for (int i = 0; i < 3; ++i) {
        const qsizetype width = parts.at(i).size();
        if (width < (i == 2 ? kGroupWidth[2] : 1) || width > kGroupWidth[i])
            return {TypedDate::Shape::Unfinished, {}};
    }
    return {TypedDate::Shape::Whole,
            QDate(parts.at(2).toInt(), parts.at(1).toInt(), parts.at(0).toInt())};
}

// Takes digits and separators only and places the slashes: a digit that would overflow
// the day or the month starts the next part after a slash; '.' and '-' are slashes; blanks
// (around a pasted date) are dropped; more than three parts or a year of more than four
// digits is refused.
class DateTypingValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        QString out;
        int group = 0;
        int width = 0;
        int outPos = 0;
        for (int i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            if (c >= u'0' && c <= u'9') {
                if (width == kGroupWidth[group]) {
                    if (group == 2)
                        return Invalid;
                    out += u'/';
                    ++group;
                    width = 0;
                }
                out += c;
                ++width;
            } else if (c == u'/' || c == u'.' || c == u'-') {
                if (group == 2)
                    return Invalid;
                out += u'/';
                ++group;
                width = 0;
            } else if (!c.isSpace()) {
                return Invalid;
            }
            if (i < pos)
                outPos = int(out.size());
        }
        input = out;
        pos = outPos;
        const TypedDate typed = readTyped(input);
        return typed.shape == TypedDate::Shape::Empty || typed.date.isValid() ? Acceptable
                                                                              : Intermediate;
    }
};

} // namespace

DbDateEdit::DbDateEdit(QWidget *parent)
    : QLineEdit(parent), m_calendarAction(addAction(style()->standardIcon(QStyle::SP_ArrowDown),
                                                    QLineEdit::TrailingPosition)),
      m_popup(new QWidget(this, Qt::Popup)), m_calendar(new QCalendarWidget(m_popup))
{
    bindWidget(this, [this] { showValue(); });
    setValidator(new DateTypingValidator(this));
    setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    m_calendarAction->setObjectName("calendarButton");
    m_calendarAction->setToolTip(QStringLiteral("Calendário"));

    auto *popupLayout = new QHBoxLayout(m_popup);
    popupLayout->setContentsMargins(0, 0, 0, 0);
    popupLayout->addWidget(m_calendar);

    connect(this, &QLineEdit::textEdited, this, &DbDateEdit::store);
    connect(m_calendarAction, &QAction::triggered, this, &DbDateEdit::showCalendar);
    auto pick = [this](QDate date) {
        m_popup->hide();
        setDate(date);
        setFocus();
    };
    connect(m_calendar, &QCalendarWidget::clicked, this, pick);
    connect(m_calendar, &QCalendarWidget::activated, this, pick);
}

QDate DbDateEdit::date() const
{
    return readTyped(text()).date;
}

void DbDateEdit::setDate(const QDate &date)
{
    const QString shown = date.isValid() ? date.toString(kDisplayDateFormat) : QString();
    setText(shown);
    store(shown);
}

QDate DbDateEdit::calendarStartDate() const
{
    if (const QDate shown = date(); shown.isValid())
        return shown;
    const QDate today = QDate::currentDate();
    if (m_workingYear <= 0 || m_workingYear == today.year())
        return today;
    const QDate first(m_workingYear, today.month(), 1);
    return first.addDays(std::min(today.day(), first.daysInMonth()) - 1);
}

void DbDateEdit::showCalendar()
{
    if (isReadOnly() || !isEnabled())
        return;
    m_calendar->setSelectedDate(calendarStartDate());
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_calendar->setFocus();
}

bool DbDateEdit::holdsUnfinishedDate() const
{
    const TypedDate typed = readTyped(text());
    return typed.shape != TypedDate::Shape::Empty && !typed.date.isValid();
}

QString DbDateEdit::refusal() const
{
    const QString field = accessibleName().trimmed();
    const QString subject = field.isEmpty()
                                ? QStringLiteral("A data \"%1\"").arg(text())
                                : QStringLiteral("A data \"%1\" de \"%2\"").arg(text(), field);
    if (readTyped(text()).shape == TypedDate::Shape::Unfinished)
        return subject + QStringLiteral(" está incompleta: digite o dia, o mês e o ano com "
                                        "quatro algarismos (dd/mm/aaaa) ou deixe o campo vazio.");
    return subject + QStringLiteral(" não existe: confira o dia e o mês (dd/mm/aaaa) ou deixe o "
                                    "campo vazio.");
}

bool DbDateEdit::confirmDate()
{
    if (!holdsUnfinishedDate())
        return true;
    if (m_confirming)
        return false;
    m_confirming = true;
    showOwnPage();
    messages::warning(refusal());
    setFocus(Qt::OtherFocusReason);
    m_confirming = false;
    return false;
}

void DbDateEdit::showOwnPage()
{
    for (QWidget *page = this; page && !page->isWindow(); page = page->parentWidget()) {
        auto *pages = qobject_cast<QStackedWidget *>(page->parentWidget());
        if (!pages || pages->currentWidget() == page)
            continue;
        if (auto *tabs = qobject_cast<QTabWidget *>(pages->parentWidget()))
            tabs->setCurrentWidget(page);
        else
            pages->setCurrentWidget(page);
    }
}

void DbDateEdit::showValue()
{
    if (!link()->dataset())
        return; // unbound: the edit keeps its own text
    const QVariant value = link()->value();
    const QString shown = value.isValid() ? value.toDate().toString(kDisplayDateFormat) : QString();
    if (shown != text())
        setText(shown);
}

void DbDateEdit::store(const QString &typed)
{
    const TypedDate date = readTyped(typed);
    if (date.shape != TypedDate::Shape::Empty && !date.date.isValid())
        return; // unfinished or impossible: shown, never stored
    if (link()->dataset() &&
        !link()->write(date.date.isValid() ? QVariant(date.date) : QVariant()))
        showValue();
    emit dateChanged(date.date);
}

void DbDateEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F4 ||
        (event->key() == Qt::Key_Down && event->modifiers().testFlag(Qt::AltModifier))) {
        showCalendar();
        return;
    }
    if (!hasSelectedText() && text().size() >= kWholeLength && cursorPosition() < text().size() &&
        event->text().size() == 1 && event->text().at(0).isDigit()) {
        // A whole date is typed over as in a masked edit: the digit takes the place of the
        // one at the cursor (past a slash), where it could not be added.
        int at = cursorPosition();
        if (text().at(at) == u'/')
            ++at;
        setSelection(at, 1);
    }
    if (event->key() == Qt::Key_Escape && holdsUnfinishedDate()) {
        // Esc abandons what was typed, as in the product's masked edits; a second Esc
        // reaches the window.
        if (link()->dataset())
            showValue();
        else
            clear();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DbDateEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Another window taking the focus (a box, the calendar) is no leaving of the edit.
    if (event->reason() == Qt::ActiveWindowFocusReason ||
        event->reason() == Qt::PopupFocusReason || !isEnabled() || isReadOnly())
        return;
    if (event->reason() == Qt::MouseFocusReason || !isVisible()) {
        // A click finishes as a click first: "Cancelar" gives the stored date back and
        // "Ok" refuses the date itself, so neither hears of it twice. A page switched away
        // from the edit has finished switching before it is brought back.
        confirmWhenLeft();
        return;
    }
    if (!confirmDate())
        return;
    if (link()->dataset())
        showValue(); // a whole date shows as dd/mm/yyyy
    else if (const QDate whole = date(); whole.isValid())
        setText(whole.toString(kDisplayDateFormat));
}

void DbDateEdit::confirmWhenLeft()
{
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        // The button is still held: the click has not happened yet.
        if (!m_awaitingRelease) {
            m_awaitingRelease = true;
            QCoreApplication::instance()->installEventFilter(this);
        }
        return;
    }
    QTimer::singleShot(0, this, [this] { confirmLeft(); });
}

void DbDateEdit::confirmLeft()
{
    if (hasFocus() || !isEnabled() || isReadOnly() || !window()->isVisible() ||
        !holdsUnfinishedDate())
        return;
    const QWidget *modal = QApplication::activeModalWidget();
    if ((modal && modal != window()) || !window()->isActiveWindow()) {
        // The click opened a window of its own (a search): the refusal waits until it is
        // closed and what the click does after it is done.
        if (!m_awaitingActivation) {
            m_awaitingActivation = true;
            window()->installEventFilter(this);
        }
        return;
    }
    confirmDate();
}

bool DbDateEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (m_awaitingRelease && event->type() == QEvent::MouseButtonRelease &&
        QGuiApplication::mouseButtons() == Qt::NoButton) {
        m_awaitingRelease = false;
        QCoreApplication::instance()->removeEventFilter(this);
        confirmWhenLeft(); // after the release has made its click
    }
    if (m_awaitingActivation && watched == window() && event->type() == QEvent::WindowActivate) {
        m_awaitingActivation = false;
        window()->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] { confirmLeft(); });
    }
    return QLineEdit::eventFilter(watched, event);
}

void DbDateEdit::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ReadOnlyChange || event->type() == QEvent::EnabledChange)
        m_calendarAction->setEnabled(!isReadOnly() && isEnabled());
    QLineEdit::changeEvent(event);
}
