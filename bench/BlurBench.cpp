// Blur, sharpen and focus-area algorithms over the 4000 x 3000 image.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchCommon.h"
#include "imagecore/QuillBlur.h"

namespace {

// Keeps the reported buffer so the run's allocation is freed outside the timing.
class KeepResult : public morvex::AlgorithmListenter {
public:
    ~KeepResult() override { Drop(); }
    void Drop() {
        if (owned) delete[] result;
        result = nullptr;
        owned = false;
    }
    void OnAlgorithmStarted() override {}
    void OnAlgorithmFinished(int32_t* p, int32_t, int32_t) override { result = p; }
    void OnAlgorithmNotify1(int32_t, int32_t, int32_t) override {}
    void OnAlgorithmNotify2(int32_t, int32_t, int32_t) override {}
    int32_t* LoadScaledImage(const char*, int32_t, int32_t, bool) override { return nullptr; }
    int32_t* LoadFittedImage(const char*, int32_t*, int32_t*, bool) override { return nullptr; }
    int32_t* result = nullptr;
    bool owned = false;
};

// Window given directly, into a buffer the caller provides.
void BM_QuillBlur(benchmark::State& state) {
    const auto& src = bench::SourceImage();
    std::vector<int32_t> in(src), out(src.size());
    KeepResult l;
    for (auto _ : state) {
        morvex::QuillBlur blur(&l, in.data(), bench::kWidth, bench::kHeight, 0, 2,
                               static_cast<int32_t>(state.range(0)), out.data());
        blur.Run();
        benchmark::DoNotOptimize(l.result);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_QuillBlur)->Arg(3)->Arg(21)->Arg(105)->Arg(175)->Unit(benchmark::kMillisecond);

// The blur allocating its own result, as the two-base users run it.
void BM_QuillBlurAllocating(benchmark::State& state) {
    const auto& src = bench::SourceImage();
    std::vector<int32_t> in(src);
    KeepResult l;
    for (auto _ : state) {
        morvex::QuillBlur blur(&l, in.data(), bench::kWidth, bench::kHeight, 0, 2, 105);
        blur.Run();
        benchmark::DoNotOptimize(l.result);
        state.PauseTiming();
        delete[] l.result;
        l.result = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_QuillBlurAllocating)->Unit(benchmark::kMillisecond);

}  // namespace
