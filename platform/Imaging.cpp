/*
 * Scales 32-bit pixels in two passes, first across each source row and then down the columns, with
 * integer weights worked out once per axis. One path keeps the whole intermediate image; the other
 * feeds rows through a ring of a few scaled rows and writes each destination row as soon as its
 * last source row is in. Both use the same weight tables, row scaler and rounding, so a change to
 * one of these must keep the two paths equal. Work is split into bands of rows that write to
 * separate memory and so need no lock.
 */
#include "platform/Imaging.h"

#include "imagecore/Parallel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// An 8-bit channel times a 12-bit weight gives 20 bits, cut by 4 to 16 for the intermediate row.
// Times a second weight that gives 28 bits, cut by 20 to 8 again. The shifts by 4 and 20 below
// depend on this value.
constexpr int kWeightBits = 12;
constexpr int32_t kWeightOne = 1 << kWeightBits;

// Taps of one destination index: source indexes first..first+count-1.
struct Taps {
    int32_t first = 0;
    int32_t count = 0;
    int32_t offset = 0;  // into the weight table
};

// Needs both lengths above zero. The weights of all destination indexes lie one after another in
// one table, and each Taps entry points at its own run.
void BuildTaps(int32_t srcLen, int32_t dstLen, std::vector<Taps>& taps, std::vector<int32_t>& weights) {
    taps.resize(dstLen);
    weights.clear();
    const double scale = static_cast<double>(srcLen) / dstLen;
    std::vector<double> w;
    for (int32_t i = 0; i < dstLen; ++i) {
        int32_t first;
        w.clear();
        // Shrinking: each source pixel weighs as much as the part of it that lies in [lo, hi).
        // From 5 to 2 the scale is 2.5, so index 0 covers 0 to 2.5 with weights 1, 1, 0.5 and
        // index 1 starts at source 2 with 0.5, 1, 1.
        if (scale > 1.0) {
            const double lo = i * scale;
            const double hi = std::min<double>((i + 1) * scale, srcLen);
            first = static_cast<int32_t>(lo);
            const int32_t last = std::min<int32_t>(static_cast<int32_t>(std::ceil(hi)) - 1, srcLen - 1);
            for (int32_t j = first; j <= last; ++j) {
                const double a = std::max<double>(lo, j);
                const double b = std::min<double>(hi, j + 1.0);
                w.push_back(std::max(0.0, b - a));
            }
        } else {
            // Enlarging: the half-pixel shifts line up pixel centres. From 2 to 4, index 1 gives x
            // = 1.5 * 0.5 - 0.5 = 0.25, so weights 0.75 and 0.25; index 0 gives -0.25 and is held
            // at the edge pixel.
            double x = (i + 0.5) * scale - 0.5;
            if (x < 0) x = 0;
            if (x > srcLen - 1) x = srcLen - 1;
            first = static_cast<int32_t>(x);
            const double f = x - first;
            // At the last source pixel, or exactly on a centre, one tap is enough, and no tap
            // points past the row.
            if (first + 1 < srcLen && f > 0) {
                w.push_back(1.0 - f);
                w.push_back(f);
            } else {
                w.push_back(1.0);
            }
        }
        double total = 0;
        for (double v : w) total += v;
        Taps t;
        t.first = first;
        t.count = static_cast<int32_t>(w.size());
        t.offset = static_cast<int32_t>(weights.size());
        int32_t sum = 0;
        size_t biggest = 0;
        for (size_t k = 0; k < w.size(); ++k) {
            const int32_t q = static_cast<int32_t>(std::lround(w[k] / total * kWeightOne));
            weights.push_back(q);
            sum += q;
            if (w[k] > w[biggest]) biggest = k;
        }
        // Rounding can make the sum miss 4096, which would shift the brightness of flat areas. The
        // difference goes to the largest weight, where it shows least: 1, 1, 0.5 becomes 1638,
        // 1638, 819, which is 4095, so the first is raised to 1639.
        weights[t.offset + biggest] += kWeightOne - sum;
        taps[i] = t;
    }
}

// One source row scaled across to dw pixels of 4 channels of 16 bits (value
// x 256), through the taps of each destination pixel.
template <class TapsT>
void ScaleRowAcross(const uint32_t* row, const TapsT* taps, const int32_t* weights, int32_t dw, uint16_t* out) {
    for (int32_t x = 0; x < dw; ++x) {
        const TapsT& t = taps[x];
        const int32_t* w = weights + t.offset;
        uint32_t c0 = 0, c1 = 0, c2 = 0, c3 = 0;
        for (int32_t k = 0; k < t.count; ++k) {
            const uint32_t p = row[t.first + k];
            const uint32_t wk = static_cast<uint32_t>(w[k]);
            c0 += (p & 0xFF) * wk;
            c1 += ((p >> 8) & 0xFF) * wk;
            c2 += ((p >> 16) & 0xFF) * wk;
            c3 += (p >> 24) * wk;
        }
        // Adding 8 rounds the cut by 4 bits. A full channel gives 255 * 4096 / 16 = 65280, which
        // still fits 16 bits.
        out[x * 4 + 0] = static_cast<uint16_t>((c0 + 8) >> 4);
        out[x * 4 + 1] = static_cast<uint16_t>((c1 + 8) >> 4);
        out[x * 4 + 2] = static_cast<uint16_t>((c2 + 8) >> 4);
        out[x * 4 + 3] = static_cast<uint16_t>((c3 + 8) >> 4);
    }
}

}  // namespace

namespace {

// Calls rows(first, last) for bands of [0, count) on the process's worker pool.
void InBands(int32_t count, const std::function<void(int32_t, int32_t)>& rows) {
    morvex::ForEachPart(count, 32, 0, [&](int64_t y0, int64_t y1) { rows(int32_t(y0), int32_t(y1)); });
}

// acc[i] += in[i] * weight for count values, eight at a time where the
// weight has 16 bits.
void AccumulateRow(uint32_t* acc, const uint16_t* in, int32_t count, uint32_t weight) {
    int32_t i = 0;
#if defined(__SSE2__)
    // The vector multiply sees just 16 bits of the weight; a larger one goes through the plain
    // loop below.
    if (weight <= 0xFFFF) {
        const __m128i w = _mm_set1_epi16(static_cast<int16_t>(weight));
        for (; i + 8 <= count; i += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            // The low and high halves of each product are made apart and then interleaved into
            // 32-bit values, in the order of the inputs.
            const __m128i lo = _mm_mullo_epi16(v, w), hi = _mm_mulhi_epu16(v, w);
            __m128i* a = reinterpret_cast<__m128i*>(acc + i);
            _mm_storeu_si128(a, _mm_add_epi32(_mm_loadu_si128(a), _mm_unpacklo_epi16(lo, hi)));
            _mm_storeu_si128(a + 1, _mm_add_epi32(_mm_loadu_si128(a + 1), _mm_unpackhi_epi16(lo, hi)));
        }
    }
#endif
    // Handles the values left over after the groups of eight, or all of them without SSE2.
    for (; i < count; ++i) acc[i] += in[i] * weight;
}

}  // namespace

bool ScaleBgraArea(const uint32_t* src, int32_t sw, int32_t sh, uint32_t* dst, int32_t dw, int32_t dh) {
    if (!src || !dst || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return false;
    constexpr int64_t kMaxPixels = int64_t(1) << 30;
    // The intermediate image has dw * sh pixels and can be huge even when source and destination
    // are both within the limit, so it is checked too, before anything is allocated.
    if (int64_t(sw) * sh > kMaxPixels || int64_t(dw) * dh > kMaxPixels || int64_t(dw) * sh * 4 > kMaxPixels * 4)
        return false;
    // Equal sizes need no filtering. The copy is a memcpy, so src and dst must not overlap.
    if (sw == dw && sh == dh) {
        std::memcpy(dst, src, size_t(sw) * sh * 4);
        return true;
    }
    std::vector<Taps> xt, yt;
    std::vector<int32_t> xw, yw;
    BuildTaps(sw, dw, xt, xw);
    BuildTaps(sh, dh, yt, yw);
    // Horizontal pass: sh rows of dw pixels, 4 channels of 16 bits (value x 256).
    std::vector<uint16_t> mid(size_t(dw) * sh * 4);
    InBands(sh, [&](int32_t y0, int32_t y1) {
        for (int32_t y = y0; y < y1; ++y) {
            const uint32_t* row = src + size_t(y) * sw;
            uint16_t* out = mid.data() + size_t(y) * dw * 4;
            ScaleRowAcross(row, xt.data(), xw.data(), dw, out);
        }
    });
    // Vertical pass.
    InBands(dh, [&](int32_t y0, int32_t y1) {
        // Each band has its own sums; shared ones would be mixed up between threads.
        std::vector<uint32_t> acc(size_t(dw) * 4);
        for (int32_t y = y0; y < y1; ++y) {
            const Taps& t = yt[y];
            const int32_t* w = yw.data() + t.offset;
            // Starting at 1 << 19, half of 1 << 20, makes the final shift by 20 round to nearest.
            std::fill(acc.begin(), acc.end(), 1u << 19);
            for (int32_t k = 0; k < t.count; ++k) {
                const uint16_t* in = mid.data() + size_t(t.first + k) * dw * 4;
                AccumulateRow(acc.data(), in, dw * 4, static_cast<uint32_t>(w[k]));
            }
            uint32_t* out = dst + size_t(y) * dw;
            for (int32_t x = 0; x < dw; ++x) {
                uint32_t c[4];
                for (int k = 0; k < 4; ++k) c[k] = std::min<uint32_t>(acc[x * 4 + k] >> 20, 255);
                out[x] = c[0] | (c[1] << 8) | (c[2] << 16) | (c[3] << 24);
            }
        }
    });
    return true;
}

bool ScaleBgraRows(const uint32_t* src, int32_t sw, int32_t sh, uint32_t* dst, int32_t dw, int32_t dh) {
    if (!src) return false;
    // An empty row range tests the sizes once up front, since a band cannot hand a failure back to
    // the caller.
    BgraRowScaler check;
    if (!check.Begin(sw, sh, dst, dw, dh, 0, 0)) return false;
    InBands(dh, [&](int32_t y0, int32_t y1) {
        BgraRowScaler band;
        if (!band.Begin(sw, sh, dst, dw, dh, y0, y1)) return;
        // Each band is fed from source row 0, as its scaler counts rows from there; it skips the
        // ones above its range and stops once its last row is written.
        for (int32_t y = 0; y < sh && !band.Done(); ++y) band.PushRow(src + size_t(y) * sw);
    });
    return true;
}

bool BgraRowScaler::Begin(int32_t sw, int32_t sh, uint32_t* dst, int32_t dw, int32_t dh, int32_t firstRow,
                          int32_t endRow) {
    constexpr int64_t kMaxPixels = int64_t(1) << 30;
    if (!dst || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || int64_t(dw) * dh > kMaxPixels) return false;
    // An endRow that is negative or too large means up to the last row, so the default -1 gives
    // dh.
    if (endRow < 0 || endRow > dh) endRow = dh;
    if (firstRow < 0 || firstRow > endRow) return false;
    sw_ = sw;
    sh_ = sh;
    dw_ = dw;
    dh_ = dh;
    dst_ = dst;
    // Inside the class the plain name Taps means BgraRowScaler::Taps, so the type BuildTaps fills
    // is named in full and its entries are copied over.
    std::vector<platform::Taps> xt, yt;
    platform::BuildTaps(sw, dw, xt, xw_);
    platform::BuildTaps(sh, dh, yt, yw_);
    xt_.clear();
    yt_.clear();
    for (const auto& t : xt) xt_.push_back({t.first, t.count, t.offset});
    capacityRows_ = 1;
    for (const auto& t : yt) {
        yt_.push_back({t.first, t.count, t.offset});
        // One slot more than the largest tap count: from 5 to 2 rows each destination row needs 3
        // source rows, so the ring has 4.
        capacityRows_ = std::max(capacityRows_, t.count + 1);
    }
    window_.assign(size_t(capacityRows_) * dw * 4, 0);
    windowFirst_ = 0;
    windowRows_ = 0;
    received_ = 0;
    nextOut_ = firstRow;
    endOut_ = endRow;
    return true;
}

void BgraRowScaler::PushRow(const uint32_t* row) {
    // Rows pushed before a successful Begin, or after the last source row, are ignored.
    if (!dst_ || received_ >= sh_) return;
    // Drop the rows no destination row still needs.
    const int32_t keepFrom = nextOut_ < endOut_ ? yt_[nextOut_].first : received_;
    while (windowRows_ > 0 && windowFirst_ < keepFrom) {
        ++windowFirst_;
        --windowRows_;
    }
    if (windowRows_ == 0) windowFirst_ = received_;
    // A row before the rows asked for, or after them, is not scaled.
    if (received_ < keepFrom || nextOut_ >= endOut_) {
        ++received_;
        return;
    }
    // Source row r lies in slot r % capacityRows_, and EmitReady finds it by the same rule. With 4
    // slots, row 4 takes the place of row 0.
    uint16_t* out = window_.data() + size_t(received_ % capacityRows_) * dw_ * 4;
    ScaleRowAcross(row, xt_.data(), xw_.data(), dw_, out);
    ++windowRows_;
    ++received_;
    EmitReady();
}

void BgraRowScaler::EmitReady() {
    // One source row can finish several destination rows when enlarging: from 2 to 4, row 0
    // completes just destination row 0, while row 1 completes rows 1, 2 and 3.
    while (nextOut_ < endOut_) {
        const Taps& t = yt_[nextOut_];
        // received_ is one past the newest row, so this waits until the last tap has come in.
        if (t.first + t.count > received_) return;
        const int32_t* w = yw_.data() + t.offset;
        rows_.resize(size_t(t.count));
        for (int32_t k = 0; k < t.count; ++k)
            rows_[size_t(k)] = window_.data() + size_t((t.first + k) % capacityRows_) * dw_ * 4;
        uint32_t* out = dst_ + size_t(nextOut_) * dw_;
        const int32_t n = dw_ * 4;
        int32_t i = 0;
#if defined(__SSE2__)
        // Two pixels at a time: 16-bit halves of each product, sums from
        // 1 << 19, then >> 20 and saturated to a byte (the sums stay below 2^32).
        for (; i + 8 <= n; i += 8) {
            __m128i lo = _mm_set1_epi32(1 << 19), hi = lo;
            for (int32_t k = 0; k < t.count; ++k) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows_[size_t(k)] + i));
                const __m128i wk = _mm_set1_epi16(int16_t(w[k]));
                const __m128i pl = _mm_mullo_epi16(v, wk), ph = _mm_mulhi_epu16(v, wk);
                lo = _mm_add_epi32(lo, _mm_unpacklo_epi16(pl, ph));
                hi = _mm_add_epi32(hi, _mm_unpackhi_epi16(pl, ph));
            }
            const __m128i words = _mm_packs_epi32(_mm_srli_epi32(lo, 20), _mm_srli_epi32(hi, 20));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i / 4), _mm_packus_epi16(words, words));
        }
#endif
        // Does the odd last pixel, or the whole row without SSE2, with the same rounding as the
        // vector loop.
        for (; i < n; i += 4) {
            uint32_t c[4];
            for (int j = 0; j < 4; ++j) {
                uint32_t sum = 1u << 19;
                for (int32_t k = 0; k < t.count; ++k) sum += rows_[size_t(k)][i + j] * static_cast<uint32_t>(w[k]);
                c[j] = std::min<uint32_t>(sum >> 20, 255);
            }
            out[i / 4] = c[0] | (c[1] << 8) | (c[2] << 16) | (c[3] << 24);
        }
        ++nextOut_;
    }
}

}  // namespace platform
