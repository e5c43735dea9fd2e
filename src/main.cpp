// Program entry: the product's main module starts it as `tcepi <launch token> <user name>`.
#include "app/program_start.h"
#include "app/termination_signals.h"
#include "core/qt_translations.h"

#include <QApplication>

int main(int argc, char **argv)
{
    termination_signals::block();
    qt_translations::preferBrazilianLocale();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TCE-PI"));
    QApplication::setApplicationDisplayName(QStringLiteral("TCE-PI"));
    termination_signals::listen();
    ProgramStart program(QApplication::arguments());
    if (!program.start())
        return 1;
    return QApplication::exec();
}
