// Load and save of a 4000 x 3000 JPEG at quality 0.9, beside libjpeg-turbo's
// own djpeg and cjpeg on the same image.
#ifdef VELMORA_HAVE_BRIDGE

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchCommon.h"
#include "bridge/Codecs.h"
#include "bridge/ImageLoading.h"
#include "bridge/ImageSaving.h"

namespace {

namespace fs = std::filesystem;

const fs::path& BenchDir() {
    static const fs::path dir = [] {
        fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / ("velmora-codec-bench-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// The source image as PPM (for cjpeg) and as our JPEG (for both loaders).
const fs::path& PpmFile() {
    static const fs::path p = [] {
        fs::path path = BenchDir() / "source.ppm";
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fprintf(f, "P6\n%d %d\n255\n", bench::kWidth, bench::kHeight);
        std::vector<uint8_t> row(size_t(bench::kWidth) * 3);
        const auto& src = bench::SourceImage();
        for (int y = 0; y < bench::kHeight; ++y) {
            for (int x = 0; x < bench::kWidth; ++x) {
                const uint32_t p = uint32_t(src[size_t(y) * bench::kWidth + x]);
                row[x * 3] = uint8_t(p >> 16);
                row[x * 3 + 1] = uint8_t(p >> 8);
                row[x * 3 + 2] = uint8_t(p);
            }
            std::fwrite(row.data(), 1, row.size(), f);
        }
        std::fclose(f);
        return path;
    }();
    return p;
}

std::shared_ptr<platform::StorageFile> Target(const char* name) {
    const fs::path path = BenchDir() / name;
    return std::make_shared<platform::StorageFile>(path, BenchDir(), false);
}

const std::shared_ptr<platform::StorageFile>& JpegFile() {
    static const auto file = [] {
        auto f = Target("source.jpg");
        const auto& src = bench::SourceImage();
        Velmora_::EncodeToFile(*f, platform::BitmapEncoder::JpegEncoderId, src.data(), bench::kWidth, bench::kHeight,
                               0.9f, 96, 96, nullptr);
        return f;
    }();
    return file;
}

bool HaveTool(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

void BM_CodecJpegSave(benchmark::State& state) {
    const auto& src = bench::SourceImage();
    auto target = Target("ours.jpg");
    for (auto _ : state) {
        if (!Velmora_::EncodeToFile(*target, platform::BitmapEncoder::JpegEncoderId, src.data(), bench::kWidth,
                                    bench::kHeight, 0.9f, 96, 96, nullptr))
            state.SkipWithError("encode failed");
    }
}
BENCHMARK(BM_CodecJpegSave)->Unit(benchmark::kMillisecond);

void BM_CodecJpegSaveCjpeg(benchmark::State& state) {
    if (!HaveTool("cjpeg")) {
        state.SkipWithError("cjpeg missing");
        return;
    }
    const std::string cmd = "cjpeg -quality 90 -outfile '" + (BenchDir() / "cjpeg.jpg").string() + "' '" +
                            PpmFile().string() + "'";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("cjpeg failed");
}
BENCHMARK(BM_CodecJpegSaveCjpeg)->Unit(benchmark::kMillisecond);

void BM_CodecJpegLoad(benchmark::State& state) {
    const auto& file = JpegFile();
    for (auto _ : state) {
        Velmora_::PixelBuffer img;
        if (!Velmora_::LoadImageFile(file, img, nullptr, nullptr) || img.width != bench::kWidth)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(img.pixels);
    }
}
BENCHMARK(BM_CodecJpegLoad)->Unit(benchmark::kMillisecond);

void BM_CodecJpegLoadDjpeg(benchmark::State& state) {
    if (!HaveTool("djpeg")) {
        state.SkipWithError("djpeg missing");
        return;
    }
    const std::string cmd = "djpeg -outfile '" + (BenchDir() / "djpeg.ppm").string() + "' '" +
                            JpegFile()->FsPath().string() + "'";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("djpeg failed");
}
BENCHMARK(BM_CodecJpegLoadDjpeg)->Unit(benchmark::kMillisecond);

}  // namespace

#endif  // VELMORA_HAVE_BRIDGE
