// The reference for Pendrix's start time: a bare Qt Widgets window of the calculator's size.

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.resize(340, 467);
    window.show();
    return QApplication::exec();
}
