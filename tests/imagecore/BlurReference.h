// Straightforward models of the box blur and test images, shared by the
// blur, sharpen and focus-mask tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace blurtest {

// Deterministic image with every byte (alpha included) varied.
inline std::vector<int32_t> NoiseImage(int32_t w, int32_t h, uint32_t seed = 7) {
    std::vector<int32_t> v(size_t(w) * h);
    for (auto& p : v) {
        seed = seed * 1664525u + 1013904223u;
        p = static_cast<int32_t>(seed ^ (seed >> 13));
    }
    return v;
}

// Clipped box mean from an integral image in 64 bits, exact integer division.
// laneMask / fill as the blur defines them (lane 0 = bits 0-7 ... lane 3 = alpha).
inline std::vector<int32_t> ReferenceBlur(const std::vector<int32_t>& src, int32_t w, int32_t h, int32_t window,
                                          uint32_t laneMask, uint32_t fill) {
    const int32_t r = window / 2;
    std::vector<uint64_t> sat(size_t(w + 1) * (h + 1) * 4, 0);
    auto at = [&](int32_t x, int32_t y, int c) -> uint64_t& { return sat[(size_t(y) * (w + 1) + x) * 4 + c]; };
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                const uint64_t v = (static_cast<uint32_t>(src[size_t(y) * w + x]) >> (8 * c)) & 0xFF;
                at(x + 1, y + 1, c) = v + at(x, y + 1, c) + at(x + 1, y, c) - at(x, y, c);
            }
    std::vector<int32_t> out(src.size());
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const int32_t x0 = std::max(x - r, 0), x1 = std::min(x + r, w - 1);
            const int32_t y0 = std::max(y - r, 0), y1 = std::min(y + r, h - 1);
            const uint64_t count = uint64_t(x1 - x0 + 1) * (y1 - y0 + 1);
            uint32_t word = 0;
            for (int c = 0; c < 4; ++c) {
                const uint64_t s = at(x1 + 1, y1 + 1, c) - at(x0, y1 + 1, c) - at(x1 + 1, y0, c) + at(x0, y0, c);
                word |= static_cast<uint32_t>(s / count) << (8 * c);
            }
            out[size_t(y) * w + x] = static_cast<int32_t>(fill | (word & laneMask));
        }
    return out;
}

// Colour blur as the blurring users run it (channels 0..2).
inline std::vector<int32_t> ReferenceColourBlur(const std::vector<int32_t>& src, int32_t w, int32_t h,
                                                int32_t window) {
    return ReferenceBlur(src, w, h, window | 1, 0x00FFFFFFu, 0xFF000000u);
}

}  // namespace blurtest
