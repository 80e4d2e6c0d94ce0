// Photos, a served UI dispatcher and a small package of masks for the
// wrapper and runner tests.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bridge/AlgorithmW.h"
#include "bridge/PixelBuffer.h"
#include "operations/OperationParams.h"
#include "platform/Threading.h"

namespace bridgetest {

// Smooth colour ramps with a little texture, alpha 0xFF.
inline Velmora_::PixelBuffer Photo(int32_t w, int32_t h) {
    Velmora_::PixelBuffer b;
    b.Allocate(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t r = uint32_t(40 + x * 170 / (w > 1 ? w - 1 : 1));
            const uint32_t g = uint32_t(40 + y * 170 / (h > 1 ? h - 1 : 1));
            const uint32_t bl = uint32_t(((x / 4 + y / 4) % 2) ? 90 : 150);
            b.pixels[size_t(y) * w + x] = int32_t(0xFF000000u | (r << 16) | (g << 8) | bl);
        }
    return b;
}

// A brush stroke of effect 1 through the given points.
inline morvex::BrushStroke Stroke(int32_t type, int32_t color, float radius = 6.0f,
                                  std::vector<morvex::BrushPoint> points = {{10, 10}, {30, 20}, {50, 30}}) {
    morvex::BrushStroke s;
    s.brushType = type;
    s.color = color;
    s.effectId = 1;
    s.brushRadius = radius;
    s.points = std::move(points);
    return s;
}

inline bool SamePixels(const Velmora_::PixelBuffer& a, const Velmora_::PixelBuffer& b) {
    if (a.width != b.width || a.height != b.height) return false;
    if (!a.pixels || !b.pixels) return a.pixels == b.pixels;
    for (int64_t i = 0; i < int64_t(a.width) * a.height; ++i)
        if (a.pixels[i] != b.pixels[i]) return false;
    return true;
}

// Counts completions and remembers the thread of the last one.
struct CountingHandler : Velmora_::IOnCompleteHandler {
    void OnComplete() override {
        ++calls;
        thread = std::this_thread::get_id();
    }
    std::atomic<int> calls{0};
    std::thread::id thread;
};

// Runs work on a worker thread while this thread serves the dispatcher
// given to it; rethrows what the work threw.
inline void WithServedUi(const std::function<void(const std::shared_ptr<platform::CoreDispatcher>&)>& work) {
    auto ui = std::make_shared<platform::CoreDispatcher>();
    std::atomic<bool> done{false};
    std::exception_ptr error;
    std::thread worker([&] {
        try {
            work(ui);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    });
    while (!done) {
        ui->ProcessEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
    ui->ProcessEvents();
    if (error) std::rethrow_exception(error);
}

// A mask file as the picture-in-picture designs store them.
inline std::string MaskText(int w, int h, const std::string& path) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(w) + " " +
           std::to_string(h) + "\">\n  <path d=\"" + path + "\"/>\n</svg>\n";
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace bridgetest
