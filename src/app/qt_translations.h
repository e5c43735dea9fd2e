#pragma once

// Qt's own texts in Brazilian Portuguese (qtbase_pt_BR from Qt's translations folder), so
// the standard dialogs (file save, print, colour) and their buttons speak the program's
// language. Installed once for the application; false when the translations are not
// installed, in which case those dialogs stay in English.
namespace qt_translations
{

bool install();

} // namespace qt_translations
