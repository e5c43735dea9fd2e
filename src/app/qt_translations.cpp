/*
 * Loads Qt's Brazilian Portuguese base translation and installs it on the application, at most
 * once per process.
 */
#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace qt_translations
{

bool install()
{
    // Remembers a successful install, so later calls return true without loading again. After a
    // failure it stays null and the next call tries again.
    static QTranslator *installed = nullptr;
    if (installed)
        return true;
    // Parented to the application, so it lives as long as the application.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}

} // namespace qt_translations
