// The save page against the command line: a 12 MP work saved at Original
// size with brightness, crop and a filter, and a folder of 16 photos. The
// page is driven through its frame as the app runs it; the command line is
// `velmora apply` in process. "cores" is CPU time over wall time.
#ifdef VELMORA_HAVE_APP

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "AppBench.h"
#include "BenchCommon.h"
#include "Data/EffectsPageDataSource.h"
#include "app/App.h"
#include "app/Common/AppSettings.h"
#include "app/Common/AppState.h"
#include "app/FinalPage.h"
#include "app/Navigation.h"
#include "bridge/ImageLoading.h"
#include "bridge/ImageSaving.h"
#include "bridge/PixelBuffer.h"
#include "bridge/RecentsStore.h"
#include "cli/Apply.h"
#include "operations/Operation.h"
#include "platform/ui/Markup.h"
#include "platform/ui/TestDriver.h"

namespace {

namespace fs = std::filesystem;

// The directory is made on the first call and shared by every benchmark here. Inputs and
// command-line output go below it.
const fs::path& Root() {
    static const fs::path dir = bench::MakeScratchDir("save");
    return dir;
}

// Both sides apply these same three edits: the page takes them straight into AppState, the command
// line reads them from the file EditsFile() writes.
morvex::OperationHistory History() {
    morvex::OperationHistory h;
    h.Add(morvex::CBrightness::Create(20));
    h.Add(morvex::CCrop::Create({1000, 750, 50, 40, 900, 660}));
    h.Add(morvex::CFilter::Create(14, 10));
    return h;
}

void WriteJpeg(const fs::path& p, const int32_t* pixels, int32_t w, int32_t h) {
    platform::StorageFile f(p, p.parent_path(), false);
    Velmora_::EncodeToFile(f, platform::BitmapEncoder::JpegEncoderId, pixels, w, h, 0.9f, 96, 96, nullptr);
}

const fs::path& Photo12MP() {
    // The static initialiser encodes the photo once, on first use. Callers ask for the path before
    // their timed loop, so the encoding is not measured.
    static const fs::path p = [] {
        const fs::path path = Root() / "photo.jpg";
        WriteJpeg(path, bench::SourceImage().data(), bench::kWidth, bench::kHeight);
        return path;
    }();
    return p;
}

const fs::path& EditsFile() {
    static const fs::path p = [] {
        auto folder = std::make_shared<platform::StorageFolder>(Root(), Root(), false);
        Velmora_::RecentsStore::SaveHistoryFile(folder, L"edits.xml", History());
        // Must name the same file that SaveHistoryFile() was given, as the path is put together
        // again here.
        return Root() / "edits.xml";
    }();
    return p;
}

// 16 photos of 3000 x 2000.
const fs::path& Folder16() {
    static const fs::path p = [] {
        const fs::path dir = Root() / "sixteen";
        fs::create_directories(dir);
        Velmora_::PixelBuffer src;
        src.width = bench::kWidth;
        src.height = bench::kHeight;
        Velmora_::PixelBuffer small;
        small.Allocate(3000, 2000);
        // The 4:3 image is fitted to 3:2, so the axes scale differently: 3000/4000 = 0.75 across
        // and 2000/3000 = 0.67 down.
        Velmora_::PixelBuffer::Resample(bench::SourceImage().data(), bench::kWidth, bench::kHeight, small.pixels,
                                        3000, 2000);
        // One resampled picture is encoded 16 times as p0.jpg to p15.jpg. That is 16 x 6 = 96
        // megapixels, eight times the single 12 MP photo.
        for (int i = 0; i < 16; ++i) WriteJpeg(dir / ("p" + std::to_string(i) + ".jpg"), small.pixels, 3000, 2000);
        return dir;
    }();
    return p;
}

// User plus system time of the whole process, so the work of pool threads counts too.
double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// Runs body once per iteration and reports the cores used.
template <class Body>
void Timed(benchmark::State& state, Body body) {
    // Both clocks are read around the whole loop, so setup done by the caller stays out. With 6 s
    // of CPU time in 2 s of wall time, "cores" is 3.
    const double cpu0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["cores"] = (CpuSeconds() - cpu0) / wall;
}

void RunCommandLine(benchmark::State& state, const std::vector<std::string>& args) {
    Timed(state, [&] {
        std::ostringstream out, err;
        // A nonzero return marks the benchmark as failed, with the text collected in err as the
        // reason. The streams are new for each run, so messages do not pile up.
        if (velmora_cli::Main(args, out, err) != 0) state.SkipWithError(err.str().c_str());
    });
}

// The app with the save page shown over a 12 MP work.
struct SavePageHost {
    // The order matters: old app state is reset first, pages and resources are registered before
    // Launch(), and AppState is filled before going to the save page, which works from it.
    SavePageHost() {
        Root();
        bench::ResetApp();
        app = std::make_shared<Velmora_::App>();
        // The start page is just an empty grid, enough for the launch to have somewhere to land.
        Velmora_::RegisterPage(Velmora_::PageNames::StartPage, [] {
            auto p = std::make_shared<ui::Page>();
            p->SetContent(std::make_shared<ui::Grid>());
            return p;
        });
        driver = std::make_unique<ui::TestDriver>(app);
        app->Resources()["EffectsPageDataSource"] = std::make_shared<Data::EffectsPageDataSource>();
        driver->Launch();
        driver->RunUntilIdle();
        auto& st = Velmora_::AppState::Instance();
        auto file = std::make_shared<platform::StorageFile>(Photo12MP(), Root(), true);
        Velmora_::ImageResolution res;
        Velmora_::LoadImageFile(file, st.sourceImage, &res, nullptr);
        st.dpiX = res.dpiX;
        st.dpiY = res.dpiY;
        st.localImageFile = file;
        st.origImagePath = file->Path();
        st.imageName = L"photo.jpg";
        st.localImageFileName = L"tempImage.jpg";
        // The page gets the edits as records, without going through edits.xml.
        st.history.Assign(History());
        // Only allocated: nothing is drawn into this buffer here.
        st.renderedImage.Allocate(800, 600);
        Velmora_::NavigateTo(Velmora_::PageNames::FinalPage);
        driver->RunUntilIdle();
        // Null when the current page is of another type. The benchmarks check for that before they
        // use the page.
        page = std::dynamic_pointer_cast<Velmora_::FinalPage>(driver->CurrentPage());
    }
    // The page reference goes before the driver that showed it, and the registry is emptied last
    // so that the next host registers its pages anew. The app itself is released after this body,
    // with the members.
    ~SavePageHost() {
        page.reset();
        driver.reset();
        ui::PageRegistry::Clear();
    }
    std::shared_ptr<Velmora_::App> app;
    std::unique_ptr<ui::TestDriver> driver;
    std::shared_ptr<Velmora_::FinalPage> page;
};

void BM_SavePageOriginal12MP(benchmark::State& state) {
    SavePageHost host;
    if (!host.page) {
        state.SkipWithError("no save page");
        return;
    }
    const auto& st = Velmora_::AppState::Instance();
    Timed(state, [&] {
        // Asking for the source's own width and height is what makes this a save at Original size.
        // A false return is reported as "busy".
        if (!host.page->SaveAtSize(st.sourceImage.width, st.sourceImage.height)) state.SkipWithError("busy");
        // The save goes on after SaveAtSize() returns, so the loop has to run until idle.
        // Otherwise the time would cover only the start, and the next iteration could meet a save
        // still under way.
        host.driver->RunUntilIdle(std::chrono::seconds(120));
    });
}
BENCHMARK(BM_SavePageOriginal12MP)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VelmoraApply12MP(benchmark::State& state) {
    // The argument list is built before the timed loop, so making the photo and the edits file is
    // not measured. Each iteration writes to the same cli.jpg.
    RunCommandLine(state, {"apply", EditsFile().string(), Photo12MP().string(), (Root() / "cli.jpg").string()});
}
BENCHMARK(BM_VelmoraApply12MP)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FolderRun16(benchmark::State& state) {
    SavePageHost host;
    if (!host.page) {
        state.SkipWithError("no save page");
        return;
    }
    auto folder = std::make_shared<platform::StorageFolder>(Folder16(), Folder16(), true);
    Timed(state, [&] {
        ui::FolderPickerContinuationEventArgs args;
        args.Folder = folder;
        // Hands over the folder as if the user had just picked it, so no picker is shown. The same
        // event loop then carries the run to its end, with up to 300 s allowed.
        host.page->ContinueFolderPicker(args);
        host.driver->RunUntilIdle(std::chrono::seconds(300));
    });
}
BENCHMARK(BM_FolderRun16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VelmoraApplyFolder16(benchmark::State& state) {
    // The results go to cli-out, beside the input folder and not in it, so a later iteration does
    // not find them among its photos.
    RunCommandLine(state, {"apply", EditsFile().string(), Folder16().string(), (Root() / "cli-out").string()});
}
BENCHMARK(BM_VelmoraApplyFolder16)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

#endif  // VELMORA_HAVE_APP
