// The effects data source: filling its four catalog lists with every pack
// installed, and the thumbnails of one screen of filters for a 4000 x 3000
// photo already fitted to the preview size (rendered on the thread pool).
#ifdef VELMORA_HAVE_DATA

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "BenchCommon.h"
#include "Data/EffectsPageDataSource.h"
#include "bridge/PixelBuffer.h"
#include "content/AddonsMgr.h"
#include "content/PipTemplates.h"
#include "effects/EffectsCatalog.h"
#include "platform/Threading.h"
#include "platform/ui/App.h"

namespace {

// Data under a private temporary root, an application holding the source
// and the UI dispatcher of the benchmark thread.
struct DataBenchEnv {
    DataBenchEnv() {
        root = std::filesystem::temp_directory_path() / ("velmora-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        setenv("VELMORA_HOME", root.c_str(), 1);
        app = std::make_shared<ui::Application>();
        ui::Application::Start(app);
        dispatcher = platform::CoreDispatcher::Main();
    }
    ~DataBenchEnv() {
        ui::Application::Reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path root;
    std::shared_ptr<ui::Application> app;
    std::shared_ptr<platform::CoreDispatcher> dispatcher;
};

void SetEveryPack(bool installed) {
    morvex::CAddonsMgr& mgr = morvex::CAddonsMgr::GetInstance();
    morvex::KeyList keys;
    mgr.GetAllKeys(keys);
    for (const auto& k : keys) mgr.SetInstalled(k, installed);
    morvex::EffectsCatalog::GetInstance().Rebuild();
    morvex::PipTemplates::GetInstance().Rebuild();
}

void BM_FillEffectListsEveryPackInstalled(benchmark::State& state) {
    DataBenchEnv env;
    SetEveryPack(true);
    std::size_t items = 0;
    for (auto _ : state) {
        auto source = std::make_shared<Data::EffectsPageDataSource>();
        source->BuildCatalogGroups();
        items = 0;
        for (const auto* list : {&source->AllEffects(), &source->AllFilters(), &source->AllFrames(), &source->AllPip()})
            for (const auto& g : (*list)->Items()) items += g->Items()->Size();
        benchmark::DoNotOptimize(items);
    }
    state.counters["items"] = double(items);
    SetEveryPack(false);
}
BENCHMARK(BM_FillEffectListsEveryPackInstalled)->Unit(benchmark::kMillisecond)->UseRealTime();

// The preview the filters page hands over: the photo fitted into 176 x 176.
Velmora_::PixelBuffer FittedPreview() {
    Velmora_::PixelBuffer photo;
    photo.Allocate(bench::kWidth, bench::kHeight);
    std::memcpy(photo.pixels, bench::SourceImage().data(), bench::SourceImage().size() * 4);
    Velmora_::PixelBuffer preview;
    Velmora_::ResampleToFit(photo, preview, 176, 176);
    return preview;
}

void BM_FilterScreenThumbnails15(benchmark::State& state) {
    DataBenchEnv env;
    auto source = std::make_shared<Data::EffectsPageDataSource>();
    env.app->Resources()["EffectsPageDataSource"] = source;
    source->StartLoading(env.dispatcher);
    env.dispatcher->RunUntilIdle(std::chrono::seconds(60));
    std::vector<Data::EffectsPageDataItemPtr> screen;
    for (const auto& g : source->AllFilters()->Items())
        for (const auto& item : g->Items()->Items())
            if (screen.size() < 15) screen.push_back(item);
    const Velmora_::PixelBuffer preview = FittedPreview();
    int rendered = 0;
    for (const auto& item : screen)
        item->PropertyChanged += [&rendered](const ui::Inspectable&, ui::PropertyChangedEventArgs& e) {
            if (e.PropertyName == "Image") ++rendered;
        };
    for (auto _ : state) {
        state.PauseTiming();
        source->SetCurrentPixels(new Velmora_::PixelBuffer(preview), 0);
        rendered = 0;
        state.ResumeTiming();
        for (const auto& item : screen) benchmark::DoNotOptimize(item->Image());
        env.dispatcher->RunUntilIdle(std::chrono::seconds(60));
        if (rendered != static_cast<int>(screen.size())) state.SkipWithError("not every thumbnail arrived");
    }
    state.counters["thumbnails"] = double(screen.size());
    state.counters["side"] = double(preview.width);
}
BENCHMARK(BM_FilterScreenThumbnails15)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

#endif  // VELMORA_HAVE_DATA
