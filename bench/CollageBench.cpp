// The collage page composing and writing a 2500 x 2500 collage of nine
// cells from 12 MP photos, one cell pinched fifty times, as confirming it
// does in the app. "peak_buffers" is the heap's high-water mark over the
// run in output buffers (2500 x 2500 x 4 bytes).
#if defined(VELMORA_HAVE_APP) && defined(VELMORA_HAVE_PAGES)

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "AppBench.h"
#include "BenchCommon.h"
#include "Data/PicFramesPageDataSource.h"
#include "HeapPeak.h"
#include "app/App.h"
#include "app/Common/AppSettings.h"
#include "app/Common/AppState.h"
#include "app/Common/NavigationArgs.h"
#include "app/Navigation.h"
#include "bridge/ImageSaving.h"
#include "bridge/RecentsStore.h"
#include "pages/PicFramesPage.h"
#include "platform/ui/Markup.h"
#include "platform/ui/TestDriver.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Root() {
    static const fs::path dir = bench::MakeScratchDir("collage");
    return dir;
}

// Nine 4000 x 3000 JPEGs.
const std::vector<fs::path>& Photos() {
    static const std::vector<fs::path> files = [] {
        const fs::path dir = Root() / "photos";
        fs::create_directories(dir);
        const fs::path first = dir / "p0.jpg";
        platform::StorageFile f(first, dir, false);
        Velmora_::EncodeToFile(f, platform::BitmapEncoder::JpegEncoderId, bench::SourceImage().data(), bench::kWidth,
                               bench::kHeight, 0.9f, 96, 96, nullptr);
        std::vector<fs::path> v{first};
        for (int i = 1; i < 9; ++i) {
            v.push_back(dir / ("p" + std::to_string(i) + ".jpg"));
            fs::copy_file(first, v.back(), fs::copy_options::overwrite_existing);
        }
        return v;
    }();
    return files;
}

std::string NineCells() {
    std::string xml = "<template><id>90</id>";
    const int edges[] = {0, 33, 67, 100};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            xml += "<frame><id>" + std::to_string(r * 3 + c) + "</id><left>" + std::to_string(edges[c]) +
                   "</left><top>" + std::to_string(edges[r]) + "</top><width>" +
                   std::to_string(edges[c + 1] - edges[c]) + "</width><height>" +
                   std::to_string(edges[r + 1] - edges[r]) + "</height></frame>";
    return xml + "</template>";
}

class Stub : public ui::Page {
public:
    Stub() { SetContent(std::make_shared<ui::Grid>()); }
};

// The app in a 480 x 640 window (a 400 x 400 canvas) with the collage page
// and stand-ins for the pages it hands over to.
struct CollageSession {
    CollageSession() {
        Root();
        bench::ResetApp();
        const fs::path buildDir = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
        if (fs::exists(buildDir / "pages" / "PicFramesPage.xaml")) ui::MarkupLoader::SetMarkupRoot(buildDir);
        Velmora_::RegisterAppPages();
        Velmora_::RegisterPicFramesPage();
        for (const char* name : {"Velmora_.StartPage", "Velmora_.MainPage", "Velmora_.FinalPage",
                                 "Velmora_.CameraPage"})
            Velmora_::RegisterPage(name, [] { return std::make_shared<Stub>(); });
        Velmora_::SetCatalogStartup({});
        app = std::make_shared<Velmora_::App>();
        driver = std::make_unique<ui::TestDriver>(app);
        templates = std::make_shared<Velmora_::Data::PicFramesPageDataSource>();
        app->Resources()["PicFramesPageDataSource"] = templates;
        driver->Resize(480, 640);
        driver->Launch();
        driver->RunUntilIdle();
        std::vector<Velmora_::PicFramesTemplate> records(2);
        Velmora_::Data::ParseTemplateText(Velmora_::Data::kTemplate1Xml, records[0]);
        Velmora_::Data::ParseTemplateText(NineCells(), records[1]);
        templates->BuildFrameGroups(records);
    }
    ~CollageSession() {
        driver.reset();
        ui::PageRegistry::Clear();
        ui::MarkupLoader::SetMarkupRoot({});
        Velmora_::AppState::Instance().ResetForTesting();
        Velmora_::App::ResetForTesting();
    }
    // The nine photos in their cells, the first pinched fifty times.
    bool Open() {
        auto package = std::make_shared<Velmora_::CollageOpenPackage>();
        for (const auto& p : Photos())
            package->Files().push_back(std::make_shared<platform::StorageFile>(p, p.parent_path(), true));
        Velmora_::NavigateTo(Velmora_::PageNames::PicFramesPage, package);
        if (!driver->RunUntilIdle(std::chrono::seconds(120))) return false;
        const auto& c = Velmora_::AppState::Instance().collage;
        if (c.layout.frames.size() != 9) return false;
        const double fitted = c.slots[0].scale;
        ui::ManipulationDelta pinch;
        pinch.Scale = 50;
        return driver->ManipulateElement("imageBorder0", pinch) && driver->RunUntilIdle() &&
               c.slots[0].scale > 40 * fitted;
    }
    std::shared_ptr<Velmora_::App> app;
    std::unique_ptr<ui::TestDriver> driver;
    std::shared_ptr<Velmora_::Data::PicFramesPageDataSource> templates;
};

void BM_CollageComposeAndWrite9x12MP(benchmark::State& state) {
    Photos();
    CollageSession session;
    double peakBuffers = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Velmora_::NavigateTo(Velmora_::PageNames::StartPage);
        if (!session.driver->RunUntilIdle() || !session.Open()) {
            state.SkipWithError("collage did not open with nine pinched cells");
            break;
        }
        const std::size_t before = heappeak::Current();
        heappeak::ResetPeak();
        state.ResumeTiming();
        const bool confirmed =
            session.driver->Check("okButton", true) && session.driver->RunUntilIdle(std::chrono::seconds(120));
        state.PauseTiming();
        const auto& out = Velmora_::AppState::Instance().sourceImage;
        if (!confirmed || out.width != 2500 || out.height != 2500 || session.driver->CurrentPageType() != "Velmora_.FinalPage") {
            state.SkipWithError("no 2500 x 2500 collage written");
            break;
        }
        const double buffer = 2500.0 * 2500.0 * 4.0;
        peakBuffers = std::max(peakBuffers, double(heappeak::Peak() - before) / buffer);
        state.ResumeTiming();
    }
    if (heappeak::Available()) state.counters["peak_buffers"] = peakBuffers;
}
BENCHMARK(BM_CollageComposeAndWrite9x12MP)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

#endif
