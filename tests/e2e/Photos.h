// Photos the journeys open: smooth colour fields with a few hard edges, so
// that tone changes, filters and geometry all show.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bridge/Codecs.h"

namespace e2e {

inline std::vector<int32_t> PhotoPixels(int w, int h, int seed) {
    std::vector<int32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t r = static_cast<uint32_t>((x * 255 / w + seed * 40) & 0xFF);
            const uint32_t g = static_cast<uint32_t>((y * 255 / h + seed * 90) & 0xFF);
            const uint32_t b = ((x / 64 + y / 64 + seed) % 2) ? 200u : 60u;
            px[static_cast<size_t>(y) * w + x] = static_cast<int32_t>(0xFF000000u | (r << 16) | (g << 8) | b);
        }
    return px;
}

// Writes a JPEG photo; false when it could not be written.
inline bool WritePhoto(const std::filesystem::path& path, int w, int h, int seed = 0) {
    const std::vector<int32_t> px = PhotoPixels(w, h, seed);
    Velmora_::codecs::EncodeOptions options;
    std::vector<uint8_t> jpeg;
    Velmora_::codecs::EncodeJpeg(px.data(), w, h, options, jpeg);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    return static_cast<bool>(out.flush());
}

}  // namespace e2e
