// The overlay, lomo, 80s, chocolate, old book, cross processing, ink-wash,
// October 2015, cartoon and oil painting looks over the 4000 x 3000 image,
// made through the factory. Oil painting runs at its largest radius (level 50).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchCommon.h"
#include "effects/EffectsCatalog.h"

namespace {

// Serves one uniform near-white mask of any requested size.
class MaskListener : public morvex::AlgorithmListenter {
public:
    void OnAlgorithmStarted() override {}
    void OnAlgorithmFinished(int32_t*, int32_t, int32_t) override {}
    void OnAlgorithmNotify1(int32_t, int32_t, int32_t) override {}
    void OnAlgorithmNotify2(int32_t, int32_t, int32_t) override {}
    int32_t* LoadScaledImage(const char*, int32_t w, int32_t h, bool) override {
        if (mask_.size() != size_t(w) * h) mask_.assign(size_t(w) * h, int32_t(0xFFF0E8E0u));
        return mask_.data();
    }
    int32_t* LoadFittedImage(const char* path, int32_t* w, int32_t* h, bool flag) override {
        return LoadScaledImage(path, *w, *h, flag);
    }

private:
    std::vector<int32_t> mask_;
};

void RunLook(benchmark::State& state) {
    const int32_t id = int32_t(state.range(0));
    const int32_t level = id == 1950 ? 50 : 0;
    bench::WorkImage img;
    MaskListener listener;
    for (auto _ : state) {
        state.PauseTiming();
        img.Reset();
        std::shared_ptr<morvex::Algorithm> a;
        morvex::EffectsCatalog::GetInstance().CreateEffectAlgorithm(a, id, &listener, img.pixels.data(), bench::kWidth,
                                                                    bench::kHeight, {level, 0});
        state.ResumeTiming();
        a->Run();
        benchmark::DoNotOptimize(img.pixels.data());
        benchmark::ClobberMemory();
    }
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
