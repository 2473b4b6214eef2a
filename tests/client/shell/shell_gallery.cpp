// kx_shell_gallery OUT_DIR: shows each window and dialog of the shell with sample data and
// saves a picture of it to OUT_DIR (run under xvfb-run to look at them). Not a test.

#include "account/about_box.h"
#include "account/account_window.h"
#include "account/proxy_dialog.h"
#include "account/sign_up_dialog.h"
#include "core/client_state.h"
#include "core/configuration.h"
#include "service/http_client.h"
#include "shell/login_window.h"
#include "shell/startup_window.h"
#include "shell_test_env.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace kx;

namespace {

void Save(QWidget& w, const QString& dir, const char* name)
{
    w.show();
    QTest::qWait(300);
    w.grab().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    w.hide();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Droid Sans Fallback"),
        QStringLiteral("Noto Sans CJK SC")});
    QApplication::setFont(font);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/gallery");
    QDir().mkpath(out);

    testsupport::ShellTestEnv env("127.0.0.1");
    env.SetConfig("supportline", Utf8ToGb("客服热线：400-000-2010    客服QQ：80000210"));
    TDe state;
    env.LoadState(state);
    state.user.userName = "demo";
    state.user.password = "demo123";
    HttpClient http;

    {
        TFrmLogin login(state, http, {});
        Save(login, out, "login");
    }
    {
        FindStartPictures(state.appDir + "images", ".jpg", state.startPictures);
        TFrm_Ini progress(state);
        progress.SetPercent(50);
        Save(progress, out, "progress");
    }
    {
        TUser& u = state.user;
        u.uid = 10001;
        u.orgId = 3;
        u.mobile = "13800000000";
        u.createdAt = EncodeDateTime(2010, 5, 6, 12, 30, 0);
        u.loginCount = 42;
        u.region = Utf8ToGb("北京");
        u.lastLogin = EncodeDateTime(2026, 12, 12, 9, 15, 0);
        TfrmPersonalInfo account(state, http);
        account.findChild<QLineEdit*>(QStringLiteral("FlatMaskEdit1"))
            ->setText(QStringLiteral("demo123"));
        Save(account, out, "account");
    }
    {
        state.proxy = ProxySettings {ProxySocks5, "127.0.0.1", 1080, true, "proxyuser", "secret"};
        TFrmProxySet proxy(state, http);
        Save(proxy, out, "proxy_socks5");
        proxy.show();
        proxy.findChild<QComboBox*>(QStringLiteral("cbbType"))->setCurrentIndex(1);
        proxy.cbbTypeChange();
        QTest::qWait(200);
        proxy.grab().save(out + QStringLiteral("/proxy_http.png"));
        proxy.hide();
        state.proxy = ProxySettings {};
        Save(proxy, out, "proxy_none");
    }
    {
        TFrmAddZephUser signUp(state, http);
        signUp.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("newuser"));
        signUp.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("secret1"));
        Save(signUp, out, "signup");
        state.cpid = "7";
        TFrmAddZephUser partner(state, http);
        Save(partner, out, "signup_partner");
    }
    {
        TAboutBox about(
            QStringLiteral("http://127.0.0.1:10009/"), QString::fromStdString(state.appDir));
        Save(about, out, "about");
    }
    {
        QMessageBox ask(QMessageBox::Question, QStringLiteral("询问"),
            QStringLiteral("关闭QuorvelVantelo，确认？"), QMessageBox::Ok | QMessageBox::Cancel);
        ask.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        ask.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
        Save(ask, out, "exit_question");
    }
    return 0;
}
