// Blend modes over the 4000 x 3000 image with a second image of the same
// size (the image shifted by a quarter row and inverted), single thread.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchCommon.h"
#include "imagecore/BlendOperation.h"

namespace {

const std::vector<int32_t>& LayerImage() {
    static const std::vector<int32_t> layer = [] {
        const auto& src = bench::SourceImage();
        std::vector<int32_t> v(src.size());
        const size_t shift = bench::kWidth / 4 + 7;
        for (size_t i = 0; i < v.size(); ++i) v[i] = src[(i + shift) % src.size()] ^ 0x00FFFFFF;
        return v;
    }();
    return layer;
}

template <class Helper>
void BM_Blend(benchmark::State& state) {
    bench::WorkImage img;
    const auto& layer = LayerImage();
    Helper helper;
    for (auto _ : state) {
        state.PauseTiming();
        img.Reset();
        state.ResumeTiming();
        helper.BlendLayer(img.pixels.data(), layer.data(), static_cast<int32_t>(img.pixels.size()));
        benchmark::ClobberMemory();
    }
}

// Opacity as a per-mille argument.
template <class Helper>
void BM_BlendFaded(benchmark::State& state) {
    bench::WorkImage img;
    const auto& layer = LayerImage();
    Helper helper(0, static_cast<float>(state.range(0)) / 1000.0f);
    for (auto _ : state) {
        state.PauseTiming();
        img.Reset();
        state.ResumeTiming();
        helper.BlendLayer(img.pixels.data(), layer.data(), static_cast<int32_t>(img.pixels.size()));
        benchmark::ClobberMemory();
    }
}

#define BLEND_BENCH(Helper) BENCHMARK_TEMPLATE(BM_Blend, morvex::Helper)->Unit(benchmark::kMillisecond)
BLEND_BENCH(ScreenHelper);
BLEND_BENCH(OverlayHelper);
BLEND_BENCH(MultiplyHelper);
BLEND_BENCH(SoftLightHelper);
BLEND_BENCH(HardLightHelper);
BLEND_BENCH(DarkenHelper);
BLEND_BENCH(LightenHelper);
BLEND_BENCH(ColorBurnHelper);
BLEND_BENCH(ColorDodgeHelper);
BLEND_BENCH(LinearDodgeHelper);
BLEND_BENCH(ExclusionHelper);
BLEND_BENCH(DiffHelper);
#undef BLEND_BENCH

// Soft light is the costliest mode; 0.35 is one of the opacities that no
// fixed-point scale fades exactly.
BENCHMARK_TEMPLATE(BM_BlendFaded, morvex::SoftLightHelper)->Arg(600)->Arg(350)->Unit(benchmark::kMillisecond);

}  // namespace
