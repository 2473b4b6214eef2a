// The login, progress and main windows against a real kestrix-service on a loopback address
// of its own, driven as a user would: keys into the fields, clicks on the buttons, menus.

#include "account/account_window.h"
#include "account/proxy_dialog.h"
#include "account/sign_up_dialog.h"
#include "core/client_state.h"
#include "core/configuration.h"
#include "core/page_host.h"
#include "core/sendora_library.h"
#include "lunar/day_facts.h"
#include "lunar/status_pane_texts.h"
#include "platform/desktop_actions.h"
#include "platform/network_info.h"
#include "service/http_client.h"
#include "service/scramble.h"
#include "shell/login_window.h"
#include "shell/main_window.h"
#include "shell/pages_loader.h"
#include "shell/startup_window.h"
#include "shell_test_env.h"
#include "shown_messages.h"
#include "stand_in_service.h"
#include "widgets/address_box.h"
#include "widgets/bitmap_button.h"
#include "widgets/message_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

using namespace kx;
using testsupport::AccessLogLines;
using testsupport::ShellTestEnv;
using testsupport::StandInService;

using test::Shown;

namespace {

// Runs `action` on the modal dialog of type T once it is up.
template <typename T> void WhenModal(std::function<void(T*)> action)
{
    // The retry function is shared so each timer callback can call it again. It checks the active
    // modal widget every 20 ms, up to 250 retries after the first try (about 5 s), and then gives
    // up without acting.
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [action, attempt](int left) {
        // qobject_cast yields null for a modal widget of another type, so waiting goes on until a
        // T is the active modal.
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            action(dialog);
            return;
        }
        if (left > 0)
            QTimer::singleShot(20, [attempt, left] { (*attempt)(left - 1); });
    };
    // The first check runs from the event loop, not now. WhenModal must therefore be called before
    // the click whose exec() opens the dialog, and the check then runs inside that exec.
    QTimer::singleShot(0, [attempt] { (*attempt)(250); });
}

// A frame that counts how it is made and shown.
class FakeFrame final : public QWidget, public PageFrame {
public:
    explicit FakeFrame(QWidget* parent)
        : QWidget(parent)
    {
    }
    // Each showing is kept in order, so tests can read the created flag, the trigger and the
    // search text of every use.
    void PageShown(const PageRequest& request) override { requests.push_back(request); }
    std::vector<PageRequest> requests;
};

// A service page that counts the addresses it is sent to.
class CountingServicePage final : public QWidget, public ServicePage {
public:
    explicit CountingServicePage(QWidget* parent)
        : QWidget(parent)
    {
    }
    QWidget* Widget() override { return this; }
    // Records the address and counts the call without loading anything, so tests can count reloads
    // exactly.
    void Navigate(const QUrl& url) override
    {
        m_url = url;
        ++loads;
    }
    QUrl Url() const override { return m_url; }
    int loads = 0;

private:
    QUrl m_url;
};

} // namespace

class ShellWindowsTest : public QObject {
    Q_OBJECT

private:
    // Started once in initTestCase and shared by every test; the access log therefore grows across
    // tests, and tests compare counts rather than totals.
    StandInService m_service;
    std::unique_ptr<ShellTestEnv> m_env;
    std::unique_ptr<TDe> m_state;
    std::unique_ptr<HttpClient> m_http;
    // Never loaded, so a main window built with it has no SMS library to call.
    SendoraLibrary m_noSendora;
    // Kept for the whole run; Fresh clears its registrations so factories and hooks of one test do
    // not reach the next.
    PageRegistry m_pages;

    // Gives each test a new program folder, state and HTTP client. It also empties the registry,
    // the pending shown messages and the recorded desktop actions, so Shown() and Actions() start
    // empty.
    void Fresh()
    {
        m_env = std::make_unique<ShellTestEnv>(m_service.Host());
        m_state = std::make_unique<TDe>();
        // The state must be loaded before the client is set up, because the content type and
        // version headers come from the loaded settings.
        m_env->LoadState(*m_state);
        m_http = std::make_unique<HttpClient>();
        m_http->SetContentType(m_state->settings.headers.contentType);
        m_http->SetContentVersion(m_state->settings.headers.contentVersion);
        m_pages.Clear();
        ui::TakeShownMessages();
        desktop::ClearActions();
    }

    // The keys a user types: name, Enter, password, Enter.
    static void TypeLogin(TFrmLogin& login, const QString& user, const QString& password)
    {
        auto* name = login.findChild<QLineEdit*>(QStringLiteral("FlatEdit1"));
        auto* secret = login.findChild<QLineEdit*>(QStringLiteral("FlatMaskEdit1"));
        login.activateWindow();
        // Qt's test macros return from this helper only, so a failed check here makes the test
        // fail but lets the caller go on.
        QVERIFY(QTest::qWaitForWindowActive(&login));
        name->setFocus();
        name->clear();
        QTest::keyClicks(name, user);
        QTest::keyClick(name, Qt::Key_Return);
        // Return in the name field must move the focus to the password field, as the user would
        // expect.
        QVERIFY(secret->hasFocus());
        secret->clear();
        QTest::keyClicks(secret, password);
        QTest::keyClick(secret, Qt::Key_Return);
    }

    // Installs a runner that types the valid demo login. If FormCreate fails, it logs every
    // message shown (joined with " | ") and returns null, so callers must check the pointer.
    std::unique_ptr<TfrmMain> LoggedInMain(const SendoraLibrary& sendora)
    {
        TfrmMain::SetLoginRunner([](TFrmLogin& login) {
            login.show();
            TypeLogin(login, QStringLiteral("demo"), QStringLiteral("demo123"));
            return login.result();
        });
        auto main = std::make_unique<TfrmMain>(*m_state, *m_http, sendora, m_pages);
        if (!main->FormCreate()) {
            qWarning("the login did not get through: %s", qPrintable(Shown().join(u" | ")));
            return nullptr;
        }
        return main;
    }

private slots:
    // Set once for all tests: messages and desktop actions are recorded instead of shown, the
    // service page is off, a tray is reported present, and the pages loader reports success
    // without loading any module.
    void initTestCase()
    {
        QVERIFY2(m_service.Start(), m_service.Error().c_str());
        ui::SetTestMode(true);
        desktop::SetTestMode(true);
        TfrmMain::SetServicePageEnabled(false);
        TfrmMain::SetTrayAvailableOverride(true);
        // The windows here need no web pages: the tests register what they need themselves.
        TfrmMain::SetPagesLoader([](const std::string&, PageRegistry&, QString*) { return true; });
    }

    void init()
    {
        // Set per test, because the offline test turns the override off in the middle.
        SetOnlineOverride(true);
        Fresh();
    }

    void cleanup()
    {
        // Undoes the per-test switches a test may have changed, so a failing test does not leave
        // them for the next.
        TfrmMain::SetLoginRunner(nullptr);
        TfrmMain::SetServicePageEnabled(false);
        SetOnlineOverride(std::nullopt);
    }

    void loginByKeyboardOpensTheMainWindowOnReferenceInformation()
    {
        auto main = LoggedInMain(m_noSendora);
        QVERIFY(main);
        QCOMPARE(Shown(), QStringList());
        // A good login clears loginPending, which LoadState had set.
        QVERIFY(!m_state->loginPending);
        QCOMPARE(main->windowTitle(), QStringLiteral("欢迎使用--QuorvelVantelo2.0--参考资讯"));
        QCOMPARE(main->CurrentPage(), PageId::CKZX);
        QCOMPARE(main->size(), QSize(1024, 729));
        const QString images = QString::fromStdString(m_env->AppDir()) + QStringLiteral("images/");
        // The chosen channel's button carries the picture ending in "-按下.bmp", and the others
        // carry their plain pictures.
        QCOMPARE(main->findChild<BitmapButton*>(QStringLiteral("BtnCkzx"))->upBitmapPath(),
            images + QStringLiteral("参考资讯-按下.bmp"));
        QCOMPARE(main->findChild<BitmapButton*>(QStringLiteral("BtnQzxx"))->upBitmapPath(),
            images + QStringLiteral("前瞻信息.bmp"));
        // The progress window is gone once the main window is ready.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TFrm_Ini*>(w));
        // No window until shown; the timers start with the first showing.
        QVERIFY(!main->Timer1()->isActive());
        main->show();
        QVERIFY(main->Timer1()->isActive());
        QVERIFY(main->Timer2()->isActive());
        // Timer1 runs every 120000 ms (two minutes) and Timer2 every 30000 ms (30 s), both
        // starting only on the first show.
        QCOMPARE(main->Timer1()->interval(), 120000);
        QCOMPARE(main->Timer2()->interval(), 30000);
    }

    void statusCodeKeepsTheLoginOpenAndClosingItEndsTheProgram()
    {
        // The runner returns int, while QCOMPARE and QVERIFY expand to a bare return on failure.
        // The checks are therefore wrapped in a void lambda that is called at once.
        TfrmMain::SetLoginRunner([](TFrmLogin& login) -> int {
            login.show();
            [&] {
                TypeLogin(login, QStringLiteral("demo"), QStringLiteral("not-the-password"));
                // Each Shown() call sees only the messages since the previous call, so every wrong
                // login yields exactly one message.
                QCOMPARE(Shown(), QStringList {QStringLiteral("密码错误！")});
                QVERIFY(login.isVisible());
                TypeLogin(login, QStringLiteral("nobody"), QStringLiteral("x"));
                QCOMPARE(Shown(), QStringList {QStringLiteral("用户不存在！")});
            }();
            login.close(); // the close button
            return login.result();
        });
        TfrmMain main(*m_state, *m_http, m_noSendora, m_pages);
        // Closing the login makes FormCreate fail. loginPending stays set and the main window is
        // never shown.
        QVERIFY(!main.FormCreate());
        QVERIFY(m_state->loginPending);
        QVERIFY(!main.isVisible());
    }

    void offlineSaysSoAndRememberedPasswordIsPadded()
    {
        // The name and password are stored scrambled by ScrambleText, and pwrem=1 marks the
        // password as remembered. LoadState is run again so the state picks them up.
        m_env->SetConfig("ua", ScrambleText("demo"));
        m_env->SetConfig("pw", ScrambleText("demo123"));
        m_env->SetConfig("pwrem", "1");
        m_env->LoadState(*m_state);
        TfrmMain::SetLoginRunner([](TFrmLogin& login) -> int {
            login.show();
            [&] {
                auto* name = login.findChild<QLineEdit*>(QStringLiteral("FlatEdit1"));
                auto* secret = login.findChild<QLineEdit*>(QStringLiteral("FlatMaskEdit1"));
                QCOMPARE(name->text(), QStringLiteral("demo"));
                // The remembered password is shown padded with "~": here 7 characters plus 9
                // tildes, 16 in all, in a masked field.
                QCOMPARE(secret->text(), QStringLiteral("demo123~~~~~~~~~"));
                QCOMPARE(secret->echoMode(), QLineEdit::Password);
                QVERIFY(login.findChild<QCheckBox*>(QStringLiteral("FlatCheckBox1"))->isChecked());

                // With the override set to offline, the login button only reports the missing
                // network and the dialog stays open.
                SetOnlineOverride(false);
                login.Button1Click();
                QCOMPARE(Shown(), QStringList {QStringLiteral("网络没有连接!")});
                QVERIFY(login.isVisible());
            }();
            SetOnlineOverride(true);
            login.Button1Click(); // logs in with the text before the first "~"
            return login.result();
        });
        TfrmMain main(*m_state, *m_http, m_noSendora, m_pages);
        QVERIFY(main.FormCreate());
        // The password kept in the state is the text before the first "~", without the padding.
        QCOMPARE(m_state->user.password, std::string("demo123"));
    }

    // A name or password with a character the service cannot store is refused as typed: no login
    // is tried with another character in its place, and no page is opened for such a name.
    void loginTextsTheServiceCannotStoreAreRefusedUnsent()
    {
        // An empty needle counts every request so far; the same count at the end proves that no
        // request was sent.
        const std::size_t requests = AccessLogLines(m_service.DataDir(), "").size();
        TfrmMain::SetLoginRunner([](TFrmLogin& login) -> int {
            login.show();
            auto* name = login.findChild<QLineEdit*>(QStringLiteral("FlatEdit1"));
            auto* secret = login.findChild<QLineEdit*>(QStringLiteral("FlatMaskEdit1"));
            // Both characters lie outside the Basic Multilingual Plane (two UTF-16 units each),
            // and the message must name the refused character.
            const struct {
                QString name, password, message;
            } cases[] = {
                {QStringLiteral("demo"), QStringLiteral("demo😀123"),
                    QStringLiteral("以下字符无法保存：😀")},
                {QStringLiteral("demo𠀀"), QStringLiteral("demo123"),
                    QStringLiteral("以下字符无法保存：𠀀")},
            };
            [&] {
                for (const auto& c : cases) {
                    name->setText(c.name);
                    secret->setText(c.password);
                    login.Button1Click();
                    QCOMPARE(Shown(), QStringList {c.message});
                    QVERIFY(login.isVisible());
                    // The fields keep exactly what was typed; nothing is replaced or stripped.
                    QCOMPARE(name->text(), c.name);
                    QCOMPARE(secret->text(), c.password);
                }
                name->setText(QStringLiteral("张😀"));
                // The link that opens the password page checks the name the same way, and records
                // no desktop action for a name it refuses.
                login.RzURLLabel2Click();
                QCOMPARE(Shown(), QStringList {QStringLiteral("以下字符无法保存：😀")});
                QVERIFY(desktop::Actions().empty());
            }();
            // Rejecting the dialog makes FormCreate return false, as closing does.
            login.reject();
            return login.result();
        });
        TfrmMain main(*m_state, *m_http, m_noSendora, m_pages);
        QVERIFY(!main.FormCreate());
        QVERIFY(m_state->loginPending);
        QCOMPARE(AccessLogLines(m_service.DataDir(), "").size(), requests);
    }

    void linksOfTheLoginWindow()
    {
        TfrmMain::SetLoginRunner([this](TFrmLogin& login) -> int {
            login.show();
            auto* name = login.findChild<QLineEdit*>(QStringLiteral("FlatEdit1"));
            name->clear();
            // With an empty name the link only asks for the user name and opens nothing.
            login.RzURLLabel2Click();
            [&] { QCOMPARE(Shown(), QStringList {QStringLiteral("请先输入您的用户名!")}); }();
            name->setText(QStringLiteral("张三&x=1#"));
            login.RzURLLabel2Click();
            [&] {
                QCOMPARE(desktop::Actions().size(), std::size_t(1));
                // Each of the two Chinese characters becomes two escaped bytes, and &, = and # are
                // percent-escaped, so the whole name stays inside the mobile parameter's value.
                QCOMPARE(desktop::Actions()[0].target,
                    QStringLiteral("http://%1:10009/forgetPw.jsp?mobile=%D5%C5%C8%FD%26x%3D1%23")
                        .arg(QString::fromStdString(m_service.Host())));
            }();
            // A desktop without a browser: the address is shown to copy.
            desktop::SetTestOpenResult(false);
            login.RzURLLabel2Click();
            desktop::SetTestOpenResult(true);
            [&] {
                QCOMPARE(Shown(),
                    QStringList {
                        ui::AddressBox::Text() + QLatin1Char('\n') + desktop::Actions()[1].target});
            }();
            // The banner opens the maker's site through the main window's link.
            desktop::ClearActions();
            // The banner opens settings.website, the address the constructor of ShellTestEnv built
            // from the service host.
            login.Image1Click();
            [&] {
                QCOMPARE(desktop::Actions().size(), std::size_t(1));
                QCOMPARE(desktop::Actions()[0].target,
                    QString::fromStdString(m_state->settings.website));
            }();
            // The proxy button shows the one proxy dialog.
            WhenModal<TFrmProxySet>([](TFrmProxySet* d) { d->Button2Click(); });
            login.RzBmpButton2Click();
            login.reject();
            return login.result();
        });
        TfrmMain main(*m_state, *m_http, m_noSendora, m_pages);
        QVERIFY(!main.FormCreate());
        // The proxy dialog is kept as a child of the main window, and ProxyDialog() returns that
        // same object.
        QVERIFY(main.findChild<TFrmProxySet*>());
        QCOMPARE(main.ProxyDialog(), main.findChild<TFrmProxySet*>());
    }

    void signUpFromTheLoginWindowThenLogsIn()
    {
        // The process id makes a fresh user name for each test process.
        const QString user = QStringLiteral("newuser%1").arg(QCoreApplication::applicationPid());
        TfrmMain::SetLoginRunner([user](TFrmLogin& login) {
            login.show();
            // Fills every field of the sign-up dialog, with the password given twice, and submits
            // it once the dialog is the active modal.
            WhenModal<TFrmAddZephUser>([user](TFrmAddZephUser* d) {
                d->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(user);
                d->findChild<QLineEdit*>(QStringLiteral("Edit2"))
                    ->setText(QStringLiteral("secret99"));
                d->findChild<QLineEdit*>(QStringLiteral("Edit3"))
                    ->setText(QStringLiteral("secret99"));
                d->findChild<QLineEdit*>(QStringLiteral("Edit4"))
                    ->setText(QStringLiteral("new@mail.example"));
                d->findChild<QLineEdit*>(QStringLiteral("Edit5"))
                    ->setText(QStringLiteral("13912345678"));
                d->findChild<QPushButton*>(QStringLiteral("btnZephSubmit"))->click();
            });
            // The link opens the sign-up dialog modally; after a successful sign-up the login goes
            // on with the new user, so FormCreate succeeds.
            login.RzURLLabel1Click();
            return login.result();
        });
        TfrmMain main(*m_state, *m_http, m_noSendora, m_pages);
        QVERIFY(main.FormCreate());
        QCOMPARE(Shown(), QStringList {QStringLiteral("恭喜您，成功注册QuorvelVantelo软件。")});
        QCOMPARE(QString::fromStdString(m_state->user.userName), user);
        QCOMPARE(main.windowTitle(), QStringLiteral("欢迎使用--QuorvelVantelo2.0--参考资讯"));
    }

    void pagesAreMadeOnceAndShownOnEveryUse()
    {
        // Counts factory calls per page, indexed by the PageId value; frames keeps the frame each
        // factory made.
        int made[kPageCount] = {};
        std::map<PageId, FakeFrame*> frames;
        for (PageId page : {PageId::CKZX, PageId::Search, PageId::MyNotice, PageId::ZXG}) {
            // The factories capture locals by reference. They run only while this test holds the
            // main window, and Fresh clears them before the next test.
            m_pages.Register(page, [&made, &frames, page](PageHost&, QWidget* parent) {
                ++made[static_cast<int>(page)];
                auto* f = new FakeFrame(parent);
                frames[page] = f;
                return f;
            });
        }
        int loginHooks = 0;
        m_pages.OnLogin([&loginHooks](PageHost&) { ++loginHooks; });
        auto main = LoggedInMain(m_noSendora);
        QVERIFY(main);
        QCOMPARE(loginHooks, 1);
        // The login pressed the reference channel's button.
        QCOMPARE(made[static_cast<int>(PageId::CKZX)], 1);
        QCOMPARE(frames[PageId::CKZX]->requests.size(), std::size_t(1));
        // The first showing of a page is flagged created; later showings of the same frame are
        // not, as checked for the notice page below.
        QVERIFY(frames[PageId::CKZX]->requests[0].created);
        QCOMPARE(frames[PageId::CKZX]->requests[0].trigger, PageTrigger::ChannelButton);
        QCOMPARE(main->Frame(PageId::CKZX), static_cast<QWidget*>(frames[PageId::CKZX]));

        QMenuBar* bar = main->menuBar();
        // Finds a top-level menu by its text. If that entry has no menu, the entry itself is
        // returned (the search entry); otherwise the item with the given text, or null.
        auto entry = [bar](const QString& menu, const QString& text) -> QAction* {
            for (QAction* top : bar->actions()) {
                if (top->text() != menu)
                    continue;
                if (!top->menu())
                    return top;
                for (QAction* a : top->menu()->actions())
                    if (a->text() == text)
                        return a;
            }
            return nullptr;
        };
        QAction* notice = entry(QStringLiteral("个人理财"), QStringLiteral("我的提醒"));
        QVERIFY(notice);
        // Two uses must make the page once and show it twice.
        notice->trigger();
        notice->trigger();
        QCOMPARE(made[static_cast<int>(PageId::MyNotice)], 1);
        QCOMPARE(frames[PageId::MyNotice]->requests.size(), std::size_t(2));
        QVERIFY(!frames[PageId::MyNotice]->requests[1].created);
        QCOMPARE(main->windowTitle(), QStringLiteral("欢迎使用--QuorvelVantelo2.0--我的提醒"));

        // A page nobody supplies yet switches and says so.
        entry(QStringLiteral("个人理财"), QStringLiteral("工作日志"))->trigger();
        QCOMPARE(main->CurrentPage(), PageId::GZRZ);
        QCOMPARE(main->windowTitle(), QStringLiteral("欢迎使用--QuorvelVantelo2.0--工作日志"));
        QVERIFY(!main->Frame(PageId::GZRZ));
        auto* stack = main->findChild<QStackedWidget*>(QStringLiteral("PgcWorkArea"));
        auto* placeholder
            = stack->currentWidget()->findChild<QLabel*>(QStringLiteral("placeholder"));
        QVERIFY(placeholder && placeholder->text().contains(QStringLiteral("暂无内容")));

        // "信息查询" shows the search page without searching; the search button searches, even
        // for the hint text still in the box.
        entry(QStringLiteral("信息查询"), {})->trigger();
        QCOMPARE(frames[PageId::Search]->requests.back().trigger, PageTrigger::Menu);
        QCOMPARE(main->windowTitle(), QStringLiteral("欢迎使用--QuorvelVantelo2.0--信息查询"));
        main->findChild<QPushButton*>(QStringLiteral("btnSearch"))->click();
        QCOMPARE(frames[PageId::Search]->requests.back().trigger, PageTrigger::SearchButton);
        // The hint text still in the box is searched as it is.
        QCOMPARE(
            frames[PageId::Search]->requests.back().searchText, QStringLiteral("请输入查询条件"));
        QCOMPARE(made[static_cast<int>(PageId::Search)], 1);

        // The search box: the hint goes on entering and comes back on leaving it empty; Enter
        // searches for the trimmed text.
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        auto* box = main->findChild<QLineEdit*>(QStringLiteral("edtSearchKey"));
        box->setFocus();
        QTRY_COMPARE(box->text(), QString());
        // Leading and trailing spaces are trimmed: "  600519 " is searched as "600519".
        QTest::keyClicks(box, QStringLiteral("  600519 "));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(frames[PageId::Search]->requests.back().searchText, QStringLiteral("600519"));
        box->clear();
        // Leaving the box while it is empty puts the hint back.
        main->findChild<QPushButton*>(QStringLiteral("btnSearch"))->setFocus();
        QTRY_COMPARE(box->text(), QStringLiteral("请输入查询条件"));

        // Channel buttons swap their pictures; a missing picture stops before the page changes.
        main->findChild<BitmapButton*>(QStringLiteral("BtnTzrl"))->click();
        QCOMPARE(main->CurrentPage(), PageId::TZRL);
        QCOMPARE(main->windowTitle(), QStringLiteral("欢迎使用--QuorvelVantelo2.0--投资日历"));
        QVERIFY(main->findChild<BitmapButton*>(QStringLiteral("BtnTzrl"))
                    ->upBitmapPath()
                    .endsWith(QStringLiteral("投资日历-按下.bmp")));
        QVERIFY(main->findChild<BitmapButton*>(QStringLiteral("BtnCkzx"))
                    ->upBitmapPath()
                    .endsWith(QStringLiteral("参考资讯.bmp")));
        // A workspace page or the search shows no channel as chosen; a channel chooses again.
        auto chosenButtons = [&] {
            QStringList chosen;
            for (const char* name : {"BtnQzxx", "BtnTzrl", "BtnCkzx", "btnJCHG"})
                if (main->findChild<BitmapButton*>(QLatin1String(name))
                        ->upBitmapPath()
                        .endsWith(QStringLiteral("-按下.bmp")))
                    chosen << QLatin1String(name);
            return chosen;
        };
        // For each of three ways to show a non-channel page, TZRL is chosen first so exactly one
        // button looks chosen; after the page is shown, none may.
        for (const auto& show :
            std::vector<std::function<void()>> {[&] { main->WorkspaceMenuClick(PageId::MyNotice); },
                [&] { main->btnSearchClick(); }, [&] { main->SearchMenuClick(); }}) {
            main->BtnTzrlClick();
            QCOMPARE(chosenButtons(), QStringList {QStringLiteral("BtnTzrl")});
            show();
            QCOMPARE(chosenButtons(), QStringList());
        }
        main->BtnTzrlClick();
        // Without the JCHG pressed picture, the click reports one error naming the file and the
        // current page stays TZRL.
        std::filesystem::remove(m_env->AppDir() + "images/精彩回顾-按下.bmp");
        main->btnJCHGClick();
        QCOMPARE(main->CurrentPage(), PageId::TZRL);
        // TakeShownMessages returns the full records, including the icon, and empties the list.
        const auto errors = ui::TakeShownMessages();
        QCOMPARE(errors.size(), std::size_t(1));
        QCOMPARE(errors[0].icon, ui::Icon::Error);
        QVERIFY(errors[0].text.contains(QStringLiteral("精彩回顾-按下.bmp")));
    }

    void closeHidesIntoTheTrayAndOnlyExitWithOkEnds()
    {
        int ticks = 0;
        // Counts Timer2 ticks passed on to the registry hooks.
        m_pages.OnTimer2([&ticks](PageHost&) { ++ticks; });
        auto main = LoggedInMain(m_noSendora);
        QVERIFY(main);
        QSignalSpy exits(main.get(), &TfrmMain::exitConfirmed);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));

        // With a tray, closing hides the window instead of ending the program: close() returns
        // false, both timers keep running and nothing is asked.
        QVERIFY(!main->close()); // the window's close button
        QVERIFY(!main->isVisible());
        QVERIFY(main->HidesOnMinimize());
        QVERIFY(main->Timer1()->isActive());
        QVERIFY(main->Timer2()->isActive());
        QCOMPARE(Shown(), QStringList());

        main->TrayShowClick();
        QVERIFY(main->isVisible());
        QVERIFY(!main->HidesOnMinimize());

        // The queued answer answers the next question. Cancel keeps the window up and emits no
        // exitConfirmed.
        ui::QueueAnswer(ui::Answer::Cancel);
        main->TrayExitClick();
        QCOMPARE(Shown(), QStringList {QStringLiteral("关闭QuorvelVantelo，确认？")});
        QVERIFY(main->isVisible());
        QVERIFY(!main->QuitRequested());
        QCOMPARE(exits.count(), 0);
        QVERIFY(!main->close()); // the close button hides it again, without asking
        QVERIFY(!main->isVisible());
        QCOMPARE(Shown(), QStringList());

        // The reminder timer clears a pending exit request at each tick.
        main->SetQuitRequested(true);
        main->Timer2Timer();
        QVERIFY(!main->QuitRequested());
        QCOMPARE(ticks, 1);

        // Ok emits exitConfirmed once, sets loginPending back to true and stops both timers.
        ui::QueueAnswer(ui::Answer::Ok);
        main->TrayExitClick();
        QCOMPARE(Shown(), QStringList {QStringLiteral("关闭QuorvelVantelo，确认？")});
        QCOMPARE(exits.count(), 1);
        QVERIFY(m_state->loginPending);
        QVERIFY(!main->Timer1()->isActive());
        QVERIFY(!main->Timer2()->isActive());
    }

    // A desktop without a tray: closing the window asks to leave, a window hidden in a tray that
    // went away comes back, and the first menu's "退出" ends the program on any desktop.
    void withoutATrayClosingTheWindowAsksToLeave()
    {
        TfrmMain::SetTrayAvailableOverride(false);
        // The guard puts the tray override back even when a failed check returns from the test
        // early.
        const auto restore = qScopeGuard([] { TfrmMain::SetTrayAvailableOverride(true); });
        auto main = LoggedInMain(m_noSendora);
        QVERIFY(main);
        QSignalSpy exits(main.get(), &TfrmMain::exitConfirmed);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));

        ui::QueueAnswer(ui::Answer::Cancel);
        // Without a tray, closing asks the exit question. Cancel keeps the window visible and not
        // minimised.
        QVERIFY(!main->close());
        QCOMPARE(Shown(), QStringList {QStringLiteral("关闭QuorvelVantelo，确认？")});
        QVERIFY(main->isVisible() && !main->isMinimized());
        QCOMPARE(exits.count(), 0);

        // The window is hidden while a tray exists; then the tray goes away, and the next Timer2
        // tick brings the window back without asking.
        TfrmMain::SetTrayAvailableOverride(true);
        QVERIFY(!main->close());
        QVERIFY(!main->isVisible());
        TfrmMain::SetTrayAvailableOverride(false);
        main->Timer2Timer();
        QVERIFY(main->isVisible());
        QCOMPARE(Shown(), QStringList());

        TfrmMain::SetTrayAvailableOverride(true);
        // The first menu's last entry must be the exit entry, and it asks the same question before
        // exitConfirmed.
        QMenu* first = main->menuBar()->actions().value(0)->menu();
        QVERIFY(first);
        QAction* exit = first->actions().constLast();
        QCOMPARE(exit->text(), QStringLiteral("退出"));
        ui::QueueAnswer(ui::Answer::Ok);
        exit->trigger();
        QCOMPARE(Shown(), QStringList {QStringLiteral("关闭QuorvelVantelo，确认？")});
        QCOMPARE(exits.count(), 1);
    }

    // A missing or broken pages module is said once, over the main window, naming the file.
    void aPagesModuleThatDoesNotLoadIsSaidOnce()
    {
        // With no replacement loader, the window loads the module file at PagesModulePath itself.
        // The guard restores the success-only loader for the other tests.
        TfrmMain::SetPagesLoader(nullptr);
        const auto restore = qScopeGuard([] {
            TfrmMain::SetPagesLoader(
                [](const std::string&, PageRegistry&, QString*) { return true; });
        });
        struct Case {
            bool broken;
            const char* says;
        };
        // The first case has no module file at all. The second writes plain text where the module
        // should be, and expects the other wording.
        for (const Case c : {Case {false, "找不到页面模块"}, Case {true, "无法加载"}}) {
            // Each case gets a new folder, so the file written for the broken case cannot affect
            // the missing case.
            Fresh();
            const std::string module = PagesModulePath(m_env->AppDir());
            if (c.broken) {
                std::filesystem::create_directories(m_env->AppDir() + "lib");
                std::ofstream(module) << "not a library";
            }
            auto main = LoggedInMain(m_noSendora);
            QVERIFY(main);
            // The failure is not reported during login; it comes only once the window is shown.
            QCOMPARE(Shown(), QStringList());
            main->show();
            QStringList said;
            // QTRY_VERIFY repeats the expression, so said gathers messages until it holds exactly
            // one.
            QTRY_VERIFY((said << Shown()).size() == 1);
            QVERIFY2(said[0].contains(QString::fromUtf8(c.says))
                    && said[0].contains(QString::fromStdString(module))
                    && said[0].contains(QStringLiteral("提醒")),
                qPrintable(said[0]));
            // Showing the window a second time, after a 50 ms wait, must not repeat the message.
            main->hide();
            main->show();
            QTest::qWait(50);
            QCOMPARE(Shown(), QStringList());
        }
    }

    // Each status pane is wide enough for the longest text two years of days give it, measured
    // in the font it shows; what a pane cannot show (the scrolling festival pane) its tool tip
    // does.
    void statusPanesShowTheirWholeTexts()
    {
        auto main = LoggedInMain(m_noSendora);
        QVERIFY(main);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        const struct {
            const char* name;
            // Each pane is paired with the StatusPaneTexts function that produces its text from a
            // DayFacts.
            std::string (*text)(const DayFacts&);
        } panes[] = {{"Mq11", &StatusPaneTexts::DateAndWeek}, {"Mq12", &StatusPaneTexts::LunarDate},
            {"Mq13", &StatusPaneTexts::SexagenaryNames}, {"Mq14", &StatusPaneTexts::ZodiacSign}};
        for (const auto& pane : panes) {
            auto* label = main->findChild<QLabel*>(QString::fromLatin1(pane.name));
            QVERIFY(label);
            QString widest;
            // Walks every day of 2026 and 2027 (730 days), keeping the trimmed text that is widest
            // in the label's own font.
            for (CivilDate day {2026, 1, 1}; day.year < 2028; day = day.AddDays(1)) {
                const QString text
                    = QString::fromStdString(pane.text(*DayFacts::For(day))).trimmed();
                if (label->fontMetrics().horizontalAdvance(text)
                    > label->fontMetrics().horizontalAdvance(widest))
                    widest = text;
            }
            // The widest text must fit the label's contents rect; on failure the message names
            // that text.
            QVERIFY2(
                label->fontMetrics().horizontalAdvance(widest) <= label->contentsRect().width(),
                qPrintable(widest));
        }
        // The festival pane's tool tip carries the text without its trailing spaces.
        main->SetStatusText(StatusPane::Festivals, QStringLiteral("元旦 世界和平日     "));
        QCOMPARE(main->findChild<QWidget*>(QStringLiteral("Mq15"))->toolTip(),
            QStringLiteral("元旦 世界和平日"));
    }

    void servicePageReloadWaitsUntilTheWindowCanBeSeen()
    {
        CountingServicePage* page = nullptr;
        // The factory keeps the page it made, so the test can read its load count.
        m_pages.SetServicePageFactory([&page](QWidget* parent) {
            page = new CountingServicePage(parent);
            return page;
        });
        TfrmMain::SetServicePageEnabled(true); // back off in cleanup()
        auto main = LoggedInMain(m_noSendora);
        QVERIFY(main);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        // The first load happens after the first showing, so QTRY waits for it.
        QTRY_VERIFY(page && page->loads == 1);
        QCOMPARE(page->Url(), main->ServicePageUrl());
        main->Timer1Timer();
        QCOMPARE(page->loads, 2);

        // Hidden in the tray, then minimised: the reload waits for the window to come back.
        QVERIFY(!main->close());
        main->Timer1Timer();
        main->Timer1Timer();
        QCOMPARE(page->loads, 2);
        main->TrayShowClick();
        QTRY_COMPARE(page->loads, 3);
        // A minimised window also defers the reload, until showNormal.
        main->showMinimized();
        main->Timer1Timer();
        QCOMPARE(page->loads, 3);
        main->showNormal();
        QTRY_COMPARE(page->loads, 4);
        // Shown without a reload due, it loads nothing more.
        QVERIFY(!main->close());
        main->TrayShowClick();
        QTest::qWait(50);
        QCOMPARE(page->loads, 4);
    }

    void theTrayMenuAndADoubleClickReachTheWindow()
    {
        auto main = LoggedInMain(m_noSendora);
        QVERIFY(main);
        // The tray icon is visible after login even though the main window has not been shown yet.
        auto* icon = main->findChild<QSystemTrayIcon*>(QStringLiteral("RzTrayIcon1"));
        QVERIFY(icon && icon->isVisible());
        QMenu* menu = icon->contextMenu();
        QVERIFY(menu);
        const QList<QAction*> actions = menu->actions();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions[0]->text(), QStringLiteral("显示窗口"));
        QCOMPARE(actions[1]->text(), QStringLiteral("退出"));

        QVERIFY(!main->isVisible());
        actions[0]->trigger();
        QVERIFY(main->isVisible());
        QVERIFY(!main->close());
        // Emitting activated directly plays the icon's click: a single trigger leaves the window
        // hidden, and a double click shows it.
        emit icon->activated(QSystemTrayIcon::Trigger); // a single click does nothing
        QVERIFY(!main->isVisible());
        emit icon->activated(QSystemTrayIcon::DoubleClick);
        QVERIFY(main->isVisible());

        ui::QueueAnswer(ui::Answer::Cancel);
        actions[1]->trigger();
        QCOMPARE(Shown(), QStringList {QStringLiteral("关闭QuorvelVantelo，确认？")});
        QVERIFY(main->isVisible());
    }

    // Where the desktop has no program for an address, the address is shown to copy.
    void addressesTheDesktopCannotOpenAreShownToCopy()
    {
        auto main = LoggedInMain(m_noSendora);
        QVERIFY(main);
        desktop::SetTestOpenResult(false);
        const auto restore = qScopeGuard([] { desktop::SetTestOpenResult(true); });
        const QString app = QString::fromStdString(m_env->AppDir());
        // The last top-level menu is help, and its second entry opens the service page.
        QMenu* help = main->menuBar()->actions().constLast()->menu();
        QAction* service = help->actions().value(1);
        QCOMPARE(service->text(), QStringLiteral("在线客服"));
        // Each action runs with opening set to fail and must show AddressBox::Text(), a newline
        // and its address.
        const struct {
            std::function<void()> act;
            QString address;
        } cases[] = {
            {[&] { main->HelpClick(); }, app + QStringLiteral("app/help/index.html")},
            {[&] { main->ChannelHelpMenu(PageId::TZRL)->actions()[0]->trigger(); },
                app + QStringLiteral("app/help/vtln/tzrl.html")},
            {[&] { main->WebsiteClick(); }, QString::fromStdString(m_state->settings.website)},
            {[&] { service->trigger(); }, main->ServicePageUrl().toString()},
        };
        for (const auto& c : cases) {
            c.act();
            QCOMPARE(Shown(), QStringList {ui::AddressBox::Text() + QLatin1Char('\n') + c.address});
        }

        // The box: the whole address, selectable; "复制地址" puts it on the clipboard.
        const QString address
            = cases[2].address + QStringLiteral("/很长的路径/") + QString(60, 'x');
        ui::AddressBox box(address, main.get());
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QLineEdit* field = box.AddressField();
        QVERIFY(field->isReadOnly());
        QCOMPARE(field->text(), address);
        QVERIFY(field->width() > field->fontMetrics().horizontalAdvance(address));
        // The copy button puts the whole address on the clipboard and selects it in the field.
        QTest::mouseClick(box.CopyButton(), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), address);
        QCOMPARE(field->selectedText(), address);
    }

    // The picture buttons are buttons for the keyboard too: Return and Enter press the focused
    // one as Space does, its focus mark shows on its picture, and F1 opens the help.
    void theKeyboardPressesPictureButtonsAndOpensTheHelp()
    {
        // The login is pressed with Return on the focused Button1, so BitmapButton must treat
        // Return as a press.
        TfrmMain::SetLoginRunner([](TFrmLogin& login) {
            login.show();
            login.findChild<QLineEdit*>(QStringLiteral("FlatEdit1"))
                ->setText(QStringLiteral("demo"));
            login.findChild<QLineEdit*>(QStringLiteral("FlatMaskEdit1"))
                ->setText(QStringLiteral("demo123"));
            auto* enter = login.findChild<BitmapButton*>(QStringLiteral("Button1"));
            enter->setFocus(Qt::TabFocusReason);
            QTest::keyClick(enter, Qt::Key_Return);
            return login.result();
        });
        TfrmMain main(*m_state, *m_http, m_noSendora, m_pages);
        QVERIFY2(main.FormCreate(), qPrintable(Shown().join(u" | ")));
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));

        const struct {
            const char* button;
            Qt::Key key;
            PageId page;
        } cases[] = {
            {"BtnTzrl", Qt::Key_Return, PageId::TZRL},
            {"BtnQzxx", Qt::Key_Enter, PageId::QZXX},
            {"btnJCHG", Qt::Key_Space, PageId::JCHG},
            {"BtnCkzx", Qt::Key_Return, PageId::CKZX},
        };
        for (const auto& c : cases) {
            auto* button = main.findChild<BitmapButton*>(QString::fromLatin1(c.button));
            main.setFocus();
            // Grabs the button before and after it takes focus, so the focus mark can be measured
            // as a difference of pixels.
            const QImage plain = button->grab().toImage();
            button->setFocus(Qt::TabFocusReason);
            const QImage focused = button->grab().toImage();
            QTest::keyClick(button, c.key);
            QCOMPARE(main.CurrentPage(), c.page);

            // The mark: a ring inside the edge that stands out from the picture under it.
            int ring = 0;
            int standsOut = 0;
            // The ring is the border of the picture inset 2 px on the left and top and 3 px on the
            // right and bottom. For a 100×40 picture it spans x 2–96 and y 2–36, which is 256
            // pixels.
            const QRect r = QRect(QPoint(0, 0), plain.size()).adjusted(2, 2, -3, -3);
            for (int x = r.left(); x <= r.right(); ++x) {
                for (int y = r.top(); y <= r.bottom(); ++y) {
                    if (x != r.left() && x != r.right() && y != r.top() && y != r.bottom())
                        continue;
                    const QColor a = plain.pixelColor(x, y);
                    const QColor b = focused.pixelColor(x, y);
                    // The change of a pixel is its largest difference in any of the three colour
                    // channels; above 160 it counts as standing out.
                    const int change = std::max({std::abs(a.red() - b.red()),
                        std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
                    ++ring;
                    standsOut += change > 160 ? 1 : 0;
                }
            }
            // At least a quarter of the ring must stand out, for example 64 of 256 pixels.
            QVERIFY2(standsOut * 4 >= ring, c.button);
        }

        desktop::ClearActions();
        // F1 on the main window records one open of the local help index.
        QTest::keyClick(&main, Qt::Key_F1);
        QCOMPARE(desktop::Actions().size(), std::size_t(1));
        QCOMPARE(desktop::Actions()[0].target,
            QUrl::fromLocalFile(
                QString::fromStdString(m_env->AppDir()) + QStringLiteral("app/help/index.html"))
                .toString());
    }

    void menuEntriesOpenHelpSiteAndTools()
    {
        auto main = LoggedInMain(m_noSendora);
        QVERIFY(main);
        const QString app = QString::fromStdString(m_env->AppDir());
        desktop::ClearActions();
        main->HelpClick();
        // Topics 0 to 3 open the qzxx, tzrl, ckzx and jchg pages in that order, after the index
        // from HelpClick.
        for (int topic = 0; topic < 4; ++topic)
            main->LoadHelp(topic);
        // Without the tools program file, the click records no action.
        main->ToolsProgramClick(); // no app/Pendrix: nothing happens
        const QStringList expected = {
            QUrl::fromLocalFile(app + QStringLiteral("app/help/index.html")).toString(),
            QUrl::fromLocalFile(app + QStringLiteral("app/help/vtln/qzxx.html")).toString(),
            QUrl::fromLocalFile(app + QStringLiteral("app/help/vtln/tzrl.html")).toString(),
            QUrl::fromLocalFile(app + QStringLiteral("app/help/vtln/ckzx.html")).toString(),
            QUrl::fromLocalFile(app + QStringLiteral("app/help/vtln/jchg.html")).toString(),
        };
        QStringList opened;
        for (const auto& a : desktop::Actions())
            opened << a.target;
        QCOMPARE(opened, expected);
        for (const QString& page : expected)
            QVERIFY(QFile::exists(QUrl(page).toLocalFile()));

        // The channel buttons' pop-up menus carry the same help.
        desktop::ClearActions();
        QMenu* help = main->ChannelHelpMenu(PageId::JCHG);
        QCOMPARE(help->actions().size(), 1);
        QCOMPARE(help->actions()[0]->text(), QStringLiteral("帮助"));
        help->actions()[0]->trigger();
        QCOMPARE(desktop::Actions().back().target,
            QUrl::fromLocalFile(app + QStringLiteral("app/help/vtln/jchg.html")).toString());

        std::filesystem::create_directories(m_env->AppDir() + "app");
        {
            // Writes a tiny script and gives its owner all permissions; ToolsProgramClick then
            // records a Start action with the plain path, not an address.
            std::ofstream script(m_env->AppDir() + "app/Pendrix");
            script << "#!/bin/sh\n";
        }
        std::filesystem::permissions(
            m_env->AppDir() + "app/Pendrix", std::filesystem::perms::owner_all);
        desktop::ClearActions();
        main->ToolsProgramClick();
        QCOMPARE(desktop::Actions().size(), std::size_t(1));
        QCOMPARE(desktop::Actions()[0].kind, desktop::Action::Start);
        QCOMPARE(desktop::Actions()[0].target, app + QStringLiteral("app/Pendrix"));

        // The site link: the maker's site; an address that is no web address is not opened.
        desktop::ClearActions();
        // A site link that is not a web address opens nothing, while WebsiteClick opens
        // settings.website.
        main->SetSiteLink(QStringLiteral("file:///etc/passwd"));
        main->OpenSiteLink();
        QCOMPARE(desktop::Actions().size(), std::size_t(0));
        main->WebsiteClick();
        QCOMPARE(desktop::Actions().size(), std::size_t(1));
        QCOMPARE(desktop::Actions()[0].target, QString::fromStdString(m_state->settings.website));

        // Account window: made once and kept; the about box: made per use.
        WhenModal<TfrmPersonalInfo>([](TfrmPersonalInfo* w) { w->RzBitBtn2Click(); });
        main->AccountClick();
        TfrmPersonalInfo* first = main->AccountWindow();
        QVERIFY(first);
        WhenModal<TfrmPersonalInfo>([](TfrmPersonalInfo* w) { w->RzBitBtn2Click(); });
        main->AccountClick();
        QCOMPARE(main->AccountWindow(), first);
        // The about box is a plain QDialog checked for its product label and closed with its
        // button.
        WhenModal<QDialog>([](QDialog* d) {
            QVERIFY(d->findChild<QLabel*>(QStringLiteral("lblProduct")));
            QCOMPARE(d->findChild<QLabel*>(QStringLiteral("lblProduct"))->text(),
                QStringLiteral("QuorvelVantelo软件 Ver2.0"));
            d->findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
        });
        main->AboutClick();
    }

    void smsAssistantGetsTheWindowAndTheUserRecord()
    {
        {
            auto main = LoggedInMain(m_noSendora);
            QVERIFY(main);
            QAction* sms = main->findChild<QAction*>(QStringLiteral("actSms"));
            QVERIFY(sms && !sms->isEnabled());
        }
        Fresh();
        // The test library is copied to dll/libSendora.so, the path DefaultPath gives for this
        // folder.
        std::filesystem::copy_file(KX_TEST_SENDORA, m_env->AppDir() + "dll/libSendora.so");
        SendoraLibrary sendora;
        QVERIFY(sendora.Load(SendoraLibrary::DefaultPath(m_env->AppDir())));
        auto main = LoggedInMain(sendora);
        QVERIFY(main);
        QAction* sms = main->findChild<QAction*>(QStringLiteral("actSms"));
        QVERIFY(sms && sms->isEnabled());
        const std::string record = m_env->AppDir() + "sendora.txt";
        // The variable is set only around the trigger; the loaded library writes a record file
        // whose lines are checked below.
        qputenv("KX_SENDORA_RECORD", QByteArray::fromStdString(record));
        const std::size_t before = AccessLogLines(m_service.DataDir(), "get_smsnum").size();
        sms->trigger();
        qunsetenv("KX_SENDORA_RECORD");
        std::ifstream in(record);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The window id is written as an unsigned 32-bit number on a line of its own.
        QVERIFY2(
            text.find("window=" + std::to_string(static_cast<std::uint32_t>(main->winId())) + "\n")
                != std::string::npos,
            text.c_str());
        QVERIFY(text.find("commandBase=" + m_state->commandBase + "\n") != std::string::npos);
        QVERIFY(text.find("uid=" + std::to_string(m_state->user.uid) + "\n") != std::string::npos);
        QVERIFY(text.find("userName=demo\n") != std::string::npos);
        // Then the SMS balance is asked again.
        QCOMPARE(AccessLogLines(m_service.DataDir(), "get_smsnum").size(), before + 1);
    }

    void progressWindowShowsTheStartPicturesInTurn()
    {
        m_state->startPictures.clear();
        // The copied images folder holds three .jpg start pictures.
        FindStartPictures(m_env->AppDir() + "images", ".jpg", m_state->startPictures);
        QCOMPARE(m_state->startPictures.size(), std::size_t(3));
        // An index past the end is brought back into range: 4 with three pictures gives 1, and
        // picture 1 is the one shown.
        m_state->imageIndex = 4;
        {
            TFrm_Ini progress(*m_state);
            progress.show();
            QCOMPARE(m_state->imageIndex, 1);
            QCOMPARE(progress.PicturePath().toStdString(), m_state->startPictures[1]);
            const QPixmap picture(progress.PicturePath());
            // The window is the picture plus 2 px in width, and plus 15 and 2 px in height.
            QCOMPARE(progress.size(), QSize(picture.width() + 2, picture.height() + 15 + 2));
            QCOMPARE(progress.windowTitle(), QStringLiteral("frm_ini"));
            progress.SetPercent(80);
            QCOMPARE(progress.Percent(), 80);
        }
        // No start pictures: images/start.jpg; none of it: the designed size without picture.
        m_state->startPictures.clear();
        {
            TFrm_Ini progress(*m_state);
            progress.show();
            // With no start pictures the index is 0 and the window falls back to images/start.jpg.
            QCOMPARE(m_state->imageIndex, 0);
            QVERIFY(progress.PicturePath().endsWith(QStringLiteral("images/start.jpg")));
        }
        std::filesystem::remove(m_env->AppDir() + "images/start.jpg");
        TFrm_Ini bare(*m_state);
        bare.show();
        QVERIFY(bare.PicturePath().isEmpty());
        // With no picture at all, the path is empty and the window keeps its fixed size of
        // 627×328.
        QCOMPARE(bare.size(), QSize(627, 328));
    }
};

QTEST_MAIN(ShellWindowsTest)
#include "shell_windows_test.moc"
