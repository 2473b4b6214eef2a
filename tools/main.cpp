// Pendrix: the ex-rights price calculator. It takes no arguments, keeps no settings and
// needs no network.

#include "font_config_warmup.h"
#include "main_frm.h"
#include "pendrix_font.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    kx::FontConfigWarmup fontConfig; // runs while the application object starts
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pendrix"));
    fontConfig.Wait();
    // One face for every window, the error box included: the default face is never loaded.
    QApplication::setFont(kx::PendrixFont());

    kx::TMainFrm MainFrm;
    MainFrm.show();
    return QApplication::exec();
}
