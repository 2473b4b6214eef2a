// Repainting LssCalendar on the offscreen platform: a month shown for the first time (its day
// facts worked out and every cell drawn) and a repaint of the same month. Target: under 5 ms
// for a month.

#include "widgets/lss_calendar.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

void Render(kx::LssCalendar& calendar, QImage& image)
{
    QPainter painter(&image);
    calendar.render(&painter);
}

void BM_PaintNewMonth(benchmark::State& state)
{
    kx::LssCalendar calendar;
    calendar.resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    QImage image(calendar.size(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        // Alternate between two months so that every round builds and draws a month afresh.
        calendar.SetDate(QDate(2023, (step++ % 2) ? 2 : 3, 15));
        Render(calendar, image);
    }
}
BENCHMARK(BM_PaintNewMonth)->Args({420, 260})->Args({420, 120})->Unit(benchmark::kMillisecond);

void BM_RepaintSameMonth(benchmark::State& state)
{
    kx::LssCalendar calendar;
    calendar.resize(420, 260);
    calendar.SetDate(QDate(2023, 3, 22));
    QImage image(calendar.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        Render(calendar, image);
}
BENCHMARK(BM_RepaintSameMonth)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
