/*
 * Edits one field as text. The field's definition sets the maximum length and which characters the
 * validator accepts. It also turns the stored value into the text shown and turns the typed text
 * back into a value, which is written on each edit.
 */
#include "widgets/db_line_edit.h"

#include "database/cached_dataset.h"
#include "database/field_link.h"

#include <QRegularExpressionValidator>

DbLineEdit::DbLineEdit(QWidget *parent) : QLineEdit(parent)
{
    bindWidget(this, [this] { showValue(); });
    connect(this, &QLineEdit::textEdited, this, &DbLineEdit::store);
}

void DbLineEdit::setDigitsOnly(bool digitsOnly)
{
    m_digitsOnly = digitsOnly;
    applyFieldSettings();
}

void DbLineEdit::applyFieldSettings()
{
    const FieldDef *def = link()->field();
    // With no field, or a size of 0, the length falls back to 32767, which is QLineEdit's own
    // maximum.
    setMaxLength(def && def->size > 0 ? def->size : 32767);
    const bool integer = def && (def->type == FieldType::Integer || def->type == FieldType::BigInt);
    const QString pattern = m_digitsOnly ? "[0-9]*" : integer ? "-?[0-9]*" : QString();
    if (pattern.isEmpty()) {
        setValidator(nullptr);
        return;
    }
    // The validator is created once and then reused; its expression is replaced only when the
    // pattern changes, for example between digits-only "[0-9]*" and an integer's "-?[0-9]*".
    if (!m_validator)
        m_validator = new QRegularExpressionValidator(this);
    if (m_validator->regularExpression().pattern() != pattern)
        m_validator->setRegularExpression(QRegularExpression(pattern));
    setValidator(m_validator);
}

void DbLineEdit::showValue()
{
    applyFieldSettings();
    const FieldDef *def = link()->field();
    const QString shown = def ? def->toText(link()->value()) : QString();
    if (shown != text())
        setText(shown);
}

void DbLineEdit::store(const QString &typed)
{
    const FieldDef *def = link()->field();
    if (!def)
        return;
    bool ok = true;
    const QVariant value = def->fromText(typed, &ok);
    // Text on its way to a valid number (a lone "-") is stored once it is complete.
    if (ok && !link()->write(value))
        showValue();
}
