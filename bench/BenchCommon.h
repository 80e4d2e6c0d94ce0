// Shared 4000 x 3000 test image for the benchmarks.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace bench {

constexpr int32_t kWidth = 4000;
constexpr int32_t kHeight = 3000;

// A deterministic photo-like image: gradients plus a little noise.
inline const std::vector<int32_t>& SourceImage() {
    static const std::vector<int32_t> img = [] {
        std::vector<int32_t> v(size_t(kWidth) * kHeight);
        uint32_t seed = 12345;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const uint32_t n = (seed >> 24) & 0x1F;
                const uint32_t r = (x * 255 / kWidth + n) & 0xFF;
                const uint32_t g = (y * 255 / kHeight + n) & 0xFF;
                const uint32_t b = ((x + y) * 255 / (kWidth + kHeight) + n) & 0xFF;
                v[size_t(y) * kWidth + x] = int32_t(0xFF000000u | (r << 16) | (g << 8) | b);
            }
        return v;
    }();
    return img;
}

// Working copy, refreshed outside the timed region.
struct WorkImage {
    std::vector<int32_t> pixels = SourceImage();
    void Reset() { std::memcpy(pixels.data(), SourceImage().data(), pixels.size() * 4); }
};

}  // namespace bench
