#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the ANSI code page of the product's databases, ini files and the court's
// files. Qt 6 has no converter for it without ICU, so the table lives here.
namespace win1252 {

// Every byte maps to one character (the five unassigned bytes map to their C1 controls).
QString decode(const QByteArray &bytes);
QString decode(const char *data, qsizetype size);

// Characters outside the code page become "?".
QByteArray encode(const QString &text);

// The byte of a character, or -1 when the code page has none.
int byteFor(char16_t c);

// The characters of the five bytes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90,
// 0x9D): they pass through decode() and encode(), but a reader of the code page rejects
// or drops them.
bool unassigned(QChar c);

// True when every character of the text has a byte in the code page.
bool canEncode(const QString &text);

}
