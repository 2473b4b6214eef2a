// The account window, the proxy dialog, the sign-up dialog and the about box, against a real
// kestrix-service on a loopback address of its own where they send something.

#include "account/about_box.h"
#include "account/account_window.h"
#include "account/proxy_dialog.h"
#include "account/sign_up_dialog.h"
#include "core/app_title.h"
#include "core/client_state.h"
#include "platform/desktop_actions.h"
#include "platform/network_info.h"
#include "platform/system_proxy.h"
#include "recording_server.h"
#include "service/http_client.h"
#include "service/scramble.h"
#include "service/service_tls.h"
#include "shell/login_flow.h"
#include "shell_test_env.h"
#include "shown_messages.h"
#include "stand_in_service.h"
#include "widgets/message_box.h"
#include "widgets/url_label.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <map>
#include <memory>
#include <set>

using namespace kx;
using testsupport::AccessLogLines;
using testsupport::ShellTestEnv;
using testsupport::StandInService;

using test::Shown;

namespace {

// Ignores every login callback, so RunLogin runs without a window and the tests judge only its
// LoginOutcome.
struct NullObserver final : LoginObserver {
    void ShowMessage(const std::string&) override { }
    void Accepted() override { }
    void Progress(int) override { }
};

// Fetches a named child. qFatal ends the run at once when the name is missing, instead of a null
// dereference later.
template <typename T> T* Child(QWidget* parent, const char* name)
{
    T* child = parent->findChild<T*>(QString::fromLatin1(name));
    if (!child)
        qFatal("no child %s", name);
    return child;
}

// An open failure reads as an empty array; callers compare the config file's bytes before and
// after an action.
QByteArray FileBytes(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

class AccountDialogsTest : public QObject {
    Q_OBJECT

private:
    StandInService m_service;
    std::unique_ptr<ShellTestEnv> m_env;
    std::unique_ptr<TDe> m_state;
    std::unique_ptr<HttpClient> m_http;
    // Counts the names NewName hands out in this process.
    int m_serial = 0;

    QString NewName()
    {
        // The process id and a serial make each name distinct: pid 4321 yields acct4321x1, then
        // acct4321x2.
        return QStringLiteral("acct%1x%2").arg(QCoreApplication::applicationPid()).arg(++m_serial);
    }

    // Signs a fresh account up directly (partner: the script for cpid 7) and logs it in
    // (remembering the password in the settings file when asked).
    std::string SignUpAndLogin(bool partner = false, bool remember = false)
    {
        const std::string name = NewName().toStdString();
        // The partner path sends no mobile number. The other path sends 13800000009, which later
        // tests expect to find in the request log.
        const std::string path = partner
            ? "/loginZeph.php?ua=" + name + "&pw=first1&mail=a@b.cc"
            : "/newloginZeph.php?ua=" + name + "&pw=first1&mail=a@b.cc&mobile=13800000009";
        // The service answers 1 when the account is made. Any other answer, or a failed login,
        // gives an empty name, which callers check with QVERIFY.
        if (m_http->Get(m_service.Url(StandInService::kLoginPort, path)) != "1")
            return {};
        NullObserver observer;
        // Logging in through the client's own flow leaves m_state holding the uid, mobile number
        // and password the windows read.
        if (RunLogin(*m_state, *m_http, LoginInput {name, "first1", remember}, observer)
            != LoginOutcome::Completed)
            return {};
        return name;
    }

private slots:
    void initTestCase()
    {
        // The service's error text becomes the failure message when it does not start.
        QVERIFY2(m_service.Start(), m_service.Error().c_str());
        // Test mode lets the tests read shown messages and desktop actions back through
        // ui::TakeShownMessages, Shown and desktop::Actions.
        ui::SetTestMode(true);
        desktop::SetTestMode(true);
    }

    void init()
    {
        SetOnlineOverride(true);
        // The environment points at the service's host. LoadState fills the state from its
        // settings, and the HTTP client takes its content type and version from there.
        m_env = std::make_unique<ShellTestEnv>(m_service.Host());
        m_state = std::make_unique<TDe>();
        m_env->LoadState(*m_state);
        m_http = std::make_unique<HttpClient>();
        m_http->SetContentType(m_state->settings.headers.contentType);
        m_http->SetContentVersion(m_state->settings.headers.contentVersion);
        // Drops messages and actions left by an earlier test, so each test's checks see only its
        // own.
        ui::TakeShownMessages();
        desktop::ClearActions();
    }

    void cleanup()
    {
        // Reset here so that one test's online state or desktop proxy does not carry into the
        // next.
        SetOnlineOverride(std::nullopt);
        SetSystemProxyOverride(std::nullopt);
    }

    // --- proxy dialog

    void proxyDialogShowsTheStoredSettings()
    {
        // ProxyHttp shows as index 1 of the type list, and the stored address, port and
        // verification fill the fields.
        m_state->proxy = ProxySettings {ProxyHttp, "proxy.example", 3128, true, "user", "secret"};
        TFrmProxySet dialog(*m_state, *m_http);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("代理设置"));
        QCOMPARE(dialog.size(), QSize(375, 244)); // the encrypted-connection box below
        QCOMPARE(
            Child<QCheckBox>(&dialog, "chkHttps")->text(), QStringLiteral("使用加密连接（HTTPS）"));
        auto* type = Child<QComboBox>(&dialog, "cbbType");
        // Five types; index 4 is the desktop's proxy.
        QCOMPARE(type->count(), 5);
        QCOMPARE(type->itemText(4), QStringLiteral("使用IE浏览器设置"));
        QCOMPARE(type->currentIndex(), 1);
        QCOMPARE(Child<QLineEdit>(&dialog, "edtAddr")->text(), QStringLiteral("proxy.example"));
        QCOMPARE(Child<QLineEdit>(&dialog, "edtPort")->text(), QStringLiteral("3128"));
        QVERIFY(Child<QCheckBox>(&dialog, "chkIsCheck")->isChecked());
        QVERIFY(Child<QLineEdit>(&dialog, "edtUserName")->isEnabled());
        QCOMPARE(Child<QLineEdit>(&dialog, "edtPassword")->echoMode(), QLineEdit::Password);
        dialog.hide();

        // Showing again re-reads the state: with no proxy, the stored address, port and
        // credentials are not shown.
        m_state->proxy = ProxySettings {ProxyNone, "127.0.0.1", 10010, true, "user", "secret"};
        dialog.show();
        QCOMPARE(type->currentIndex(), 0);
        for (const char* f : {"edtAddr", "edtPort", "edtUserName", "edtPassword"})
            QVERIFY2(Child<QLineEdit>(&dialog, f)->text().isEmpty(), f);
        QVERIFY(!Child<QCheckBox>(&dialog, "chkIsCheck")->isChecked());
        QVERIFY(!Child<QLineEdit>(&dialog, "edtUserName")->isEnabled());

        // Picking HTTP leaves the empty address; the port becomes editable.
        type->setCurrentIndex(1);
        dialog.cbbTypeChange();
        QVERIFY(Child<QLineEdit>(&dialog, "edtPort")->isEnabled());
        QVERIFY(Child<QLineEdit>(&dialog, "edtAddr")->text().isEmpty());
        // Ticking verification enables the user name field that the no-proxy type had disabled.
        Child<QCheckBox>(&dialog, "chkIsCheck")->click();
        QVERIFY(Child<QLineEdit>(&dialog, "edtUserName")->isEnabled());
    }

    // A proxy of one's own has its address typed like its port; without a proxy or with the
    // desktop's, both only show what is stored or found, and look so.
    void proxyAddressIsTypedForOwnProxiesOnly()
    {
        // A desktop proxy is set so that the desktop choice finds one and does not fall back to no
        // proxy.
        SetSystemProxyOverride(std::string("http=web.proxy.example:3128"));
        TFrmProxySet dialog(*m_state, *m_http);
        auto* type = Child<QComboBox>(&dialog, "cbbType");
        auto* addr = Child<QLineEdit>(&dialog, "edtAddr");
        auto* port = Child<QLineEdit>(&dialog, "edtPort");
        // The pixel is taken near the right edge and halfway down each field's rendering; there is
        // one set for each typed state.
        std::set<QRgb> looks[2]; // the inside of the fields, [typed]
        // The first pass stores the type and shows the dialog; the second picks the type in the
        // open dialog. Both must leave the fields in the same state.
        for (const bool stored : {true, false}) {
            for (const int kind : {ProxyNone, ProxyHttp, ProxySocks4, ProxySocks5, ProxySystem}) {
                const bool typed = kind != ProxyNone && kind != ProxySystem;
                if (stored) {
                    m_state->proxy = ProxySettings {kind, "stored.example", 8080, false, "", ""};
                    dialog.show();
                } else {
                    type->setCurrentIndex(kind);
                    dialog.cbbTypeChange();
                }
                const QByteArray what = QByteArray::number(kind) + (stored ? " shown" : " picked");
                for (QLineEdit* f : {addr, port}) {
                    // Enabled and read-only must be exact opposites, and must follow whether the
                    // type is a proxy of one's own.
                    QVERIFY2(f->isEnabled() == typed && f->isReadOnly() == !typed, what);
                    looks[typed].insert(f->grab().toImage().pixel(f->width() - 4, f->height() / 2));
                }
                if (typed) {
                    addr->clear();
                    // Typing proves the field takes keys, not only that it reports itself enabled.
                    QTest::keyClicks(addr, QStringLiteral("10.1.2.3"));
                    QCOMPARE(addr->text(), QStringLiteral("10.1.2.3"));
                }
                // Hidden so that the next show re-reads the state.
                dialog.hide();
            }
        }
        // Each state has one look, and the two differ.
        QCOMPARE(looks[0].size(), std::size_t(1));
        QCOMPARE(looks[1].size(), std::size_t(1));
        QVERIFY(*looks[0].begin() != *looks[1].begin());
    }

    void proxyDialogReadsTheDesktopProxy()
    {
        TFrmProxySet dialog(*m_state, *m_http);
        dialog.show();
        auto* type = Child<QComboBox>(&dialog, "cbbType");
        Child<QLineEdit>(&dialog, "edtUserName")->setText(QStringLiteral("someone"));

        // The desktop string lists several schemes; only the http entry is used, split into
        // address and port.
        SetSystemProxyOverride(
            std::string("ftp=f.example:21;http=web.proxy.example:3128;https=s.example:443"));
        type->setCurrentIndex(4);
        dialog.cbbTypeChange();
        // Finding a proxy shows no message.
        QCOMPARE(Shown(), QStringList());
        QCOMPARE(Child<QLineEdit>(&dialog, "edtAddr")->text(), QStringLiteral("web.proxy.example"));
        QCOMPARE(Child<QLineEdit>(&dialog, "edtPort")->text(), QStringLiteral("3128"));
        QVERIFY(!Child<QLineEdit>(&dialog, "edtPort")->isEnabled());
        // The user name typed before the switch is cleared, and verification is off for the
        // desktop's proxy.
        QVERIFY(Child<QLineEdit>(&dialog, "edtUserName")->text().isEmpty());
        QVERIFY(!Child<QCheckBox>(&dialog, "chkIsCheck")->isChecked());
        // Then SOCKS5: the address read from the desktop stays, the port can be edited.
        type->setCurrentIndex(3);
        dialog.cbbTypeChange();
        QCOMPARE(Child<QLineEdit>(&dialog, "edtAddr")->text(), QStringLiteral("web.proxy.example"));
        QVERIFY(Child<QLineEdit>(&dialog, "edtPort")->isEnabled());

        // Without an http entry, the dialog reports it, falls back to no proxy and shows the port
        // as 0.
        SetSystemProxyOverride(std::string("ftp=f.example:21;https=s.example:443"));
        type->setCurrentIndex(4);
        dialog.cbbTypeChange();
        QCOMPARE(Shown(), QStringList {QStringLiteral("你的IE没有使用代理服务器")});
        QCOMPARE(type->currentIndex(), 0);
        QCOMPARE(Child<QLineEdit>(&dialog, "edtPort")->text(), QStringLiteral("0"));
    }

    void proxyDialogOkAppliesStoresAndWrites()
    {
        TFrmProxySet dialog(*m_state, *m_http);
        // Fills every field for one type. The password holds a space and an ampersand, to show it
        // is stored exactly as typed.
        auto fill = [&](int type, const char* addr, const char* port, bool check) {
            dialog.show();
            Child<QComboBox>(&dialog, "cbbType")->setCurrentIndex(type);
            Child<QLineEdit>(&dialog, "edtAddr")->setText(QString::fromLatin1(addr));
            Child<QLineEdit>(&dialog, "edtPort")->setText(QString::fromLatin1(port));
            Child<QCheckBox>(&dialog, "chkIsCheck")->setChecked(check);
            Child<QLineEdit>(&dialog, "edtUserName")->setText(QStringLiteral("puser"));
            Child<QLineEdit>(&dialog, "edtPassword")->setText(QStringLiteral("p ss&word"));
        };

        // HTTP without verification: the credentials are stored but not given to the proxy.
        fill(ProxyHttp, "127.0.0.1", "3128", false);
        // A real click this time, so that closing with Accepted is checked too; the later saves
        // call btnOKClick directly.
        Child<QPushButton>(&dialog, "btnOK")->click();
        const auto shown = ui::TakeShownMessages();
        QCOMPARE(shown.size(), std::size_t(1));
        QCOMPARE(shown[0].text, QStringLiteral("参数保存成功"));
        QCOMPARE(shown[0].title, QString::fromUtf8(kAppTitle));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        // Verification is off, so no credentials go to the proxy although they are stored.
        QCOMPARE(m_http->HttpProxy(), (HttpProxyParams {"127.0.0.1", 3128, "", ""}));
        QVERIFY(!m_http->Socks());
        // The type is written as its number, 1 for HTTP; the port as text and the password as
        // typed.
        QCOMPARE(m_env->ReadConfig("proxyType"), std::string("1"));
        QCOMPARE(m_env->ReadConfig("proxyserver"), std::string("127.0.0.1"));
        QCOMPARE(m_env->ReadConfig("proxyport"), std::string("3128"));
        QCOMPARE(m_env->ReadConfig("proxyusername"), std::string("puser"));
        QCOMPARE(m_env->ReadConfig("proxypassword"), std::string("p ss&word"));
        QCOMPARE(m_env->ReadConfig("ProxyPWCheck"), std::string("0"));
        QCOMPARE(m_state->proxy.proxyUserName, std::string("puser"));

        // SOCKS5 with verification: the socket layer carries the credentials.
        fill(ProxySocks5, "127.0.0.1", "1080", true);
        dialog.btnOKClick();
        // SOCKS5 with verification puts the credentials into the socket settings and leaves the
        // HTTP proxy empty.
        QCOMPARE(m_http->Socks()->version, SocksVersion::Socks5);
        QVERIFY(m_http->Socks()->authentication);
        QCOMPARE(m_http->Socks()->userName, std::string("puser"));
        QCOMPARE(m_http->Socks()->password, std::string("p ss&word"));
        QCOMPARE(m_http->HttpProxy().server, std::string());
        QCOMPARE(m_env->ReadConfig("ProxyPWCheck"), std::string("1"));

        // The desktop's proxy: no credentials, the stored ones stay.
        fill(ProxySystem, "10.1.2.3", "8080", false);
        // Changed after filling, to show that the desktop choice keeps the stored user name rather
        // than the field's.
        Child<QLineEdit>(&dialog, "edtUserName")->setText(QStringLiteral("other"));
        dialog.btnOKClick();
        // The address and port come from the fields as filled, and type 4 is written.
        QCOMPARE(m_http->HttpProxy(), (HttpProxyParams {"10.1.2.3", 8080, "", ""}));
        QVERIFY(!m_http->Socks());
        QCOMPARE(m_state->proxy.proxyUserName, std::string("puser"));
        QCOMPARE(m_env->ReadConfig("proxyType"), std::string("4"));

        // None: everything cleared and stored empty.
        fill(ProxyNone, "", "", false);
        dialog.btnOKClick();
        QCOMPARE(m_http->HttpProxy().server, std::string());
        QCOMPARE(m_env->ReadConfig("proxyserver"), std::string(""));
        // No proxy stores port 0 and an empty address and password.
        QCOMPARE(m_env->ReadConfig("proxyport"), std::string("0"));
        QCOMPARE(m_env->ReadConfig("proxypassword"), std::string(""));
        // The save messages of these steps are dropped.
        ui::TakeShownMessages();

        // The encrypted connection: shown as stored, saved and applied with the dialog, the
        // balance step of a client not logged in included; off again the same way.
        for (const bool https : {true, false}) {
            fill(ProxyNone, "", "", false);
            // The box shows what the previous pass stored: off before the first pass, on before
            // the second.
            QCOMPARE(Child<QCheckBox>(&dialog, "chkHttps")->isChecked(), !https);
            Child<QCheckBox>(&dialog, "chkHttps")->setChecked(https);
            dialog.btnOKClick();
            QCOMPARE(m_env->ReadConfig("servicescheme"), std::string(https ? "https" : "http"));
            QCOMPARE(m_state->settings.tls.https, https);
            QCOMPARE(CurrentServiceTls().https, https);
            // commandBase must start with the new scheme; rfind at position 0 tests for the
            // prefix.
            QCOMPARE(m_state->commandBase.rfind(https ? "https://" : "http://", 0), 0u);
            // A state freshly loaded from the files proves the scheme was written, not only
            // applied.
            TDe reloaded;
            m_env->LoadState(reloaded);
            QCOMPARE(reloaded.settings.tls.https, https);
        }
        ui::TakeShownMessages();

        // Cancel after changing the type: nothing stored, written or applied.
        const QByteArray before = FileBytes(m_env->ConfigPath());
        fill(ProxyHttp, "127.0.0.1", "3128", true);
        Child<QPushButton>(&dialog, "btnCancel")->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(FileBytes(m_env->ConfigPath()), before);
        // Still the no-proxy type from the last saved pass.
        QCOMPARE(m_state->proxy.proxyType, int(ProxyNone));
        QCOMPARE(m_http->HttpProxy().server, std::string());
        QCOMPARE(Shown(), QStringList());
    }

    // --- account window

    void accountWindowShowsTheLoginValues()
    {
        TUser& u = m_state->user;
        u.uid = 10042;
        u.userName = "someone";
        u.orgId = 3;
        u.mobile = "13800000000";
        // The creation time is shown with seconds and the last login as a date only. The region is
        // stored GB-encoded and shown as Unicode.
        u.createdAt = EncodeDateTime(2010, 5, 6, 12, 30, 0);
        u.loginCount = 17;
        u.region = Utf8ToGb("上海");
        u.lastLogin = EncodeDateTime(2011, 6, 1);
        TfrmPersonalInfo window(*m_state, *m_http);
        QCOMPARE(window.windowTitle(), QStringLiteral("个人账户"));
        QCOMPARE(window.size(), QSize(608, 384));
        const QStringList values
            = {QStringLiteral("10042"), QStringLiteral("someone"), QStringLiteral("3"),
                QStringLiteral("13800000000"), QStringLiteral("2010-05-06 12:30:00"),
                QStringLiteral("17"), QStringLiteral("上海"), QStringLiteral("2011-06-01")};
        // The labels value0 to value7 hold the values in this order.
        for (int i = 0; i < values.size(); ++i)
            QCOMPARE(
                window.findChild<QLabel*>(QStringLiteral("value%1").arg(i))->text(), values[i]);
        QCOMPARE(Child<QLineEdit>(&window, "edtMobile")->text(), QStringLiteral("13800000000"));
        QVERIFY(Child<QLineEdit>(&window, "edtEMail")->text().isEmpty());
        window.show();
        QVERIFY(Child<QLineEdit>(&window, "edtMobile")->isVisible());

        // Captured when made: later changes do not show.
        u.loginCount = 99;
        window.hide();
        window.show();
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("value5"))->text(), QStringLiteral("17"));

        // orgId 7 is the partner case: a window made after the change hides the mobile field and
        // the value3 label.
        u.orgId = 7;
        TfrmPersonalInfo partner(*m_state, *m_http);
        partner.show();
        QVERIFY(!Child<QLineEdit>(&partner, "edtMobile")->isVisible());
        QVERIFY(!partner.findChild<QLabel*>(QStringLiteral("value3"))->isVisible());
    }

    void passwordFieldsShowStars()
    {
        // Owned, as they are in the client, by a window with a style sheet of its own.
        QWidget owner;
        // The owner's style sheet applies to its children, and the password masks must survive it.
        owner.setStyleSheet(QStringLiteral("#topBand { background: white; }"));
        auto* account = new TfrmPersonalInfo(*m_state, *m_http, &owner);
        auto* signUp = new TFrmAddZephUser(*m_state, *m_http, &owner);
        owner.show();
        account->show();
        signUp->show();
        // Three password fields of the account window and two of the sign-up dialog.
        const std::pair<QWidget*, const char*> fields[] = {
            {account, "FlatMaskEdit1"},
            {account, "RzMaskEdit1"},
            {account, "RzMaskEdit2"},
            {signUp, "Edit2"},
            {signUp, "Edit3"},
        };
        for (const auto& [window, name] : fields) {
            auto* field = Child<QLineEdit>(window, name);
            field->setText(QStringLiteral("ab1"));
            QCOMPARE(field->echoMode(), QLineEdit::Password);
            // Three typed characters show as three stars.
            QVERIFY2(field->displayText() == QStringLiteral("***"), name);
        }
    }

    void passwordChangeRefusalsSendNothing()
    {
        m_state->user.password = "Secret1";
        TfrmPersonalInfo window(*m_state, *m_http);
        // The count of pw_edit lines in the service's access log before the cases; it must not
        // change.
        const std::size_t before = AccessLogLines(m_service.DataDir(), "pw_edit").size();
        struct Case {
            const char *old, *fresh, *confirm, *message;
        } cases[] = {
            {"secret1", "a", "a", "原密码不正确!"},
            {"Secret1", "abc", "abd", "两次新密码不吻合!"},
            {"Secret1", "", "", "新密码不能为空!"},
        };
        // The first case differs from the stored password only in letter case, so the old-password
        // check is case-sensitive.
        for (const Case& c : cases) {
            Child<QLineEdit>(&window, "FlatMaskEdit1")->setText(QString::fromLatin1(c.old));
            Child<QLineEdit>(&window, "RzMaskEdit1")->setText(QString::fromLatin1(c.fresh));
            Child<QLineEdit>(&window, "RzMaskEdit2")->setText(QString::fromLatin1(c.confirm));
            Child<QLineEdit>(&window, "edtEMail")->setText(QStringLiteral("a@b.cc"));
            Child<QPushButton>(&window, "RzBitBtn1")->click();
            QCOMPARE(Shown(), QStringList {QString::fromUtf8(c.message)});
            // Every refusal clears the three password fields and keeps the mail address.
            for (const char* f : {"FlatMaskEdit1", "RzMaskEdit1", "RzMaskEdit2"})
                QVERIFY2(Child<QLineEdit>(&window, f)->text().isEmpty(), f);
            QCOMPARE(Child<QLineEdit>(&window, "edtEMail")->text(), QStringLiteral("a@b.cc"));
        }
        QCOMPARE(AccessLogLines(m_service.DataDir(), "pw_edit").size(), before);
        QCOMPARE(m_state->user.password, std::string("Secret1"));
    }

    void passwordChangeReachesTheServiceTwice()
    {
        const std::string name = SignUpAndLogin();
        QVERIFY(!name.empty());
        TfrmPersonalInfo window(*m_state, *m_http);
        auto change = [&](const char* old, const char* fresh, const QString& mail) {
            Child<QLineEdit>(&window, "FlatMaskEdit1")->setText(QString::fromLatin1(old));
            Child<QLineEdit>(&window, "RzMaskEdit1")->setText(QString::fromLatin1(fresh));
            Child<QLineEdit>(&window, "RzMaskEdit2")->setText(QString::fromLatin1(fresh));
            Child<QLineEdit>(&window, "edtEMail")->setText(mail);
            window.RzBitBtn1Click();
        };
        // A new password with a space in it.
        change("first1", "second 2", QStringLiteral("new.mail@b.cc"));
        QCOMPARE(Shown(), QStringList {QStringLiteral("新密码修改成功!")});
        QCOMPARE(m_state->user.password, std::string("second 2"));
        // The client's read timeout reads 6000 ms after the change.
        QCOMPARE(m_http->ReadTimeout(), 6000);
        const auto sent = AccessLogLines(m_service.DataDir(), "pw_edit");
        QVERIFY(!sent.empty());
        // The log masks the password as *** and shows the mobile number from sign-up and the new
        // mail address.
        QVERIFY2(sent.back().find("shttp.pw_edit??uid=" + std::to_string(m_state->user.uid)
                     + "&pw=***&mobile=13800000009&mail=new.mail@b.cc")
                != std::string::npos,
            sent.back().c_str());

        // The password has changed, so first1 is now refused locally.
        change("first1", "third3", {});
        QCOMPARE(Shown(), QStringList {QStringLiteral("原密码不正确!")});
        change("second 2", "third3", {});
        QCOMPARE(Shown(), QStringList {QStringLiteral("新密码修改成功!")});
        // An empty mail address is sent as an empty value; the line ends with status 200.
        QVERIFY(AccessLogLines(m_service.DataDir(), "pw_edit").back().ends_with("&mail= 200"));

        // The service took it: the new password logs in.
        TDe again;
        // The state is loaded from the files, so the login relies on nothing held in m_state.
        m_env->LoadState(again);
        NullObserver observer;
        QCOMPARE(RunLogin(again, *m_http, LoginInput {name, "third3"}, observer),
            LoginOutcome::Completed);
    }

    void partnerAccountSendsNoMobileAndFailuresReport()
    {
        QVERIFY(!SignUpAndLogin(true).empty());
        // The partner sign-up logs in with orgId 7.
        QCOMPARE(m_state->user.orgId, 7);
        TfrmPersonalInfo window(*m_state, *m_http);
        // A mobile number typed into the field is still not sent for a partner.
        Child<QLineEdit>(&window, "edtMobile")->setText(QStringLiteral("13800000000"));
        Child<QLineEdit>(&window, "FlatMaskEdit1")->setText(QStringLiteral("first1"));
        Child<QLineEdit>(&window, "RzMaskEdit1")->setText(QStringLiteral("second2"));
        Child<QLineEdit>(&window, "RzMaskEdit2")->setText(QStringLiteral("second2"));
        window.RzBitBtn1Click();
        QCOMPARE(Shown(), QStringList {QStringLiteral("新密码修改成功!")});
        QVERIFY(AccessLogLines(m_service.DataDir(), "pw_edit").back().find("&mobile=&mail=")
            != std::string::npos);

        // No service: the default error box, fields and password as they were.
        m_state->commandBase = "http://127.0.0.1:9/cmd.php?http=";
        Child<QLineEdit>(&window, "FlatMaskEdit1")->setText(QStringLiteral("second2"));
        Child<QLineEdit>(&window, "RzMaskEdit1")->setText(QStringLiteral("third3"));
        Child<QLineEdit>(&window, "RzMaskEdit2")->setText(QStringLiteral("third3"));
        window.RzBitBtn1Click();
        const auto shown = ui::TakeShownMessages();
        QCOMPARE(shown.size(), std::size_t(1));
        // The failure shows one error box; the new password fields and the stored password stay as
        // they were.
        QCOMPARE(shown[0].icon, ui::Icon::Error);
        QCOMPARE(Child<QLineEdit>(&window, "RzMaskEdit1")->text(), QStringLiteral("third3"));
        QCOMPARE(m_state->user.password, std::string("second2"));
    }

    void changedPasswordIsRememberedWhereTheOldOneWas()
    {
        for (const bool remember : {true, false}) {
            // A fresh state for each pass, so the previous pass's login does not carry over.
            m_state = std::make_unique<TDe>();
            m_env->LoadState(*m_state);
            const std::string name = SignUpAndLogin(false, remember);
            QVERIFY(!name.empty());
            const std::string stored = m_env->ReadConfig("pw");
            // The config holds a password only when it was remembered.
            QCOMPARE(stored.empty(), !remember);
            TfrmPersonalInfo window(*m_state, *m_http);
            Child<QLineEdit>(&window, "FlatMaskEdit1")->setText(QStringLiteral("first1"));
            Child<QLineEdit>(&window, "RzMaskEdit1")->setText(QStringLiteral("second2"));
            Child<QLineEdit>(&window, "RzMaskEdit2")->setText(QStringLiteral("second2"));
            window.RzBitBtn1Click();
            QCOMPARE(Shown(), QStringList {QStringLiteral("新密码修改成功!")});

            // The next start reads the password the service now holds, or none as before.
            TDe next;
            m_env->LoadState(next);
            QCOMPARE(next.user.userName, name);
            QCOMPARE(next.user.password, std::string(remember ? "second2" : ""));
            QCOMPARE(m_env->ReadConfig("pw").empty(), !remember);
            if (remember) {
                // Stored in the form ScrambleText gives.
                QCOMPARE(m_env->ReadConfig("pw"), ScrambleText("second2"));
                NullObserver observer;
                QCOMPARE(
                    RunLogin(next, *m_http, LoginInput {name, next.user.password, true}, observer),
                    LoginOutcome::Completed);
            }
        }
    }

    void refusedPasswordChangeSaysSoAndKeepsTheOldPassword()
    {
        const std::string name = SignUpAndLogin();
        QVERIFY(!name.empty());
        TfrmPersonalInfo window(*m_state, *m_http);
        struct Case {
            const char *fresh, *mobile, *mail, *message;
            // Whether the two new-password fields end up empty; false in every case here.
            bool newFieldsCleared;
        } cases[] = {
            // the service's rules for a password and a mobile number are said before sending
            {"abc", "13800000009", "", "密码长度为6到64个字符（一个汉字算2个字符）", false},
            {"second2", "12345", "", "手机号码长度为11位!", false},
            {"second2", "13800000009", "no-address", "手机号码或电子邮箱未被接受，密码没有修改!",
                false},
        };
        for (const Case& c : cases) {
            Child<QLineEdit>(&window, "FlatMaskEdit1")->setText(QStringLiteral("first1"));
            Child<QLineEdit>(&window, "RzMaskEdit1")->setText(QString::fromLatin1(c.fresh));
            Child<QLineEdit>(&window, "RzMaskEdit2")->setText(QString::fromLatin1(c.fresh));
            Child<QLineEdit>(&window, "edtMobile")->setText(QString::fromLatin1(c.mobile));
            Child<QLineEdit>(&window, "edtEMail")->setText(QString::fromLatin1(c.mail));
            window.RzBitBtn1Click();
            QCOMPARE(Shown(), QStringList {QString::fromUtf8(c.message)});
            // Each refusal keeps the old password in the state and every field as typed.
            QCOMPARE(m_state->user.password, std::string("first1"));
            QCOMPARE(Child<QLineEdit>(&window, "FlatMaskEdit1")->text(), QStringLiteral("first1"));
            QCOMPARE(
                Child<QLineEdit>(&window, "RzMaskEdit1")->text().isEmpty(), c.newFieldsCleared);
            QCOMPARE(
                Child<QLineEdit>(&window, "RzMaskEdit2")->text().isEmpty(), c.newFieldsCleared);
            QCOMPARE(Child<QLineEdit>(&window, "edtMobile")->text(), QString::fromLatin1(c.mobile));
            QCOMPARE(Child<QLineEdit>(&window, "edtEMail")->text(), QString::fromLatin1(c.mail));
        }
        // The old password still logs in, and the window still takes it as the old one.
        TDe again;
        m_env->LoadState(again);
        NullObserver observer;
        QCOMPARE(RunLogin(again, *m_http, LoginInput {name, "first1"}, observer),
            LoginOutcome::Completed);

        // An answer in words of the service's own is shown with the refusal.
        test::RecordingServer canned;
        canned.Start();
        // The reply body is encoded with Utf8ToGb; the message shows it decoded after a line
        // break.
        canned.SetReply({200, "OK", Utf8ToGb("账户已冻结"), {}});
        // The next request goes to the recording server; the old password field still holds first1
        // from the last case.
        m_state->commandBase = canned.BaseUrl() + "/s/t/cmd.php?http=";
        Child<QLineEdit>(&window, "RzMaskEdit1")->setText(QStringLiteral("second2"));
        Child<QLineEdit>(&window, "RzMaskEdit2")->setText(QStringLiteral("second2"));
        window.RzBitBtn1Click();
        QCOMPARE(Shown(), QStringList {QStringLiteral("密码修改失败，密码没有修改!\n账户已冻结")});
        QCOMPARE(m_state->user.password, std::string("first1"));
        canned.Stop();
    }

    // --- sign-up

    void signUpChecksTheEntriesFirst()
    {
        TFrmAddZephUser dialog(*m_state, *m_http);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("用户注册"));
        QCOMPARE(dialog.size(), QSize(393, 296));
        // The agreement box starts ticked.
        QVERIFY(Child<QCheckBox>(&dialog, "CheckBox1")->isChecked());
        // An empty filter counts every access log line, so no request of any kind may be made.
        const std::size_t before = AccessLogLines(m_service.DataDir(), "").size();
        struct Case {
            bool agree;
            const char *name, *pw, *confirm, *mail, *mobile, *message;
        } cases[] = {
            {false, "a", "123456", "123456", "a@b.cc", "13800000000",
                "已阅读并同意许可协议才可以提交!"},
            {true, "   ", "123456", "123456", "a@b.cc", "13800000000", "用户帐号不允许为空!"},
            {true, "a", "", "123456", "a@b.cc", "13800000000", "登录密码不允许为空!"},
            {true, "a", "123456", "", "a@b.cc", "13800000000", "确认密码不允许为空!"},
            {true, "a", "123456", "123456", "", "13800000000", "邮箱地址不允许为空!"},
            {true, "a", "123456", "123456", "a@bc", "13800000000", "非法的邮箱地址!"},
            {true, "a", "123456", "123456", "a@b.cc", "1380000000", "手机号码长度为11位!"},
        };
        for (const Case& c : cases) {
            Child<QCheckBox>(&dialog, "CheckBox1")->setChecked(c.agree);
            Child<QLineEdit>(&dialog, "Edit1")->setText(QString::fromLatin1(c.name));
            Child<QLineEdit>(&dialog, "Edit2")->setText(QString::fromLatin1(c.pw));
            Child<QLineEdit>(&dialog, "Edit3")->setText(QString::fromLatin1(c.confirm));
            Child<QLineEdit>(&dialog, "Edit4")->setText(QString::fromLatin1(c.mail));
            Child<QLineEdit>(&dialog, "Edit5")->setText(QString::fromLatin1(c.mobile));
            dialog.btnZephSubmitClick();
            QCOMPARE(Shown(), QStringList {QString::fromUtf8(c.message)});
        }
        QCOMPARE(AccessLogLines(m_service.DataDir(), "").size(), before);
    }

    void signUpKeyFiltersAndFieldExits()
    {
        TFrmAddZephUser dialog(*m_state, *m_http);
        dialog.show();
        dialog.activateWindow();
        // Key events need an active window.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* name = Child<QLineEdit>(&dialog, "Edit1");
        // The name field keeps only ASCII letters and digits: ab_c-1 !Z becomes abc1Z.
        QTest::keyClicks(name, QStringLiteral("ab_c-1 !Z"));
        QCOMPARE(name->text(), QStringLiteral("abc1Z"));
        QTest::keyClick(name, Qt::Key_Backspace);
        QCOMPARE(name->text(), QStringLiteral("abc1"));
        auto* mobile = Child<QLineEdit>(&dialog, "Edit5");
        // Digits only, and at most eleven: 138a0000-00001234 keeps 13800000000 and drops 1234.
        QTest::keyClicks(mobile, QStringLiteral("138a0000-00001234"));
        QCOMPARE(mobile->text(), QStringLiteral("13800000000"));
        // setText bypasses the key filter.
        mobile->setText(QStringLiteral("138000000001")); // pasted: twelve digits stay ...
        Child<QCheckBox>(&dialog, "CheckBox1")->setChecked(true);
        Child<QLineEdit>(&dialog, "Edit2")->setText(QStringLiteral("123456"));
        Child<QLineEdit>(&dialog, "Edit3")->setText(QStringLiteral("123456"));
        Child<QLineEdit>(&dialog, "Edit4")->setText(QStringLiteral("a@b.cc"));
        dialog.btnZephSubmitClick(); // ... and the length check refuses them
        QCOMPARE(Shown(), QStringList {QStringLiteral("手机号码长度为11位!")});

        // Leaving the password with five characters, or a differing confirmation.
        auto* pw = Child<QLineEdit>(&dialog, "Edit2");
        pw->setFocus();
        pw->setText(QStringLiteral("12345"));
        // Tab leaves the field and runs its exit check. The short password is cleared and focus
        // comes back, which QTRY_VERIFY polls for.
        QTest::keyClick(pw, Qt::Key_Tab);
        QCOMPARE(Shown(), QStringList {QStringLiteral("密码不得少于6位")});
        QVERIFY(pw->text().isEmpty());
        QTRY_VERIFY(pw->hasFocus());
        pw->setText(QStringLiteral("123456"));
        auto* confirm = Child<QLineEdit>(&dialog, "Edit3");
        confirm->setFocus();
        confirm->setText(QStringLiteral("654321"));
        QTest::keyClick(confirm, Qt::Key_Tab);
        QCOMPARE(Shown(), QStringList {QStringLiteral("两次密码输入不一致!")});
        QVERIFY(confirm->text().isEmpty());

        // The agreement link opens the legal notice under config; it is recorded as one desktop
        // action, and the file exists.
        Child<UrlLabel>(&dialog, "RzURLLabel3")->click();
        QCOMPARE(desktop::Actions().size(), std::size_t(1));
        QVERIFY(desktop::Actions()[0].target.endsWith(QStringLiteral("/config/法律声明.txt")));
        QVERIFY(QFile::exists(QUrl(desktop::Actions()[0].target).toLocalFile()));
    }

    void signUpFieldsTakeOnlyTheirCharactersWhateverBringsThem()
    {
        TFrmAddZephUser dialog(*m_state, *m_http);
        dialog.show();
        auto* name = Child<QLineEdit>(&dialog, "Edit1");
        auto* mobile = Child<QLineEdit>(&dialog, "Edit5");
        // Sends a committed input method string, the path that typed Chinese and full-width text
        // take.
        auto commit = [](QLineEdit* field, const QString& text) {
            QInputMethodEvent event;
            event.setCommitString(text);
            QApplication::sendEvent(field, &event);
        };
        // Pastes through the clipboard, replacing its contents.
        auto paste = [](QLineEdit* field, const QString& text) {
            QApplication::clipboard()->setText(text);
            field->paste();
        };
        // Each step adds to what the field holds. The name ends as ab1, then ab1xyz2. The mobile
        // field collects 138, then the eight digits of 0013-8000 to reach eleven; a further digit,
        // pasted or full-width, is dropped.
        struct Step {
            QLineEdit* field;
            bool byInputMethod; // else pasted
            const char* text;
            const char* result;
        } steps[] = {
            {name, true, "用户", ""}, // Chinese from an input method
            {name, true, "ａｂ１", "ab1"}, // full-width letters and digits
            {name, false, " x_y-z2 ", "ab1xyz2"}, // pasted with spaces and marks
            {mobile, true, "一三八", ""},
            {mobile, true, "１３８", "138"},
            {mobile, false, "0013-8000", "13800138000"},
            {mobile, false, "9", "13800138000"}, // no twelfth digit
            {mobile, true, "９", "13800138000"},
        };
        for (const Step& step : steps) {
            const QString text = QString::fromUtf8(step.text);
            step.byInputMethod ? commit(step.field, text) : paste(step.field, text);
            QCOMPARE(step.field->text(), QString::fromUtf8(step.result));
        }

        // The password's length is counted in GB2312 bytes: two Chinese characters are four.
        auto* pw = Child<QLineEdit>(&dialog, "Edit2");
        // Two Chinese characters are four bytes, under six, so they are refused and the field is
        // cleared; three characters are six bytes and are kept.
        for (const auto& [typed, refused] :
            {std::pair {"密码", true}, std::pair {"密码好", false}}) {
            pw->setText(QString::fromUtf8(typed));
            // The exit handler is called directly instead of moving focus.
            dialog.Edit2Exit();
            QCOMPARE(Shown(),
                refused ? QStringList {QStringLiteral("密码不得少于6位")} : QStringList {});
            QCOMPARE(pw->text().isEmpty(), refused);
        }
    }

    // A port typed by an input method in full-width mode is read as its ASCII digits.
    void proxyPortTakesFullWidthDigits()
    {
        TFrmProxySet dialog(*m_state, *m_http);
        dialog.show();
        Child<QComboBox>(&dialog, "cbbType")->setCurrentIndex(ProxyHttp);
        dialog.cbbTypeChange();
        auto* port = Child<QLineEdit>(&dialog, "edtPort");
        port->clear();
        QInputMethodEvent event;
        // A full-width 3128 committed by an input method.
        event.setCommitString(QStringLiteral("３１２８"));
        QApplication::sendEvent(port, &event);
        QCOMPARE(port->text(), QStringLiteral("3128"));
        dialog.btnOKClick();
        ui::TakeShownMessages();
        // Saved as the number 3128.
        QCOMPARE(m_state->proxy.proxyPort, 3128);
    }

    void signUpCreatesTheAccountOnce()
    {
        const QString name = NewName();
        auto submit = [&](TFrmAddZephUser& dialog, const QString& user) {
            Child<QLineEdit>(&dialog, "Edit1")->setText(user);
            Child<QLineEdit>(&dialog, "Edit2")->setText(QStringLiteral("pass 123&x"));
            Child<QLineEdit>(&dialog, "Edit3")->setText(QStringLiteral("pass 123&x"));
            Child<QLineEdit>(&dialog, "Edit4")->setText(QStringLiteral("me@mail.example"));
            Child<QLineEdit>(&dialog, "Edit5")->setText(QStringLiteral("13912345678"));
            dialog.btnZephSubmitClick();
        };
        {
            TFrmAddZephUser dialog(*m_state, *m_http);
            // The field drops the spaces around the name, so the request carries the bare name.
            submit(dialog, QStringLiteral(" ") + name + QStringLiteral(" ")); // pasted with spaces
            QCOMPARE(Shown(), QStringList {QStringLiteral("恭喜您，成功注册QuorvelVantelo软件。")});
            QVERIFY(dialog.SignedUp());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            // The dialog hands back the password as typed, space and ampersand included.
            QCOMPARE(dialog.NewPassword(), QStringLiteral("pass 123&x"));
            // After sign-up, the state's server address is the service host with port 10012.
            QCOMPARE(m_state->serverAddress, m_service.Host() + ":10012");
            // The user name field took the letters and digits only.
            QVERIFY(!AccessLogLines(
                m_service.DataDir(), "/newloginZeph.php?ua=" + name.toStdString() + "&pw=")
                         .empty());
            QCOMPARE(m_http->ReadTimeout(), 6000);
        }
        // The typed password arrived as typed: it logs in.
        NullObserver observer;
        TDe again;
        m_env->LoadState(again);
        // Logging in with the typed password shows that the space and the ampersand reached the
        // service intact.
        QCOMPARE(RunLogin(again, *m_http, LoginInput {name.toStdString(), "pass 123&x"}, observer),
            LoginOutcome::Completed);
        {
            TFrmAddZephUser dialog(*m_state, *m_http);
            dialog.show();
            submit(dialog, name);
            // Submitting the same name again gets it reported as taken, and the dialog stays not
            // signed up.
            QCOMPARE(Shown(), QStringList {QStringLiteral("用户名已存在,请重新输入!")});
            QVERIFY(!dialog.SignedUp());
            // Focus returns to the name field; it can only be checked while the dialog is the
            // active window.
            QTRY_VERIFY(Child<QLineEdit>(&dialog, "Edit1")->hasFocus() || !dialog.isActiveWindow());
        }
    }

    void partnerSignUpAndFailures()
    {
        // cpid 7 selects the partner form: no mobile field, and the loginZeph path.
        m_state->cpid = "7";
        {
            TFrmAddZephUser dialog(*m_state, *m_http);
            dialog.show();
            QVERIFY(!Child<QLineEdit>(&dialog, "Edit5")->isVisible());
            const QString name = NewName();
            Child<QLineEdit>(&dialog, "Edit1")->setText(name);
            Child<QLineEdit>(&dialog, "Edit2")->setText(QStringLiteral("secret1"));
            Child<QLineEdit>(&dialog, "Edit3")->setText(QStringLiteral("secret1"));
            Child<QLineEdit>(&dialog, "Edit4")->setText(QStringLiteral("p@mail.example"));
            dialog.btnZephSubmitClick();
            QCOMPARE(Shown(), QStringList {QStringLiteral("恭喜您，成功注册QuorvelVantelo软件。")});
            const auto lines
                = AccessLogLines(m_service.DataDir(), "/loginZeph.php?ua=" + name.toStdString());
            // Exactly one request, and it has no mobile parameter.
            QCOMPARE(lines.size(), std::size_t(1));
            QVERIFY(lines[0].find("mobile") == std::string::npos);
        }
        // Back to the normal form for the failure cases.
        m_state->cpid = "0";
        auto fill = [&](TFrmAddZephUser& dialog) {
            Child<QLineEdit>(&dialog, "Edit1")->setText(NewName());
            Child<QLineEdit>(&dialog, "Edit2")->setText(QStringLiteral("secret1"));
            Child<QLineEdit>(&dialog, "Edit3")->setText(QStringLiteral("secret1"));
            // an address the form's check passes and the service does not keep (a space in it)
            Child<QLineEdit>(&dialog, "Edit4")->setText(QStringLiteral("p q@mail.example"));
            Child<QLineEdit>(&dialog, "Edit5")->setText(QStringLiteral("13912345678"));
        };
        {
            // The service refuses the address: any reply but 1 and 2.
            TFrmAddZephUser dialog(*m_state, *m_http);
            fill(dialog);
            dialog.btnZephSubmitClick();
            // Any answer but 1 and 2 shows the general failure message.
            QCOMPARE(Shown(), QStringList {QStringLiteral("提交失败!")});
        }
        {
            TFrmAddZephUser dialog(*m_state, *m_http);
            fill(dialog);
            // A loopback address on port 9. The message starts with the five-character error
            // prefix, and the size test demands more text after it.
            m_state->commandBase = "http://127.0.0.1:9/balance.php?http=";
            dialog.btnZephSubmitClick();
            const QStringList shown = Shown();
            QCOMPARE(shown.size(), 1);
            QVERIFY2(shown[0].startsWith(QStringLiteral("提交错误：")) && shown[0].size() > 5,
                qPrintable(shown[0]));
            QVERIFY(!dialog.SignedUp());
        }
    }

    // What the service cannot store, or more than it takes, is refused before anything is sent,
    // in words that name the characters or the rule; the field keeps what was typed.
    void unsendableEntriesAreRefusedAndNothingIsSent()
    {
        QVERIFY(!SignUpAndLogin().empty());
        // A stored proxy with credentials, which none of the refused proxy cases may change.
        m_state->proxy = ProxySettings {ProxyHttp, "127.0.0.1", 3128, true, "puser", "secret"};
        TfrmPersonalInfo account(*m_state, *m_http);
        TFrmAddZephUser signUp(*m_state, *m_http);
        TFrmProxySet proxy(*m_state, *m_http);
        // Shown so that the final visibility check can prove the dialog stayed open.
        proxy.show();
        auto set = [](QWidget* window, const char* field, const QString& text) {
            Child<QLineEdit>(window, field)->setText(text);
        };
        // Values each window sends as they are; a case then changes one field.
        using Values = std::vector<std::pair<const char*, const char*>>;
        // The values each window accepts; a case starts from them and changes one field.
        const std::map<QWidget*, Values> valid = {
            {&account,
                {{"FlatMaskEdit1", "first1"}, {"RzMaskEdit1", "second2"},
                    {"RzMaskEdit2", "second2"}, {"edtMobile", "13800000009"}, {"edtEMail", ""}}},
            {&signUp,
                {{"Edit2", "secret1"}, {"Edit3", "secret1"}, {"Edit4", "p@mail.example"},
                    {"Edit5", "13912345678"}}},
            {&proxy, {{"edtUserName", "puser"}, {"edtPassword", "secret"}}},
        };
        const auto fill = [&](QWidget* window) {
            for (const auto& [f, text] : valid.at(window))
                set(window, f, QString::fromUtf8(text));
            // The sign-up dialog also needs the agreement ticked and a fresh user name, so that no
            // case fails on a taken name.
            if (window == &signUp) {
                Child<QCheckBox>(window, "CheckBox1")->setChecked(true);
                set(window, "Edit1", NewName());
            }
        };
        const auto press = [&](QWidget* window) {
            if (window == &account)
                account.RzBitBtn1Click();
            else if (window == &signUp)
                signUp.btnZephSubmitClick();
            else
                proxy.btnOKClick();
        };
        const QString lengthRule = QStringLiteral("密码长度为6到64个字符（一个汉字算2个字符）");
        const QString mailRule = QStringLiteral("邮箱地址不能超过100个字符（一个汉字算2个字符）");
        // The byte counts behind the length cases: 48 two-byte characters plus @b.cc make 101
        // bytes, one over the mail limit of 100, and so do 96 m plus @b.cc. 密码 is four bytes, 65 x
        // is one over 64, and 33 a is one over 32.
        const struct {
            QWidget* window;
            const char* field; // a new password goes into its confirmation too
            QString text, message;
        } cases[] = {
            {&account, "RzMaskEdit1", QStringLiteral("pass😀word"),
                QStringLiteral("以下字符无法保存：😀")},
            {&account, "RzMaskEdit1", QStringLiteral("abc12"), lengthRule},
            {&account, "RzMaskEdit1", QStringLiteral("密码"), lengthRule}, // four bytes
            {&account, "RzMaskEdit1", QString(65, QLatin1Char('x')), lengthRule},
            {&account, "RzMaskEdit1", QStringLiteral("abc\t123"),
                QStringLiteral("密码不能含有制表符等控制字符")},
            {&account, "edtEMail", QStringLiteral("张😀@例子.cn"),
                QStringLiteral("以下字符无法保存：😀")},
            {&account, "edtEMail", QString(48, QChar(u'邮')) + QStringLiteral("@b.cc"),
                mailRule}, // 101 bytes in 53 characters
            {&signUp, "Edit1", QString(33, QLatin1Char('a')),
                QStringLiteral("用户帐号最多32个字母或数字")},
            {&signUp, "Edit2", QStringLiteral("pass😀word™"),
                QStringLiteral("以下字符无法保存：😀™")},
            {&signUp, "Edit2", QStringLiteral("12345"), lengthRule},
            {&signUp, "Edit4", QStringLiteral("𠀀@mail.example"),
                QStringLiteral("以下字符无法保存：𠀀")},
            {&signUp, "Edit4", QString(96, QLatin1Char('m')) + QStringLiteral("@b.cc"), mailRule},
            {&proxy, "edtUserName", QStringLiteral("user😀"), QStringLiteral("以下字符无法保存：😀")},
            {&proxy, "edtPassword", QStringLiteral("p€ss"), QStringLiteral("以下字符无法保存：€")},
        };
        // The request count and the config bytes before the cases; neither may change.
        const std::size_t requests = AccessLogLines(m_service.DataDir(), "").size();
        const QByteArray config = FileBytes(m_env->ConfigPath());
        for (const auto& c : cases) {
            fill(c.window);
            set(c.window, c.field, c.text);
            // A new password also goes into its confirmation, so the length or character check
            // refuses it rather than a mismatch.
            if (c.field == std::string_view("RzMaskEdit1"))
                set(c.window, "RzMaskEdit2", c.text);
            if (c.field == std::string_view("Edit2"))
                set(c.window, "Edit3", c.text);
            press(c.window);
            QCOMPARE(Shown(), QStringList {c.message});
            // The refused field keeps its text.
            QCOMPARE(Child<QLineEdit>(c.window, c.field)->text(), c.text);
        }
        // No request reached the service; the password, the proxy credentials and the config are
        // as before, and the proxy dialog stayed open.
        QCOMPARE(AccessLogLines(m_service.DataDir(), "").size(), requests);
        QCOMPARE(m_state->user.password, std::string("first1"));
        QVERIFY(!signUp.SignedUp());
        QVERIFY(proxy.isVisible());
        QCOMPARE(FileBytes(m_env->ConfigPath()), config);
        QCOMPARE(m_state->proxy.proxyUserName, std::string("puser"));
        QCOMPARE(m_state->proxy.proxyPassword, std::string("secret"));
    }

    void aboutBoxLinksToTheSite()
    {
        // The box gets the site address; its label shows the address and its link opens it.
        TAboutBox box(
            QStringLiteral("http://127.0.0.1:10009/"), QString::fromStdString(m_env->AppDir()));
        QCOMPARE(
            Child<QLabel>(&box, "lblProduct")->text(), QStringLiteral("QuorvelVantelo软件 Ver2.0"));
        QCOMPARE(Child<UrlLabel>(&box, "lblSite")->text(), QStringLiteral("Quorvel官网"));
        QCOMPARE(
            Child<QLabel>(&box, "lblAddress")->text(), QStringLiteral("http://127.0.0.1:10009/"));
        Child<UrlLabel>(&box, "lblSite")->click();
        QCOMPARE(desktop::Actions().size(), std::size_t(1));
        // The site link opens the address given to the box, recorded as one desktop action.
        QCOMPARE(desktop::Actions()[0].target, QStringLiteral("http://127.0.0.1:10009/"));
        box.show();
        Child<QPushButton>(&box, "btnClose")->click();
        QVERIFY(!box.isVisible());
    }
};

// QTEST_MAIN makes the QApplication and runs each private slot, with init and cleanup around each
// test. The moc include is needed because the Q_OBJECT class is defined in this file.
QTEST_MAIN(AccountDialogsTest)
#include "account_dialogs_test.moc"
