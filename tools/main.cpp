// Pendrix: the ex-rights price calculator. It takes no arguments, keeps no settings and
// needs no network.

#include "font_config_warmup.h"
#include "main_frm.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    kx::FontConfigWarmup fontConfig; // runs while the application object starts
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pendrix"));
    fontConfig.Wait();

    kx::TMainFrm MainFrm;
    MainFrm.show();
    return QApplication::exec();
}
