#pragma once

#include <QChar>
#include <QString>

// Small text routines shared by the forms, the file generator and the reports.

// Upper-cases only the letters a to z, as the original platform's UpperCase did, so
// accented letters keep their case ("são" gives "SãO").
QString asciiUpper(const QString &text);

// Pads the text with the pad character up to the length: on the left when side is "-",
// on the right when it is "+". Longer texts, and any other side, give the text unchanged.
QString CompletaTexto(const QString &text, int length, QChar pad, const QString &side);

// Every blank becomes "_".
QString TrocaEspacos(const QString &text);

// Only the characters 0 to 9, in order.
QString SoDigitos(const QString &text);

// The text without its "." characters.
QString TiraPontos(const QString &text);

// Every control character (tab, line feed, carriage return, the other C0 and C1 codes, DEL)
// becomes a blank, one for one, so that a name typed with one prints on its line and keeps
// its column in a report or an export.
QString blankControlCharacters(const QString &text);
