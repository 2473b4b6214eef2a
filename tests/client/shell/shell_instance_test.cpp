// One running copy: this test process is the first copy (its main window and login, with the
// instance slot wired as kestrix wires it); the real kestrix program, started beside it, is the
// second. The second asks the first to restore itself and ends at once, without reading its
// settings file (which is a FIFO here: reading it would block the second copy for ever).

#include "account/proxy_dialog.h"
#include "core/client_state.h"
#include "core/sendora_library.h"
#include "platform/instance_slot.h"
#include "platform/network_info.h"
#include "service/http_client.h"
#include "shell/login_window.h"
#include "shell/main_window.h"
#include "shell_test_env.h"
#include "stand_in_service.h"
#include "widgets/message_box.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <sys/stat.h>

using namespace kx;
using testsupport::ShellTestEnv;
using testsupport::StandInService;

class ShellInstanceTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_tmp; // the session's runtime folder, shared by both copies
    QTemporaryDir m_second; // the second copy's program folder
    StandInService m_service;
    std::unique_ptr<InstanceSlot> m_slot;

    // Starts kestrix from its own folder and waits for it to end; answers its exit code, or
    // -1 when it did not end within five seconds.
    int StartSecondCopy()
    {
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), m_tmp.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_tmp.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(env);
        second.start(m_second.filePath(QStringLiteral("kestrix")), {});
        if (!second.waitForStarted(5000))
            return -2;
        QSignalSpy finished(&second, &QProcess::finished);
        if (!finished.wait(5000)) {
            second.kill();
            second.waitForFinished(2000);
            return -1;
        }
        return second.exitCode();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid() && m_second.isValid());
        qputenv("TMPDIR", m_tmp.path().toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", m_tmp.path().toLocal8Bit());
        QVERIFY2(m_service.Start(), m_service.Error().c_str());
        ui::SetTestMode(true);
        TfrmMain::SetServicePageEnabled(false);
        TfrmMain::SetTrayAvailableOverride(true);
        SetOnlineOverride(true);

        namespace fs = std::filesystem;
        const fs::path second = m_second.path().toStdString();
        fs::copy_file(KX_KESTRIX_PROGRAM, second / "kestrix");
        fs::create_directories(second / "config");
        QCOMPARE(::mkfifo((second / "config" / "config.ini").c_str(), 0600), 0);

        m_slot = std::make_unique<InstanceSlot>();
        QCOMPARE(m_slot->ClaimInstance(), InstanceClaim::First);
    }

    void secondStartRaisesTheFirstCopyOrItsDialog()
    {
        ShellTestEnv env(m_service.Host());
        TDe state;
        env.LoadState(state);
        HttpClient http;
        http.SetContentType(state.settings.headers.contentType);
        http.SetContentVersion(state.settings.headers.contentVersion);
        SendoraLibrary none;
        TfrmMain main(state, http, none);
        int restores = 0;
        connect(m_slot.get(), &InstanceSlot::restoreRequested, &main, [&] {
            ++restores;
            main.RestoreMainWindow();
        });

        // While the login window is up, a second start brings the login window forward.
        int exitDuringLogin = -3;
        QString activeDuringLogin;
        TfrmMain::SetLoginRunner([&](TFrmLogin& login) -> int {
            login.show();
            exitDuringLogin = StartSecondCopy();
            if (QTest::qWaitFor([&] { return restores == 1; }, 5000)
                && QApplication::activeWindow())
                activeDuringLogin = QApplication::activeWindow()->objectName();
            login.findChild<QLineEdit*>(QStringLiteral("FlatEdit1"))
                ->setText(QStringLiteral("demo"));
            login.findChild<QLineEdit*>(QStringLiteral("FlatMaskEdit1"))
                ->setText(QStringLiteral("demo123"));
            login.Button1Click();
            return login.result();
        });
        QVERIFY(main.FormCreate());
        TfrmMain::SetLoginRunner(nullptr);
        QCOMPARE(exitDuringLogin, 0);
        QCOMPARE(activeDuringLogin, QStringLiteral("TFrmLogin"));
        QVERIFY(!main.isVisible()); // the main window stays hidden until the login is done

        // Hidden in the tray: a second start shows the main window again.
        main.show();
        QVERIFY(!main.close());
        QVERIFY(!main.isVisible());
        QCOMPARE(StartSecondCopy(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(restores, 2, 5000);
        QVERIFY(main.isVisible());
        QVERIFY(!main.isMinimized());

        // With a dialog open, the dialog comes forward.
        int exitDuringDialog = -3;
        QWidget* activeDuringDialog = nullptr;
        QTimer::singleShot(0, [&] {
            exitDuringDialog = StartSecondCopy();
            QTRY_COMPARE_WITH_TIMEOUT(restores, 3, 5000);
            activeDuringDialog = QApplication::activeWindow();
            main.ProxyDialog()->reject();
        });
        main.ProxyClick();
        QCOMPARE(exitDuringDialog, 0);
        QCOMPARE(activeDuringDialog, static_cast<QWidget*>(main.ProxyDialog()));
    }

    void cleanupTestCase()
    {
        m_slot.reset();
        SetOnlineOverride(std::nullopt);
    }
};

QTEST_MAIN(ShellInstanceTest)
#include "shell_instance_test.moc"
