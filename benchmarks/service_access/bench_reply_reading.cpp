// Reading a large list reply the way every list reader does (EscapeReply, split at "|", split
// each record at "^", UnescapeField on every field), against one plain pass that only splits
// the same bytes at "|". Prints the ratio for a 1 MB and a 10 MB reply (target: at most 5x,
// and the 10 MB time about ten times the 1 MB time).
#include "service/reply_text.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <map>
#include <string>
#include <vector>

namespace {

std::string MakeReply(std::size_t bytes)
{
    // Records in the layout of a search reply: id^type^title^time, with Chinese titles,
    // spaces and the odd line break.
    static const char* titles[] = {
        "\xD6\xD0\xB9\xFA\xC6\xBD\xB0\xB2 2026\xC4\xEA\xB6\xC8\xD2\xB5\xBC\xA8\xD4\xA4\xB8\xE6",
        "\xB9\xF3\xD6\xDD\xC3\xA9\xCC\xA8 "
        "\xB7\xD6\xBA\xEC\xB7\xBD\xB0\xB8\r\n\xB9\xC9\xB6\xAB\xB4\xF3\xBB\xE1",
        "\xD5\xD0\xC9\xCC\xD2\xF8\xD0\xD0 \xD0\xC5\xCF\xA2\xC5\xFB\xC2\xB6",
    };
    std::string reply;
    reply.reserve(bytes + 256);
    for (int i = 0; reply.size() < bytes; ++i) {
        reply += std::to_string(100000 + i) + "^" + std::to_string(i % 10) + "^" + titles[i % 3]
            + "^2026-12-13 09:30:00|";
    }
    return reply;
}

const std::string& Reply(std::size_t mb)
{
    static std::map<std::size_t, std::string> cache;
    auto& r = cache[mb];
    if (r.empty())
        r = MakeReply(mb << 20);
    return r;
}

void BM_ReadListReply(benchmark::State& state)
{
    const std::string& reply = Reply(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // As the list readers do it: records and fields as views, one field list reused from
        // record to record, every field unescaped into text of its own.
        std::size_t fields = 0;
        const std::string escaped = kx::EscapeReply(reply);
        const kx::FieldViews records = kx::SplitDelimitedViews(escaped, '|');
        kx::FieldViews record;
        for (std::string_view r : records.fields) {
            kx::SplitDelimitedViews(r, '^', record);
            for (std::string_view field : record.fields) {
                std::string text = kx::UnescapeField(field);
                fields += !text.empty();
                benchmark::DoNotOptimize(text.data());
            }
        }
        benchmark::DoNotOptimize(fields);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}

void BM_PlainSplit(benchmark::State& state)
{
    const std::string& reply = Reply(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::vector<std::string> parts;
        std::size_t start = 0;
        for (std::size_t hit; (hit = reply.find('|', start)) != std::string::npos; start = hit + 1)
            parts.emplace_back(reply, start, hit - start);
        parts.emplace_back(reply, start);
        benchmark::DoNotOptimize(parts.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}

BENCHMARK(BM_ReadListReply)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSplit)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// Keeps the median processor time per iteration of every benchmark (both sides run on one
// thread, and processor time is steadier than wall time on a busy machine), to print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                times[run.run_name.str()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    // Both sides are measured on a warm heap, as in a client that has been running: freed
    // memory stays with the process between iterations instead of going back to the system
    // and being faulted in again (a page fault costs more than the work on this machine).
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    // Seven rounds of each, the rounds of both sides taking turns, and the median of each side:
    // a burst of other work on the machine then disturbs a round or two, not one side's figure.
    // Flags given on the command line come later and win.
    std::vector<char*> args(argv, argv + argc);
    static char repetitions[] = "--benchmark_repetitions=7";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitions, interleave, aggregates});
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto t = [&](const char* name) { return reporter.times[name]; };
    const double r1 = t("BM_ReadListReply/1") / t("BM_PlainSplit/1");
    const double r10 = t("BM_ReadListReply/10") / t("BM_PlainSplit/10");
    const double growth = t("BM_ReadListReply/10") / t("BM_ReadListReply/1");
    std::printf("\nreading vs plain split: 1 MB %.2fx, 10 MB %.2fx (target <= 5x)\n", r1, r10);
    std::printf("10 MB / 1 MB reading time: %.1f (linear: about 10)\n", growth);
    benchmark::Shutdown();
    return 0;
}
