// Small helpers of the renderer tests: pixel access, solid images, counts.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include "bridge/DXImageSource.h"

namespace testsupport {

inline uint32_t At(const Velmora_::PixelBuffer& b, int x, int y) {
    return uint32_t(b.pixels[size_t(y) * b.width + x]);
}
inline int Alpha(uint32_t p) { return int(p >> 24); }
inline int Red(uint32_t p) { return int(p >> 16 & 0xFF); }
inline int Green(uint32_t p) { return int(p >> 8 & 0xFF); }
inline int Blue(uint32_t p) { return int(p & 0xFF); }

// Every channel of a and b (alpha too) within tolerance of each other.
inline bool Close(uint32_t a, uint32_t b, int tolerance = 2) {
    for (int s = 0; s < 32; s += 8)
        if (std::abs(int(a >> s & 0xFF) - int(b >> s & 0xFF)) > tolerance) return false;
    return true;
}

inline Velmora_::PixelBuffer Solid(int w, int h, uint32_t argb) {
    Velmora_::PixelBuffer b;
    b.Allocate(w, h);
    for (int i = 0; i < w * h; ++i) b.pixels[i] = int32_t(argb);
    return b;
}

inline Velmora_::PixelBuffer Generated(int w, int h, const std::function<uint32_t(int, int)>& f) {
    Velmora_::PixelBuffer b;
    b.Allocate(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.pixels[size_t(y) * w + x] = int32_t(f(x, y));
    return b;
}

// Bounding box of the pixels whose alpha is above threshold; false if none.
struct InkBox {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
    int count = 0;
};
inline InkBox Ink(const Velmora_::PixelBuffer& b, int threshold = 0) {
    InkBox box{b.width, b.height, -1, -1, 0};
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (Alpha(At(b, x, y)) > threshold) {
                box.left = std::min(box.left, x), box.right = std::max(box.right, x);
                box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
                ++box.count;
            }
    return box;
}

}  // namespace testsupport
