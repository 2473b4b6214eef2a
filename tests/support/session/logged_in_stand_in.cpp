#include "logged_in_stand_in.h"

#include "core/client_state.h"
#include "platform/network_info.h"
#include "service/http_client.h"
#include "shell/login_flow.h"
#include "test_session.h"

namespace kx::test {

namespace {

class Quiet : public LoginObserver {
public:
    void ShowMessage(const std::string& text) override { messages += text + "\n"; }
    void Accepted() override { }
    void Progress(int) override { }
    std::string messages;
};

} // namespace

std::string LoginDemo(const testsupport::StandInService& service, const std::string& configDir)
{
    TDe& state = ClientState();
    state.appDir = std::string(KX_BIN_DIR) + "/";
    state.configPath = configDir + "/config.ini";
    state.settings.serviceHost = service.Host();
    state.settings.balanceHost = service.Host();
    state.commandBase = service.BalanceBase();
    state.dateFormat = DateFormat {"yyyy-M-d", "H:mm:ss"};
    state.loginPending = true;
    state.user = TUser {};
    test::TestSession().channels.shownRow = -1;
    test::TestSession().channels.selected.text = FormatDateTime(NowDateTime(), "yyyy-MM-dd");
    state.currentCallKind = CallKind::None;
    state.updaterTick = 0;
    state.callQueue.Clear();
    CreateHttpClient(ProxySettings {}, state.settings.headers);
    Quiet observer;
    const LoginOutcome outcome
        = RunLogin(state, Http(), LoginInput {"demo", "demo123", false, false}, observer);
    if (outcome != LoginOutcome::Completed)
        return "login failed: " + observer.messages;
    return {};
}

void LoggedInStandIn::SetUp()
{
    ASSERT_TRUE(service.Start()) << service.Error();
    ASSERT_TRUE(config.isValid());
    SetOnlineOverride(true);
    const std::string failure = LoginDemo(service, config.path().toStdString());
    ASSERT_TRUE(failure.empty()) << failure;
}

void LoggedInStandIn::TearDown()
{
    SetOnlineOverride(std::nullopt);
    service.Stop();
}

} // namespace kx::test
