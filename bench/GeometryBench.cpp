/*
 * Times quarter turns, a free turn, halving resizes and auto levels on the shared benchmark image.
 * The rotate and resize classes are built anew in each iteration over one WorkImage and hand their
 * result to a FreeingListener, so the timing covers construction, run and release of the result.
 * The bilinear kernels are called directly instead and write into a vector allocated before the
 * loop. Auto levels gets no listener and has its pixels reset outside the timed span before each
 * run.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "BenchCommon.h"
#include "imagecore/Algorithm.h"
#include "imagecore/AutoLevels.h"
#include "imagecore/Geometry.h"
#include "imagecore/Scaling.h"

namespace {

// Frees each reported buffer at once, as the app's listener does when it
// replaces its pixels with the result.
class FreeingListener : public bench::QuietListener {
public:
    // The pointer is kept for comparison and is not read through, so it must stay the address of
    // the image handed to the algorithm.
    explicit FreeingListener(const int32_t* source) : source_(source) {}
    void OnAlgorithmFinished(int32_t* p, int32_t, int32_t) override {
        benchmark::DoNotOptimize(p);
        // A result reported in the source buffer belongs to the WorkImage, and deleting it would
        // free memory the image still uses. Any other pointer is released as a new[] array;
        // without that, each iteration would leak a whole picture.
        if (p != source_) delete[] p;
    }

private:
    const int32_t* source_;
};

void BM_QuarterTurnClockwise(benchmark::State& state) {
    bench::WorkImage img;
    FreeingListener listener(img.pixels.data());
    for (auto _ : state) {
        morvex::RotateAlgorithm a(&listener, img.pixels.data(), bench::kWidth, bench::kHeight, 1);
        a.Run();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_QuarterTurnClockwise)->Unit(benchmark::kMillisecond);

void BM_QuarterTurnCounterClockwise(benchmark::State& state) {
    bench::WorkImage img;
    FreeingListener listener(img.pixels.data());
    for (auto _ : state) {
        morvex::RotateAlgorithm a(&listener, img.pixels.data(), bench::kWidth, bench::kHeight, 0);
        a.Run();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_QuarterTurnCounterClockwise)->Unit(benchmark::kMillisecond);

void BM_FreeRotate7(benchmark::State& state) {
    bench::WorkImage img;
    FreeingListener listener(img.pixels.data());
    const float angle = static_cast<float>(7.0 * M_PI / 180.0);
    for (auto _ : state) {
        morvex::FreeRotateAlgorithm a(&listener, img.pixels.data(), bench::kWidth, bench::kHeight, angle);
        a.Run();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FreeRotate7)->Unit(benchmark::kMillisecond);

// The bilinear turn of 7 degrees the free-rotation record draws, into a
// buffer kept between runs, on the given number of threads.
void BM_FreeRotateBilinear7(benchmark::State& state) {
    const auto& src = bench::SourceImage();
    std::vector<int32_t> out(src.size());
    const double a = 7.0 * M_PI / 180.0, k = 1.2;
    const double cx = bench::kWidth / 2.0, cy = bench::kHeight / 2.0;
    const double c = std::cos(a) / k, s = std::sin(a) / k;
    // Dividing by k makes one output pixel step 1 / 1.2 = 0.83 source pixels, which enlarges the
    // picture. The entries are column pairs, x = m[0] * x + m[2] * y + m[4], and the last two hold
    // the centre still. For 4000 x 3000, c is about 0.827 and s about 0.102, so m[4] = 2000 - 1654
    // - 152, about 193.
    const double m[6] = {c, -s, s, c, cx - c * cx - s * cy, cy + s * cx - c * cy};
    for (auto _ : state) {
        morvex::BilinearAffine(src.data(), bench::kWidth, bench::kHeight, m, out.data(), bench::kWidth,
                               bench::kHeight, unsigned(state.range(0)));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
// Wall time is needed because the default clock counts the CPU time of the calling thread and
// would miss work done on the others.
BENCHMARK(BM_FreeRotateBilinear7)->ArgName("threads")->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ResizeHalf(benchmark::State& state) {
    bench::WorkImage img;
    FreeingListener listener(img.pixels.data());
    for (auto _ : state) {
        morvex::ResizeAlgorithm a(&listener, img.pixels.data(), bench::kWidth, bench::kHeight, bench::kWidth / 2,
                                  bench::kHeight / 2, 0);
        a.Run();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ResizeHalf)->Unit(benchmark::kMillisecond);

// The bilinear fallback, into a reused buffer.
void BM_ResampleBilinearHalf(benchmark::State& state) {
    const auto& src = bench::SourceImage();
    std::vector<int32_t> dst(size_t(bench::kWidth / 2) * (bench::kHeight / 2));
    for (auto _ : state) {
        morvex::ResampleBilinear(src.data(), bench::kWidth, bench::kHeight, dst.data(), bench::kWidth / 2,
                                 bench::kHeight / 2);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ResampleBilinearHalf)->Unit(benchmark::kMillisecond);

void BM_AutoLevels(benchmark::State& state) {
    bench::WorkImage img;
    for (auto _ : state) {
        state.PauseTiming();
        // Without the reset, every run after the first would start from pixels an earlier run had
        // already been given to level.
        img.Reset();
        state.ResumeTiming();
        morvex::AutoLevels a(nullptr, img.pixels.data(), bench::kWidth, bench::kHeight, nullptr);
        a.Run();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AutoLevels)->Unit(benchmark::kMillisecond);

}  // namespace
