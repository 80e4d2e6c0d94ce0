/*
 * Times the light and selective colour algorithms on one WorkImage per case. Its pixels are reset
 * with the clock paused before each run, so every iteration begins with the same picture.
 */
#include <benchmark/benchmark.h>

#include <array>

#include "BenchCommon.h"
#include "imagecore/LightAlgorithm.h"
#include "imagecore/SelectiveColorAlgorithm.h"

namespace {

void BM_Light(benchmark::State& state) {
    bench::WorkImage img;
    bench::QuietListener l;
    for (auto _ : state) {
        state.PauseTiming();
        img.Reset();
        state.ResumeTiming();
        morvex::LightAlgorithm a(&l, img.pixels.data(), bench::kWidth, bench::kHeight, 30, -20, 25);
        a.Run();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Light)->Unit(benchmark::kMillisecond);

// One range (arg: range index) with all four sliders set, or all nine (arg 9).
void BM_SelectiveColor(benchmark::State& state) {
    bench::WorkImage img;
    bench::QuietListener l;
    std::array<std::array<int32_t, 4>, 9> rows{};
    std::array<int32_t*, 9> ptrs{};
    for (int i = 0; i < 9; ++i) {
        // Every range gets a valid pointer, and ranges not chosen point to four zeros. With arg 3
        // only row 3 is filled, as {40, -30, 25, 20}; the last value is -20 for even rows. The
        // pointers lead into rows, which must outlive the runs.
        ptrs[i] = rows[i].data();
        if (state.range(0) == 9 || state.range(0) == i) rows[i] = {40, -30, 25, (i % 2) ? 20 : -20};
    }
    for (auto _ : state) {
        state.PauseTiming();
        img.Reset();
        state.ResumeTiming();
        morvex::SelectiveColorAlgorithm a(&l, img.pixels.data(), bench::kWidth, bench::kHeight, ptrs.data());
        a.Run();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SelectiveColor)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

}  // namespace
