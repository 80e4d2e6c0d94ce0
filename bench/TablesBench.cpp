// Point operations of the table tools and the basic adjustments over the
// 4000 x 3000 image, in place, single thread.
#include <benchmark/benchmark.h>

#include "BenchCommon.h"
#include "imagecore/Adjustments.h"
#include "imagecore/LookupTables.h"

namespace {

using bench::kHeight;
using bench::kWidth;

void BM_Levels(benchmark::State& state) {
    bench::WorkImage img;
    // Adds nothing but an empty Run(), which gives a concrete type on which ApplyChannelTables()
    // can be timed by itself.
    class Apply : public morvex::Algorithm {
    public:
        using Algorithm::Algorithm;
        void Run() override {}
    };
    for (auto _ : state) {
        // Set up anew in each iteration, so the time includes building the three tables as well as
        // applying them.
        morvex::Levels levels;
        for (int c = 0; c < 3; ++c) {
            levels.inBlack[c] = 12;
            levels.inWhite[c] = 230;
            levels.gamma[c] = 1.2;
        }
        // Has to come after the loop that fills in the settings, since the tables are made from
        // them.
        levels.BuildTables();
        Apply a(nullptr, img.pixels.data(), kWidth, kHeight);
        // Works in place on the one image, so from the second iteration on the input is the
        // previous output.
        a.ApplyChannelTables(levels.tables[0], levels.tables[1], levels.tables[2]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Levels)->Unit(benchmark::kMillisecond);

void BM_Curves(benchmark::State& state) {
    bench::WorkImage img;
    const int32_t points[] = {0, 0, 64, 50, 128, 140, 192, 210, 255, 255, 0, 20, 255, 235, 0, 0, 128, 100, 255, 255};
    // Counts of numbers, not of points: 10 + 4 + 6 = 20 entries in the flat array, which is 5, 2
    // and 3 pairs. The first number of each pair rises within its curve. A changed point list
    // needs its count changed too.
    const int32_t counts[] = {10, 4, 6};
    for (auto _ : state) {
        // Constructed inside the loop, so whatever the constructor prepares is part of the time.
        morvex::Curves c(nullptr, img.pixels.data(), kWidth, kHeight, points, counts);
        c.Run();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Curves)->Unit(benchmark::kMillisecond);

void BM_GContrast(benchmark::State& state) {
    bench::WorkImage img;
    for (auto _ : state) {
        morvex::GContrastAlgorithm g(nullptr, img.pixels.data(), kWidth, kHeight, 20);
        g.Run();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GContrast)->Unit(benchmark::kMillisecond);

// Shared body for algorithms built from a listener, pixels, size and one integer. A type with
// another constructor, such as ChangeColorAlgorithm, needs its own benchmark.
template <class A>
void ValueRun(benchmark::State& state) {
    bench::WorkImage img;
    const int32_t value = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        A a(nullptr, img.pixels.data(), kWidth, kHeight, value);
        a.Run();
        benchmark::ClobberMemory();
    }
}

void BM_Brightness(benchmark::State& state) { ValueRun<morvex::BrightnessAlgorithm>(state); }
void BM_Contrast(benchmark::State& state) { ValueRun<morvex::ContrastAlgorithm>(state); }
void BM_Temperature(benchmark::State& state) { ValueRun<morvex::TemperatureAlgorithm>(state); }
void BM_Invert(benchmark::State& state) { ValueRun<morvex::InvertAlgorithm>(state); }
BENCHMARK(BM_Brightness)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Contrast)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Temperature)->Arg(30)->Unit(benchmark::kMillisecond);
// Three separate cases, reported in the order 1, 0, 2, with the number passed on as the
// algorithm's value.
BENCHMARK(BM_Invert)->Arg(1)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_ColorBalance(benchmark::State& state) {
    bench::WorkImage img;
    const int32_t attributes[3] = {20, -5, -30};
    for (auto _ : state) {
        morvex::ChangeColorAlgorithm a(nullptr, img.pixels.data(), kWidth, kHeight, attributes, 100);
        a.Run();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ColorBalance)->Unit(benchmark::kMillisecond);

// Arg 0: hue shift of 20; arg 1: saturation of 30.
void BM_HueSaturation(benchmark::State& state) {
    bench::WorkImage img;
    // Argument 0 gives {20, 0} and argument 1 gives {0, 30}. One entry is left at zero each time,
    // so the two adjustments are timed apart.
    const int32_t pair[2] = {state.range(0) == 0 ? 20 : 0, state.range(0) == 0 ? 0 : 30};
    for (auto _ : state) {
        morvex::HueSaturationAlgorithm a(nullptr, img.pixels.data(), kWidth, kHeight, pair);
        a.Run();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HueSaturation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
