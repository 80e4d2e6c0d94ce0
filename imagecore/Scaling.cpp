/*
 * Resizes images of packed 32-bit pixels in two ways: exact area averaging in integers and
 * bilinear sampling in float. Area averaging turns each axis into a table of overlap weights, adds
 * the weighted source rows of one destination row into a line of column sums, then sums those
 * across and divides once, with rounding. Equal sizes are copied and an exact halving takes a
 * shortcut with the same result. The averaging entry point picks counter widths from the size
 * ratio, so its overflow checks must stay in step with the row loops. The four bytes of a pixel
 * are treated alike, and tables and sums live only for one call.
 */
#include "imagecore/Scaling.h"

#include "imagecore/CpuFeatures.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(MORVEX_HAVE_AVX2_PATHS)
#include <immintrin.h>
#endif

namespace morvex {

namespace {

// Eight bytes from any address (two pixels need not be 8-byte aligned).
inline long long Load64(const void* p) {
    long long v;
    // A copy of fixed size is a legal read at any alignment, where dereferencing a cast pointer
    // would not be.
    std::memcpy(&v, p, sizeof v);
    return v;
}


// Coverage of destination pixels by source pixels along one axis, in units
// where a source pixel is dstLen / g long and a destination pixel srcLen / g.
struct Taps {
    // Index of the first source pixel that each destination pixel overlaps.
    std::vector<int32_t> first;
    std::vector<int32_t> count;
    // Where a destination pixel's run of weights starts in weight; the runs lie back to back, each
    // count[i] long.
    std::vector<uint32_t> offset;
    std::vector<uint32_t> weight;
    uint32_t total = 0;  // sum of one destination pixel's weights
};

// Dividing both lengths by their gcd makes all overlaps whole numbers and keeps the weights as
// small as the ratio allows: 1920 to 1280 gives span 3 and unit 2, just like 3 to 2. Both lengths
// must be at least 1.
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
        // Destination pixel i covers [a, b). For 3 to 2 pixels, i = 0 covers [0, 3) and takes
        // weights 2 and 1 from sources 0 and 1; i = 1 covers [3, 6) and takes 1 and 2 from sources
        // 1 and 2.
        const int64_t a = i * span;
        const int64_t b = a + span;
        int64_t k = a / unit;
        t.first[i] = static_cast<int32_t>(k);
        t.offset[i] = static_cast<uint32_t>(t.weight.size());
        for (; k * unit < b && k < srcLen; ++k) {
            // The overlap of source pixel k with [a, b). The last b equals srcLen * unit, so each
            // run adds up to exactly span, which is what lets one divisor serve the whole image.
            const int64_t lo = std::max(a, k * unit);
            const int64_t hi = std::min(b, (k + 1) * unit);
            t.weight.push_back(static_cast<uint32_t>(hi - lo));
        }
        t.count[i] = static_cast<int32_t>(k - t.first[i]);
    }
    return t;
}

// Exact floor(n / d) for n < 2^48: a shift for powers of two, else one
// wide multiplication.
struct Divider {
    explicit Divider(uint64_t d) {
        // A total of 1 also counts as a power of two and gives a shift of 0.
        pow2 = std::has_single_bit(d);
        if (pow2) {
            shift = std::countr_zero(d);
            return;
        }
        // With 2^l >= d, rounding the multiplier up adds less than n / 2^(48 + l) < 1 / d to the
        // quotient, too little to reach the next integer while n < 2^48. For d = 3, l is 2 and the
        // shift 50. The multiplier stays near 2^49 at most, so it fits 64 bits, but the product
        // with n needs 128.
        const int l = std::bit_width(d - 1);
        shift = 48 + l;
        const unsigned __int128 one = 1;
        magic = static_cast<uint64_t>(((one << shift) + d - 1) / d);
    }
    bool pow2 = false;
    uint64_t magic = 0;
    int shift = 0;
};

// acc[k] (+)= w * bytes[k] over one source row of n bytes.
template <typename Acc>
void AccumulateRow(Acc* acc, const uint8_t* bytes, size_t n, uint32_t w, bool first) {
    // Weight 1 is split off to spare the multiplication. The first row of a group overwrites acc,
    // so the buffer needs no clearing between destination rows.
    if (w == 1) {
        if (first) {
            for (size_t k = 0; k < n; ++k) acc[k] = bytes[k];
        } else {
            for (size_t k = 0; k < n; ++k) acc[k] += bytes[k];
        }
    } else {
        // Acc must hold 255 times the sum of all weights added to it; with 16 bits that allows a
        // sum of up to 257, as 255 * 257 = 65535.
        const Acc wa = static_cast<Acc>(w);
        if (first) {
            for (size_t k = 0; k < n; ++k) acc[k] = static_cast<Acc>(wa * bytes[k]);
        } else {
            for (size_t k = 0; k < n; ++k) acc[k] += static_cast<Acc>(wa * bytes[k]);
        }
    }
}

// One destination row from the column sums of its source rows.
template <typename Acc, typename Sum, bool pow2>
void ReduceRow(const Acc* acc, const Taps& tx, int32_t dstWidth, Sum half, const Divider& div, uint32_t* out) {
    for (int32_t i = 0; i < dstWidth; ++i) {
        const Acc* a = acc + size_t(tx.first[i]) * 4;
        const uint32_t* wx = tx.weight.data() + tx.offset[i];
        // Starting at half the divisor turns the truncating division into rounding to nearest.
        Sum s[4] = {half, half, half, half};
        const int32_t n = tx.count[i];
        for (int32_t t = 0; t < n; ++t, a += 4) {
            // Widening the weight before the multiplication makes the product as wide as Sum; in
            // 32 bits it could wrap when the total is large.
            const Sum w = wx[t];
            for (int c = 0; c < 4; ++c) s[c] += w * a[c];
        }
        uint32_t word = 0;
        for (int c = 0; c < 4; ++c) {
            uint32_t q;
            if (pow2)
                q = static_cast<uint32_t>(s[c] >> div.shift);
            else
                q = static_cast<uint32_t>((static_cast<unsigned __int128>(s[c]) * div.magic) >> div.shift);
            // No mask is needed: the sum is at most 255 * total + total / 2, so q never exceeds
            // 255. Byte c of memory returns to bits 8c, which matches the byte-wise reading of the
            // source on a little-endian machine.
            word |= q << (8 * c);
        }
        out[i] = word;
    }
}

template <typename Acc, typename Sum>
void ScaleRows(const int32_t* src, int32_t srcWidth, int32_t* dst, int32_t dstWidth, int32_t dstHeight,
               const Taps& tx, const Taps& ty, uint64_t total) {
    const Divider div(total);
    // With total 9 half is 4: a weighted sum of 40 gives 44 / 9 = 4 and one of 41 gives 45 / 9 =
    // 5.
    const Sum half = static_cast<Sum>(total / 2);
    const size_t rowBytes = size_t(srcWidth) * 4;
    // One counter per source byte of a row, so memory grows with the source width and not with the
    // height.
    std::vector<Acc> acc(rowBytes);
    uint32_t* out = reinterpret_cast<uint32_t*>(dst);
    for (int32_t j = 0; j < dstHeight; ++j) {
        const int32_t r0 = ty.first[j];
        const uint32_t* wy = ty.weight.data() + ty.offset[j];
        // A source row that straddles two destination rows is added again for each, with that
        // row's own weight.
        for (int32_t t = 0; t < ty.count[j]; ++t) {
            const uint8_t* row = reinterpret_cast<const uint8_t*>(src + size_t(r0 + t) * srcWidth);
            AccumulateRow(acc.data(), row, rowBytes, wy[t], t == 0);
        }
        if (div.pow2)
            ReduceRow<Acc, Sum, true>(acc.data(), tx, dstWidth, half, div, out);
        else
            ReduceRow<Acc, Sum, false>(acc.data(), tx, dstWidth, half, div, out);
        out += dstWidth;
    }
}

#if defined(__SSE2__)
// Low 32 bits of four lane products. SSE2 multiplies only lanes 0 and 2, so lanes 1 and 3 are
// shifted down for a second multiplication, and the shuffles and unpack put the low halves back in
// the order 0, 1, 2, 3.
inline __m128i MulLo32(__m128i a, __m128i b) {
    const __m128i even = _mm_mul_epu32(a, b);
    const __m128i odd = _mm_mul_epu32(_mm_srli_si128(a, 4), _mm_srli_si128(b, 4));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// Exact floor(n / d) per lane for 0 <= n < 2^31 and quotients up to 256:
// a single-precision estimate is off by at most one and is corrected.
struct LaneDivider {
    explicit LaneDivider(uint32_t divisor)
        : inverse(_mm_set1_ps(1.0f / float(divisor))),
          d(_mm_set1_epi32(static_cast<int32_t>(divisor))),
          dMinusOne(_mm_set1_epi32(static_cast<int32_t>(divisor) - 1)) {}
    __m128i operator()(__m128i n) const {
        __m128i q = _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(n), inverse));
        // The remainder shows which way the estimate missed. For n = 27 and d = 9, an estimate of
        // 4 leaves -9 and is lowered to 3, while an estimate of 2 leaves 9, above dMinusOne, and
        // is raised to 3. Comparison masks are -1, hence the add in one step and the subtraction
        // in the other.
        const __m128i r = _mm_sub_epi32(n, MulLo32(q, d));
        q = _mm_add_epi32(q, _mm_srai_epi32(r, 31));          // r < 0: one less
        return _mm_sub_epi32(q, _mm_cmpgt_epi32(r, dMinusOne));  // r >= d: one more
    }
    __m128 inverse;
    __m128i d;
    __m128i dMinusOne;
};

// The 16-bit form keeps only the low half of each product and sum, so it is exact only while the
// column sums fit 16 bits; the caller checks that before choosing this type.
void AccumulateRowSse(uint16_t* acc, const uint8_t* bytes, size_t n, uint32_t w, bool first) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i weight = _mm_set1_epi16(static_cast<int16_t>(w));
    size_t k = 0;
    for (; k + 16 <= n; k += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k));
        // Interleaving with zero widens the bytes without reordering them: lo holds bytes 0 to 7
        // and hi bytes 8 to 15.
        __m128i lo = _mm_unpacklo_epi8(b, zero);
        __m128i hi = _mm_unpackhi_epi8(b, zero);
        if (w != 1) {
            lo = _mm_mullo_epi16(lo, weight);
            hi = _mm_mullo_epi16(hi, weight);
        }
        __m128i* a = reinterpret_cast<__m128i*>(acc + k);
        if (!first) {
            lo = _mm_add_epi16(lo, _mm_loadu_si128(a));
            hi = _mm_add_epi16(hi, _mm_loadu_si128(a + 1));
        }
        _mm_storeu_si128(a, lo);
        _mm_storeu_si128(a + 1, hi);
    }
    // Rows whose width is not a multiple of 4 pixels leave 4, 8 or 12 bytes, which the scalar loop
    // finishes with the same weight and the same first flag.
    if (k < n) AccumulateRow(acc + k, bytes + k, n - k, w, first);
}

// The 32-bit form for vertical weight sums above 257: each 16 bytes spread over four vectors, kept
// in memory order so that v[q] belongs to acc[k + 4q].
void AccumulateRowSse(uint32_t* acc, const uint8_t* bytes, size_t n, uint32_t w, bool first) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i weight = _mm_set1_epi32(static_cast<int32_t>(w));
    size_t k = 0;
    for (; k + 16 <= n; k += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + k));
        const __m128i lo = _mm_unpacklo_epi8(b, zero);
        const __m128i hi = _mm_unpackhi_epi8(b, zero);
        __m128i v[4] = {_mm_unpacklo_epi16(lo, zero), _mm_unpackhi_epi16(lo, zero), _mm_unpacklo_epi16(hi, zero),
                        _mm_unpackhi_epi16(hi, zero)};
        __m128i* a = reinterpret_cast<__m128i*>(acc + k);
        for (int q = 0; q < 4; ++q) {
            if (w != 1) v[q] = MulLo32(v[q], weight);
            if (!first) v[q] = _mm_add_epi32(v[q], _mm_loadu_si128(a + q));
            _mm_storeu_si128(a + q, v[q]);
        }
    }
    if (k < n) AccumulateRow(acc + k, bytes + k, n - k, w, first);
}

// Loads only the 8 bytes of one pixel's four counters, so the last pixel of the row does not read
// past the buffer.
inline __m128i LoadLanes(const uint16_t* a) {
    return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)), _mm_setzero_si128());
}
inline __m128i LoadLanes(const uint32_t* a) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(a)); }

// One destination row from the column sums, the four bytes of a pixel in
// one vector. A power-of-two total divides by a shift.
template <typename Acc, bool pow2>
void ReduceRowSse(const Acc* acc, const Taps& tx, int32_t dstWidth, uint32_t total, uint32_t* out) {
    const LaneDivider div(total);
    // Meaningful only in the pow2 instantiation; for other totals the trailing zero count is not
    // the divisor's logarithm and goes unused.
    const int shift = std::countr_zero(total);
    // The same rounding bias as in ReduceRow. The lanes are signed to the float conversion in
    // LaneDivider, which is why sums must stay below 2^31.
    const __m128i half = _mm_set1_epi32(static_cast<int32_t>(total / 2));
    for (int32_t i = 0; i < dstWidth; ++i) {
        const Acc* a = acc + size_t(tx.first[i]) * 4;
        const uint32_t* wx = tx.weight.data() + tx.offset[i];
        __m128i sum = half;
        const int32_t n = tx.count[i];
        for (int32_t t = 0; t < n; ++t, a += 4) {
            const __m128i v = LoadLanes(a);
            sum = _mm_add_epi32(sum, wx[t] == 1 ? v : MulLo32(v, _mm_set1_epi32(static_cast<int32_t>(wx[t]))));
        }
        // Quotients are at most 255, so neither pack saturates; they only narrow the four lanes to
        // the four bytes of one pixel.
        const __m128i q = _mm_packs_epi32(pow2 ? _mm_srli_epi32(sum, shift) : div(sum), _mm_setzero_si128());
        out[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(q, q)));
    }
}

// Same sums as ScaleRows; every pixel sum must stay below 2^31.
template <typename Acc>
void ScaleRowsSse(const int32_t* src, int32_t srcWidth, int32_t* dst, int32_t dstWidth, int32_t dstHeight,
                  const Taps& tx, const Taps& ty, uint32_t total) {
    // Tested once here and passed on as a template argument, so the pixel loop carries no branch
    // on the kind of division.
    const bool pow2 = std::has_single_bit(total);
    const size_t rowBytes = size_t(srcWidth) * 4;
    std::vector<Acc> acc(rowBytes);
    uint32_t* out = reinterpret_cast<uint32_t*>(dst);
    for (int32_t j = 0; j < dstHeight; ++j) {
        const int32_t r0 = ty.first[j];
        const uint32_t* wy = ty.weight.data() + ty.offset[j];
        for (int32_t t = 0; t < ty.count[j]; ++t) {
            const uint8_t* row = reinterpret_cast<const uint8_t*>(src + size_t(r0 + t) * srcWidth);
            AccumulateRowSse(acc.data(), row, rowBytes, wy[t], t == 0);
        }
        if (pow2)
            ReduceRowSse<Acc, true>(acc.data(), tx, dstWidth, total, out);
        else
            ReduceRowSse<Acc, false>(acc.data(), tx, dstWidth, total, out);
        out += dstWidth;
    }
}
#endif

// Halving both sides: each destination byte is (a + b + c + d + 2) >> 2 of
// its 2 x 2 block, what the taps give for weights of one.
void HalvePortable(const uint32_t* r0, const uint32_t* r1, int32_t from, int32_t dstWidth, uint32_t* out) {
    // Starting at from lets the wide version hand over its leftover columns. Source columns are
    // indexed from the start of the row, so column i always reads 2i and 2i + 1.
    for (int32_t i = from; i < dstWidth; ++i) {
        const uint32_t a = r0[2 * i], b = r0[2 * i + 1], c = r1[2 * i], d = r1[2 * i + 1];
        uint32_t word = 0;
        // Bytes 10, 11, 12 and 14 add up to 47, and (47 + 2) >> 2 is 12. The largest case, (1020 +
        // 2) >> 2, is 255, so no channel spills into the next.
        for (int k = 0; k < 32; k += 8)
            word |= (((a >> k & 0xFF) + (b >> k & 0xFF) + (c >> k & 0xFF) + (d >> k & 0xFF) + 2) >> 2) << k;
        out[i] = word;
    }
}

#if defined(MORVEX_HAVE_AVX2_PATHS)
// Eight source pixels of two rows to four, as sixteen 16-bit bytes: the
// neighbours' bytes side by side, summed in pairs, the rows added.
MORVEX_AVX2 inline __m256i HalfSums(const uint32_t* a, const uint32_t* b) {
    // The shuffle works within each 128-bit half and puts the same channel of two neighbouring
    // pixels side by side, ready for the pairwise add.
    const __m256i pairs = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5, 2, 6, 3,
                                           7, 8, 12, 9, 13, 10, 14, 11, 15);
    const __m256i ones = _mm256_set1_epi8(1);
    const __m256i x = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a)), pairs);
    const __m256i y = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(b)), pairs);
    // Multiplying by ones is used only for its pairwise addition. A pair reaches 510 and both rows
    // 1020, far from the signed 16-bit limit where the instruction would saturate.
    const __m256i s = _mm256_add_epi16(_mm256_maddubs_epi16(x, ones), _mm256_maddubs_epi16(y, ones));
    return _mm256_srli_epi16(_mm256_add_epi16(s, _mm256_set1_epi16(2)), 2);
}

MORVEX_AVX2 void HalveWide(const uint32_t* r0, const uint32_t* r1, int32_t from, int32_t dstWidth, uint32_t* out) {
    int32_t i = from;
    for (; i + 8 <= dstWidth; i += 8) {
        const __m256i lo = HalfSums(r0 + 2 * i, r1 + 2 * i), hi = HalfSums(r0 + 2 * i + 8, r1 + 2 * i + 8);
        // The pack interleaves the 128-bit halves of lo and hi, giving quarters in the order lo,
        // hi, lo, hi; 0xD8 swaps the middle two to restore pixel order.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), packed);
    }
    // Finishes the last 0 to 7 columns, or the whole row when it is narrower than 8.
    HalvePortable(r0, r1, i, dstWidth, out);
}
#endif

// Halves an image of 2 dstWidth x 2 dstHeight (or more) pixels.
void Halve(const int32_t* src, int32_t srcWidth, int32_t* dst, int32_t dstWidth, int32_t dstHeight) {
    // Both row functions share one signature and give the same bytes, so the CPU check only
    // affects speed.
    auto row = HalvePortable;
#if defined(MORVEX_HAVE_AVX2_PATHS)
    if (CpuHasAvx2()) row = HalveWide;
#endif
    const uint32_t* s = reinterpret_cast<const uint32_t*>(src);
    uint32_t* d = reinterpret_cast<uint32_t*>(dst);
    for (int32_t j = 0; j < dstHeight; ++j)
        row(s + size_t(2 * j) * srcWidth, s + size_t(2 * j + 1) * srcWidth, 0, dstWidth, d + size_t(j) * dstWidth);
}

// One destination row of the bilinear resampler from columns [from, to).
void BilinearRowPortable(const uint32_t* row0, const uint32_t* row1, float fy, const int32_t* x0, const int32_t* x1,
                         const float* fx, int32_t from, int32_t to, uint32_t* out) {
    for (int32_t i = from; i < to; ++i) {
        // The four weights add up to 1 apart from float rounding. The wide version repeats these
        // products and their order of addition, so a change here must be made there too.
        const float w00 = (1.0f - fx[i]) * (1.0f - fy);
        const float w10 = fx[i] * (1.0f - fy);
        const float w01 = (1.0f - fx[i]) * fy;
        const float w11 = fx[i] * fy;
        const uint32_t p00 = row0[x0[i]], p10 = row0[x1[i]], p01 = row1[x0[i]], p11 = row1[x1[i]];
        uint32_t word = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const float v = float((p00 >> shift) & 0xFF) * w00 + float((p10 >> shift) & 0xFF) * w10 +
                            float((p01 >> shift) & 0xFF) * w01 + float((p11 >> shift) & 0xFF) * w11;
            // The conversion truncates instead of rounding: bytes 10 and 13 at fx = 0.5 and fy = 0
            // blend to 11.5 and give 11. The mask keeps the value within its own channel.
            word |= (static_cast<uint32_t>(static_cast<int32_t>(v)) & 0xFF) << shift;
        }
        out[i] = word;
    }
}

#if defined(MORVEX_HAVE_AVX2_PATHS)
// The same float steps, in the same order, two pixels at a time: the bytes of
// both pixels' four taps widened to floats side by side. fx4 holds each
// column's fraction four times. Columns whose two taps are not neighbours
// (the clamped last ones) take the portable steps.
MORVEX_AVX2 void BilinearRowWide(const uint32_t* row0, const uint32_t* row1, float fy, const int32_t* x0,
                                 const int32_t* x1, const float* fx, const float* fx4, int32_t from, int32_t to,
                                 uint32_t* out) {
    const __m256 one = _mm256_set1_ps(1.0f), vy = _mm256_set1_ps(fy), uy = _mm256_set1_ps(1.0f - fy);
    // [first taps of both pixels, second taps of both pixels]
    const __m128i order = _mm_setr_epi8(0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 12, 13, 14, 15);
    const __m256i low = _mm256_set1_epi32(0xFF);
    int32_t i = from;
    // Checking only the second column of the pair is enough: x0 never decreases with i, so if
    // column i + 1 has a right neighbour, column i has one too. That makes each 8-byte load
    // exactly the two taps, within the row.
    for (; i + 2 <= to && x1[i + 1] == x0[i + 1] + 1; i += 2) {
        // Loaded as left and right of pixel i, then left and right of pixel i + 1; the shuffle
        // gathers both left taps in the low half and both right taps in the high half.
        const __m128i a = _mm_shuffle_epi8(
            _mm_set_epi64x(Load64(row0 + x0[i + 1]),
                           Load64(row0 + x0[i])),
            order);
        const __m128i b = _mm_shuffle_epi8(
            _mm_set_epi64x(Load64(row1 + x0[i + 1]),
                           Load64(row1 + x0[i])),
            order);
        const __m256 c00 = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(a));
        const __m256 c10 = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_srli_si128(a, 8)));
        const __m256 c01 = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(b));
        const __m256 c11 = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_srli_si128(b, 8)));
        // Eight floats from 4i on: the fraction of column i four times, then that of column i + 1,
        // one for each channel.
        const __m256 f = _mm256_loadu_ps(fx4 + size_t(i) * 4), u = _mm256_sub_ps(one, f);
        __m256 v = _mm256_mul_ps(c00, _mm256_mul_ps(u, uy));
        v = _mm256_add_ps(v, _mm256_mul_ps(c10, _mm256_mul_ps(f, uy)));
        v = _mm256_add_ps(v, _mm256_mul_ps(c01, _mm256_mul_ps(u, vy)));
        v = _mm256_add_ps(v, _mm256_mul_ps(c11, _mm256_mul_ps(f, vy)));
        const __m256i q = _mm256_and_si256(_mm256_cvttps_epi32(v), low);
        // The lanes are already masked to 0 to 255, so the two packs narrow them unchanged, and
        // the low 8 bytes are the two finished pixels.
        const __m128i words = _mm_packus_epi32(_mm256_castsi256_si128(q), _mm256_extracti128_si256(q, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(words, words));
    }
    // Takes over from the first column not done: an odd last one, or the rest of the row once the
    // taps are clamped.
    BilinearRowPortable(row0, row1, fy, x0, x1, fx, i, to, out);
}
#endif

}  // namespace

// Area-averaging resize, up or down, for tightly packed rows. Returns false, with dst untouched,
// for a null pointer, a side below 1 or a size ratio whose weights are too large; the caller must
// provide dstWidth * dstHeight pixels.
bool ScalePixels(const int32_t* src, int32_t srcWidth, int32_t srcHeight, int32_t* dst, int32_t dstWidth,
                 int32_t dstHeight) {
    if (!src || !dst || srcWidth < 1 || srcHeight < 1 || dstWidth < 1 || dstHeight < 1) return false;
    if (srcWidth == dstWidth && srcHeight == dstHeight) {
        std::memcpy(dst, src, size_t(srcWidth) * size_t(srcHeight) * sizeof(int32_t));
        return true;
    }
    // The general path would give the same bytes here: all weights are 1, the total is 4, the bias
    // 2 and the shift 2.
    if (srcWidth == 2 * dstWidth && srcHeight == 2 * dstHeight) {
        Halve(src, srcWidth, dst, dstWidth, dstHeight);
        return true;
    }
    const Taps tx = BuildTaps(srcWidth, dstWidth);
    const Taps ty = BuildTaps(srcHeight, dstHeight);
    // The total depends on the reduced ratio, not on the image size: 1920 x 1080 to 1280 x 720
    // gives 3 * 3 = 9, while 1000 x 1000 to 999 x 999 gives 1000000.
    const uint64_t total = uint64_t(tx.total) * ty.total;
    // Sums must stay below 2^48 for the divider (255 * total + total / 2).
    if (total >= (uint64_t(1) << 39)) return false;
    // Narrowest counters that cannot overflow: column sums reach 255 * ty.total,
    // pixel sums 255 * total + total / 2.
    const bool narrowColumns = 255u * uint64_t(ty.total) <= 0xFFFFu;
    // 256 * total is a simple upper bound for 255 * total + total / 2, so 32-bit sums serve totals
    // below 2^24.
    const bool narrowSums = 256u * total <= 0xFFFFFFFFu;
#if defined(__SSE2__)
    // The vector path needs sums below 2^31, that is totals below 2^23. Larger totals fall through
    // to the portable loops, with 64-bit sums from 2^24 on.
    if (256u * total < (uint64_t(1) << 31)) {
        if (narrowColumns)
            ScaleRowsSse<uint16_t>(src, srcWidth, dst, dstWidth, dstHeight, tx, ty, uint32_t(total));
        else
            ScaleRowsSse<uint32_t>(src, srcWidth, dst, dstWidth, dstHeight, tx, ty, uint32_t(total));
        return true;
    }
#endif
    if (narrowColumns && narrowSums)
        ScaleRows<uint16_t, uint32_t>(src, srcWidth, dst, dstWidth, dstHeight, tx, ty, total);
    else if (narrowSums)
        ScaleRows<uint32_t, uint32_t>(src, srcWidth, dst, dstWidth, dstHeight, tx, ty, total);
    else if (narrowColumns)
        ScaleRows<uint16_t, uint64_t>(src, srcWidth, dst, dstWidth, dstHeight, tx, ty, total);
    else
        ScaleRows<uint32_t, uint64_t>(src, srcWidth, dst, dstWidth, dstHeight, tx, ty, total);
    return true;
}

// Blends only the four source pixels around each sample point, so shrinking by more than two skips
// source pixels, unlike the averaging above. Invalid arguments return silently and leave dst
// unwritten.
void ResampleBilinear(const int32_t* src, int32_t srcWidth, int32_t srcHeight, int32_t* dst, int32_t dstWidth,
                      int32_t dstHeight) {
    if (!src || !dst || srcWidth < 1 || srcHeight < 1 || dstWidth < 1 || dstHeight < 1) return;
    if (srcWidth == dstWidth && srcHeight == dstHeight) {
        std::memcpy(dst, src, size_t(srcWidth) * size_t(srcHeight) * sizeof(int32_t));
        return;
    }
    // Dividing by dstWidth and not dstWidth - 1 puts the last sample one step short of the last
    // source column: 5 to 2 pixels gives a step of 2 and samples at 0 and 2. A source one pixel
    // wide gives a step of 0.
    const float stepX = float(srcWidth - 1) / float(dstWidth);
    const float stepY = float(srcHeight - 1) / float(dstHeight);
    std::vector<int32_t> x0(dstWidth), x1(dstWidth);
    std::vector<float> fx(dstWidth);
    for (int32_t i = 0; i < dstWidth; ++i) {
        const float x = float(i) * stepX;
        // The position is never negative, so truncation is the floor; the clamp keeps the index in
        // the row should float rounding carry the position too far.
        x0[i] = std::min(static_cast<int32_t>(x), srcWidth - 1);
        fx[i] = x - float(x0[i]);
        // A one-pixel-wide source repeats its edge (weight 0).
        x1[i] = std::min(x0[i] + 1, srcWidth - 1);
    }
#if defined(MORVEX_HAVE_AVX2_PATHS)
    const bool wide = CpuHasAvx2();
    // Stays empty without AVX2, so the fill loop below does nothing and the portable rows use fx
    // alone.
    std::vector<float> fx4(wide ? size_t(dstWidth) * 4 : 0);
    for (size_t i = 0; i < fx4.size(); ++i) fx4[i] = fx[i / 4];
#endif
    uint32_t* out = reinterpret_cast<uint32_t*>(dst);
    for (int32_t j = 0; j < dstHeight; ++j) {
        const float y = stepY * float(j);
        const int32_t y0 = std::min(static_cast<int32_t>(y), srcHeight - 1);
        const float fy = y - float(y0);
        // On the last source row both taps read the same row, so the vertical blend stays within
        // the image.
        const int32_t y1 = std::min(y0 + 1, srcHeight - 1);
        const uint32_t* row0 = reinterpret_cast<const uint32_t*>(src) + size_t(y0) * srcWidth;
        const uint32_t* row1 = reinterpret_cast<const uint32_t*>(src) + size_t(y1) * srcWidth;
#if defined(MORVEX_HAVE_AVX2_PATHS)
        if (wide) {
            BilinearRowWide(row0, row1, fy, x0.data(), x1.data(), fx.data(), fx4.data(), 0, dstWidth, out);
            out += dstWidth;
            continue;
        }
#endif
        BilinearRowPortable(row0, row1, fy, x0.data(), x1.data(), fx.data(), 0, dstWidth, out);
        out += dstWidth;
    }
}

}  // namespace morvex
