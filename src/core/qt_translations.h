#pragma once

class QString;

// Qt's own texts in Brazilian Portuguese (qtbase_pt_BR from Qt's translations folder), so
// the standard dialogs (file save, print, colour) and their buttons speak the program's
// language. Installed once for the application; false when the translations are not
// installed, in which case those dialogs stay in English. The few texts of the file
// dialogs that Qt's file lacks (the kind of a file: "Pasta", "Arquivo txt") are translated
// by the program itself, also without Qt's file.
namespace qt_translations
{

bool install();

// Dates and times in the Brazilian form (12/03/2012 14:30) wherever Qt writes them in the
// system's form, as the file dialogs' "Data de modificação" column does, and the kinds of
// file in Portuguese where the system's file types name them ("documento de texto
// simples"). Changes the time locale of the environment, so it is called before the
// application object is made.
void preferBrazilianLocale();

// The Portuguese text of a kind of file as Qt names it ("Folder", "txt File"); the text
// itself when it is not one of those.
QString fileKind(const QString &english);

} // namespace qt_translations
