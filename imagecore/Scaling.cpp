#include "imagecore/Scaling.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>
#include <vector>

namespace morvex {

namespace {

// Coverage of destination pixels by source pixels along one axis, in units
// where a source pixel is dstLen / g long and a destination pixel srcLen / g.
struct Taps {
    std::vector<int32_t> first;
    std::vector<int32_t> count;
    std::vector<uint32_t> offset;
    std::vector<uint32_t> weight;
    uint32_t total = 0;  // sum of one destination pixel's weights
};

Taps BuildTaps(int32_t srcLen, int32_t dstLen) {
    Taps t;
    const int64_t g = std::gcd(int64_t(srcLen), int64_t(dstLen));
    const int64_t unit = dstLen / g;
    const int64_t span = srcLen / g;
    t.total = static_cast<uint32_t>(span);
    t.first.resize(dstLen);
    t.count.resize(dstLen);
    t.offset.resize(dstLen);
    for (int32_t i = 0; i < dstLen; ++i) {
        const int64_t a = i * span;
        const int64_t b = a + span;
        int64_t k = a / unit;
        t.first[i] = static_cast<int32_t>(k);
        t.offset[i] = static_cast<uint32_t>(t.weight.size());
        for (; k * unit < b && k < srcLen; ++k) {
            const int64_t lo = std::max(a, k * unit);
            const int64_t hi = std::min(b, (k + 1) * unit);
            t.weight.push_back(static_cast<uint32_t>(hi - lo));
        }
        t.count[i] = static_cast<int32_t>(k - t.first[i]);
    }
    return t;
}

// Exact floor(n / d) for n < 2^48 by one wide multiplication.
struct Divider {
    explicit Divider(uint64_t d) {
        const int l = std::bit_width(d - 1);
        shift = 48 + l;
        const unsigned __int128 one = 1;
        magic = ((one << shift) + d - 1) / d;
    }
    uint32_t operator()(uint64_t n) const { return static_cast<uint32_t>((n * magic) >> shift); }
    unsigned __int128 magic;
    int shift;
};

// acc[k] (+)= w * bytes[k] over one source row of n bytes.
void AccumulateRow(uint32_t* acc, const uint8_t* bytes, size_t n, uint32_t w, bool first) {
    if (w == 1) {
        if (first) {
            for (size_t k = 0; k < n; ++k) acc[k] = bytes[k];
        } else {
            for (size_t k = 0; k < n; ++k) acc[k] += bytes[k];
        }
    } else if (w < 256) {
        const uint16_t w16 = static_cast<uint16_t>(w);
        if (first) {
            for (size_t k = 0; k < n; ++k) acc[k] = static_cast<uint16_t>(w16 * bytes[k]);
        } else {
            for (size_t k = 0; k < n; ++k) acc[k] += static_cast<uint16_t>(w16 * bytes[k]);
        }
    } else {
        if (first) {
            for (size_t k = 0; k < n; ++k) acc[k] = w * bytes[k];
        } else {
            for (size_t k = 0; k < n; ++k) acc[k] += w * bytes[k];
        }
    }
}

}  // namespace

bool ScalePixels(const int32_t* src, int32_t srcWidth, int32_t srcHeight, int32_t* dst, int32_t dstWidth,
                 int32_t dstHeight) {
    if (!src || !dst || srcWidth < 1 || srcHeight < 1 || dstWidth < 1 || dstHeight < 1) return false;
    if (srcWidth == dstWidth && srcHeight == dstHeight) {
        std::memcpy(dst, src, size_t(srcWidth) * size_t(srcHeight) * sizeof(int32_t));
        return true;
    }
    const Taps tx = BuildTaps(srcWidth, dstWidth);
    const Taps ty = BuildTaps(srcHeight, dstHeight);
    const uint64_t total = uint64_t(tx.total) * ty.total;
    // Sums must stay below 2^48 for the divider (255 * total + total / 2).
    if (total >= (uint64_t(1) << 39)) return false;
    const Divider div(total);
    const uint64_t half = total / 2;

    const size_t rowBytes = size_t(srcWidth) * 4;
    std::vector<uint32_t> acc(rowBytes);
    uint32_t* out = reinterpret_cast<uint32_t*>(dst);
    for (int32_t j = 0; j < dstHeight; ++j) {
        const int32_t r0 = ty.first[j];
        const uint32_t* wy = ty.weight.data() + ty.offset[j];
        for (int32_t t = 0; t < ty.count[j]; ++t) {
            const uint8_t* row = reinterpret_cast<const uint8_t*>(src + size_t(r0 + t) * srcWidth);
            AccumulateRow(acc.data(), row, rowBytes, wy[t], t == 0);
        }
        for (int32_t i = 0; i < dstWidth; ++i) {
            const uint32_t* a = acc.data() + size_t(tx.first[i]) * 4;
            const uint32_t* wx = tx.weight.data() + tx.offset[i];
            uint64_t s0 = half, s1 = half, s2 = half, s3 = half;
            for (int32_t t = 0; t < tx.count[i]; ++t, a += 4) {
                const uint64_t w = wx[t];
                s0 += w * a[0];
                s1 += w * a[1];
                s2 += w * a[2];
                s3 += w * a[3];
            }
            out[i] = div(s0) | (div(s1) << 8) | (div(s2) << 16) | (div(s3) << 24);
        }
        out += dstWidth;
    }
    return true;
}

void ResampleBilinear(const int32_t* src, int32_t srcWidth, int32_t srcHeight, int32_t* dst, int32_t dstWidth,
                      int32_t dstHeight) {
    if (!src || !dst || srcWidth < 1 || srcHeight < 1 || dstWidth < 1 || dstHeight < 1) return;
    if (srcWidth == dstWidth && srcHeight == dstHeight) {
        std::memcpy(dst, src, size_t(srcWidth) * size_t(srcHeight) * sizeof(int32_t));
        return;
    }
    const float stepX = float(srcWidth - 1) / float(dstWidth);
    const float stepY = float(srcHeight - 1) / float(dstHeight);
    std::vector<int32_t> x0(dstWidth), x1(dstWidth);
    std::vector<float> fx(dstWidth);
    for (int32_t i = 0; i < dstWidth; ++i) {
        const float x = float(i) * stepX;
        x0[i] = std::min(static_cast<int32_t>(x), srcWidth - 1);
        fx[i] = x - float(x0[i]);
        // A one-pixel-wide source repeats its edge (weight 0).
        x1[i] = std::min(x0[i] + 1, srcWidth - 1);
    }
    uint32_t* out = reinterpret_cast<uint32_t*>(dst);
    for (int32_t j = 0; j < dstHeight; ++j) {
        const float y = stepY * float(j);
        const int32_t y0 = std::min(static_cast<int32_t>(y), srcHeight - 1);
        const float fy = y - float(y0);
        const int32_t y1 = std::min(y0 + 1, srcHeight - 1);
        const uint32_t* row0 = reinterpret_cast<const uint32_t*>(src) + size_t(y0) * srcWidth;
        const uint32_t* row1 = reinterpret_cast<const uint32_t*>(src) + size_t(y1) * srcWidth;
        for (int32_t i = 0; i < dstWidth; ++i) {
            const float w00 = (1.0f - fx[i]) * (1.0f - fy);
            const float w10 = fx[i] * (1.0f - fy);
            const float w01 = (1.0f - fx[i]) * fy;
            const float w11 = fx[i] * fy;
            const uint32_t p00 = row0[x0[i]], p10 = row0[x1[i]], p01 = row1[x0[i]], p11 = row1[x1[i]];
            uint32_t word = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const float v = float((p00 >> shift) & 0xFF) * w00 + float((p10 >> shift) & 0xFF) * w10 +
                                float((p01 >> shift) & 0xFF) * w01 + float((p11 >> shift) & 0xFF) * w11;
                word |= (static_cast<uint32_t>(static_cast<int32_t>(v)) & 0xFF) << shift;
            }
            out[i] = word;
        }
        out += dstWidth;
    }
}

}  // namespace morvex
