#pragma once

#include <QString>

class QLineEdit;

// The program's edit masks, written as the product writes them ("0.0.00.00.000;1;_": '0' a
// required digit, '9' an optional one, '#' an optional digit or sign, 'L'/'l' a letter,
// 'A'/'a' a letter or digit, 'C'/'c' any character, upper case required; then whether the
// literals are stored and the blank character), turned into Qt input masks, whose letters
// mean otherwise ('9' required, '0' optional). A field under a mask with required
// positions is either complete or empty.
namespace edit_mask
{

// The mask of a date typed as dd/mm/yyyy.
inline const QString kDate = QStringLiteral("00/00/0000;1;_");
// The mask of a month typed as mm.yyyy.
inline const QString kMonth = QStringLiteral("00.0000;1;_");

// The Qt input mask of a product mask: "0.0.00.00.000;1;_" gives "9.9.99.99.999;_".
// Literals that are mask letters in Qt are escaped; the stored-literals flag is dropped
// (Qt's text always holds the literals).
QString toQt(const QString &mask);

// Puts the product mask on an edit.
void apply(QLineEdit &edit, const QString &mask);

enum class Fill {
    Empty,      // nothing typed: only the literals
    Incomplete, // something typed, some required position blank
    Complete    // every required position filled
};

// How an edit with a mask is filled (Complete for an edit without a mask).
Fill fillOf(const QLineEdit &edit);
// How a text fits a product mask, as an edit with that mask would take it.
Fill fillOf(const QString &mask, const QString &text);
// The text an edit with the product mask keeps of a complete or empty text: the typed
// characters with the literals, blanks removed ("3.3.90.39.001"; "...." when empty).
QString maskedText(const QString &mask, const QString &text);

} // namespace edit_mask
