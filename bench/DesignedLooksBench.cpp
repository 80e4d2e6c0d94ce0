// The overlay, lomo, 80s, chocolate, old book, cross processing, ink-wash,
// October 2015, cartoon and oil painting looks over the 4000 x 3000 image,
// made through the factory. Oil painting runs at its largest radius (level 50).
#include <benchmark/benchmark.h>

#include "BenchCommon.h"

namespace {

void RunLook(benchmark::State& state) {
    const int32_t id = int32_t(state.range(0));
    bench::MaskListener listener;
    bench::RunCatalogEffect(state, id, listener, {id == 1950 ? 50 : 0, 0});
}

// Every id of the families.
void LookIds(benchmark::internal::Benchmark* b) {
    for (int id : {24, 55, 62, 86, 1900, 1950}) b->Arg(id);
    for (int id = 29; id <= 45; ++id) b->Arg(id);
    for (int id = 69; id <= 85; ++id) b->Arg(id);
    for (int id = 231; id <= 238; ++id) b->Arg(id);
}

BENCHMARK(RunLook)->Name("BM_Look")->Apply(LookIds)->Unit(benchmark::kMillisecond);

}  // namespace
