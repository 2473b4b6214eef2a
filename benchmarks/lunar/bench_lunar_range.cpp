// Every day of 1900-01-01..2100-12-31 (73,414 days) converted with all its facts: lunar date
// and names, sexagenary year, month and day with the animal, zodiac sign, ISO week, solar
// term and festival text, plus the status-pane texts. Target: under 50 ms for the whole range.

#include "lunar/day_facts.h"
#include "lunar/status_pane_texts.h"

#include <benchmark/benchmark.h>

namespace {

using namespace kx;

void BM_WholeRangeAllFacts(benchmark::State& state)
{
    const int first = LunarCalendar::kFirstDay.DayNumber();
    const int last = LunarCalendar::kLastDay.DayNumber();
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (int n = first; n <= last; ++n) {
            const auto facts = DayFacts::For(CivilDate::FromDayNumber(n));
            bytes
                += facts->festivals.size() + facts->lunarYearName.size() + facts->dayGanzhi.size();
            benchmark::DoNotOptimize(facts);
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * (last - first + 1));
}
BENCHMARK(BM_WholeRangeAllFacts)->Unit(benchmark::kMillisecond);

void BM_WholeRangeWithStatusTexts(benchmark::State& state)
{
    const int first = LunarCalendar::kFirstDay.DayNumber();
    const int last = LunarCalendar::kLastDay.DayNumber();
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (int n = first; n <= last; ++n) {
            const auto f = DayFacts::For(CivilDate::FromDayNumber(n));
            bytes += StatusPaneTexts::DateAndWeek(*f).size() + StatusPaneTexts::LunarDate(*f).size()
                + StatusPaneTexts::SexagenaryNames(*f).size()
                + StatusPaneTexts::ZodiacSign(*f).size() + StatusPaneTexts::Festivals(*f).size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * (last - first + 1));
}
BENCHMARK(BM_WholeRangeWithStatusTexts)->Unit(benchmark::kMillisecond);

void BM_LunarDateOnly(benchmark::State& state)
{
    const int first = LunarCalendar::kFirstDay.DayNumber();
    const int last = LunarCalendar::kLastDay.DayNumber();
    for (auto _ : state) {
        int sum = 0;
        for (int n = first; n <= last; ++n)
            sum += LunarCalendar::ToLunar(CivilDate::FromDayNumber(n))->day;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * (last - first + 1));
}
BENCHMARK(BM_LunarDateOnly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
