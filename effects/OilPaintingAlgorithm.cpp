#include "effects/OilPaintingAlgorithm.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "effects/Recipe.h"

namespace morvex {

namespace {

// Column sums over one window of rows: the three byte lanes, grey and grey
// squared. Sums are kept modulo 2^32 (or 2^64 for Wide): a window's sum
// below that bound comes out exact from the running additions and removals.
template <typename Square>
struct ColumnSums {
    explicit ColumnSums(int32_t w) : hi(size_t(w)), mid(size_t(w)), lo(size_t(w)), y(size_t(w)), y2(size_t(w)) {}
    void Add(const uint32_t* row, const uint8_t* grey, int32_t w) {
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t v = row[x], g = grey[x];
            hi[x] += (v >> 16) & 0xFF;
            mid[x] += (v >> 8) & 0xFF;
            lo[x] += v & 0xFF;
            y[x] += g;
            y2[x] += Square(g * g);
        }
    }
    void Remove(const uint32_t* row, const uint8_t* grey, int32_t w) {
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t v = row[x], g = grey[x];
            hi[x] -= (v >> 16) & 0xFF;
            mid[x] -= (v >> 8) & 0xFF;
            lo[x] -= v & 0xFF;
            y[x] -= g;
            y2[x] -= Square(g * g);
        }
    }
    std::vector<uint32_t> hi, mid, lo, y;
    std::vector<Square> y2;
};

// (1 + variance) ^ (-sharpness / 2).
inline float QuadrantWeight(float variance, int32_t sharpness) {
    const float base = 1.0f / (1.0f + variance);
    if (sharpness == 6) return base * base * base;
    float w = 1.0f;
    for (int32_t k = 0; k < sharpness / 2; ++k) w *= base;
    if (sharpness % 2) w *= std::sqrt(base);
    return w;
}

template <typename Square>
void Paint(uint32_t* out, const uint32_t* src, const uint8_t* grey, int32_t w, int32_t h, int32_t r,
           int32_t sharpness) {
    // Quadrants are anchored at their top-left corner (ax, ay), -r <= ax < w,
    // -r <= ay < h, and clipped to the image. The anchor rows a pixel row
    // needs (y - r and y) are kept in a ring of r + 1 rows.
    const int32_t ew = w + r;
    const int32_t ring = r + 1;
    std::vector<uint32_t> meanRing(size_t(ring) * ew);
    std::vector<float> weightRing(size_t(ring) * ew);
    // 1 / (columns of the clipped quadrant) by anchor column.
    std::vector<float> invColumns(static_cast<size_t>(ew));
    for (int32_t ax = -r; ax < w; ++ax)
        invColumns[size_t(ax + r)] = 1.0f / float(std::min(w - 1, ax + r) - std::max(0, ax) + 1);
    ColumnSums<Square> cols(w);

    for (int32_t ay = -r; ay < h; ++ay) {
        if (ay + r < h) cols.Add(src + int64_t(ay + r) * w, grey + int64_t(ay + r) * w, w);
        if (ay - 1 >= 0) cols.Remove(src + int64_t(ay - 1) * w, grey + int64_t(ay - 1) * w, w);
        const float invRows = 1.0f / float(std::min(h - 1, ay + r) - std::max(0, ay) + 1);
        const size_t slot = size_t((ay + 2 * ring) % ring) * ew;
        uint32_t* meanRow = meanRing.data() + slot;
        float* weightRow = weightRing.data() + slot;
        uint32_t hi = 0, mid = 0, lo = 0, y = 0;
        Square y2 = 0;
        for (int32_t ax = -r; ax < w; ++ax) {
            const int32_t in = ax + r, gone = ax - 1;
            if (in < w) {
                hi += cols.hi[size_t(in)];
                mid += cols.mid[size_t(in)];
                lo += cols.lo[size_t(in)];
                y += cols.y[size_t(in)];
                y2 += cols.y2[size_t(in)];
            }
            if (gone >= 0) {
                hi -= cols.hi[size_t(gone)];
                mid -= cols.mid[size_t(gone)];
                lo -= cols.lo[size_t(gone)];
                y -= cols.y[size_t(gone)];
                y2 -= cols.y2[size_t(gone)];
            }
            const float inv = invRows * invColumns[size_t(ax + r)];
            const float mean = float(y) * inv;
            const float variance = std::max(0.0f, float(y2) * inv - mean * mean);
            meanRow[size_t(ax + r)] = uint32_t(float(hi) * inv + 0.5f) << 16 | uint32_t(float(mid) * inv + 0.5f) << 8 |
                                      uint32_t(float(lo) * inv + 0.5f);
            weightRow[size_t(ax + r)] = QuadrantWeight(variance, sharpness);
        }
        if (ay < 0) continue;
        // Pixel row ay from the anchor rows ay - r (upper quadrants) and ay (lower).
        const size_t upper = size_t((ay - r + 2 * ring) % ring) * ew, lower = slot;
        const uint32_t* mu = meanRing.data() + upper;
        const uint32_t* ml = meanRing.data() + lower;
        const float* wu = weightRing.data() + upper;
        const float* wl = weightRing.data() + lower;
        uint32_t* row = out + int64_t(ay) * w;
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t m[4] = {mu[x], mu[x + r], ml[x], ml[x + r]};
            const float k[4] = {wu[x], wu[x + r], wl[x], wl[x + r]};
            float a = 0, b = 0, c = 0, total = 0;
            for (int q = 0; q < 4; ++q) {
                a += k[q] * float((m[q] >> 16) & 0xFF);
                b += k[q] * float((m[q] >> 8) & 0xFF);
                c += k[q] * float(m[q] & 0xFF);
                total += k[q];
            }
            const float inv = 1.0f / total;
            row[x] = 0xFF000000u | uint32_t(std::min(255.0f, a * inv + 0.5f)) << 16 |
                     uint32_t(std::min(255.0f, b * inv + 0.5f)) << 8 | uint32_t(std::min(255.0f, c * inv + 0.5f));
        }
    }
}

}  // namespace

void OilPaintingAlgorithm::Run() {
    const int32_t n = PixelCount();
    if (n > 0) {
        // A quadrant wider than the image covers no more than the image.
        const int32_t r = std::clamp(radius, 1, std::max(width, height));
        std::unique_ptr<uint32_t[]> src(new uint32_t[size_t(n)]);
        std::memcpy(src.get(), pixels, size_t(n) * 4);
        std::unique_ptr<uint8_t[]> grey(new uint8_t[size_t(n)]);
        const GreyWeights weights;
        const GreyWeights::Lanes lanes = weights.ForOrder(swapRedBlue);
        for (int32_t i = 0; i < n; ++i) grey[i] = uint8_t(lanes(src[i]));
        uint32_t* out = reinterpret_cast<uint32_t*>(pixels);
        // A quadrant's sum of squared grey stays below 2^32 up to 257 x 257 pixels.
        if (r < 256)
            Paint<uint32_t>(out, src.get(), grey.get(), width, height, r, sharpness);
        else
            Paint<uint64_t>(out, src.get(), grey.get(), width, height, r, sharpness);
    }
    ReportFinished(pixels, width, height);
}

}  // namespace morvex
