// The client's memory after hostile channel feeds: loads of the reference-information list
// through the client's own path (ChannelLists::LoadChannelList: the fetch, the reading on a
// worker thread, the store and the offline copy) from a loopback content server whose day feeds
// are made to blow up a document tree, each just under the feed byte cap:
//   tiny      <a/> repeated as the list's items
//   inside    <a/> repeated inside one sound item
//   deep      one sound item holding <a> nested as deep as the bytes allow
//   attrs     items of 1,000 attributes each
// A sound day is loaded first (warm-up); the resident memory is read after it and again after
// each hostile load and at the end, with the peak. One line per load, then one line of figures:
//   rss_start_kb=... rss_end_kb=... rss_held_kb=... rss_peak_kb=...
// (held: the most resident once a load was over).
//
//   hostile_feed_probe [--feeds N] [--bytes B]
//
// The content server runs in a child process, so its own copies of the feeds stay out of the
// figures. The offline copies go to a temporary folder.

#include "channel_fixture.h"
#include "channels/channel_lists.h"
#include "channels/feed_reader.h"
#include "core/client_state.h"
#include "core/offline_cache.h"
#include "feed_server.h"
#include "grid/string_grid.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace kx;

long StatusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::atol(line.c_str() + prefix.size());
    }
    return -1;
}

const char* const kSoundItem
    = "<i id=\"1\" a=\"\" title=\"t\" b=\"0\" c=\"\" d=\"0\" e=\"\" f=\"0\">";

enum class Shape { tiny, inside, deep, attrs };
const char* const kShapeNames[] = {"tiny", "inside", "deep", "attrs"};

std::string HostileFeed(Shape shape, std::size_t bytes)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><list>";
    xml.reserve(bytes + 64);
    std::string tail = "</list>";
    switch (shape) {
    case Shape::tiny:
        while (xml.size() + tail.size() + 4 <= bytes)
            xml += "<a/>";
        break;
    case Shape::inside:
        xml += kSoundItem;
        tail = "</i>" + tail;
        while (xml.size() + tail.size() + 4 <= bytes)
            xml += "<a/>";
        break;
    case Shape::deep: {
        xml += kSoundItem;
        tail = "</i>" + tail;
        const std::size_t depth = (bytes - xml.size() - tail.size()) / 7;
        for (std::size_t i = 0; i < depth; ++i)
            xml += "<a>";
        for (std::size_t i = 0; i < depth; ++i)
            xml += "</a>";
        break;
    }
    case Shape::attrs:
        for (int n = 0;; ++n) {
            std::string item = "<i";
            for (int a = 0; a < 1000; ++a)
                item += " a" + std::to_string(a) + "=\"" + std::to_string(n) + "\"";
            item += "/>";
            if (xml.size() + item.size() + tail.size() > bytes)
                break;
            xml += item;
        }
        break;
    }
    return xml + tail;
}

std::string SoundFeed()
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><list>";
    for (int i = 0; i < 50; ++i)
        xml += "<i id=\"" + std::to_string(i) + "\" a=\"\" title=\"第" + std::to_string(i)
            + "条\" b=\"0\" c=\"\" d=\"0\" e=\"\" f=\"0\"/>";
    return xml + "</list>";
}

// Serves the sound day 2024-01-01 and hostile days from 2024-01-02 on, in a child process;
// returns its pid and the host, or -1.
pid_t StartServer(int feeds, std::size_t bytes, std::string& host)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        close(pipeFds[0]);
        test::FeedServer server;
        server.Start();
        // Not labelled as text, so that the server sends the feeds as they are rather than
        // spend the fetch's time compressing them.
        const std::string type = "application/octet-stream";
        server.Set(test::DayPath("ckzx", 2024, 1, 1), SoundFeed(), type);
        for (int i = 0; i < feeds; ++i)
            server.Set(test::DayPath("ckzx", 2024, 1, 2 + i),
                HostileFeed(static_cast<Shape>(i % 4), bytes), type);
        const std::string line = server.Host() + "\n";
        if (write(pipeFds[1], line.data(), line.size()) < 0)
            _exit(1);
        for (;;)
            pause();
    }
    close(pipeFds[1]);
    char buffer[64] = {};
    std::size_t got = 0;
    while (got < sizeof buffer - 1) {
        const ssize_t n = read(pipeFds[0], buffer + got, 1);
        if (n <= 0 || buffer[got] == '\n')
            break;
        ++got;
    }
    close(pipeFds[0]);
    host.assign(buffer, got);
    if (host.empty()) {
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

} // namespace

int main(int argc, char** argv)
{
    const bool quick = qEnvironmentVariable("KX_BENCH_QUICK") == QLatin1String("1");
    int feeds = quick ? 4 : 10;
    std::size_t bytes = quick ? std::size_t {1} << 20 : FeedReader::kMaxFeedBytes - 1024;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--feeds")
            feeds = std::atoi(argv[i + 1]);
        else if (key == "--bytes")
            bytes = static_cast<std::size_t>(std::atol(argv[i + 1]));
    }
    if (feeds < 1 || feeds > 28 || bytes < 4096) {
        std::cerr << "usage: hostile_feed_probe [--feeds 1..28] [--bytes B]\n";
        return 2;
    }

    // Before any thread: the server's process is a copy of this one.
    std::string host;
    const pid_t server = StartServer(feeds, bytes, host);
    if (server < 0) {
        std::cerr << "hostile_feed_probe: the content server did not start\n";
        return 1;
    }

    QCoreApplication app(argc, argv);
    QTemporaryDir cache;
    SetContentCacheFolder(cache.filePath(QStringLiteral("kestrix")));
    ClientState().settings.serviceHost = host;
    Channels().Reset();
    StringGrid grid(kChannelGridColumns, 0);

    test::SelectDay(2024, 1, 1);
    test::LoadList(ChannelKind::ckzx, grid, nullptr);
    const bool warm = grid.RowCount() == 50;
    QCoreApplication::processEvents();
    const long start = StatusKb("VmRSS");

    long held = start; // the most held once a load is over
    for (int i = 0; i < feeds; ++i) {
        test::SelectDay(2024, 1, 2 + i);
        QElapsedTimer clock;
        clock.start();
        test::LoadList(ChannelKind::ckzx, grid, nullptr);
        const qint64 ms = clock.elapsed();
        QCoreApplication::processEvents();
        const long now = StatusKb("VmRSS");
        held = std::max(held, now);
        std::printf("feed %d %-6s %zu bytes: %s in %lld ms, rss %ld kB\n", i + 1,
            kShapeNames[i % 4], bytes, grid.Notice().isEmpty() ? "read" : "refused",
            static_cast<long long>(ms), now);
    }
    const long end = StatusKb("VmRSS");
    const long peak = StatusKb("VmHWM");
    std::printf("rss_start_kb=%ld rss_end_kb=%ld rss_held_kb=%ld rss_peak_kb=%ld warm=%d\n", start,
        end, held, peak, warm ? 1 : 0);
    std::fflush(stdout);

    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    return warm ? 0 : 1;
}
