// Photos the journeys open: smooth colour fields with a few hard edges, so
// that tone changes, filters and geometry all show.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bridge/Codecs.h"

namespace e2e {

// Red ramps left to right and green top to bottom, while blue alternates between 60 and 200 in
// 64-pixel squares. The seed shifts both ramps, and an odd seed swaps the squares. The result is
// row by row with full alpha, and equal arguments give equal pixels.
inline std::vector<int32_t> PhotoPixels(int w, int h, int seed) {
    std::vector<int32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The mask wraps the ramp, which makes a hard edge. At width 640 and seed 2 red starts
            // at 80, and at x = 442 the sum 176 + 80 = 256 becomes 0.
            const uint32_t r = static_cast<uint32_t>((x * 255 / w + seed * 40) & 0xFF);
            const uint32_t g = static_cast<uint32_t>((y * 255 / h + seed * 90) & 0xFF);
            const uint32_t b = ((x / 64 + y / 64 + seed) % 2) ? 200u : 60u;
            px[static_cast<size_t>(y) * w + x] = static_cast<int32_t>(0xFF000000u | (r << 16) | (g << 8) | b);
        }
    return px;
}

// A beach at dusk: sky, sun, sea and sand, for the journey whose screen is
// the README's picture.
inline std::vector<int32_t> LandscapePixels(int w, int h) {
    std::vector<int32_t> px(static_cast<size_t>(w) * h);
    auto mix = [](double a, double b, double t) { return static_cast<uint32_t>(a + (b - a) * std::clamp(t, 0.0, 1.0)); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double u = double(x) / w, v = double(y) / h;
            // The shoreline waves between 0.68 and 0.76 of the height, below the sky's end at
            // 0.55, so each column has a band of sea.
            const double shore = 0.72 + 0.04 * std::sin(u * 9.0);
            uint32_t r, g, b;
            if (v < 0.55) {  // sky
                r = mix(70, 250, v / 0.55);
                g = mix(90, 170, v / 0.55);
                b = mix(170, 120, v / 0.55);
                // Scaling dy by h / w measures both distances in picture widths, so the sun stays
                // round. Its radius is sqrt(0.006), about 0.077 of the width, or 124 pixels at
                // width 1600.
                const double dx = u - 0.68, dy = (v - 0.38) * h / w;
                if (dx * dx + dy * dy < 0.006) r = 255, g = 230, b = 160;
            } else if (v < shore) {  // sea with ripples
                const double ripple = 0.5 + 0.5 * std::sin(y * 0.45 + std::sin(x * 0.05) * 2.0);
                r = mix(30, 120, ripple * 0.6);
                g = mix(80, 150, ripple * 0.6);
                b = mix(130, 190, ripple * 0.6);
            } else {  // sand
                r = mix(220, 170, (v - shore) / (1 - shore));
                g = mix(190, 140, (v - shore) / (1 - shore));
                b = mix(140, 100, (v - shore) / (1 - shore));
            }
            px[static_cast<size_t>(y) * w + x] = static_cast<int32_t>(0xFF000000u | (r << 16) | (g << 8) | b);
        }
    return px;
}

inline bool WritePixels(const std::filesystem::path& path, const std::vector<int32_t>& px, int w, int h) {
    Velmora_::codecs::EncodeOptions options;
    std::vector<uint8_t> jpeg;
    Velmora_::codecs::EncodeJpeg(px.data(), w, h, options, jpeg);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    // Flushing here brings a late write error into the result. A stream that failed to open also
    // gives false.
    return static_cast<bool>(out.flush());
}

// Writes a JPEG photo; false when it could not be written.
inline bool WritePhoto(const std::filesystem::path& path, int w, int h, int seed = 0) {
    return WritePixels(path, PhotoPixels(w, h, seed), w, h);
}

inline bool WriteLandscape(const std::filesystem::path& path, int w, int h) {
    return WritePixels(path, LandscapePixels(w, h), w, h);
}

}  // namespace e2e
