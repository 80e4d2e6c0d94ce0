// Gradient filters and the dated filter packs over the 4000 x 3000 image,
// made through the factory.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchCommon.h"
#include "effects/EffectsCatalog.h"

namespace {

// These families load nothing; the listener only takes the reports.
class QuietListener : public morvex::AlgorithmListenter {
public:
    void OnAlgorithmStarted() override {}
    void OnAlgorithmFinished(int32_t*, int32_t, int32_t) override {}
    void OnAlgorithmNotify1(int32_t, int32_t, int32_t) override {}
    void OnAlgorithmNotify2(int32_t, int32_t, int32_t) override {}
    int32_t* LoadScaledImage(const char*, int32_t, int32_t, bool) override { return nullptr; }
    int32_t* LoadFittedImage(const char*, int32_t*, int32_t*, bool) override { return nullptr; }
};

void RunFilter(benchmark::State& state) {
    const int32_t id = static_cast<int32_t>(state.range(0));
    bench::WorkImage img;
    QuietListener listener;
    const morvex::EffectParams params{0, 0};
    for (auto _ : state) {
        state.PauseTiming();
        img.Reset();
        std::shared_ptr<morvex::Algorithm> a;
        morvex::EffectsCatalog::GetInstance().CreateEffectAlgorithm(a, id, &listener, img.pixels.data(), bench::kWidth,
                                                                    bench::kHeight, params);
        state.ResumeTiming();
        a->Run();
        benchmark::DoNotOptimize(img.pixels.data());
        benchmark::ClobberMemory();
    }
}

// 250: gradient map by grey; 301, 302: gradient layer (multiply, colour);
// 211: strip grade; 206: tables and saturation; 281: long curve chain.
BENCHMARK(RunFilter)->Name("BM_GradientFilter")->Arg(250)->Arg(301)->Arg(302)->Unit(benchmark::kMillisecond);
BENCHMARK(RunFilter)->Name("BM_FilterPack")->Arg(206)->Arg(211)->Arg(222)->Arg(281)->Arg(288)->Arg(461)
    ->Unit(benchmark::kMillisecond);

}  // namespace
