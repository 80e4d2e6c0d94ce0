// A small deterministic photo-like image for the effect tests.
#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

inline std::vector<int32_t> MakePhoto(int32_t w, int32_t h) {
    std::vector<int32_t> v(size_t(w) * h);
    uint32_t seed = 7;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const uint32_t n = (seed >> 27) & 0x0F;
            const uint32_t r = (x * 255 / (w > 1 ? w - 1 : 1) + n) & 0xFF;
            const uint32_t g = (y * 255 / (h > 1 ? h - 1 : 1) + n) & 0xFF;
            const uint32_t b = (255 - (x + y) * 255 / (w + h) + n) & 0xFF;
            v[size_t(y) * w + x] = int32_t(0xFF000000u | (r << 16) | (g << 8) | b);
        }
    return v;
}

// Grey of a word by the grey weights, written out independently of the code.
inline int32_t WeightedGrey(uint32_t w) {
    const int32_t r = (w >> 16) & 0xFF, g = (w >> 8) & 0xFF, b = w & 0xFF;
    return int32_t(r * 0.3f) + int32_t(g * 0.59f) + int32_t(b * 0.11f);
}

}  // namespace testsupport
