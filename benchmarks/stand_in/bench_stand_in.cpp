// The stand-in service's own work per request, without the network: reply building, feeds,
// pages and the search index.

#include "database.h"
#include "demo_content.h"
#include "feed_writer.h"
#include "page_writer.h"
#include "replies.h"
#include "search_index.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>

using namespace kx::standin;

namespace {

void BM_FavouritesReply(benchmark::State& state)
{
    std::vector<ItemRow> rows;
    for (int i = 0; i < state.range(0); ++i)
        rows.push_back(
            {2080000 + i, 1, "贵州茅台：2026年第三季度净利润同比增长35%，高端白酒业务表现亮眼",
                MakeWallTime({2026, 5, 1}, 9, 30)});
    for (auto _ : state)
        benchmark::DoNotOptimize(FavouritesReply(rows));
}
BENCHMARK(BM_FavouritesReply)->Arg(10)->Arg(100);

void BM_DayFeed(benchmark::State& state)
{
    DemoContent content;
    std::int64_t day = DaysFromCivil({2026, 1, 1});
    for (auto _ : state)
        benchmark::DoNotOptimize(
            WriteFeed(content.DayItems(Channel::Ckzx, CivilFromDays(day++ % 3000 + 10957))));
}
BENCHMARK(BM_DayFeed);

void BM_ContentPage(benchmark::State& state)
{
    DemoContent content;
    PageWriter pages("http://127.0.0.1:10021");
    auto item = content.DayItems(Channel::Ckzx, {2026, 5, 1}).front();
    for (auto _ : state)
        benchmark::DoNotOptimize(pages.ContentPage(item, content.PageParagraphs(item)));
}
BENCHMARK(BM_ContentPage);

void BM_Search(benchmark::State& state)
{
    char pattern[] = "/tmp/kx-bench-XXXXXX";
    if (!::mkdtemp(pattern)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    {
        Database db(std::filesystem::path(pattern) / "kestrix.db");
        DemoContent content;
        SearchIndex search(db, content);
        const bool quick = std::getenv("KX_BENCH_QUICK") != nullptr;
        search.EnsureRange({2026, quick ? 4 : 1, 1}, {2026, 6, 30});
        const char* words[] = {"600519", "贵州茅台", "茅台", "银行 回购"};
        std::size_t i = 0;
        for (auto _ : state)
            benchmark::DoNotOptimize(search.Search(words[i++ % 4], MakeWallTime({2026, 5, 1})));
    }
    std::filesystem::remove_all(pattern);
}
BENCHMARK(BM_Search);

} // namespace

BENCHMARK_MAIN();
