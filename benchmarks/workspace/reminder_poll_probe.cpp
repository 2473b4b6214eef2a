// The client's reminder poll cycle, without a display, against a running kestrix-service:
// logs the demo user in, then runs the reminder timer's tick again and again with the
// client's own poll (getinfo_call over the shared HTTP client) and builds the tip page for
// every reminder shown. Every 25 ticks a pop-up reminder that is already due is added, so the
// cycle polls, queues and shows throughout. Prints the process's resident memory after the
// warm-up and at the end.
//
//   reminder_poll_probe --host 127.x.y.z --app-dir BUILD/bin/ --ticks 10000

#include "core/client_state.h"
#include "core/workspace_request.h"
#include "platform/network_info.h"
#include "reminders/reminder_cycle.h"
#include "service/http_client.h"
#include "service/send_command.h"
#include "shell/login_flow.h"
#include "test_session.h"
#include "web/page_builders.h"
#include "workspace/collect_list.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

using namespace kx;

long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return -1;
}

class Quiet : public LoginObserver {
public:
    void ShowMessage(const std::string& text) override { std::cerr << text << "\n"; }
    void Accepted() override { }
    void Progress(int) override { }
};

} // namespace

int main(int argc, char** argv)
{
    std::string host;
    std::string appDir;
    long ticks = 10000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--host")
            host = argv[i + 1];
        else if (key == "--app-dir")
            appDir = argv[i + 1];
        else if (key == "--ticks")
            ticks = std::atol(argv[i + 1]);
    }
    if (host.empty() || appDir.empty() || ticks < 10) {
        std::cerr << "usage: reminder_poll_probe --host ADDR --app-dir DIR/ --ticks N\n";
        return 2;
    }
    if (appDir.back() != '/')
        appDir += '/';

    const std::filesystem::path config = std::filesystem::temp_directory_path()
        / ("kx-poll-" + std::to_string(::getpid()) + ".ini");
    TDe& state = ClientState();
    state.appDir = appDir;
    state.configPath = config.string();
    state.settings.serviceHost = host;
    state.settings.balanceHost = host;
    state.commandBase = "http://" + host + ":10011/balance.php?http=";
    state.dateFormat = DateFormat {"yyyy-M-d", "H:mm:ss"};
    SetOnlineOverride(true);
    CreateHttpClient(ProxySettings {}, state.settings.headers);
    Quiet observer;
    const LoginOutcome login
        = RunLogin(state, Http(), LoginInput {"demo", "demo123", false, false}, observer);
    std::filesystem::remove(config);
    if (login != LoginOutcome::Completed) {
        std::cerr << "login failed\n";
        return 1;
    }
    const std::vector<TCollect> favourites = ReadCollects(
        WorkspaceRequest(test::TestSession(), command::GetCollects(state.user.uid, ""))
            .value_or(""),
        [](std::string_view f) { return ClientState().ReplyDate(f); });
    if (favourites.empty()) {
        std::cerr << "the demo user has no favourites to be reminded of\n";
        return 1;
    }

    long polls = 0, shown = 0, failures = 0;
    std::size_t pageBytes = 0;
    GbString siteLink;
    ReminderHooks hooks;
    hooks.isOnline = [] { return IsOnline(); };
    hooks.poll = [&] {
        ++polls;
        return SendCommand(Http(), state.commandBase, command::GetCall(state.user.uid));
    };
    hooks.startUpdater = [](const std::string&) {};
    hooks.setSiteLink = [&](const GbString& address) { siteLink = address; };
    hooks.showTip = [&](const GbString& title, const GbString& html) {
        ++shown;
        pageBytes = BuildNotePage(title, html).size();
    };
    ReminderCycle cycle(state, hooks);

    const TCollect& item = favourites.front();
    auto addDueReminder = [&] {
        const std::string due = FormatDateTime(NowDateTime() - 1.0 / 1440, "yyyy-MM-dd HH:mm:00");
        command::NoticePlan plan;
        plan.date = plan.btime = due;
        plan.time = "0:0:00";
        plan.popup = true;
        plan.pernum = "1";
        plan.per = 4;
        plan.etime = FormatDateTime(NowDateTime() + 1, "yyyy-MM-dd");
        try {
            WorkspaceRequest(test::TestSession(),
                command::AddNotice(
                    state.user.uid, SelectionText(item.type, std::to_string(item.id)), plan));
        } catch (const std::exception&) {
            ++failures;
        }
    };

    const long warmup = ticks / 10;
    long warmKb = 0;
    for (long tick = 1; tick <= ticks; ++tick) {
        if (tick % 25 == 1)
            addDueReminder();
        cycle.Tick();
        if (tick == warmup)
            warmKb = ResidentKb();
    }
    const long endKb = ResidentKb();
    std::printf(
        "ticks=%ld polls=%ld shown=%ld failures=%ld page=%zu rss_warm_kb=%ld rss_end_kb=%ld\n",
        ticks, polls, shown, failures, pageBytes, warmKb, endKb);
    return shown > 0 && failures == 0 ? 0 : 1;
}
