// How long the window thread goes without handling its events while it waits for a request:
// the longest gap between the ticks of a 5 ms timer, during a command whose reply trickles in
// (one byte every 20 ms for about a second) and during a list load of the largest feed the
// client takes (8 MB, 20,000 items: fetch and read). Counter max_gap_ms (target: at most 100,
// so windows never stop painting for longer).
#include "channels/channel_feed.h"
#include "channels/channel_lists.h"
#include "channels/feed_reader.h"
#include "recording_server.h"
#include "service/http_client.h"
#include "service/send_command.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using kx::test::RecordingServer;

// Runs `request` with a 5 ms timer going; answers the longest gap between its ticks, or
// between the start or end and the nearest tick, in milliseconds.
template <typename F> double LongestGap(F request)
{
    QTimer timer;
    Clock::time_point last = Clock::now();
    double longest = 0;
    auto note = [&] {
        const Clock::time_point now = Clock::now();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    };
    QObject::connect(&timer, &QTimer::timeout, note);
    timer.start(5);
    last = Clock::now();
    request();
    note();
    return longest;
}

std::string LargestFeed()
{
    // 20,000 items of about 400 bytes: just under the 8 MB the reader takes.
    const std::string title(330, 'x');
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><list>";
    for (std::size_t i = 0; i < kx::kMaxFeedItems; ++i)
        xml += "<i id=\"" + std::to_string(i) + "\" a=\"\" t=\"" + title
            + "\" b=\"0\" c=\"\" d=\"0\" e=\"\" f=\"0\"/>";
    return xml + "</list>";
}

void BM_TrickledCommand(benchmark::State& state)
{
    RecordingServer server;
    server.Start();
    server.SetReply({200, "OK", std::string(std::getenv("KX_BENCH_QUICK") ? 5 : 50, '1'), {}});
    server.SetMode(RecordingServer::Mode::Trickle, std::chrono::milliseconds(20));
    kx::HttpClient http;
    const std::string base = server.BaseUrl() + "/balance.php?http=";
    double worst = 0;
    for (auto _ : state)
        worst = std::max(
            worst, LongestGap([&] { kx::SendCommand(http, base, kx::command::GetCall(1)); }));
    state.counters["max_gap_ms"] = worst;
}
BENCHMARK(BM_TrickledCommand)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LargestFeedLoad(benchmark::State& state)
{
    RecordingServer server;
    server.Start();
    server.SetReply({200, "OK", LargestFeed(), {{"Content-Type", "text/xml"}}});
    const std::string url = server.BaseUrl() + "/content/xml/ckzx/20240102.xml";
    double worst = 0;
    bool ok = true;
    for (auto _ : state)
        worst = std::max(worst, LongestGap([&] {
            ok = kx::Channels().ParseChannelList(url, kx::ChannelKind::ckzx) && ok;
        }));
    if (!ok)
        state.SkipWithError("the feed was not read");
    state.counters["max_gap_ms"] = worst;
}
BENCHMARK(BM_LargestFeedLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
