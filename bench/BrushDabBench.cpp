// Brush dabs of the paint page on the 12 MP working image: one dab of the
// largest brush (radius 60) against one copy of the image, and one stroke of
// 200 samples.
#include <benchmark/benchmark.h>

#ifdef VELMORA_HAVE_BRIDGE

#include <cstring>

#include "BenchCommon.h"
#include "bridge/DXImageSource.h"

namespace {

struct DabImages {
    Velmora_::PixelBuffer image, layer;
    DabImages() {
        const auto& src = bench::SourceImage();
        image.Allocate(bench::kWidth, bench::kHeight);
        std::memcpy(image.pixels, src.data(), size_t(bench::kWidth) * bench::kHeight * 4);
        layer.Allocate(bench::kWidth, bench::kHeight);
        for (size_t i = 0; i < size_t(bench::kWidth) * bench::kHeight; ++i) layer.pixels[i] = int32_t(0xFF2080C0u);
    }
};

DabImages& Images() {
    static DabImages images;
    return images;
}

void BM_BrushDabLargest(benchmark::State& state) {
    auto& im = Images();
    Velmora_::DXImageSource renderer(bench::kWidth, bench::kHeight, true, false);
    float x = 1000;
    for (auto _ : state) {
        renderer.DrawDabInto(im.image, &im.layer, x, 1500, 60.0f, true);
        x = x > 3000 ? 1000 : x + 7;
        benchmark::DoNotOptimize(im.image.pixels);
    }
}
BENCHMARK(BM_BrushDabLargest)->Unit(benchmark::kMicrosecond);

void BM_BrushDabReferenceImageCopy(benchmark::State& state) {
    auto& im = Images();
    Velmora_::PixelBuffer copy;
    copy.Allocate(bench::kWidth, bench::kHeight);
    for (auto _ : state) {
        std::memcpy(copy.pixels, im.image.pixels, size_t(bench::kWidth) * bench::kHeight * 4);
        benchmark::DoNotOptimize(copy.pixels);
    }
}
BENCHMARK(BM_BrushDabReferenceImageCopy)->Unit(benchmark::kMicrosecond);

void BM_BrushStroke200Samples(benchmark::State& state) {
    auto& im = Images();
    Velmora_::DXImageSource renderer(bench::kWidth, bench::kHeight, true, false);
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i)
            renderer.DrawDabInto(im.image, &im.layer, 500.0f + i * 12.0f, 1000.0f + i * 5.0f, 25.0f, true);
        benchmark::DoNotOptimize(im.image.pixels);
    }
}
BENCHMARK(BM_BrushStroke200Samples)->Unit(benchmark::kMillisecond);

}  // namespace

#endif
