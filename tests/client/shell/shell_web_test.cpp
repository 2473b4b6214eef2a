// The pages module and the small service page of the main window: the module is loaded once
// the login reply arrived, the page is made only once the window is on screen, loaded from the
// content server, and loaded again by Timer1.

#include "core/client_state.h"
#include "core/sendora_library.h"
#include "platform/desktop_actions.h"
#include "platform/network_info.h"
#include "service/http_client.h"
#include "shell/login_window.h"
#include "shell/main_window.h"
#include "shell/pages_loader.h"
#include "shell_test_env.h"
#include "stand_in_service.h"
#include "widgets/message_box.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>

using namespace kx;
using testsupport::AccessLogLines;
using testsupport::ShellTestEnv;
using testsupport::StandInService;

class ShellWebTest : public QObject {
    Q_OBJECT

private slots:
    void servicePageLoadsWhenShownAndOnEveryTimer1Tick()
    {
        StandInService service;
        QVERIFY2(service.Start(), service.Error().c_str());
        // Test mode, the online override and the service page switch are process-wide, so they are
        // set before the window exists. The override is cleared again at the end of the test.
        ui::SetTestMode(true);
        SetOnlineOverride(true);
        TfrmMain::SetServicePageEnabled(true);
        ShellTestEnv env(service.Host());
        std::filesystem::create_directories(env.AppDir() + "lib");
        // The built pages module goes where PagesModulePath expects it under the temporary program
        // folder, so the window loads the real module file rather than a replacement loader.
        std::filesystem::copy_file(KX_PAGES_MODULE, PagesModulePath(env.AppDir()));
        TDe state;
        env.LoadState(state);
        HttpClient http;
        http.SetContentType(state.settings.headers.contentType);
        http.SetContentVersion(state.settings.headers.contentVersion);
        SendoraLibrary none;
        PageRegistry pages;
        int timer1Hooks = 0;
        // The hook counts the Timer1 ticks the registry is told about; after one manual
        // Timer1Timer call it must read 1.
        pages.OnTimer1([&](PageHost&) { ++timer1Hooks; });
        // The runner stands in for the user at the login dialog: it fills the name and password
        // fields, presses the login button and hands the dialog's result back to FormCreate.
        TfrmMain::SetLoginRunner([](TFrmLogin& login) {
            login.findChild<QLineEdit*>(QStringLiteral("FlatEdit1"))
                ->setText(QStringLiteral("demo"));
            login.findChild<QLineEdit*>(QStringLiteral("FlatMaskEdit1"))
                ->setText(QStringLiteral("demo123"));
            login.Button1Click();
            return login.result();
        });
        TfrmMain main(state, http, none, pages);
        QVERIFY(main.FormCreate());
        // The service page is made only on the first showing, so FormCreate alone must leave
        // ServicePage() null.
        QVERIFY(!main.ServicePage()); // no web engine before the window is on screen
        // The module brought the channel frames: the login's press of the reference channel
        // made its frame.
        QVERIFY(main.Frame(PageId::CKZX));
        QVERIFY(pages.ServicePageMaker());
        main.show();
        QTRY_VERIFY(main.ServicePage());
        // The spy can only be attached once the page exists; it listens on the page widget's
        // pageFinished(bool) signal.
        QSignalSpy loaded(main.ServicePage()->Widget(), SIGNAL(pageFinished(bool)));
        // Thirty seconds leave room for a real web engine to fetch the page from the service over
        // the network.
        QVERIFY(loaded.wait(30000));
        QCOMPARE(loaded.takeFirst().at(0).toBool(), true);
        QCOMPARE(main.ServicePage()->Url(),
            QUrl(QStringLiteral("http://%1:10021/zxkf.html")
                     .arg(QString::fromStdString(service.Host()))));
        QCOMPARE(main.ServicePage()->Widget()->size(), QSize(174, 30));
        // Requests for the page counted after the first load; the Timer1 call below must add
        // exactly one more.
        const std::size_t first = AccessLogLines(service.DataDir(), "GET /zxkf.html").size();
        QVERIFY(first >= 1);

        main.Timer1Timer();
        QVERIFY(loaded.wait(30000));
        QCOMPARE(AccessLogLines(service.DataDir(), "GET /zxkf.html").size(), first + 1);
        QCOMPARE(timer1Hooks, 1);
        // Help opens in the client's own window, whatever the desktop has; Esc closes it.
        desktop::SetTestMode(true);
        main.HelpClick();
        auto* help = main.findChild<QWidget*>(QStringLiteral("HelpWindow"));
        QVERIFY(help);
        QSignalSpy helpLoaded(help, SIGNAL(pageFinished(bool)));
        QVERIFY(helpLoaded.wait(30000));
        QCOMPARE(helpLoaded.takeFirst().at(0).toBool(), true);
        QVERIFY(help->isWindow() && help->isVisible());
        QCOMPARE(help->windowTitle(), QStringLiteral("使用帮助"));
        const QString app = QString::fromStdString(env.AppDir());
        QCOMPARE(help->property("url").toUrl(),
            QUrl::fromLocalFile(app + QStringLiteral("app/help/index.html")));
        // Topic 2 is the reference channel's page. It must load into the same HelpWindow, so
        // exactly one such child exists afterwards.
        main.LoadHelp(2);
        QVERIFY(helpLoaded.wait(30000));
        QCOMPARE(main.findChildren<QWidget*>(QStringLiteral("HelpWindow")).size(), 1);
        QCOMPARE(help->property("url").toUrl(),
            QUrl::fromLocalFile(app + QStringLiteral("app/help/vtln/ckzx.html")));
        QVERIFY(desktop::Actions().empty());
        help->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(help));
        // Falls back to the help window itself when no widget has focus, so the Escape key still
        // reaches it.
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : help;
        QTest::keyClick(focus, Qt::Key_Escape);
        QTRY_VERIFY(!help->isVisible());
        SetOnlineOverride(std::nullopt);
    }
};

QTEST_MAIN(ShellWebTest)
#include "shell_web_test.moc"
