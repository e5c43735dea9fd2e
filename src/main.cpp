// Program entry: the product's main module starts it with the launch token and the user name.
#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("TCE-PI");
    return 0;
}
