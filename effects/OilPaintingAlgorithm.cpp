#include "effects/OilPaintingAlgorithm.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "effects/Recipe.h"

namespace morvex {

namespace {

// Column sums of one window of rows: the three byte lanes, grey and grey squared.
struct ColumnSums {
    explicit ColumnSums(int32_t w) : hi(size_t(w)), mid(size_t(w)), lo(size_t(w)), y(size_t(w)), y2(size_t(w)) {}
    void AddRow(const uint32_t* row, const uint8_t* grey, int32_t w, int32_t sign) {
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t v = row[x];
            const int32_t g = grey[x];
            hi[x] += sign * int32_t((v >> 16) & 0xFF);
            mid[x] += sign * int32_t((v >> 8) & 0xFF);
            lo[x] += sign * int32_t(v & 0xFF);
            y[x] += sign * g;
            y2[x] += sign * int64_t(g * g);
        }
    }
    std::vector<int32_t> hi, mid, lo, y;
    std::vector<int64_t> y2;
};

// (1 + variance) ^ (-sharpness / 2).
float QuadrantWeight(float variance, int32_t sharpness) {
    const float base = 1.0f / (1.0f + variance);
    float w = 1.0f;
    for (int32_t k = 0; k < sharpness / 2; ++k) w *= base;
    if (sharpness % 2) w *= std::sqrt(base);
    return w;
}

}  // namespace

void OilPaintingAlgorithm::Run() {
    const int32_t n = PixelCount();
    if (n > 0) {
        const int32_t w = width, h = height;
        const int32_t r = std::max(radius, 1);
        // Quadrants are anchored at their top-left corner (ax, ay), -r <= ax < w,
        // -r <= ay < h, and clipped to the image. The anchor rows a pixel row
        // needs (y - r and y) are kept in a ring of r + 1 rows.
        const int32_t ew = w + r;
        const int32_t ring = r + 1;
        std::unique_ptr<uint32_t[]> src(new uint32_t[size_t(n)]);
        std::memcpy(src.get(), pixels, size_t(n) * 4);
        std::unique_ptr<uint8_t[]> grey(new uint8_t[size_t(n)]);
        const GreyWeights weights;
        const GreyWeights::Lanes lanes = weights.ForOrder(swapRedBlue);
        for (int32_t i = 0; i < n; ++i) grey[i] = uint8_t(lanes(src[i]));

        std::vector<uint32_t> meanRing(size_t(ring) * ew);
        std::vector<float> weightRing(size_t(ring) * ew);
        ColumnSums cols(w);
        uint32_t* out = reinterpret_cast<uint32_t*>(pixels);

        for (int32_t ay = -r; ay < h; ++ay) {
            if (ay + r < h) cols.AddRow(src.get() + int64_t(ay + r) * w, grey.get() + int64_t(ay + r) * w, w, 1);
            if (ay - 1 >= 0) cols.AddRow(src.get() + int64_t(ay - 1) * w, grey.get() + int64_t(ay - 1) * w, w, -1);
            const int32_t rows = std::min(h - 1, ay + r) - std::max(0, ay) + 1;
            uint32_t* meanRow = meanRing.data() + size_t((ay + ring * 2) % ring) * ew;
            float* weightRow = weightRing.data() + size_t((ay + ring * 2) % ring) * ew;
            int64_t hi = 0, mid = 0, lo = 0, y = 0, y2 = 0;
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
                const int32_t count = rows * (std::min(w - 1, ax + r) - std::max(0, ax) + 1);
                const float inv = 1.0f / float(count);
                const float mean = float(y) * inv;
                const float variance = std::max(0.0f, float(y2) * inv - mean * mean);
                const uint32_t c = uint32_t(float(hi) * inv + 0.5f) << 16 | uint32_t(float(mid) * inv + 0.5f) << 8 |
                                   uint32_t(float(lo) * inv + 0.5f);
                meanRow[size_t(ax + r)] = c;
                weightRow[size_t(ax + r)] = QuadrantWeight(variance, sharpness);
            }
            if (ay < 0) continue;
            // Pixel row ay from the anchor rows ay - r (upper quadrants) and ay (lower).
            const int32_t py = ay;
            const size_t upper = size_t((py - r + ring * 2) % ring) * ew, lower = size_t(py % ring) * ew;
            uint32_t* row = out + int64_t(py) * w;
            for (int32_t x = 0; x < w; ++x) {
                const size_t left = size_t(x), right = size_t(x + r);
                const uint32_t m[4] = {meanRing[upper + left], meanRing[upper + right], meanRing[lower + left],
                                       meanRing[lower + right]};
                const float k[4] = {weightRing[upper + left], weightRing[upper + right], weightRing[lower + left],
                                    weightRing[lower + right]};
                float sum[3] = {0, 0, 0};
                float total = 0.0f;
                for (int q = 0; q < 4; ++q) {
                    sum[0] += k[q] * float((m[q] >> 16) & 0xFF);
                    sum[1] += k[q] * float((m[q] >> 8) & 0xFF);
                    sum[2] += k[q] * float(m[q] & 0xFF);
                    total += k[q];
                }
                const float inv = total > 0.0f ? 1.0f / total : 0.0f;
                uint32_t v = 0xFF000000u;
                for (int c = 0; c < 3; ++c) {
                    const int32_t ch = std::clamp(int32_t(sum[c] * inv + 0.5f), 0, 255);
                    v |= uint32_t(ch) << (16 - 8 * c);
                }
                row[x] = v;
            }
        }
    }
    ReportFinished(pixels, width, height);
}

}  // namespace morvex
