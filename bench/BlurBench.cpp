// Blur, sharpen and focus-area algorithms over the 4000 x 3000 image.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchCommon.h"
#include "imagecore/LensBoost.h"
#include "imagecore/QuillBlur.h"
#include "imagecore/Sharpen.h"

namespace {

// Keeps the reported buffer so the run's allocation is freed outside the timing.
class KeepResult : public bench::QuietListener {
public:
    ~KeepResult() override { Drop(); }
    void Drop() {
        if (owned) delete[] result;
        result = nullptr;
        owned = false;
    }
    void OnAlgorithmFinished(int32_t* p, int32_t, int32_t) override { result = p; }
    int32_t* result = nullptr;
    bool owned = false;
};

// Times the run of the algorithm make gives for a listener; the buffer it
// allocates for its result is freed outside the timing.
template <class Make>
void TimeAllocatingRun(benchmark::State& state, Make make) {
    KeepResult l;
    for (auto _ : state) {
        auto algorithm = make(&l);
        algorithm.Run();
        benchmark::DoNotOptimize(l.result);
        state.PauseTiming();
        delete[] l.result;
        l.result = nullptr;
        state.ResumeTiming();
    }
}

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
    std::vector<int32_t> in(bench::SourceImage());
    TimeAllocatingRun(state, [&](KeepResult* l) {
        return morvex::QuillBlur(l, in.data(), bench::kWidth, bench::kHeight, 0, 2, 105);
    });
}
BENCHMARK(BM_QuillBlurAllocating)->Unit(benchmark::kMillisecond);

// Sharpen tool at its strongest level (window and threshold 105, amount 0.5).
void BM_QuillSharpen(benchmark::State& state) {
    bench::WorkImage img;
    TimeAllocatingRun(state, [&](KeepResult* l) {
        return morvex::QuillSharpen(l, img.pixels.data(), bench::kWidth, bench::kHeight, 50, 50, 50);
    });
}
BENCHMARK(BM_QuillSharpen)->Unit(benchmark::kMillisecond);

void BM_Sharpen(benchmark::State& state) {
    bench::WorkImage img;
    TimeAllocatingRun(state, [&](KeepResult* l) {
        return morvex::Sharpen(l, img.pixels.data(), bench::kWidth, bench::kHeight);
    });
}
BENCHMARK(BM_Sharpen)->Unit(benchmark::kMillisecond);

// Lens boost at blur level 0 (window 95 on this image), focus in the middle.
void BM_LensBoostFresh(benchmark::State& state) {
    bench::WorkImage img;
    KeepResult l;
    int32_t params[morvex::kLensParamCount] = {2000, 1500, 600, 1400, 0};
    for (auto _ : state) {
        state.PauseTiming();
        img.Reset();
        auto* lens = new morvex::LensCorrection2(&l, img.pixels.data(), bench::kWidth, bench::kHeight, params);
        state.ResumeTiming();
        lens->Run();
        benchmark::ClobberMemory();
        state.PauseTiming();
        delete lens;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LensBoostFresh)->Unit(benchmark::kMillisecond);

// Moving the focus: the cached blur is mixed again.
void BM_LensBoostRerun(benchmark::State& state) {
    bench::WorkImage img;
    KeepResult l;
    int32_t params[morvex::kLensParamCount] = {2000, 1500, 600, 1400, 0};
    morvex::LensCorrection2 lens(&l, img.pixels.data(), bench::kWidth, bench::kHeight, params);
    lens.Run();
    int32_t shift = 0;
    for (auto _ : state) {
        params[0] = 1800 + (shift++ % 8) * 50;
        lens.Run();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LensBoostRerun)->Unit(benchmark::kMillisecond);


const morvex::TiltShiftValues kTilt = {0.5f, 0.5f, 0.08f, 0.2f, 0.0f, 0.0f, 0.0f};

void BM_TiltShiftFresh(benchmark::State& state) {
    bench::WorkImage img;
    KeepResult l;
    morvex::TiltShiftValues v = kTilt;
    v[5] = static_cast<float>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        img.Reset();
        auto* t = new morvex::TiltShiftAlgorithm(&l, img.pixels.data(), bench::kWidth, bench::kHeight, v);
        state.ResumeTiming();
        t->Run();
        benchmark::ClobberMemory();
        state.PauseTiming();
        delete t;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TiltShiftFresh)->Arg(0)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_TiltShiftRerun(benchmark::State& state) {
    bench::WorkImage img;
    KeepResult l;
    morvex::TiltShiftValues v = kTilt;
    v[5] = static_cast<float>(state.range(0));
    morvex::TiltShiftAlgorithm t(&l, img.pixels.data(), bench::kWidth, bench::kHeight, v);
    t.Run();
    int32_t shift = 0;
    for (auto _ : state) {
        v[1] = 0.4f + 0.02f * static_cast<float>(shift++ % 8);
        t.SetValues(v);
        t.Run();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TiltShiftRerun)->Arg(0)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace
