/*
 * Allocates word buffers and copies, tiles or blends rectangles between non-owning buffer records.
 * Both tiling routines place their tiles through CopyPixelRect and rely on its clipping, while
 * BlendPixelsOver clips for itself. Parts outside a buffer are dropped silently, so no caller
 * learns how much was drawn.
 */
#include "imagecore/PixelRect.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>

namespace morvex {

int32_t* AllocatePixels(int32_t width, int32_t height) {
    if (width < 1 || height < 1) return nullptr;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    int32_t* p = new int32_t[count];
    // Large result buffers are written once in full: ask for huge pages so
    // the first touch costs a few faults instead of thousands.
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    // Rounding the start up and the end down to 2 MiB leaves only whole huge pages inside the
    // block. A 1000 x 500 buffer is 2,000,000 bytes, cannot hold one and gets no advice. The call
    // is a hint, so its result is ignored.
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(p + count)) & ~(kHuge - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    return p;
}

void CopyPixelRect(const ImageBuffer& dst, int32_t dx, int32_t dy, const ImageBuffer& src, int32_t sx, int32_t sy,
                   int32_t w, int32_t h) {
    if (!dst.HasPixels() || !src.HasPixels()) return;
    // 64-bit copies keep the sums below from overflowing. With dx = -3, sx = -5, w = 10, the dst
    // step gives x0 = 0, x1 = -2, ww = 7, then the src step gives x0 = 2, x1 = 0, ww = 5.
    int64_t x0 = dx, y0 = dy, x1 = sx, y1 = sy, ww = w, hh = h;
    // Negative offsets on either side move the other side's start.
    if (x0 < 0) { x1 -= x0; ww += x0; x0 = 0; }
    if (y0 < 0) { y1 -= y0; hh += y0; y0 = 0; }
    if (x1 < 0) { x0 -= x1; ww += x1; x1 = 0; }
    if (y1 < 0) { y0 -= y1; hh += y1; y1 = 0; }
    if (x0 >= dst.width || y0 >= dst.height || x1 >= src.width || y1 >= src.height) return;
    ww = std::min({ww, int64_t(dst.width) - x0, int64_t(src.width) - x1});
    hh = std::min({hh, int64_t(dst.height) - y0, int64_t(src.height) - y1});
    if (ww <= 0 || hh <= 0) return;
    for (int64_t r = 0; r < hh; ++r) {
        std::memmove(dst.pixels + (y0 + r) * dst.width + x0, src.pixels + (y1 + r) * src.width + x1,
                     static_cast<size_t>(ww) * sizeof(int32_t));
    }
}

void TileHorizontally(const ImageBuffer& dst, int32_t count, const ImageBuffer& src) {
    if (!src.HasPixels() || count < 1) return;
    for (int64_t i = 0; i < count; ++i) {
        const int64_t x = i * src.width;
        // Later tiles lie even further right, so a huge count ends here, and x still fits the cast
        // below.
        if (x >= dst.width) break;
        CopyPixelRect(dst, static_cast<int32_t>(x), 0, src, 0, 0, src.width, src.height);
    }
}

void TileVertically(const ImageBuffer& dst, int32_t count, const ImageBuffer& src) {
    if (!src.HasPixels() || count < 1) return;
    for (int64_t i = 0; i < count; ++i) {
        const int64_t y = i * src.height;
        if (y >= dst.height) break;
        CopyPixelRect(dst, 0, static_cast<int32_t>(y), src, 0, 0, src.width, src.height);
    }
}

void BlendPixelsOver(const ImageBuffer& dst, int32_t x, int32_t y, const ImageBuffer& src) {
    if (!dst.HasPixels() || !src.HasPixels()) return;
    const int64_t j0 = std::max<int64_t>(0, -int64_t(y));
    const int64_t j1 = std::min<int64_t>(src.height, int64_t(dst.height) - y);
    const int64_t i0 = std::max<int64_t>(0, -int64_t(x));
    const int64_t i1 = std::min<int64_t>(src.width, int64_t(dst.width) - x);
    for (int64_t j = j0; j < j1; ++j) {
        const uint32_t* s = reinterpret_cast<const uint32_t*>(src.pixels + j * src.width);
        uint32_t* d = reinterpret_cast<uint32_t*>(dst.pixels + (y + j) * dst.width + x);
        for (int64_t i = i0; i < i1; ++i) {
            const uint32_t sw = s[i];
            // Alpha is 0 in this word, so the blend below would leave dst unchanged; storing it
            // also replaces dst's alpha.
            if (sw == 0xFFu) {
                d[i] = 0xFFu;
                continue;
            }
            const uint32_t a = sw >> 24;
            const uint32_t dw = d[i];
            uint32_t out = dw & 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t dc = (dw >> shift) & 0xFF;
                const uint32_t sc = (sw >> shift) & 0xFF;
                // The weights sum to 255, so the result stays within its byte: dc = 100, sc = 200,
                // a = 128 gives 38300 / 255 = 150.
                out |= ((dc * (255 - a) + sc * a) / 255) << shift;
            }
            d[i] = out;
        }
    }
}

}  // namespace morvex
