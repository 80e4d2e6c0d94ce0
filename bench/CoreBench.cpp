#include <benchmark/benchmark.h>

#include "BenchCommon.h"
#include "imagecore/Algorithm.h"

namespace {

class NoReport : public morvex::Algorithm {
public:
    using Algorithm::Algorithm;
    void Run() override {}
};

void BM_ChannelTables(benchmark::State& state) {
    bench::WorkImage img;
    int32_t t[256];
    for (int i = 0; i < 256; ++i) t[i] = 255 - i;
    for (auto _ : state) {
        NoReport a(nullptr, img.pixels.data(), bench::kWidth, bench::kHeight);
        a.ApplyChannelTables(t, t, t);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ChannelTables)->Unit(benchmark::kMillisecond);

}  // namespace
