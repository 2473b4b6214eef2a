// Remembered passwords and the desktop's secret store, through the login window against the
// stand-in service. Run twice: against a real Secret Service (gnome-keyring-daemon on a private
// session bus, with a private home, so the user's own keyring is never touched), and with
// KX_NO_KEYRING set, on a session bus address that leads nowhere.

#include "core/client_state.h"
#include "core/configuration.h"
#include "core/page_host.h"
#include "core/saved_passwords.h"
#include "core/sendora_library.h"
#include "platform/network_info.h"
#include "platform/secret_store.h"
#include "private_session_bus.h"
#include "service/http_client.h"
#include "service/scramble.h"
#include "shell/login_window.h"
#include "shell/main_window.h"
#include "shell_test_env.h"
#include "shown_messages.h"
#include "stand_in_service.h"
#include "widgets/message_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <signal.h>

using namespace kx;
using testsupport::ShellTestEnv;
using testsupport::StandInService;

using test::Shown;

namespace {

// gnome-keyring-daemon's Secret Service on a private session bus, with a private home, its
// login keyring unlocked with an empty password.
class PrivateKeyring {
public:
    ~PrivateKeyring() { StopKeyring(); }

    bool Start(QString& error)
    {
        if (!m_home.isValid() || !m_bus.Start()) {
            error = QStringLiteral("no private session bus");
            return false;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
            env.insert(QString::fromLatin1(name), m_home.path());
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.Address());
        m_keyring.setProcessEnvironment(env);
        m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
            {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                QStringLiteral("--components=secrets")});
        if (!m_keyring.waitForStarted(5000)) {
            error = QStringLiteral("gnome-keyring-daemon did not start");
            return false;
        }
        m_keyring.write("\n"); // the empty password
        m_keyring.closeWriteChannel();

        QDBusConnection bus
            = QDBusConnection::connectToBus(m_bus.Address(), QStringLiteral("probe"));
        const bool up = QTest::qWaitFor(
            [&] {
                return bus.interface()
                    ->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"))
                    .value();
            },
            10000);
        QDBusConnection::disconnectFromBus(QStringLiteral("probe"));
        if (!up)
            error = QStringLiteral("the Secret Service did not come up");
        return up;
    }

    QString Address() const { return m_bus.Address(); }

    // A daemon that stops and goes on again: while stopped, nothing it is asked is answered.
    void Pause() { ::kill(static_cast<pid_t>(m_keyring.processId()), SIGSTOP); }
    void Resume() { ::kill(static_cast<pid_t>(m_keyring.processId()), SIGCONT); }

    // Locks the login keyring: the next write asks the user to unlock it.
    bool LockLoginKeyring()
    {
        QDBusMessage lock = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
            QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"));
        lock << QVariant::fromValue(QList<QDBusObjectPath> {
            QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/collection/login"))});
        return QDBusConnection::sessionBus().call(lock).type() == QDBusMessage::ReplyMessage;
    }

    void StopKeyring()
    {
        if (m_keyring.state() == QProcess::NotRunning)
            return;
        m_keyring.terminate();
        if (!m_keyring.waitForFinished(3000)) {
            m_keyring.kill();
            m_keyring.waitForFinished(3000);
        }
    }

private:
    QTemporaryDir m_home;
    test::PrivateSessionBus m_bus;
    QProcess m_keyring;
};

// The keyring's prompter, in the place of the desktop's own: it opens every prompt the keyring
// asks for and leaves it open, as a user who has not answered yet, until the test dismisses it.
class WaitingPrompter : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.keyring.internal.Prompter")

public:
    bool Start(const QString& address)
    {
        m_bus = QDBusConnection::connectToBus(address, QStringLiteral("prompter"));
        return m_bus.registerObject(QStringLiteral("/org/gnome/keyring/Prompter"), this,
                   QDBusConnection::ExportAllSlots)
            && m_bus.registerService(QStringLiteral("org.gnome.keyring.SystemPrompter"));
    }

    bool Showing() const { return m_showing; }

    void Dismiss()
    {
        m_showing = false;
        Send(QStringLiteral("PromptDone"), {});
    }

public slots:
    void BeginPrompting(const QDBusObjectPath& callback, const QDBusMessage& message)
    {
        m_caller = message.service();
        m_callback = callback.path();
        QTimer::singleShot(0, this, [this] {
            Send(QStringLiteral("PromptReady"), {QString(), QVariantMap(), QString()});
        });
    }
    void PerformPrompt(const QDBusObjectPath&, const QString&, const QVariantMap&, const QString&)
    {
        m_showing = true;
    }
    void StopPrompting(const QDBusObjectPath&) { m_showing = false; }

private:
    void Send(const QString& method, const QVariantList& arguments)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(m_caller, m_callback,
            QStringLiteral("org.gnome.keyring.internal.Prompter.Callback"), method);
        call.setArguments(arguments);
        m_bus.asyncCall(call);
    }

    QDBusConnection m_bus {QString()};
    QString m_caller;
    QString m_callback;
    bool m_showing = false;
};

// Until the store has answered every write and removal handed to it.
bool Settle(const SecretStore& store)
{
    return QTest::qWaitFor([&] { return !store.Busy(); }, 30000);
}

std::string FileText(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// What the login tests share: the stand-in service, a program folder, and logins through the
// login window typed as a user types them.
class LoginBench : public QObject {
    Q_OBJECT

protected:
    StandInService m_service;
    std::unique_ptr<ShellTestEnv> m_env;
    SendoraLibrary m_noSendora;
    PageRegistry m_pages;

    bool StartBench()
    {
        if (!m_service.Start())
            return false;
        ui::SetTestMode(true);
        TfrmMain::SetServicePageEnabled(false);
        TfrmMain::SetTrayAvailableOverride(true);
        SetOnlineOverride(true);
        m_env = std::make_unique<ShellTestEnv>(m_service.Host());
        m_env->SetConfig("pwfilenotice", "0");
        return m_env->Valid();
    }

    // A start of the client: the settings read with `secrets`, then the login window, where
    // the user ticks 记住密码 as `remember` says, types `password` (none: keeps the remembered
    // one) and presses Enter. Answers whether the login completed.
    bool StartAndLogin(SecretStore* secrets, bool remember, const QString* password,
        std::string* remembered = nullptr)
    {
        TDe state;
        state.secrets = secrets;
        m_env->LoadState(state);
        if (remembered)
            *remembered = state.user.password;
        HttpClient http;
        http.SetContentType(state.settings.headers.contentType);
        http.SetContentVersion(state.settings.headers.contentVersion);
        m_pages.Clear();
        TfrmMain::SetLoginRunner([&](TFrmLogin& login) {
            login.show();
            auto* name = login.findChild<QLineEdit*>(QStringLiteral("FlatEdit1"));
            auto* secret = login.findChild<QLineEdit*>(QStringLiteral("FlatMaskEdit1"));
            login.findChild<QCheckBox*>(QStringLiteral("FlatCheckBox1"))->setChecked(remember);
            name->setText(QStringLiteral("demo"));
            if (password) {
                secret->clear();
                QTest::keyClicks(secret, *password);
            }
            QTest::keyClick(secret, Qt::Key_Return);
            return login.result();
        });
        TfrmMain main(state, http, m_noSendora, m_pages);
        const bool created = main.FormCreate();
        TfrmMain::SetLoginRunner(nullptr);
        return created && !state.loginPending;
    }
};

const QString kPassword = QStringLiteral("demo123");

class KeyringTest : public LoginBench {
    Q_OBJECT

    std::unique_ptr<PrivateKeyring> m_keyring;

    // The settings file holds the password in no form.
    void VerifyNoPasswordInFile()
    {
        const std::string text = FileText(m_env->ConfigPath());
        QVERIFY(!text.empty());
        QVERIFY(text.find("demo123") == std::string::npos);
        QVERIFY(text.find(ScrambleText("demo123")) == std::string::npos);
        QCOMPARE(m_env->ReadConfig("pw"), std::string());
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty())
            QSKIP("gnome-keyring-daemon is not installed");
        m_keyring = std::make_unique<PrivateKeyring>();
        QString error;
        QVERIFY2(m_keyring->Start(error), qPrintable(error));
        // Before anything in this process opens the session bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_keyring->Address().toUtf8());
        QVERIFY(StartBench());
    }

    void rememberedPasswordLivesInTheKeyringAndLogsInAtTheNextStart()
    {
        SecretStore store;
        QVERIFY(store.Available());
        QVERIFY(StartAndLogin(&store, true, &kPassword));
        QVERIFY(Settle(store));
        QCOMPARE(Shown(), QStringList());
        VerifyNoPasswordInFile();
        QCOMPARE(store.Read("login-password"), std::optional<std::string>("demo123"));

        // The next start fills the password field from the keyring; Enter logs in.
        std::string remembered;
        QVERIFY(StartAndLogin(&store, true, nullptr, &remembered));
        QCOMPARE(remembered, std::string("demo123"));
        QVERIFY(Settle(store));
        VerifyNoPasswordInFile();

        // Unticked, the password is forgotten in the keyring too.
        QVERIFY(StartAndLogin(&store, false, &kPassword));
        QVERIFY(Settle(store));
        QCOMPARE(store.Read("login-password"), std::nullopt);
        QVERIFY(!StartAndLogin(&store, false, nullptr, &remembered)); // nothing to log in with
        QCOMPARE(remembered, std::string());
        Shown();
    }

    void passwordsOfAnOlderSettingsFileMoveIntoTheKeyring()
    {
        SecretStore store;
        m_env->SetConfig("pwrem", "1");
        m_env->SetConfig("ua", ScrambleText("demo"));
        m_env->SetConfig("pw", ScrambleText("old1"));
        m_env->SetConfig("proxypassword", "p ss&word");
        for (int start = 0; start < 2; ++start) {
            TDe state;
            state.secrets = &store;
            m_env->LoadState(state);
            QVERIFY(Settle(store));
            QCOMPARE(state.user.password, std::string("old1"));
            QCOMPARE(state.proxy.proxyPassword, std::string("p ss&word"));
            QCOMPARE(m_env->ReadConfig("pw"), std::string());
            QCOMPARE(m_env->ReadConfig("proxypassword"), std::string());
        }
        QCOMPARE(store.Read("proxy-password"), std::optional<std::string>("p ss&word"));
    }

    // The login does not wait for a keyring that is slow to answer: the password is held in
    // the settings file meanwhile, and moves into the keyring when it answers, in the same run.
    void loginDoesNotWaitForTheKeyring()
    {
        SecretStore store;
        QVERIFY(store.Available());
        m_env->SetConfig("pwrem", "0");
        m_keyring->Pause();
        auto resume = qScopeGuard([&] { m_keyring->Resume(); });
        QVERIFY(StartAndLogin(&store, true, &kPassword));
        QVERIFY(store.Busy());
        QCOMPARE(Shown(), QStringList());
        QCOMPARE(m_env->ReadConfig("pw"), ScrambleText("demo123"));

        m_keyring->Resume();
        QVERIFY(Settle(store));
        QCOMPARE(Shown(), QStringList());
        VerifyNoPasswordInFile();
        QCOMPARE(store.Read("login-password"), std::optional<std::string>("demo123"));
    }

    // A keyring whose prompt waits for the user (here: to unlock it) is no missing keyring: the
    // login goes on, nobody hears "no keyring", and a dismissed prompt leaves the password in
    // the settings file, with the user told so.
    void keyringWaitingForTheUserIsNotAMissingOne()
    {
        WaitingPrompter prompter;
        QVERIFY(prompter.Start(m_keyring->Address()));
        SecretStore store;
        QVERIFY(store.Available());
        // No password to read at the start: reading one would ask to unlock the keyring first.
        m_env->SetConfig("pwrem", "0");
        store.Remove("proxy-password");
        QVERIFY(Settle(store));
        QVERIFY(m_keyring->LockLoginKeyring());
        QVERIFY(StartAndLogin(&store, true, &kPassword));
        QVERIFY(QTest::qWaitFor([&] { return prompter.Showing(); }, 30000));
        QVERIFY(store.Busy());
        QCOMPARE(Shown(), QStringList());
        QCOMPARE(m_env->ReadConfig("pw"), ScrambleText("demo123"));

        prompter.Dismiss();
        QVERIFY(Settle(store));
        QCOMPARE(m_env->ReadConfig("pw"), ScrambleText("demo123"));
        QCOMPARE(Shown(), QStringList {QString::fromUtf8(kPasswordNotInKeyring)});
        m_env->SetConfig("pwfilenotice", "0");
    }

    // Last: it stops the keyring.
    void keyringThatStopsAnsweringLosesNoPassword()
    {
        SecretStore store;
        QVERIFY(store.Available());
        m_keyring->StopKeyring();
        QVERIFY(StartAndLogin(&store, true, &kPassword));
        QVERIFY(Settle(store));
        QCOMPARE(m_env->ReadConfig("pw"), ScrambleText("demo123"));
        QCOMPARE(Shown(), QStringList {QString::fromUtf8(kPasswordInSettingsFile)});

        // The next start finds no keyring and takes the password from the file.
        SecretStore none;
        std::string remembered;
        QVERIFY(StartAndLogin(&none, true, nullptr, &remembered));
        QCOMPARE(remembered, std::string("demo123"));
        QCOMPARE(Shown(), QStringList());
    }
};

class NoKeyringTest : public LoginBench {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(StartBench()); }

    void withoutKeyringThePasswordStaysInTheFileAndTheUserIsToldOnce()
    {
        SecretStore store;
        QVERIFY(!store.Available());
        QVERIFY(StartAndLogin(&store, true, &kPassword));
        QCOMPARE(m_env->ReadConfig("pw"), ScrambleText("demo123"));
        QCOMPARE(Shown(), QStringList {QString::fromUtf8(kPasswordInSettingsFile)});
        QCOMPARE(m_env->ReadConfig("pwfilenotice"), std::string("1"));

        std::string remembered;
        QVERIFY(StartAndLogin(&store, true, nullptr, &remembered));
        QCOMPARE(remembered, std::string("demo123"));
        QCOMPARE(Shown(), QStringList());
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("KX_NO_KEYRING")) {
        NoKeyringTest test;
        return QTest::qExec(&test, argc, argv);
    }
    KeyringTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "keyring_test.moc"
