// Repaints of a 480 x 800 window holding 1,000 elements, as multiples of a
// memcpy of the window's own pixels (480 * 800 * 4 bytes, counter
// "x_window_memcpy"), and the way of a mouse press from SDL to the page's
// handler and to the frame that shows it. The painter runs on one thread
// (counter "threads"); "hw_threads" is the machine's.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/WindowHost.h"
#include "platform/paint/Painter.h"
#include "platform/ui/Markup.h"
#include "platform/ui/TestDriver.h"

namespace {

constexpr int kW = 480, kH = 800;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

double WindowMemcpySeconds() {
    static const double s = [] {
        std::vector<uint8_t> a(size_t(kW) * kH * 4, 7), b(a.size());
        double best = 1e9;
        for (int round = 0; round < 50; ++round) {
            const auto t0 = Clock::now();
            for (int i = 0; i < 20; ++i) {
                std::memcpy(b.data(), a.data(), a.size());
                benchmark::DoNotOptimize(b.data());
                benchmark::ClobberMemory();
            }
            best = std::min(best, Seconds(t0, Clock::now()) / 20);
        }
        return best;
    }();
    return s;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

void Describe(benchmark::State& state) {
    state.counters["window_w"] = kW;
    state.counters["window_h"] = kH;
    state.counters["threads"] = 1;
    state.counters["hw_threads"] = std::thread::hardware_concurrency();
    state.counters["memcpy_us"] = WindowMemcpySeconds() * 1e6;
}

// 500 rows of a border and a text each in a scrolled list: most lie outside the view.
std::string ListPage() {
    std::string xml = R"(<ScrollViewer Width="480" Height="800"><StackPanel>)";
    for (int i = 0; i < 500; ++i)
        xml += R"(<Border Height="40" Background="#FF303030"><TextBlock Text="Row )" + std::to_string(i) + R"("/></Border>)";
    return xml + "</StackPanel></ScrollViewer>";
}

// 1,000 small tiles, every one in view.
std::string TilesPage(const std::string& extra = "") {
    std::string xml = R"(<Canvas x:Name="page" Width="480" Height="800" Background="Black">)";
    for (int i = 0; i < 1000; ++i)
        xml += R"(<Border Canvas.Left=")" + std::to_string((i % 25) * 19) + R"(" Canvas.Top=")" +
               std::to_string((i / 25) * 20) + R"(" Width="17" Height="18" Background="#FF406080"/>)";
    return xml + extra + "</Canvas>";
}

enum class Repaint {
    Unchanged,  // nothing changed: the kept frame
    Changed,    // one element's colour changed: its area drawn again
    Whole,      // the whole frame drawn again (what every repaint cost before frames were kept)
};

void RunPaint(benchmark::State& state, const std::string& xml, Repaint mode) {
    ui::TestDriver driver;
    auto root = ui::MarkupLoader::LoadFromString(xml);
    driver.Window()->SetContent(root);
    // The first element that draws a background: its colour is the change.
    ui::UIElementPtr changing = root;
    while (!changing->Children().empty() && !std::dynamic_pointer_cast<ui::Border>(changing))
        changing = changing->Children().front();
    ui::paint::Painter painter;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    cairo_t* cr = cairo_create(surface);
    painter.Paint(cr, *driver.Window());
    std::vector<double> times;
    int step = 0;
    for (auto _ : state) {
        if (mode == Repaint::Whole) painter.Invalidate();
        if (mode == Repaint::Changed)
            changing->SetBackground(std::make_shared<ui::SolidColorBrush>(ui::Color{255, 40, uint8_t(step++ & 63), 40}));
        const auto t0 = Clock::now();
        painter.Paint(cr, *driver.Window());
        cairo_surface_flush(surface);
        benchmark::ClobberMemory();
        times.push_back(Seconds(t0, Clock::now()));
    }
    // The best and the median repaint against the best memcpy of the window's pixels.
    state.counters["x_window_memcpy"] = *std::min_element(times.begin(), times.end()) / WindowMemcpySeconds();
    state.counters["x_window_memcpy_median"] = Median(times) / WindowMemcpySeconds();
    state.counters["drawn"] = painter.Stats().drawn;
    state.counters["reused"] = painter.Stats().reused;
    Describe(state);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void BM_Paint_List1000(benchmark::State& state) { RunPaint(state, ListPage(), Repaint::Unchanged); }
BENCHMARK(BM_Paint_List1000)->Unit(benchmark::kMicrosecond);
void BM_Paint_Tiles1000(benchmark::State& state) { RunPaint(state, TilesPage(), Repaint::Unchanged); }
BENCHMARK(BM_Paint_Tiles1000)->Unit(benchmark::kMicrosecond);
void BM_Paint_List1000_Changed(benchmark::State& state) { RunPaint(state, ListPage(), Repaint::Changed); }
BENCHMARK(BM_Paint_List1000_Changed)->Unit(benchmark::kMicrosecond);
void BM_Paint_Tiles1000_Changed(benchmark::State& state) { RunPaint(state, TilesPage(), Repaint::Changed); }
BENCHMARK(BM_Paint_Tiles1000_Changed)->Unit(benchmark::kMicrosecond);
void BM_Paint_List1000_Whole(benchmark::State& state) { RunPaint(state, ListPage(), Repaint::Whole); }
BENCHMARK(BM_Paint_List1000_Whole)->Unit(benchmark::kMicrosecond);
void BM_Paint_Tiles1000_Whole(benchmark::State& state) { RunPaint(state, TilesPage(), Repaint::Whole); }
BENCHMARK(BM_Paint_Tiles1000_Whole)->Unit(benchmark::kMicrosecond);

// A mouse press on a button over the 1,000 tiles, pushed into SDL's queue:
// the time until the page's handler runs and until the host has put the
// frame with the pressed button on screen (SDL's dummy video driver).
// "same_frame" is the share of presses whose handler ran before, and whose
// look was in, the first frame the host showed after the press.
void BM_Press_ReachesThePageInTheSameFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ui::TestDriver driver;
    auto root = ui::MarkupLoader::LoadFromString(TilesPage(
        R"(<Button x:Name="press" Canvas.Left="100" Canvas.Top="300" Width="160" Height="60" Content="Press"/>)"));
    driver.Window()->SetContent(root);
    ui::host::HostOptions options;
    options.width = kW;
    options.height = kH;
    options.resizable = false;
    ui::host::WindowHost host(driver.Window(), options);
    std::string error;
    if (!host.Open(&error)) {
        state.SkipWithError(("no SDL video: " + error).c_str());
        return;
    }
    host.PumpUntilIdle(std::chrono::seconds(2));
    Clock::time_point handled;
    int framesAtHandler = -1;
    root->AddHandler(
        root->PointerPressed,
        [&](const ui::Inspectable&, ui::PointerRoutedEventArgs&) {
            handled = Clock::now();
            framesAtHandler = host.Frames();
        },
        true);
    auto push = [&](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.button.type = type;
        e.button.windowID = SDL_GetWindowID(host.NativeWindow());
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = 180;
        e.button.y = 330;
        SDL_PushEvent(&e);
    };
    std::vector<double> toHandler, toFrame;
    int presses = 0, sameFrame = 0;
    for (auto _ : state) {
        const int frames = host.Frames();
        framesAtHandler = -1;
        const auto t0 = Clock::now();
        push(SDL_MOUSEBUTTONDOWN);
        host.PumpOnce(0);
        const auto shown = Clock::now();
        ++presses;
        if (framesAtHandler == frames && host.Frames() == frames + 1) ++sameFrame;
        if (framesAtHandler >= 0) toHandler.push_back(Seconds(t0, handled));
        toFrame.push_back(Seconds(t0, shown));
        state.PauseTiming();
        push(SDL_MOUSEBUTTONUP);
        host.PumpOnce(0);
        state.ResumeTiming();
    }
    const double m = WindowMemcpySeconds();
    state.counters["handler_us"] = Median(toHandler) * 1e6;
    state.counters["frame_us"] = Median(toFrame) * 1e6;
    state.counters["frame_x_window_memcpy"] = Median(toFrame) / m;
    state.counters["frame_x_window_memcpy_best"] =
        toFrame.empty() ? 0 : *std::min_element(toFrame.begin(), toFrame.end()) / m;
    state.counters["same_frame"] = presses ? double(sameFrame) / presses : 0;
    Describe(state);
}
BENCHMARK(BM_Press_ReachesThePageInTheSameFrame)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
