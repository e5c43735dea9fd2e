// Program entry: the product's main module starts it as `tcepi <launch token> <user name>`.
#include "app/program_start.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TCE-PI"));
    QApplication::setApplicationDisplayName(QStringLiteral("TCE-PI"));
    ProgramStart program(QApplication::arguments());
    if (!program.start())
        return 1;
    return QApplication::exec();
}
