// Feeds from a content server that means harm: a gzip bomb, a valid feed of a million items, a
// connection reset halfway. Each fails the load quickly and with bounded memory.
#include "channels/channel_feed.h"
#include "channels/feed_reader.h"
#include "recording_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <sys/resource.h>
#include <zlib.h>

namespace kx {
namespace {

using namespace std::chrono_literals;
using test::RecordingServer;

// A gzip file that inflates to `mib` MiB of zero bytes, about a thousandth of that in size:
// one MiB of zeros deflated up to a sync flush (byte-aligned, no final block), repeated, then
// an empty final block and the trailer.
std::string GzipOfZeros(std::size_t mib)
{
    const std::string zeros(std::size_t {1} << 20, '\0');
    z_stream z {};
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    std::string block(64 * 1024, '\0');
    auto run = [&](const std::string* input, int flush) {
        if (input) {
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input->data()));
            z.avail_in = static_cast<uInt>(input->size());
        }
        std::string out;
        do {
            z.next_out = reinterpret_cast<Bytef*>(block.data());
            z.avail_out = static_cast<uInt>(block.size());
            deflate(&z, flush);
            out.append(block.data(), block.size() - z.avail_out);
        } while (z.avail_out == 0);
        return out;
    };
    const std::string chunk = run(&zeros, Z_SYNC_FLUSH);
    const std::string finish = run(nullptr, Z_FINISH);
    deflateEnd(&z);

    const uLong chunkCrc
        = crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size()));
    uLong crc = 0;
    std::string gz("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03", 10);
    gz.reserve(gz.size() + chunk.size() * mib + 16);
    for (std::size_t i = 0; i < mib; ++i) {
        gz += chunk;
        crc = crc32_combine(crc, chunkCrc, static_cast<z_off_t>(zeros.size()));
    }
    gz += finish;
    const std::uint32_t size = static_cast<std::uint32_t>(mib << 20);
    for (std::uint32_t v : {static_cast<std::uint32_t>(crc), size})
        for (int i = 0; i < 4; ++i)
            gz += static_cast<char>((v >> (8 * i)) & 0xFF);
    return gz;
}

// A valid ckzx feed of `count` items.
std::string FeedOf(std::size_t count)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><list>";
    xml.reserve(count * 100 + 64);
    for (std::size_t i = 0; i < count; ++i) {
        xml += "<item id=\"" + std::to_string(i)
            + "\" a=\"\" title=\"A title of some length for item\" b=\"0\" c=\"\" d=\"0\" e=\"\" "
              "f=\"0\"/>";
    }
    return xml + "</list>";
}

long PeakRssMb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

class FeedFaults : public ::testing::Test {
protected:
    void SetUp() override { m_server.Start(); }

    // Fetches and reads the server's feed as a channel load does; answers whether it was read.
    bool Load(std::chrono::milliseconds& took)
    {
        FeedReader reader;
        std::string body;
        std::vector<InfoItem> items;
        const auto start = std::chrono::steady_clock::now();
        const bool ok = reader.Fetch(m_server.BaseUrl() + "/content/xml/ckzx/20240102.xml", body)
            && ParseChannelFeed(body, ChannelKind::ckzx, items);
        took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        return ok;
    }

    RecordingServer m_server;
};

TEST_F(FeedFaults, GzipBombStopsAtTheCapWithBoundedMemory)
{
    const long before = PeakRssMb();
    RecordingServer::Reply reply;
    reply.body = GzipOfZeros(1024); // 1 GiB inflated
    reply.headers = {{"Content-Type", "text/xml"}, {"Content-Encoding", "gzip"}};
    m_server.SetReply(std::move(reply));
    std::chrono::milliseconds took {};
    EXPECT_FALSE(Load(took));
    EXPECT_LT(took, 10s);
    // The feed is taken in up to the cap only: no more than a few times that in memory.
    EXPECT_LT(PeakRssMb() - before, 128);
}

TEST_F(FeedFaults, OverlongFeedsFailTheLoad)
{
    struct Case {
        const char* name;
        std::string body;
        RecordingServer::Mode mode;
    };
    const Case cases[] = {
        // a valid feed of a million items, about 100 MB
        {"huge valid feed", FeedOf(1000000), RecordingServer::Mode::Respond},
        {"endless feed", FeedOf(1000), RecordingServer::Mode::Endless},
        // under the byte cap, over the item cap
        {"too many items", FeedOf(kMaxFeedItems + 1), RecordingServer::Mode::Respond},
        {"reset halfway", FeedOf(1000), RecordingServer::Mode::ResetMidBody},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingServer::Reply reply;
        reply.body = c.body;
        reply.headers = {{"Content-Type", "text/xml"}};
        m_server.SetReply(std::move(reply));
        m_server.SetMode(c.mode);
        std::chrono::milliseconds took {};
        EXPECT_FALSE(Load(took));
        EXPECT_LT(took, 10s);
    }
    // The same reader path reads a sound feed of the largest size taken.
    m_server.SetMode(RecordingServer::Mode::Respond);
    m_server.SetReply({200, "OK", FeedOf(kMaxFeedItems), {{"Content-Type", "text/xml"}}});
    std::chrono::milliseconds took {};
    EXPECT_TRUE(Load(took));
}

} // namespace
} // namespace kx
