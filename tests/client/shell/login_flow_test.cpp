// The whole login against a real kestrix-service on a loopback address of its own: the stored
// user data and settings, the status codes, the second attempt, offline and failing steps.

#include "core/client_state.h"
#include "core/configuration.h"
#include "platform/network_info.h"
#include "service/http_client.h"
#include "service/scramble.h"
#include "shell/login_flow.h"
#include "shell_test_env.h"
#include "stand_in_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace kx {
namespace {

using testsupport::AccessLogLines;
using testsupport::ShellTestEnv;
using testsupport::StandInService;

// Records every observer callback in arrival order, so the tests can compare the exact messages
// and the exact progress steps that RunLogin reported.
struct Recorder final : LoginObserver {
    std::vector<std::string> messages;
    std::vector<int> progress;
    bool accepted = false;
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void Accepted() override { accepted = true; }
    void Progress(int percent) override { progress.push_back(percent); }
};

class LoginFlowTest : public ::testing::Test {
protected:
    // Starts one service for the whole suite, with --max-failures 3, so that three wrong passwords
    // are enough to lock an account in the lock test. Tests share the service's data folder and
    // access log, so earlier tests leave accounts and log lines behind.
    static void SetUpTestSuite()
    {
        StandInService::Options options;
        options.extraArgs = {"--max-failures", "3"};
        s_service = new StandInService(options);
        ASSERT_TRUE(s_service->Start()) << s_service->Error();
    }
    static void TearDownTestSuite()
    {
        delete s_service;
        s_service = nullptr;
    }
    // Each test gets a fresh environment that points at the service host, and a state loaded from
    // it. Forcing the online check to true keeps the result independent of the machine's network;
    // TearDown clears the override so it does not carry into later tests.
    void SetUp() override
    {
        ASSERT_TRUE(s_service && s_service->Running());
        SetOnlineOverride(true);
        env = std::make_unique<ShellTestEnv>(s_service->Host());
        env->LoadState(state);
        CreateHttpClientFor(http, state);
    }
    void TearDown() override { SetOnlineOverride(std::nullopt); }

    // Copies the content type and content version from the loaded settings onto the client. It
    // must run after LoadState, because it reads s.settings.
    static void CreateHttpClientFor(HttpClient& client, const TDe& s)
    {
        client.SetContentType(s.settings.headers.contentType);
        client.SetContentVersion(s.settings.headers.contentVersion);
    }

    // Reuses the fixture's state, client and observer, so messages from repeated calls pile up in
    // observer until a test clears them.
    LoginOutcome Login(
        const std::string& user, const std::string& passwordField, bool remember = true)
    {
        LoginInput input {user, passwordField, remember, false};
        return RunLogin(state, http, input, observer);
    }

    // Runs kestrix-service's administration on the test's data folder.
    static void Admin(const std::string& action, const std::string& name)
    {
        // The child process runs the service program against the suite's data folder. _exit(127)
        // stops the child from going on into test code if execl fails. The parent waits and
        // accepts only a normal exit with status 0; the ASSERT returns from Admin only, not from
        // the calling test.
        const pid_t pid = fork();
        if (pid == 0) {
            const std::string data = s_service->DataDir().string();
            const std::string program = StandInService::ProgramPath();
            execl(program.c_str(), program.c_str(), "--data", data.c_str(), action.c_str(),
                name.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << action;
    }

    static StandInService* s_service;
    std::unique_ptr<ShellTestEnv> env;
    TDe state;
    HttpClient http;
    Recorder observer;
};

StandInService* LoginFlowTest::s_service = nullptr;

TEST_F(LoginFlowTest, CompletedLoginFillsTheStateAndRemembersTheCredentials)
{
    // Sets the stored image index to 4 and reloads it, so the later check of 5 shows that a
    // completed login raised the index by one.
    env->SetConfig("imageindex", "4");
    env->LoadState(state);
    ASSERT_EQ(Login("demo", "demo123~~~~~~~~~"), LoginOutcome::Completed);

    EXPECT_TRUE(observer.messages.empty());
    EXPECT_TRUE(observer.accepted);
    // A completed login reports these six steps in this order and reports no step twice.
    EXPECT_EQ(observer.progress, (std::vector<int> {10, 20, 30, 50, 60, 70}));
    EXPECT_TRUE(state.loggedIn);
    EXPECT_FALSE(state.loginPending);
    EXPECT_GT(state.user.uid, 0);
    EXPECT_EQ(state.user.userName, "demo");
    EXPECT_EQ(state.user.password, "demo123"); // the display padding is not part of it
    EXPECT_TRUE(state.user.infoValid);
    // Both the server address and the command base must point at port 10012 on the service host.
    // The command base must end in "?http=" so that commands can be appended to it.
    EXPECT_EQ(state.serverAddress, s_service->Host() + ":10012");
    EXPECT_EQ(state.commandBase.rfind("http://" + s_service->Host() + ":10012/", 0), 0u)
        << state.commandBase;
    EXPECT_TRUE(state.commandBase.ends_with("?http="));
    EXPECT_FALSE(state.cpTable.empty());
    EXPECT_FALSE(state.infoTypes.empty());
    EXPECT_EQ(state.putLines.size(), 5u);

    // The user name and password are stored scrambled: each must unscramble to the plain value,
    // and the stored password must differ from the plain text.
    EXPECT_EQ(UnscrambleText(env->ReadConfig("ua")), "demo");
    EXPECT_EQ(UnscrambleText(env->ReadConfig("pw")), "demo123");
    EXPECT_NE(env->ReadConfig("pw"), "demo123");
    EXPECT_EQ(env->ReadConfig("pwrem"), "1");
    EXPECT_EQ(env->ReadConfig("autostar"), "0");
    EXPECT_EQ(env->ReadConfig("imageindex"), "5");
    // The config file must be readable and writable by its owner only (mode 0600).
    EXPECT_EQ(
        std::filesystem::status(env->ConfigPath()).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // The type list went to the user's own command script with the same credentials.
    EXPECT_FALSE(AccessLogLines(s_service->DataDir(), "cmd.php?http=shttp.get_type?uid=").empty());

    // Not remembering the password stores it empty.
    TDe again;
    // Uses a fresh state, client and recorder, so only the config file links this login to the
    // first one.
    env->LoadState(again);
    HttpClient client;
    CreateHttpClientFor(client, again);
    Recorder second;
    ASSERT_EQ(RunLogin(again, client, LoginInput {"demo", "demo123", false, false}, second),
        LoginOutcome::Completed);
    EXPECT_EQ(env->ReadConfig("pw"), "");
    EXPECT_EQ(env->ReadConfig("pwrem"), "0");
}

TEST_F(LoginFlowTest, StatusCodesShowTheirMessagesAndASecondAttemptAsksTheLoginScript)
{
    // An unknown user is refused with a single message. The login stays pending and the observer
    // is never told that the login was accepted.
    EXPECT_EQ(Login("nobody", "whatever"), LoginOutcome::Refused);
    EXPECT_EQ(observer.messages, std::vector<std::string> {"用户不存在！"});
    EXPECT_FALSE(state.loggedIn);
    EXPECT_TRUE(state.loginPending);
    EXPECT_FALSE(observer.accepted);
    // The failed attempt left the login script as the command base ...
    EXPECT_EQ(state.commandBase, "http://" + s_service->Host() + ":10012/login.php?http=");

    observer.messages.clear();
    // Counts the matching log lines first, because the log is shared across the suite and earlier
    // tests may already have added lines.
    const std::size_t before
        = AccessLogLines(s_service->DataDir(), "/login.php?http=shttp.balance").size();
    EXPECT_EQ(Login("demo", "wrong-password"), LoginOutcome::Refused);
    EXPECT_EQ(observer.messages, std::vector<std::string> {"密码错误！"});
    // ... so the second attempt asked the login script for the balance.
    EXPECT_EQ(
        AccessLogLines(s_service->DataDir(), "/login.php?http=shttp.balance").size(), before + 1);

    observer.messages.clear();
    EXPECT_EQ(Login("demo", "demo123"), LoginOutcome::Completed);
    EXPECT_TRUE(observer.messages.empty());
}

TEST_F(LoginFlowTest, RepeatedFailuresLockAndSuspendedAccountsAreRefused)
{
    // A fresh account of its own, so the demo account stays usable.
    HttpClient signUp;
    CreateHttpClientFor(signUp, state);
    ASSERT_EQ(signUp.Get(s_service->Url(StandInService::kLoginPort,
                  "/newloginZeph.php?ua=locked1&pw=secret1&mail=a@b.cc&mobile=13800000001")),
        "1");
    // Three refusals reach the --max-failures limit. The return values are ignored here; after
    // this, even the right password is refused with two messages.
    for (int i = 0; i < 3; ++i)
        Login("locked1", "bad");
    observer.messages.clear();
    EXPECT_EQ(Login("locked1", "secret1"), LoginOutcome::Refused);
    EXPECT_EQ(observer.messages,
        (std::vector<std::string> {"密码尝试超过次数！", "发送指令5800可以获取新密码！"}));

    ASSERT_EQ(signUp.Get(s_service->Url(StandInService::kLoginPort,
                  "/newloginZeph.php?ua=paused1&pw=secret1&mail=a@b.cc&mobile=13800000002")),
        "1");
    // Runs the service's own administration tool to suspend the new account before it tries to log
    // in.
    Admin("--suspend", "paused1");
    observer.messages.clear();
    EXPECT_EQ(Login("paused1", "secret1"), LoginOutcome::Refused);
    EXPECT_EQ(observer.messages, std::vector<std::string> {"账号暂停使用！"});
}

TEST_F(LoginFlowTest, OfflineUnreachableAndLateFailures)
{
    SetOnlineOverride(false);
    // Counts all log lines before the offline attempt. An equal count afterwards shows that the
    // offline login sent no request at all.
    const std::size_t requests = AccessLogLines(s_service->DataDir(), "").size();
    EXPECT_EQ(Login("demo", "demo123"), LoginOutcome::Offline);
    EXPECT_EQ(observer.messages, std::vector<std::string> {"网络没有连接!"});
    EXPECT_EQ(AccessLogLines(s_service->DataDir(), "").size(), requests);
    SetOnlineOverride(true);

    // Nothing listens on the balance host: the request fails.
    TDe nowhere;
    env->LoadState(nowhere);
    nowhere.commandBase = "http://127.0.0.1:9/balance.php?http=";
    HttpClient client;
    Recorder r;
    // A LoginInput given only the user and password leaves its other fields at their defaults.
    EXPECT_EQ(RunLogin(nowhere, client, LoginInput {"demo", "demo123"}, r), LoginOutcome::Refused);
    EXPECT_EQ(r.messages, std::vector<std::string> {"连接超时！"});
    EXPECT_FALSE(nowhere.loggedIn);

    // A step after the reply arrived fails (no put.dat): the user's data is in, the login is not
    // complete and the client will end.
    std::filesystem::remove(env->AppDir() + "config/put.dat");
    observer.messages.clear();
    EXPECT_EQ(Login("demo", "demo123"), LoginOutcome::Failed);
    EXPECT_EQ(observer.messages, std::vector<std::string> {"连接超时！"});
    EXPECT_TRUE(observer.accepted);
    EXPECT_TRUE(state.loggedIn);
    EXPECT_TRUE(state.loginPending);
}

TEST_F(LoginFlowTest, NoMachineIdSendsAnEmptySerial)
{
    // Loading with an empty second argument gives the state no machine id. The access log then
    // shows an empty sn= field, with the password masked as ***.
    env->LoadState(state, "");
    ASSERT_EQ(Login("demo", "demo123"), LoginOutcome::Completed);
    EXPECT_FALSE(
        AccessLogLines(s_service->DataDir(), "ua=demo&cpid=0&pw=***&sn=&ip=0&version=3").empty());
}

TEST_F(LoginFlowTest, StartWithTheDesktopWritesAndRemovesTheEntry)
{
    // Turning the option on writes "1" under suixitong and creates the autostart desktop entry
    // under the XDG config home. Turning it off writes "0" and removes the entry.
    ApplyStartWithDesktop(state, true, "/opt/kestrix/kestrix");
    EXPECT_EQ(env->ReadConfig("suixitong"), "1");
    EXPECT_TRUE(std::filesystem::exists(env->XdgConfigHome() + "/autostart/kestrix.desktop"));
    ApplyStartWithDesktop(state, false, "/opt/kestrix/kestrix");
    EXPECT_EQ(env->ReadConfig("suixitong"), "0");
    EXPECT_FALSE(std::filesystem::exists(env->XdgConfigHome() + "/autostart/kestrix.desktop"));
}

} // namespace
} // namespace kx
