// Repaints of a 480 x 800 window holding 1,000 elements, as multiples of a
// memcpy of the window's own pixels (counter "x_window_memcpy").
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/paint/Painter.h"
#include "platform/ui/Markup.h"
#include "platform/ui/TestDriver.h"

namespace {

constexpr int kW = 480, kH = 800;

double WindowMemcpySeconds() {
    static const double s = [] {
        std::vector<uint8_t> a(size_t(kW) * kH * 4, 7), b(a.size());
        double best = 1e9;
        for (int round = 0; round < 50; ++round) {
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < 20; ++i) {
                std::memcpy(b.data(), a.data(), a.size());
                benchmark::DoNotOptimize(b.data());
                benchmark::ClobberMemory();
            }
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 20);
        }
        return best;
    }();
    return s;
}

void RunPaint(benchmark::State& state, const std::string& xml) {
    ui::TestDriver driver;
    driver.Window()->SetContent(ui::MarkupLoader::LoadFromString(xml));
    ui::paint::Painter painter;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
    cairo_t* cr = cairo_create(surface);
    painter.Paint(cr, *driver.Window());
    double best = 1e9;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        painter.Paint(cr, *driver.Window());
        cairo_surface_flush(surface);
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    // The best repaint against the best memcpy of the window's pixels.
    state.counters["x_window_memcpy"] = best / WindowMemcpySeconds();
    state.counters["drawn"] = painter.Stats().drawn;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// A scrolled list of 500 rows (a border and a text each): most lie outside the view.
void BM_Paint_List1000(benchmark::State& state) {
    std::string xml = R"(<ScrollViewer Width="480" Height="800"><StackPanel>)";
    for (int i = 0; i < 500; ++i)
        xml += R"(<Border Height="40" Background="#FF303030"><TextBlock Text="Row )" + std::to_string(i) + R"("/></Border>)";
    xml += "</StackPanel></ScrollViewer>";
    RunPaint(state, xml);
}
BENCHMARK(BM_Paint_List1000)->Unit(benchmark::kMicrosecond);

// 1,000 small tiles, every one in view.
void BM_Paint_Tiles1000(benchmark::State& state) {
    std::string xml = R"(<Canvas Width="480" Height="800" Background="Black">)";
    for (int i = 0; i < 1000; ++i)
        xml += R"(<Border Canvas.Left=")" + std::to_string((i % 25) * 19) + R"(" Canvas.Top=")" +
               std::to_string((i / 25) * 20) + R"(" Width="17" Height="18" Background="#FF406080"/>)";
    xml += "</Canvas>";
    RunPaint(state, xml);
}
BENCHMARK(BM_Paint_Tiles1000)->Unit(benchmark::kMicrosecond);

}  // namespace
