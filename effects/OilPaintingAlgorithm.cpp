#include "effects/OilPaintingAlgorithm.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "effects/Recipe.h"

namespace morvex {

namespace {

// Sums over the window of rows of every column, with r empty columns on
// either side: the three byte lanes, grey and grey squared. Sums are kept
// modulo the width of their type: a window's sum below that bound comes out
// exact from the running additions and removals.
template <typename Square>
struct ColumnSums {
    ColumnSums(int32_t w, int32_t r)
        : pad(r), hi(size_t(w + 2 * r)), mid(hi.size()), lo(hi.size()), y(hi.size()), y2(hi.size()) {}
    template <int Sign>
    void Update(const uint32_t* row, const uint8_t* grey, int32_t w) {
        uint32_t* h = hi.data() + pad;
        uint32_t* m = mid.data() + pad;
        uint32_t* l = lo.data() + pad;
        uint32_t* g = y.data() + pad;
        Square* g2 = y2.data() + pad;
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t v = row[x], gv = grey[x];
            h[x] += Sign * ((v >> 16) & 0xFF);
            m[x] += Sign * ((v >> 8) & 0xFF);
            l[x] += Sign * (v & 0xFF);
            g[x] += Sign * gv;
            g2[x] += Square(Sign) * Square(gv * gv);
        }
    }
    int32_t pad;
    std::vector<uint32_t> hi, mid, lo, y;
    std::vector<Square> y2;
};

// (1 + variance) ^ (-sharpness / 2).
inline float QuadrantWeight(float variance, int32_t sharpness) {
    const float base = 1.0f / (1.0f + variance);
    float w = 1.0f;
    for (int32_t k = 0; k < sharpness / 2; ++k) w *= base;
    if (sharpness % 2) w *= std::sqrt(base);
    return w;
}

template <typename Square, bool Six>
void Paint(uint32_t* out, const uint32_t* src, const uint8_t* grey, int32_t w, int32_t h, int32_t r,
           int32_t sharpness) {
    // Quadrants are anchored at their top-left corner (ax, ay), -r <= ax < w,
    // -r <= ay < h, and clipped to the image; j = ax + r. The anchor rows a
    // pixel row needs (y - r and y) are kept in a ring of r + 1 rows, each
    // quadrant as its weight and its weighted mean colour.
    const int32_t ew = w + r;
    const int32_t ring = r + 1;
    const size_t ringSize = size_t(ring) * ew;
    std::vector<float> weight(ringSize), wa(ringSize), wb(ringSize), wc(ringSize);
    std::vector<float> invColumns(static_cast<size_t>(ew));
    for (int32_t j = 0; j < ew; ++j) invColumns[size_t(j)] = 1.0f / float(std::min(w - 1, j) - std::max(0, j - r) + 1);
    ColumnSums<Square> cols(w, r);
    // Running sums along the padded columns: a quadrant's sum is P[j + r + 1] - P[j].
    const size_t pw = cols.hi.size() + 1;
    std::vector<uint32_t> ph(pw), pm(pw), pl(pw), py(pw);
    std::vector<Square> py2(pw);

    for (int32_t ay = -r; ay < h; ++ay) {
        if (ay + r < h) cols.template Update<1>(src + int64_t(ay + r) * w, grey + int64_t(ay + r) * w, w);
        if (ay - 1 >= 0) cols.template Update<-1>(src + int64_t(ay - 1) * w, grey + int64_t(ay - 1) * w, w);
        for (size_t k = 0; k + 1 < pw; ++k) {
            ph[k + 1] = ph[k] + cols.hi[k];
            pm[k + 1] = pm[k] + cols.mid[k];
            pl[k + 1] = pl[k] + cols.lo[k];
            py[k + 1] = py[k] + cols.y[k];
            py2[k + 1] = py2[k] + cols.y2[k];
        }
        const float invRows = 1.0f / float(std::min(h - 1, ay + r) - std::max(0, ay) + 1);
        const size_t slot = size_t((ay + 2 * ring) % ring) * ew;
        float* rw = weight.data() + slot;
        float* ra = wa.data() + slot;
        float* rb = wb.data() + slot;
        float* rc = wc.data() + slot;
        for (int32_t j = 0; j < ew; ++j) {
            const size_t a = size_t(j), b = size_t(j + r + 1);
            const float inv = invRows * invColumns[a];
            const float mean = float(int32_t(py[b] - py[a])) * inv;
            const float variance = std::max(0.0f, float(py2[b] - py2[a]) * inv - mean * mean);
            float k;
            if constexpr (Six) {
                const float base = 1.0f / (1.0f + variance);
                k = base * base * base;
            } else {
                k = QuadrantWeight(variance, sharpness);
            }
            const float ki = k * inv;
            rw[j] = k;
            ra[j] = float(int32_t(ph[b] - ph[a])) * ki;
            rb[j] = float(int32_t(pm[b] - pm[a])) * ki;
            rc[j] = float(int32_t(pl[b] - pl[a])) * ki;
        }
        if (ay < 0) continue;
        // Pixel row ay from the anchor rows ay - r (upper quadrants) and ay (lower).
        const size_t upper = size_t((ay - r + 2 * ring) % ring) * ew, lower = slot;
        uint32_t* row = out + int64_t(ay) * w;
        const float* w0 = weight.data() + upper;
        const float* w1 = weight.data() + lower;
        const float* a0 = wa.data() + upper;
        const float* a1 = wa.data() + lower;
        const float* b0 = wb.data() + upper;
        const float* b1 = wb.data() + lower;
        const float* c0 = wc.data() + upper;
        const float* c1 = wc.data() + lower;
        for (int32_t x = 0; x < w; ++x) {
            const int32_t xr = x + r;
            const float total = w0[x] + w0[xr] + w1[x] + w1[xr];
            const float inv = 1.0f / total;
            const float fa = (a0[x] + a0[xr] + a1[x] + a1[xr]) * inv + 0.5f;
            const float fb = (b0[x] + b0[xr] + b1[x] + b1[xr]) * inv + 0.5f;
            const float fc = (c0[x] + c0[xr] + c1[x] + c1[xr]) * inv + 0.5f;
            row[x] = 0xFF000000u | uint32_t(int32_t(fa < 255.0f ? fa : 255.0f)) << 16 |
                     uint32_t(int32_t(fb < 255.0f ? fb : 255.0f)) << 8 | uint32_t(int32_t(fc < 255.0f ? fc : 255.0f));
        }
    }
}

template <typename Square>
void PaintFor(uint32_t* out, const uint32_t* src, const uint8_t* grey, int32_t w, int32_t h, int32_t r,
              int32_t sharpness) {
    if (sharpness == 6)
        Paint<Square, true>(out, src, grey, w, h, r, sharpness);
    else
        Paint<Square, false>(out, src, grey, w, h, r, sharpness);
}

}  // namespace

void OilPaintingAlgorithm::Run() {
    const int32_t n = PixelCount();
    if (n > 0) {
        // A quadrant wider than the image covers no more than the image; up to
        // 2048 x 2048 pixels a quadrant's channel sums stay below 2^31.
        const int32_t r = std::clamp(radius, 1, std::min(std::max(width, height), 2047));
        std::unique_ptr<uint32_t[]> src(new uint32_t[size_t(n)]);
        std::memcpy(src.get(), pixels, size_t(n) * 4);
        std::unique_ptr<uint8_t[]> grey(new uint8_t[size_t(n)]);
        const GreyWeights weights;
        const GreyWeights::Lanes lanes = weights.ForOrder(swapRedBlue);
        for (int32_t i = 0; i < n; ++i) grey[i] = uint8_t(lanes(src[i]));
        uint32_t* out = reinterpret_cast<uint32_t*>(pixels);
        // A quadrant's sum of squared grey stays below 2^32 up to 257 x 257 pixels.
        if (r < 256)
            PaintFor<uint32_t>(out, src.get(), grey.get(), width, height, r, sharpness);
        else
            PaintFor<uint64_t>(out, src.get(), grey.get(), width, height, r, sharpness);
    }
    ReportFinished(pixels, width, height);
}

}  // namespace morvex
