// idle_bare_web_view URL: the reference for kestrix's memory and page time in
// benchmarks/idle_cost.sh, a bare QWebEngineView window of the main window's size showing one
// page, with nothing else in the program.

#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QWebEngineView view;
    view.setWindowTitle(QStringLiteral("bare web view"));
    view.resize(1024, 729);
    view.load(QUrl(QString::fromLocal8Bit(argv[1])));
    view.show();
    return QApplication::exec();
}
