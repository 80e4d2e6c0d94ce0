// Effect families over the 4000 x 3000 image, made through the factory.
#include <benchmark/benchmark.h>

#include "BenchCommon.h"

namespace {

void RunEffect(benchmark::State& state, int32_t id) {
    bench::MaskListener listener;
    bench::RunCatalogEffect(state, id, listener, {0, 0});
}

void BM_EffectTone5(benchmark::State& state) { RunEffect(state, 5); }
void BM_EffectMask4(benchmark::State& state) { RunEffect(state, 4); }
void BM_EffectLomo58(benchmark::State& state) { RunEffect(state, 58); }
void BM_EffectSwap28(benchmark::State& state) { RunEffect(state, 28); }
void BM_EffectSelfMade25(benchmark::State& state) { RunEffect(state, 25); }
void BM_EffectThreshold90(benchmark::State& state) { RunEffect(state, 90); }

BENCHMARK(BM_EffectTone5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectMask4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectLomo58)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectSwap28)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectSelfMade25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectThreshold90)->Unit(benchmark::kMillisecond);

}  // namespace
