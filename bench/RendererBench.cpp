// Renderer effects and text over the 4000 x 3000 image.
#include <benchmark/benchmark.h>

#ifdef VELMORA_HAVE_BRIDGE

#include <cstring>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "bridge/DXImageSource.h"
#include "bridge/ImageEffects.h"
#include "bridge/RecordRunner.h"
#include "imagecore/Parallel.h"
#include "operations/ActionSet.h"

namespace {

// Threads the blur may use: the second argument, 0 for every worker of the host.
struct EffectThreadsScope {
    // WorkerThreadLimit() hands back a reference to a setting that outlives this object, so the
    // limit holds until the destructor writes 0. It does not restore the earlier value, so an
    // inner scope would end an outer one's limit.
    explicit EffectThreadsScope(int64_t n) { morvex::WorkerThreadLimit() = unsigned(n); }
    ~EffectThreadsScope() { morvex::WorkerThreadLimit() = 0; }
};

void BlurThreadArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"sd", "threads"});
    // Runs {10, 1}, {10, 0}, {40, 1}, {40, 0}: each sd on one thread, then on every worker.
    for (int sd : {10, 40})
        for (int threads : {1, 0}) b->Args({sd, threads});
}

void BM_RendererGaussianBlur(benchmark::State& state) {
    const auto& src = bench::SourceImage();
    std::vector<uint32_t> out(src.size());
    const float sd = float(state.range(0));
    // Made before the label is built, so that WorkerThreads() is asked with this case's limit
    // already in force.
    EffectThreadsScope threads(state.range(1));
    state.SetLabel(std::to_string(morvex::WorkerThreads()) + " threads");
    for (auto _ : state) {
        Velmora_::effects::GaussianBlur(reinterpret_cast<const uint32_t*>(src.data()), bench::kWidth, bench::kHeight,
                                        out.data(), sd);
        // The pixels are never read here. Passing the pointer out and clobbering memory makes the
        // compiler treat the writes as seen, so it cannot drop the work.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
// Wall time has to drive the measurement, since the default CPU time covers the calling thread and
// leaves out pool workers.
BENCHMARK(BM_RendererGaussianBlur)->Apply(BlurThreadArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RendererDirectionalBlur(benchmark::State& state) {
    const auto& src = bench::SourceImage();
    std::vector<uint32_t> out(src.size());
    const float sd = float(state.range(0));
    EffectThreadsScope threads(state.range(1));
    state.SetLabel(std::to_string(morvex::WorkerThreads()) + " threads");
    for (auto _ : state) {
        // Same buffers, sd values and thread cases as the Gaussian benchmark, so the two can be
        // compared case by case.
        Velmora_::effects::DirectionalBlur(reinterpret_cast<const uint32_t*>(src.data()), bench::kWidth,
                                           bench::kHeight, out.data(), sd, 30.0f);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RendererDirectionalBlur)->Apply(BlurThreadArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

// Records as the record runner replays them (no dispatcher), over a fresh
// copy of the photo each time; the copy is not timed.
template <class Make>
void TimeRecord(benchmark::State& state, Make make) {
    // The thread count is argument 0 here, not 1 as in the blurs above, because these cases have
    // no sd.
    EffectThreadsScope threads(state.range(0));
    state.SetLabel(std::to_string(morvex::WorkerThreads()) + " threads");
    for (auto _ : state) {
        state.PauseTiming();
        Velmora_::PixelBuffer photo;
        photo.Allocate(bench::kWidth, bench::kHeight);
        // 4000 x 3000 pixels of 4 bytes make 48,000,000 bytes. The copy is renewed for each
        // iteration because the record works on the photo it is given, and a second run would
        // start from an edited one.
        std::memcpy(photo.pixels, bench::SourceImage().data(), size_t(bench::kWidth) * bench::kHeight * 4);
        // The record is built while the timer is stopped, so only RunOperation() is measured.
        const morvex::OperationPtr record = make();
        state.ResumeTiming();
        Velmora_::RunOperation(nullptr, record, &photo, nullptr);
        benchmark::DoNotOptimize(photo.pixels);
        state.PauseTiming();
        photo.Free();
        // The timer must be running again when the iteration ends, because the library stops it
        // itself after the last one.
        state.ResumeTiming();
    }
}

void BM_RecordGaussianBlur10(benchmark::State& state) {
    TimeRecord(state, [] { return morvex::CBlur::Create({bench::kWidth, bench::kHeight, 10.0f, false, 0.0f}); });
}
BENCHMARK(BM_RecordGaussianBlur10)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RecordFreeRotate7(benchmark::State& state) {
    TimeRecord(state, [] { return morvex::CFreeRotate::Create(7.0f); });
}
BENCHMARK(BM_RecordFreeRotate7)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RecordQuarterTurn(benchmark::State& state) {
    // Read as a 2 x 2 matrix, 0, 1, -1, 0 is a turn of 90 degrees, which maps one axis onto the
    // other.
    TimeRecord(state, [] { return morvex::CRotate::Create(0, 1, -1, 0, 0, 0, true); });
}
BENCHMARK(BM_RecordQuarterTurn)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RecordHue(benchmark::State& state) {
    // The same 60 as in BM_RendererHueRotation, which calls the effect directly. Comparing the two
    // shows what the record path adds.
    TimeRecord(state, [] { return morvex::CHue::Create(60); });
}
BENCHMARK(BM_RecordHue)->ArgName("threads")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RendererHueRotation(benchmark::State& state) {
    const auto& src = bench::SourceImage();
    std::vector<uint32_t> out(src.size());
    float m[3][3];
    // Built once outside the loop, so the time is that of the pixel pass alone.
    Velmora_::effects::HueRotationMatrix(60.0f, m);
    for (auto _ : state) {
        // ColorMatrix() takes a pixel count, here 12,000,000, instead of a width and height.
        Velmora_::effects::ColorMatrix(reinterpret_cast<const uint32_t*>(src.data()), int64_t(src.size()), out.data(),
                                       m);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RendererHueRotation)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole renderer operations: bracket, effect, drawing and read-back.
void BM_RendererDrawEffect(benchmark::State& state) {
    // Declared before the renderer, so it is destroyed after it. The renderer is given its
    // address.
    Velmora_::PixelBuffer photo;
    photo.Allocate(bench::kWidth, bench::kHeight);
    std::memcpy(photo.pixels, bench::SourceImage().data(), size_t(bench::kWidth) * bench::kHeight * 4);
    Velmora_::DXImageSource r(bench::kWidth, bench::kHeight, false, false);
    r.SetSource(&photo);
    for (auto _ : state) {
        r.BeginDrawWhole();
        // Argument 0 selects the hue rotation and 1 the blur, with the same 60 and 10 as the
        // direct effect benchmarks. The difference from those is the cost of the drawing bracket.
        if (state.range(0) == 0) r.HueRotation(60.0f);
        else r.GaussianBlur(10.0f);
        r.EndDraw();
        benchmark::DoNotOptimize(r.pixels.pixels);
    }
}
BENCHMARK(BM_RendererDrawEffect)->ArgName("blur")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One 40-character line of system-font text on a small renderer.
void BM_RendererTextLine(benchmark::State& state) {
    Velmora_::DXImageSource r(640, 64, false, false);
    const std::wstring line = L"The quick brown fox jumps over a lazy do";
    for (auto _ : state) {
        r.BeginDrawWhole();
        // The rectangle covers the whole 640 x 64 renderer. 0xFF000000 is opaque black with alpha
        // in the top byte.
        r.DrawText(line, L"", L"DejaVu Sans", {0, 0, 640, 64}, 0.0f, 1.0f, 24, 0xFF000000u, 0, 0, false, false,
                   false, false, false);
        r.EndDraw();
        benchmark::DoNotOptimize(r.pixels.pixels);
    }
}
BENCHMARK(BM_RendererTextLine)->Unit(benchmark::kMillisecond);

}  // namespace

#endif
