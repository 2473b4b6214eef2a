// Pendrix: the ex-rights price calculator. It takes no arguments, keeps no settings and
// needs no network.

#include "calculator_window.h"
#include "font_config_warmup.h"
#include "pendrix_font.h"
#include "qt_l10n/qt_translations.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    kx::FontConfigWarmup fontConfig; // runs while the application object starts
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pendrix"));
    kx::InstallQtChineseTranslations(); // Qt's own menus and dialogs speak Chinese too
    fontConfig.Wait();
    // One face for every window, the error box included: the default face is never loaded.
    QApplication::setFont(kx::PendrixFont());

    kx::TMainFrm MainFrm;
    MainFrm.show();
    return QApplication::exec();
}
