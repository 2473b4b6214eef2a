// Reading the workspace lists as the service sends them and laying them into their grids, for
// lists of the sizes a heavy user has.
#include "grid/string_grid.h"
#include "workspace/collect_list.h"
#include "workspace/notice_list.h"
#include "workspace/stock_list.h"
#include "workspace/work_log_list.h"

#include <benchmark/benchmark.h>

namespace {

using namespace kx;

const DateFormat kFormat {"yyyy/M/d", "H:mm:ss"};

DateTime ReadDate(std::string_view field) { return ParseReplyDate(field, 0); }

GbString Repeat(int count, const std::string& utf8Record)
{
    const GbString record = Utf8ToGb(utf8Record);
    GbString reply;
    for (int i = 0; i < count; ++i)
        reply += std::to_string(1000 + i) + record + "|";
    return reply;
}

void BM_Notices(benchmark::State& state)
{
    const GbString reply = Repeat(static_cast<int>(state.range(0)),
        "^1^2026-12-13kong09:30:00^1^1^2026-12-13kong09:30:00^2027-01-12^4^1^"
        "工商银行：2026年第三季度净利润同比增长71%，公司金融业务表现亮眼^2026-12-13kong09:38:56");
    StringGrid grid(6, 1);
    for (auto _ : state) {
        NoticeRead read = ReadNotices(reply, ReadDate);
        FillNoticeGrid(grid, read.list, kFormat);
        benchmark::DoNotOptimize(read.list.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Notices)->Arg(20)->Arg(500);

void BM_Favourites(benchmark::State& state)
{
    const GbString reply = Repeat(static_cast<int>(state.range(0)),
        "^1^中国人寿公告拟以12亿元至24亿元回购公司股份^2026-12-13kong08:23:00");
    StringGrid grid(5, 1);
    for (auto _ : state) {
        const std::vector<TCollect> list = ReadCollects(reply, ReadDate);
        FillCollectGrid(grid, list, kFormat);
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Favourites)->Arg(20)->Arg(500);

void BM_WorkLog(benchmark::State& state)
{
    const GbString reply
        = Repeat(static_cast<int>(state.range(0)),
              "^整理本周自选股资讯^3^2026-12-13kong17:00:00^2026-12-13kong09:38:50")
        + "|";
    StringGrid grid(5, 1);
    for (auto _ : state) {
        const WorkLogRead read = ReadWorkLog(reply, ReadDate);
        FillWorkLogGrid(grid, read.list, read.elements, ItemType::Daiban, kFormat, kTodoGridLook);
        benchmark::DoNotOptimize(read.list.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WorkLog)->Arg(20)->Arg(500);

void BM_Stocks(benchmark::State& state)
{
    GbString reply;
    for (int i = 0; i < state.range(0); ++i)
        reply += "<id>" + std::to_string(i + 1) + "</id><stockcode>" + Utf8ToGb("宁德时代")
            + "</stockcode><info>" + Utf8ToGb("新能源龙头") + "</info>|";
    StringGrid grid(3, 1);
    for (auto _ : state) {
        const std::vector<TUserStock> list = ReadUserStocks(reply);
        FillStockGrid(grid, list);
        benchmark::DoNotOptimize(list.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Stocks)->Arg(20)->Arg(500);

} // namespace

BENCHMARK_MAIN();
