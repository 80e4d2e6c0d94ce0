// Effect families over the 4000 x 3000 image, made through the factory.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchCommon.h"
#include "effects/EffectsCatalog.h"

namespace {

// Serves one uniform near-white mask of any requested size.
class BenchListener : public morvex::AlgorithmListenter {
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

void RunEffect(benchmark::State& state, int32_t id) {
    bench::WorkImage img;
    BenchListener listener;
    morvex::EffectParams params{0, 0};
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
