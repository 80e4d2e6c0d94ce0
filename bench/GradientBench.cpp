// Gradient filters and the dated filter packs over the 4000 x 3000 image,
// made through the factory.
#include <benchmark/benchmark.h>

#include "BenchCommon.h"

namespace {

// These families load nothing; the listener only takes the reports.
void RunFilter(benchmark::State& state) {
    bench::QuietListener listener;
    bench::RunCatalogEffect(state, static_cast<int32_t>(state.range(0)), listener, {0, 0});
}

// 250: gradient map by grey; 301, 302: gradient layer (multiply, colour);
// 211: strip grade; 206: tables and saturation; 281: long curve chain.
BENCHMARK(RunFilter)->Name("BM_GradientFilter")->Arg(250)->Arg(301)->Arg(302)->Unit(benchmark::kMillisecond);
BENCHMARK(RunFilter)->Name("BM_FilterPack")->Arg(206)->Arg(211)->Arg(222)->Arg(281)->Arg(288)->Arg(461)
    ->Unit(benchmark::kMillisecond);

}  // namespace
