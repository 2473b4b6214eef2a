// Choosing a day in the reference-information channel against a local kestrix-service: the
// time from the calendar's date change to the filled grid (status panes set, feed fetched and
// read, list stored, every row filled), next to a plain HTTP GET of the same day's feed on a
// kept-alive connection. Counters: fetch_ms, grid_ms and ratio = grid / fetch (target: at
// most 2); painted_ms and ratio_painted add the window's repaint that follows (the calendar's
// new day and the grid), a cost that does not depend on the feed.
//
// Each round takes another day (the day's list is then not stored yet) and alternates which of
// the two goes first, so neither profits from the other's warm server.

#include "channels/channel_links.h"
#include "channels/channel_lists.h"
#include "channels/feed_reader.h"
#include "channels/reference_info_frame.h"
#include "core/client_state.h"
#include "fake_page_host.h"
#include "grid/string_grid.h"
#include "service/channel_addresses.h"
#include "stand_in_service.h"
#include "web/link_click_filter.h"
#include "widgets/lss_calendar.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <chrono>
#include <string>

namespace {

// The plain GET: the same HTTP client settings as the list load, on its own connection.
class RawFetch {
public:
    std::size_t Get(const std::string& url)
    {
        m_reader.Fetch(url, m_body);
        return m_body.size();
    }

private:
    kx::FeedReader m_reader;
    std::string m_body;
};

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void BM_DateChangeToFilledGrid(benchmark::State& state)
{
    kx::testsupport::StandInService service;
    if (!service.Start()) {
        state.SkipWithError(service.Error().c_str());
        return;
    }
    kx::TDe& client = kx::ClientState();
    client.settings.serviceHost = service.Host();
    kx::test::FakePageHost host;
    kx::SetChannelPageHost(&host);
    kx::Channels().Reset();
    kx::TframeCKZX frame(host);
    frame.resize(1000, 700);
    frame.show();
    QCoreApplication::processEvents();
    RawFetch raw;

    const QDate first(2024, 1, 1);
    double rawTotal = 0;
    double gridTotal = 0;
    double paintedTotal = 0;
    std::int64_t round = 0;
    kx::DateTime clock = 1;
    auto* calendar = frame.findChild<kx::LssCalendar*>(QStringLiteral("LssCalendar"));
    for (auto _ : state) {
        const QDate day = first.addDays(round % 360);
        const std::string url = kx::FeedUrl(
            service.Host(), kx::ChannelKind::ckzx, day.year(), day.month(), day.day());
        kx::Channels().ExpireChannelLists(clock += 1);
        auto timeRaw = [&] {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(raw.Get(url));
            rawTotal += Seconds(std::chrono::steady_clock::now() - start);
        };
        double grid = 0;
        auto timeGrid = [&] {
            const auto start = std::chrono::steady_clock::now();
            calendar->SetDate(day);
            // The list request waits in the event queue; run just that, without the paints.
            QCoreApplication::sendPostedEvents(frame.Grid(), QEvent::MetaCall);
            grid = Seconds(std::chrono::steady_clock::now() - start);
            QCoreApplication::processEvents();
            paintedTotal += Seconds(std::chrono::steady_clock::now() - start);
            if (frame.Grid()->Cell(3, 0).empty())
                state.SkipWithError("the grid stayed empty");
        };
        if (round % 2 == 0) {
            timeRaw();
            timeGrid();
        } else {
            timeGrid();
            timeRaw();
        }
        gridTotal += grid;
        state.SetIterationTime(grid);
        ++round;
    }
    if (round > 0) {
        state.counters["fetch_ms"] = rawTotal / static_cast<double>(round) * 1000;
        state.counters["grid_ms"] = gridTotal / static_cast<double>(round) * 1000;
        state.counters["ratio"] = rawTotal > 0 ? gridTotal / rawTotal : 0;
        state.counters["painted_ms"] = paintedTotal / static_cast<double>(round) * 1000;
        state.counters["ratio_painted"] = rawTotal > 0 ? paintedTotal / rawTotal : 0;
    }
    kx::SetChannelPageHost(nullptr);
}
BENCHMARK(BM_DateChangeToFilledGrid)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
