// Requests while the windows are up: a server that trickles, stalls or misbehaves holds no
// window. The windows keep painting and show the wait cursor, user input is dropped meanwhile,
// the login gives up at its deadline, and what timers and queued calls run inside a wait never
// starts a second transfer on the one connection.

#include "channels/feed_reader.h"
#include "core/client_state.h"
#include "fake_page_host.h"
#include "platform/network_info.h"
#include "recording_server.h"
#include "service/http_client.h"
#include "service/request_wait.h"
#include "service/send_command.h"
#include "shell/busy_cursor.h"
#include "shell/login_flow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#if KX_HAVE_QPA
#include <qpa/qwindowsysteminterface.h>
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace kx {
namespace {

using namespace std::chrono_literals;
using test::RecordingServer;
using Clock = std::chrono::steady_clock;

class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), paints % 2 ? Qt::white : Qt::lightGray);
    }
};

// Ticks every 20 ms while it lives, asks the window to repaint, and notes what it sees.
class Probe {
public:
    explicit Probe(QWidget& window, std::function<void(int tick)> onTick = {})
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, &window, onTick] {
            ++ticks;
            if (RequestWaiting())
                ++ticksInsideAWait;
            const QCursor* cursor = QGuiApplication::overrideCursor();
            if (cursor && cursor->shape() == Qt::WaitCursor)
                sawWaitCursor = true;
            window.update();
            if (onTick)
                onTick(ticks);
        });
        m_timer.start(20);
    }

    int ticks = 0;
    int ticksInsideAWait = 0;
    bool sawWaitCursor = false;

private:
    QTimer m_timer;
};

struct Recorder final : LoginObserver {
    std::vector<std::string> messages;
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void Accepted() override { }
    void Progress(int) override { }
};

class RequestWaitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ShowBusyCursorWhileRequestsWait(); }

    void SetUp() override
    {
        m_server.Start();
        m_window.resize(200, 100);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    std::string Url(const std::string& path) const { return m_server.BaseUrl() + path; }

    template <typename F> std::chrono::milliseconds Timed(F run)
    {
        const auto start = Clock::now();
        run();
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    }

    RecordingServer m_server;
    HttpClient m_http;
    PaintCounter m_window;
};

// One byte every 100 ms never trips a read time-out, but the login's first command has its
// deadline: the login says "连接超时！" after it, and the window painted all along.
TEST_F(RequestWaitTest, TrickledLoginGivesUpAtTheDeadlineWhileTheWindowsPaint)
{
    m_server.SetReply({200, "OK", std::string(300, '9'), {}}); // thirty seconds in all
    m_server.SetMode(RecordingServer::Mode::Trickle, 100ms);
    SetOnlineOverride(true);
    TDe state;
    state.commandBase = Url("/balance.php?http=");
    Recorder observer;
    const int paintsBefore = m_window.paints;
    Probe probe(m_window);

    LoginOutcome outcome {};
    const auto took = Timed([&] {
        outcome = RunLogin(state, m_http, LoginInput {"demo", "demo123"}, observer);
    });
    SetOnlineOverride(std::nullopt);

    EXPECT_EQ(outcome, LoginOutcome::Refused);
    EXPECT_EQ(observer.messages, std::vector<std::string> {kConnectionTimedOut});
    EXPECT_GE(took, std::chrono::milliseconds(kCommandTotalTimeoutMs) - 50ms);
    EXPECT_LT(took, 10s);
    // Some 300 ticks in six seconds; a window thread that is held gets none.
    EXPECT_GT(probe.ticksInsideAWait, 50);
    EXPECT_GT(m_window.paints - paintsBefore, 50);
    EXPECT_TRUE(probe.sawWaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(RequestWaiting());
}

// The feed reader has a handle and a deadline of its own, and waits the same way.
TEST_F(RequestWaitTest, StalledFeedKeepsTheWindowsPainting)
{
    m_server.SetMode(RecordingServer::Mode::Stall);
    FeedReader reader;
    reader.SetTimeouts(1000ms, 1500ms);
    Probe probe(m_window);
    std::string body;
    bool ok = true;
    const auto took = Timed([&] { ok = reader.Fetch(Url("/content/xml/jchg/jchg.xml"), body); });
    EXPECT_FALSE(ok);
    EXPECT_LT(took, 5s);
    EXPECT_GT(probe.ticksInsideAWait, 20);
}

// Failures on the worker reach the caller as they did on the window thread.
TEST_F(RequestWaitTest, FailuresReachTheCallerFromTheWorker)
{
    struct Case {
        RecordingServer::Mode mode;
        HttpErrorKind kind;
    };
    const Case cases[] = {
        {RecordingServer::Mode::ResetMidBody, HttpErrorKind::Other},
        {RecordingServer::Mode::CloseWithoutReply, HttpErrorKind::Other},
        {RecordingServer::Mode::Endless, HttpErrorKind::TooLarge},
        {RecordingServer::Mode::Stall, HttpErrorKind::Timeout},
    };
    m_server.SetReply({200, "OK", std::string(64 * 1024, 'r'), {}});
    m_http.SetReadTimeout(500);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        m_server.SetMode(c.mode);
        Probe probe(m_window);
        try {
            m_http.Get(Url("/x"));
            ADD_FAILURE() << "the request did not fail";
        } catch (const HttpError& e) {
            EXPECT_EQ(e.Kind(), c.kind) << e.what();
        }
    }
    m_server.SetMode(RecordingServer::Mode::Respond);
    EXPECT_EQ(m_http.Get(Url("/after")).size(), 64u * 1024);
}

#if KX_HAVE_QPA
// A click that arrives from the window system while a request runs reaches no widget, then or
// after the reply: it is dropped, not replayed.
TEST_F(RequestWaitTest, UserInputWaitsForTheReply)
{
    QPushButton button(QStringLiteral("按钮"));
    button.resize(120, 40);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });
    QWindow* window = button.windowHandle();
    const QPointF at(60, 20);

    m_server.SetReply({200, "OK", std::string(20, 'c'), {}});
    m_server.SetMode(RecordingServer::Mode::Trickle, 50ms); // one second
    bool clicked = false;
    int clicksDuringTheRequest = -1;
    Probe probe(m_window, [&](int tick) {
        if (tick == 5) {
            using Async = QWindowSystemInterface::AsynchronousDelivery;
            QWindowSystemInterface::handleMouseEvent<Async>(window, at, window->mapToGlobal(at),
                Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
            QWindowSystemInterface::handleMouseEvent<Async>(window, at, window->mapToGlobal(at),
                Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
            clicked = true;
        }
        if (RequestWaiting())
            clicksDuringTheRequest = clicks;
    });
    EXPECT_EQ(m_http.Get(Url("/slow")).size(), 20u);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(clicksDuringTheRequest, 0);
    QTest::qWait(100);
    EXPECT_EQ(clicks, 0);
    // Input works again once the reply is in.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}
#endif

// Inside a wait, timers and queued calls run. The main window's timer hooks skip their tick, a
// put-off list load runs after the wait in order, and a request made from inside waits for the
// connection: one transfer at a time, each with its own reply.
TEST_F(RequestWaitTest, WhatRunsInsideAWaitStartsNoSecondTransfer)
{
    m_server.SetReply({200, "OK", "0123456789", {}});
    m_server.SetMode(RecordingServer::Mode::Trickle, 80ms); // 0.8 s per request

    test::FakePageHost host;
    int timerHooks = 0;
    host.registry.OnTimer1([&](PageHost&) { ++timerHooks; });
    host.registry.OnTimer2([&](PageHost&) { ++timerHooks; });
    QObject context;
    std::vector<std::string> order;
    std::string inner;
    bool innerDoneBeforeOuter = false;

    Probe probe(m_window, [&](int tick) {
        if (tick != 5 || !RequestWaiting())
            return;
        host.registry.RunTimer1(host);
        host.registry.RunTimer2(host);
        RunWhenNoRequestWaits(&context, [&] { order.push_back("first"); });
        RunWhenNoRequestWaits(&context, [&] { order.push_back("second"); });
        inner = m_http.Get(Url("/inner"));
        innerDoneBeforeOuter = true;
    });
    const std::string outer = m_http.Get(Url("/outer"));

    EXPECT_EQ(outer, "0123456789");
    EXPECT_EQ(inner, "0123456789");
    EXPECT_TRUE(innerDoneBeforeOuter);
    EXPECT_EQ(timerHooks, 0);
    const auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/outer");
    EXPECT_EQ(requests[1].target, "/inner");
    EXPECT_EQ(requests[1].connection, requests[0].connection); // the one connection, in turn

    EXPECT_TRUE(order.empty()); // queued behind the caller of the request
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (std::vector<std::string> {"first", "second"}));
    // Outside a wait the hooks run and the work runs at once.
    host.registry.RunTimer2(host);
    EXPECT_EQ(timerHooks, 1);
    RunWhenNoRequestWaits(&context, [&] { order.push_back("now"); });
    EXPECT_EQ(order.back(), "now");
}

} // namespace
} // namespace kx
