// The editor hub opening a 4000 x 3000 JPEG to its fitted preview (decode,
// orientation, fit, render of an empty history) and one incremental render
// of a brightness record at preview size, beside libjpeg-turbo decoding the
// same file at full and at reduced scale.
#ifdef VELMORA_HAVE_APP

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "Data/EffectsPageDataSource.h"
#include "Data/OperationMgrDataSource.h"
#include "app/Common/AppState.h"
#include "app/MainPage.h"
#include "app/Navigation.h"
#include "bridge/ImageSaving.h"
#include "operations/Operation.h"
#include "platform/Storage.h"
#include "platform/ui/Markup.h"
#include "platform/ui/TestDriver.h"

namespace {

namespace fs = std::filesystem;

// The photo and the data root of the run, removed at exit.
struct HubFolder {
    // A memory-backed folder is preferred, which keeps disk speed out of the open times. The
    // process id in the name separates benchmark processes running side by side.
    HubFolder() {
        fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        path = base / ("velmora-hub-bench-" + std::to_string(::getpid()));
        fs::create_directories(path / "home");
        setenv("VELMORA_HOME", (path / "home").c_str(), 1);
    }
    // The error_code overload reports failure without throwing, since an exception leaving a
    // destructor would end the process.
    ~HubFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// The folder is made on the first call and removed when statics are destroyed at exit. That first
// call also sets VELMORA_HOME, so it has to come before any code that reads the variable.
const fs::path& HubDir() {
    static const HubFolder folder;
    return folder.path;
}

// The photo is encoded once, on the first call. HubDir() is called inside the initialiser, so the
// folder's static is complete before this one and is destroyed after it.
const std::shared_ptr<platform::StorageFile>& PhotoFile() {
    static const auto file = [] {
        const fs::path path = HubDir() / "photo.jpg";
        auto f = std::make_shared<platform::StorageFile>(path, HubDir(), false);
        const auto& src = bench::SourceImage();
        Velmora_::EncodeToFile(*f, platform::BitmapEncoder::JpegEncoderId, src.data(), bench::kWidth, bench::kHeight,
                               0.9f, 96, 96, nullptr);
        return f;
    }();
    return file;
}

std::vector<uint8_t> PhotoBytes() {
    std::vector<uint8_t> bytes;
    platform::ReadFileWhole(PhotoFile()->FsPath(), bytes);
    return bytes;
}

// libjpeg-turbo alone: the compressed bytes to BGRX words at 1 / denom scale.
void BM_HubLibjpegDecode(benchmark::State& state) {
    // Reading the file here, which also encodes it if this is its first use, keeps both out of the
    // decode times.
    const auto bytes = PhotoBytes();
    const unsigned denom = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        // A fresh image each time, as every decode makes one.
        std::unique_ptr<uint8_t[]> pixels;
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr err;
        // The error handler must be in place before jpeg_create_decompress, which already reports
        // its own failures through it.
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&cinfo, TRUE);
        // Colour space and scale go between the header and the start: jpeg_read_header fills in
        // defaults that would overwrite earlier settings, and jpeg_start_decompress fixes the
        // output size from them. At denom 8, 4000 x 3000 becomes 500 x 375, a buffer of 750,000
        // bytes.
        cinfo.out_color_space = JCS_EXT_BGRX;
        cinfo.scale_num = 1;
        cinfo.scale_denom = denom;
        jpeg_start_decompress(&cinfo);
        pixels.reset(new uint8_t[size_t(cinfo.output_width) * cinfo.output_height * 4]);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = pixels.get() + size_t(cinfo.output_scanline) * cinfo.output_width * 4;
            // Each call moves output_scanline forward by the rows it delivered, which is what ends
            // the loop.
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(pixels.get());
    }
}
BENCHMARK(BM_HubLibjpegDecode)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The fit of a decoded photo into the hub's box, alone.
void BM_HubFitIntoBox(benchmark::State& state) {
    Velmora_::PixelBuffer photo;
    photo.Allocate(bench::kWidth, bench::kHeight);
    std::copy(bench::SourceImage().begin(), bench::SourceImage().end(), photo.pixels);
    for (auto _ : state) {
        Velmora_::PixelBuffer fitted;
        // The tighter side decides the scale: 440 / 4000 = 0.11 against 760 / 3000 = 0.25, so the
        // photo comes out 440 x 330.
        Velmora_::ResampleToFit(photo, fitted, 440, 760);
        benchmark::DoNotOptimize(fitted.pixels);
    }
}
BENCHMARK(BM_HubFitIntoBox)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 480 x 800 window with the app's pages and data sources, as the app has them.
struct HubSession {
    // HubDir() runs first so that VELMORA_HOME is set before the application exists. Pages and
    // data sources are registered before the first navigation, which happens in Open().
    HubSession() {
        HubDir();
        // Two parents up from the executable is taken as the build folder: build/bench/x gives
        // build. The markup root changes only if MainPage.xaml is found there.
        const fs::path buildDir = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
        if (fs::exists(buildDir / "app" / "MainPage.xaml")) ui::MarkupLoader::SetMarkupRoot(buildDir);
        app = std::make_shared<ui::Application>();
        driver = std::make_unique<ui::TestDriver>(app);
        Velmora_::RegisterAppPages();
        app->Resources()["EffectsPageDataSource"] = std::make_shared<Data::EffectsPageDataSource>();
        app->Resources()["OperationMgrDataSource"] = std::make_shared<Data::OperationMgrDataSource>();
        auto frame = std::make_shared<ui::Frame>();
        driver->Window()->SetContent(frame);
        Velmora_::MainPage::ResetForTesting();
    }
    // The driver goes first, while the page registry and application state it was running with are
    // still in place. The resets then let the next session in this process start afresh.
    ~HubSession() {
        driver.reset();
        ui::PageRegistry::Clear();
        Velmora_::AppState::Instance().ResetForTesting();
        Velmora_::MainPage::ResetForTesting();
    }
    // Idle alone does not prove success, as a failed load can settle too. The width check ties it
    // to a finished preview, whose fitted width is 440.
    bool Open() {
        auto package = std::make_shared<Velmora_::FileOpenPackage>();
        package->File = PhotoFile();
        Velmora_::NavigateTo(Velmora_::PageNames::MainPage, package);
        return driver->RunUntilIdle(std::chrono::seconds(60)) &&
               Velmora_::AppState::Instance().renderedImage.width == 440;
    }
    // Returns null when the current page is not a MainPage.
    std::shared_ptr<Velmora_::MainPage> Hub() {
        return std::dynamic_pointer_cast<Velmora_::MainPage>(driver->CurrentPage());
    }
    std::shared_ptr<ui::Application> app;
    std::unique_ptr<ui::TestDriver> driver;
};

void BM_HubOpenJpeg(benchmark::State& state) {
    // Encodes the photo before the loop; otherwise the first Open() would pay for it inside the
    // timed span.
    PhotoFile();
    HubSession session;
    for (auto _ : state)
        if (!session.Open()) state.SkipWithError("open failed");
}
BENCHMARK(BM_HubOpenJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HubIncrementalBrightness(benchmark::State& state) {
    HubSession session;
    if (!session.Open()) {
        state.SkipWithError("open failed");
        return;
    }
    auto& s = Velmora_::AppState::Instance();
    s.history.Add(morvex::CBrightness::Create(25));
    auto hub = session.Hub();
    // The record is undone first so that the first timed Redo has something to apply. Each
    // iteration then times one Redo up to idle and takes it back with the clock paused.
    hub->Undo();
    session.driver->RunUntilIdle();
    for (auto _ : state) {
        hub->Redo();
        session.driver->RunUntilIdle();
        state.PauseTiming();
        hub->Undo();
        session.driver->RunUntilIdle();
        state.ResumeTiming();
    }
    if (s.history.GetCurrentIndex() != -1) state.SkipWithError("redo did not run");
}
BENCHMARK(BM_HubIncrementalBrightness)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

#endif  // VELMORA_HAVE_APP
