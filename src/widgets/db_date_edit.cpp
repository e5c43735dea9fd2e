#include "widgets/db_date_edit.h"

#include "database/cached_dataset.h"
#include "database/field_def.h"
#include "database/field_link.h"

#include <QAction>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QStyle>

DbDateEdit::DbDateEdit(QWidget *parent)
    : QLineEdit(parent), m_calendarAction(addAction(style()->standardIcon(QStyle::SP_ArrowDown),
                                                    QLineEdit::TrailingPosition)),
      m_popup(new QWidget(this, Qt::Popup)), m_calendar(new QCalendarWidget(m_popup))
{
    bindWidget(this, [this] { showValue(); });
    setMaxLength(10);
    setValidator(new QRegularExpressionValidator(
        QRegularExpression("[0-9]{0,2}/?[0-9]{0,2}/?[0-9]{0,4}"), this));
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
    return QDate::fromString(text(), kDisplayDateFormat);
}

void DbDateEdit::setDate(const QDate &date)
{
    const QString shown = date.isValid() ? date.toString(kDisplayDateFormat) : QString();
    setText(shown);
    store(shown);
}

void DbDateEdit::showCalendar()
{
    if (isReadOnly() || !isEnabled())
        return;
    const QDate shown = date();
    m_calendar->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_calendar->setFocus();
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
    const QString trimmed = typed.trimmed();
    const QDate date = QDate::fromString(trimmed, kDisplayDateFormat);
    if (!trimmed.isEmpty() && !date.isValid())
        return; // not a whole date yet
    if (link()->dataset() && !link()->write(date.isValid() ? QVariant(date) : QVariant()))
        showValue();
    emit dateChanged(date);
}

void DbDateEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F4 ||
        (event->key() == Qt::Key_Down && event->modifiers().testFlag(Qt::AltModifier))) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DbDateEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    showValue(); // an unfinished date is not kept
}

void DbDateEdit::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ReadOnlyChange || event->type() == QEvent::EnabledChange)
        m_calendarAction->setEnabled(!isReadOnly() && isEnabled());
    QLineEdit::changeEvent(event);
}
