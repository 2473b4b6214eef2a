// Pendrix: the ex-rights price calculator. It takes no arguments, keeps no settings and
// needs no network.

#include "main_frm.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pendrix"));

    kx::TMainFrm MainFrm;
    MainFrm.show();
    return QApplication::exec();
}
