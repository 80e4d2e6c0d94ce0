#include "imagecore/PixelKernels.h"

#include "imagecore/CpuFeatures.h"

#include <cstring>
#include <memory>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MORVEX_X86 1
#endif

// Products and sums are rounded one by one, never fused, so every path
// gives the same bits.
#pragma GCC optimize("fp-contract=off")

namespace morvex::kernels {

void MapBytesPortable(uint32_t* p, int64_t n, const uint8_t* lo, const uint8_t* mid, const uint8_t* hi,
                      bool keepAlpha) {
    if (keepAlpha) {
        for (int64_t i = 0; i < n; ++i) {
            const uint32_t w = p[i];
            p[i] = (w & 0xFF000000u) | (uint32_t(hi[(w >> 16) & 0xFF]) << 16) | (uint32_t(mid[(w >> 8) & 0xFF]) << 8) |
                   uint32_t(lo[w & 0xFF]);
        }
    } else {
        for (int64_t i = 0; i < n; ++i) {
            const uint32_t w = p[i];
            p[i] = 0xFF000000u | (uint32_t(hi[(w >> 16) & 0xFF]) << 16) | (uint32_t(mid[(w >> 8) & 0xFF]) << 8) |
                   uint32_t(lo[w & 0xFF]);
        }
    }
}

#ifdef MORVEX_X86

namespace {

// 256-entry byte table held in four registers; one lookup is two 128-byte
// permutes chosen by the index's top bit.
struct ByteTable {
    __m512i q0, q1, q2, q3;
};

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) inline ByteTable LoadTable(const uint8_t* t) {
    return {_mm512_loadu_si512(t), _mm512_loadu_si512(t + 64), _mm512_loadu_si512(t + 128),
            _mm512_loadu_si512(t + 192)};
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) inline __m512i Lookup(const ByteTable& t, __m512i x,
                                                                           __mmask64 top) {
    const __m512i low = _mm512_permutex2var_epi8(t.q0, x, t.q1);
    const __m512i high = _mm512_permutex2var_epi8(t.q2, x, t.q3);
    return _mm512_mask_blend_epi8(top, low, high);
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) inline __m512i MapStep(
    const ByteTable& tl, const ByteTable& tm, const ByteTable& th, __m512i x, __m512i base) {
    const __mmask64 byte0 = 0x1111111111111111ull, byte1 = byte0 << 1, byte2 = byte0 << 2;
    const __mmask64 top = _mm512_movepi8_mask(x);
    __m512i o = _mm512_mask_blend_epi8(byte0, base, Lookup(tl, x, top));
    o = _mm512_mask_blend_epi8(byte1, o, Lookup(tm, x, top));
    return _mm512_mask_blend_epi8(byte2, o, Lookup(th, x, top));
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void MapBytesVbmi(uint32_t* p, int64_t n, const uint8_t* lo,
                                                                       const uint8_t* mid, const uint8_t* hi,
                                                                       bool keepAlpha) {
    const ByteTable tl = LoadTable(lo), tm = LoadTable(mid), th = LoadTable(hi);
    const __m512i opaque = _mm512_set1_epi32(static_cast<int32_t>(0xFF000000u));
    int64_t i = 0;
    if (keepAlpha) {
        for (; i + 16 <= n; i += 16) {
            const __m512i x = _mm512_loadu_si512(p + i);
            _mm512_storeu_si512(p + i, MapStep(tl, tm, th, x, x));
        }
    } else {
        for (; i + 16 <= n; i += 16) {
            const __m512i x = _mm512_loadu_si512(p + i);
            _mm512_storeu_si512(p + i, MapStep(tl, tm, th, x, opaque));
        }
    }
    if (i < n) {
        const __mmask16 m = static_cast<__mmask16>((1u << (n - i)) - 1);
        const __m512i x = _mm512_maskz_loadu_epi32(m, p + i);
        _mm512_mask_storeu_epi32(p + i, m, MapStep(tl, tm, th, x, keepAlpha ? x : opaque));
    }
}

bool DetectVbmi() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi");
}

}  // namespace

bool HasVectorMapBytes() {
    static const bool has = DetectVbmi();
    return has && VectorLevel().load(std::memory_order_relaxed) >= 2;
}

void MapBytes(uint32_t* p, int64_t n, const uint8_t* lo, const uint8_t* mid, const uint8_t* hi, bool keepAlpha) {
    if (n <= 0) return;
    if (HasVectorMapBytes()) {
        MapBytesVbmi(p, n, lo, mid, hi, keepAlpha);
    } else {
        MapBytesPortable(p, n, lo, mid, hi, keepAlpha);
    }
}

#else

bool HasVectorMapBytes() {
    return false;
}

void MapBytes(uint32_t* p, int64_t n, const uint8_t* lo, const uint8_t* mid, const uint8_t* hi, bool keepAlpha) {
    MapBytesPortable(p, n, lo, mid, hi, keepAlpha);
}

#endif

// ---------------------------------------------------------------- hue/saturation

namespace {

#define MORVEX_INLINE inline __attribute__((always_inline))

template <int W>
struct Lanes {
    typedef int32_t I __attribute__((vector_size(4 * W)));
    typedef float F __attribute__((vector_size(4 * W)));
};

// W words and their red, green and blue levels and the largest of them.
template <int W>
struct Channels {
    using I = typename Lanes<W>::I;
    I w, r, g, b, mx;
    MORVEX_INLINE Channels(const uint32_t* p, int rs, int bs) {
        std::memcpy(&w, p, sizeof w);
        r = (w >> rs) & 255;
        g = (w >> 8) & 255;
        b = (w >> bs) & 255;
        mx = r > g ? r : g;
        mx = mx > b ? mx : b;
    }
};

// One block of W words; the float steps are those of
// HueSaturationAlgorithm::RgbToHsv / HsvToRgb, lane by lane.
template <int W>
MORVEX_INLINE void HsvBlock(uint32_t* p, int rs, int bs, bool shiftHue, float hueShift, float satScale) {
    using I = typename Lanes<W>::I;
    using F = typename Lanes<W>::F;
    const F zero = F{};
    const F one = zero + 1.0f;
    const F k255 = zero + 255.0f;
    const F half = zero + 0.5f;
    const I izero = I{};

    const Channels<W> c(p, rs, bs);
    const I w = c.w, r = c.r, g = c.g, b = c.b, mx = c.mx;
    I mn = r < g ? r : g;
    mn = mn < b ? mn : b;
    const I d = mx - mn;

    const F fmx = __builtin_convertvector(mx, F);
    const F fd = __builtin_convertvector(d, F);
    const F v = fmx / k255;
    F s = fd / fmx;
    s = mx == izero ? zero : s;

    const I isR = r == mx;
    const I isG = (g == mx) & ~isR;
    const I num = isR ? g - b : (isG ? b - r : r - g);
    const F q = __builtin_convertvector(num, F) / fd;
    const F off = isG ? zero + 2.0f : zero + 4.0f;
    F h = isR ? q : off + q;
    h = h / (zero + 6.0f);
    h = h < zero ? h + one : h;
    h = d == izero ? zero : h;

    if (shiftHue) {
        h = h + hueShift;
    } else {
        s = s * satScale;
        s = s < zero ? zero : s;
        s = s > one ? one : s;
    }

    // floor(h): truncation corrected for negatives
    F fl = __builtin_convertvector(__builtin_convertvector(h, I), F);
    fl = fl > h ? fl - one : fl;
    const F hh = (h - fl) * 6.0f;
    I k = __builtin_convertvector(hh, I);
    const F f = hh - __builtin_convertvector(k, F);
    k = k >= 6 ? izero : k;

    const I V = __builtin_convertvector(half + v * k255, I);
    const I P = __builtin_convertvector(half + ((one - s) * v) * k255, I);
    const I Q = __builtin_convertvector(half + ((one - s * f) * v) * k255, I);
    const I T = __builtin_convertvector(half + ((one - (one - f) * s) * v) * k255, I);

    const I k0 = k == 0, k1 = k == 1, k2 = k == 2, k3 = k == 3, k4 = k == 4;
    const I R = (k0 | (k == 5)) ? V : (k1 ? Q : (k4 ? T : P));
    const I G = k0 ? T : ((k1 | k2) ? V : (k3 ? Q : P));
    const I B = (k0 | k1) ? P : (k2 ? T : ((k3 | k4) ? V : Q));

    const I alpha = shiftHue ? izero + static_cast<int32_t>(0xFF000000u) : (w & static_cast<int32_t>(0xFF000000u));
    const I out = alpha | ((R & 255) << rs) | ((G & 255) << 8) | ((B & 255) << bs);
    std::memcpy(p, &out, sizeof out);
}

template <int W>
MORVEX_INLINE void HsvWords(uint32_t* p, int64_t n, bool swap, bool shiftHue, float hueShift, float satScale) {
    const int rs = swap ? 16 : 0;
    const int bs = swap ? 0 : 16;
    int64_t i = 0;
    if (shiftHue) {
        for (; i + W <= n; i += W) HsvBlock<W>(p + i, rs, bs, true, hueShift, satScale);
    } else {
        for (; i + W <= n; i += W) HsvBlock<W>(p + i, rs, bs, false, hueShift, satScale);
    }
    if (i < n) {
        uint32_t tail[W] = {};
        std::memcpy(tail, p + i, (n - i) * 4);
        HsvBlock<W>(tail, rs, bs, shiftHue, hueShift, satScale);
        std::memcpy(p + i, tail, (n - i) * 4);
    }
}

void HsvWords4(uint32_t* p, int64_t n, bool swap, bool shiftHue, float hueShift, float satScale) {
    HsvWords<4>(p, n, swap, shiftHue, hueShift, satScale);
}

// The saturation step of SaturationWords: each word's factor is the scale
// itself (a scale in [0, 1]), the scale held to max / (max - min) (a larger
// one), or 0.
enum class FactorKind { Scale, Held, Zero };
FactorKind FactorKindOf(float scale) {
    if (!(scale > 0.0f)) return FactorKind::Zero;
    return scale <= 1.0f ? FactorKind::Scale : FactorKind::Held;
}

// SaturationFactor and SaturatedChannel on W words at once, in the same
// float steps.
template <int W>
MORVEX_INLINE void OneFactorBlock(uint32_t* p, int rs, int bs, FactorKind kind, float scale) {
    using I = typename Lanes<W>::I;
    using F = typename Lanes<W>::F;
    const F zero = F{};
    const Channels<W> words(p, rs, bs);
    const I w = words.w, r = words.r, g = words.g, b = words.b, mx = words.mx;
    const F fmx = __builtin_convertvector(mx, F);
    F factor = zero;
    if (kind == FactorKind::Scale) {
        factor = zero + scale;
    } else if (kind == FactorKind::Held) {
        I mn = r < g ? r : g;
        mn = mn < b ? mn : b;
        I d = mx - mn;
        // Where d is 0 every channel is max and the factor does not matter.
        d = d > 0 ? d : d + 1;
        const F q = fmx / __builtin_convertvector(d, F);
        factor = q < scale ? q : zero + scale;
    }
    auto channel = [&](I c) {
        return __builtin_convertvector((zero + 0.5f) + (fmx - __builtin_convertvector(mx - c, F) * factor), I);
    };
    const I out = (w & static_cast<int32_t>(0xFF000000u)) | (channel(r) << rs) | (channel(g) << 8) |
                  (channel(b) << bs);
    std::memcpy(p, &out, sizeof out);
}

void OneFactorWords4(uint32_t* p, int64_t n, bool swap, float scale) {
    constexpr int W = 4;
    const int rs = swap ? 16 : 0, bs = swap ? 0 : 16;
    const FactorKind kind = FactorKindOf(scale);
    int64_t i = 0;
    for (; i + W <= n; i += W) OneFactorBlock<W>(p + i, rs, bs, kind, scale);
    if (i < n) {
        uint32_t tail[W] = {};
        std::memcpy(tail, p + i, (n - i) * 4);
        OneFactorBlock<W>(tail, rs, bs, kind, scale);
        std::memcpy(p + i, tail, (n - i) * 4);
    }
}

#ifdef MORVEX_X86

// Fast form of the same steps. Facts it relies on, which hold for every
// 8-bit input (the tests check them on every colour):
// - int(0.5 + v * 255) with v = max / 255 is max again;
// - with s unchanged, int(0.5 + ((1 - s) * v) * 255) is min again;
// - the hue sextant position hh = frac(h) * 6 depends only on the max
//   channel, d = max - min and the signed difference num, so it can come
//   from a table of 3 x 65536 entries indexed sector * 65536 + d * d + d + num.
// Of q = 0.5 + ((1 - s * f) * v) * 255 and t = 0.5 + ((1 - (1 - f) * s) * v) * 255
// each sextant uses one: q in odd sextants, t in even ones.

constexpr int32_t kSectorSize = 65536;

#define MORVEX_AVX2 __attribute__((target("avx2")))

// hh for eight nums of one sector and d; same float steps as HsvBlock.
MORVEX_AVX2 MORVEX_INLINE __m256 SextantPosition(__m256i num, __m256 fd, __m256 off, bool redMax, __m256i dZero,
                                                 bool shiftHue, __m256 shift) {
    const __m256 zero = _mm256_setzero_ps();
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 q = _mm256_div_ps(_mm256_cvtepi32_ps(num), fd);
    __m256 h = redMax ? q : _mm256_add_ps(off, q);
    h = _mm256_div_ps(h, _mm256_set1_ps(6.0f));
    h = _mm256_blendv_ps(h, _mm256_add_ps(h, one), _mm256_cmp_ps(h, zero, _CMP_LT_OQ));
    h = _mm256_andnot_ps(_mm256_castsi256_ps(dZero), h);
    if (shiftHue) h = _mm256_add_ps(h, shift);
    __m256 fl = _mm256_cvtepi32_ps(_mm256_cvttps_epi32(h));
    fl = _mm256_blendv_ps(fl, _mm256_sub_ps(fl, one), _mm256_cmp_ps(fl, h, _CMP_GT_OQ));
    return _mm256_mul_ps(_mm256_sub_ps(h, fl), _mm256_set1_ps(6.0f));
}

// Per-lane variant for pixels: sector masks decide red/green/blue max.
MORVEX_AVX2 MORVEX_INLINE __m256 PixelSextantPosition(__m256i num, __m256 fd, __m256i isR, __m256i isG, __m256i d,
                                                      bool shiftHue, __m256 shift) {
    const __m256 zero = _mm256_setzero_ps();
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 q = _mm256_div_ps(_mm256_cvtepi32_ps(num), fd);
    const __m256 off = _mm256_blendv_ps(_mm256_set1_ps(4.0f), _mm256_set1_ps(2.0f), _mm256_castsi256_ps(isG));
    __m256 h = _mm256_blendv_ps(_mm256_add_ps(off, q), q, _mm256_castsi256_ps(isR));
    h = _mm256_div_ps(h, _mm256_set1_ps(6.0f));
    h = _mm256_blendv_ps(h, _mm256_add_ps(h, one), _mm256_cmp_ps(h, zero, _CMP_LT_OQ));
    h = _mm256_andnot_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(d, _mm256_setzero_si256())), h);
    if (shiftHue) h = _mm256_add_ps(h, shift);
    __m256 fl = _mm256_cvtepi32_ps(_mm256_cvttps_epi32(h));
    fl = _mm256_blendv_ps(fl, _mm256_sub_ps(fl, one), _mm256_cmp_ps(fl, h, _CMP_GT_OQ));
    return _mm256_mul_ps(_mm256_sub_ps(h, fl), _mm256_set1_ps(6.0f));
}

// Table of hh for every (sector, d, num); kSectorSize * 3 + 8 floats.
MORVEX_AVX2 void BuildSextantTable(float* table, bool shiftHue, float hueShift) {
    const __m256 shift = _mm256_set1_ps(hueShift);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int32_t c = 0; c < 3; ++c) {
        const __m256 off = _mm256_set1_ps(c == 1 ? 2.0f : 4.0f);
        float* sector = table + c * kSectorSize;
        const __m256i allZero = _mm256_set1_epi32(-1);
        _mm256_storeu_ps(sector, SextantPosition(_mm256_setzero_si256(), _mm256_set1_ps(1.0f), off, c == 0, allZero,
                                                 shiftHue, shift));
        for (int32_t d = 1; d < 256; ++d) {
            const __m256 fd = _mm256_set1_ps(static_cast<float>(d));
            float* row = sector + d * d + d;
            // Lanes past num = d spill into the next row, which is written afterwards.
            for (int32_t num = -d; num <= d; num += 8) {
                const __m256i nums = _mm256_add_epi32(_mm256_set1_epi32(num), lanes);
                _mm256_storeu_ps(row + num, SextantPosition(nums, fd, off, c == 0, _mm256_setzero_si256(), shiftHue,
                                                            shift));
            }
        }
    }
}

template <bool Swap, bool ShiftHue, bool UseTable>
MORVEX_AVX2 MORVEX_INLINE void HsvBlockAvx2(uint32_t* p, const float* table, __m256 shift, __m256 satScale,
                                            __m256i posMax, __m256i posMin, __m256i posMid) {
    constexpr int RS = Swap ? 16 : 0;
    constexpr int BS = Swap ? 0 : 16;
    const __m256i m255 = _mm256_set1_epi32(255);
    const __m256 zero = _mm256_setzero_ps();
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 k255 = _mm256_set1_ps(255.0f);
    const __m256 half = _mm256_set1_ps(0.5f);

    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i r = _mm256_and_si256(_mm256_srli_epi32(w, RS), m255);
    const __m256i g = _mm256_and_si256(_mm256_srli_epi32(w, 8), m255);
    const __m256i b = _mm256_and_si256(_mm256_srli_epi32(w, BS), m255);
    const __m256i mx = _mm256_max_epi32(_mm256_max_epi32(r, g), b);
    const __m256i mn = _mm256_min_epi32(_mm256_min_epi32(r, g), b);
    const __m256i d = _mm256_sub_epi32(mx, mn);
    const __m256i isR = _mm256_cmpeq_epi32(r, mx);
    const __m256i isG = _mm256_andnot_si256(isR, _mm256_cmpeq_epi32(g, mx));
    const __m256i num = _mm256_blendv_epi8(_mm256_blendv_epi8(_mm256_sub_epi32(r, g), _mm256_sub_epi32(b, r), isG),
                                           _mm256_sub_epi32(g, b), isR);
    const __m256 fmx = _mm256_cvtepi32_ps(mx);
    const __m256 fd = _mm256_cvtepi32_ps(d);

    __m256 hh;
    if constexpr (UseTable) {
        const __m256i sector = _mm256_andnot_si256(
            isR, _mm256_blendv_epi8(_mm256_set1_epi32(2 * kSectorSize), _mm256_set1_epi32(kSectorSize), isG));
        const __m256i idx =
            _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(d, d), d), _mm256_add_epi32(num, sector));
        hh = _mm256_i32gather_ps(table, idx, 4);
    } else {
        hh = PixelSextantPosition(num, fd, isR, isG, d, ShiftHue, shift);
    }
    __m256i k = _mm256_cvttps_epi32(hh);
    const __m256 f = _mm256_sub_ps(hh, _mm256_cvtepi32_ps(k));
    k = _mm256_andnot_si256(_mm256_cmpgt_epi32(k, _mm256_set1_epi32(5)), k);

    const __m256 v = _mm256_div_ps(fmx, k255);
    __m256 s = _mm256_div_ps(fd, fmx);
    s = _mm256_andnot_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(mx, _mm256_setzero_si256())), s);
    __m256i low = mn;
    if constexpr (!ShiftHue) {
        s = _mm256_mul_ps(s, satScale);
        s = _mm256_blendv_ps(s, zero, _mm256_cmp_ps(s, zero, _CMP_LT_OQ));
        s = _mm256_blendv_ps(s, one, _mm256_cmp_ps(s, one, _CMP_GT_OQ));
        low = _mm256_cvttps_epi32(_mm256_add_ps(half, _mm256_mul_ps(_mm256_mul_ps(_mm256_sub_ps(one, s), v), k255)));
    }
    const __m256i odd = _mm256_cmpeq_epi32(_mm256_and_si256(k, _mm256_set1_epi32(1)), _mm256_set1_epi32(1));
    // q uses s * f, t uses (1 - f) * s; the product commutes exactly.
    const __m256 u = _mm256_blendv_ps(_mm256_sub_ps(one, f), f, _mm256_castsi256_ps(odd));
    const __m256 x = _mm256_sub_ps(one, _mm256_mul_ps(s, u));
    const __m256i mid = _mm256_cvttps_epi32(_mm256_add_ps(half, _mm256_mul_ps(_mm256_mul_ps(x, v), k255)));

    const __m256i alpha = ShiftHue ? _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u))
                                   : _mm256_and_si256(w, _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u)));
    __m256i out = _mm256_or_si256(alpha, _mm256_sllv_epi32(mx, _mm256_permutevar8x32_epi32(posMax, k)));
    out = _mm256_or_si256(out, _mm256_sllv_epi32(low, _mm256_permutevar8x32_epi32(posMin, k)));
    out = _mm256_or_si256(out, _mm256_sllv_epi32(mid, _mm256_permutevar8x32_epi32(posMid, k)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), out);
}

template <bool Swap, bool ShiftHue, bool UseTable>
MORVEX_AVX2 void HsvWordsAvx2(uint32_t* p, int64_t n, const float* table, float hueShift, float satScale) {
    constexpr int RS = Swap ? 16 : 0;
    constexpr int BS = Swap ? 0 : 16;
    // Bit positions of max, min and the computed channel, by sextant:
    // 0 (V, t, p), 1 (q, V, p), 2 (p, V, t), 3 (p, q, V), 4 (t, p, V), 5 (V, p, q).
    const __m256i posMax = _mm256_setr_epi32(RS, 8, 8, BS, BS, RS, 0, 0);
    const __m256i posMin = _mm256_setr_epi32(BS, BS, RS, RS, 8, 8, 0, 0);
    const __m256i posMid = _mm256_setr_epi32(8, RS, BS, 8, RS, BS, 0, 0);
    const __m256 shift = _mm256_set1_ps(hueShift);
    const __m256 scale = _mm256_set1_ps(satScale);
    int64_t i = 0;
    for (; i + 8 <= n; i += 8)
        HsvBlockAvx2<Swap, ShiftHue, UseTable>(p + i, table, shift, scale, posMax, posMin, posMid);
    if (i < n) {
        uint32_t tail[8] = {};
        std::memcpy(tail, p + i, (n - i) * 4);
        HsvBlockAvx2<Swap, ShiftHue, UseTable>(tail, table, shift, scale, posMax, posMin, posMid);
        std::memcpy(p + i, tail, (n - i) * 4);
    }
}

// The saturation step with the table, in fewer steps. Each word of the
// saturation table holds the float the middle channel is scaled by (f in
// odd sextants, 1 - f in even ones; below 2, so its top two bits are clear)
// and in those two bits the sextant k as k + 1 - 2 * sector (0 to 2; k + 1
// is taken as 0 for sextant 5 of the red sector).
MORVEX_AVX2 void BuildSaturationTable(uint32_t* table) {
    std::unique_ptr<float[]> hh(new float[3 * kSectorSize + 8]);
    BuildSextantTable(hh.get(), false, 0.0f);
    for (int32_t c = 0; c < 3; ++c)
        for (int32_t i = 0; i < kSectorSize; ++i) {
            const float x = hh[c * kSectorSize + i];
            int32_t k = static_cast<int32_t>(x);
            const float f = x - static_cast<float>(k);
            if (k > 5) k = 0;
            const float u = (k & 1) ? f : 1.0f - f;
            const int32_t next = c == 0 && k == 5 ? 0 : k + 1;
            uint32_t bits;
            std::memcpy(&bits, &u, 4);
            table[c * kSectorSize + i] = (bits & 0x3FFFFFFFu) | (static_cast<uint32_t>(next - 2 * c) & 3u) << 30;
        }
}

// The table of every call: it does not depend on the scale.
const uint32_t* SaturationTable() {
    static const std::unique_ptr<uint32_t[]> table = [] {
        std::unique_ptr<uint32_t[]> t(new uint32_t[3 * kSectorSize]);
        BuildSaturationTable(t.get());
        return t;
    }();
    return table.get();
}

// Byte shuffle moving byte `byte` of every word to its low byte, the rest 0.
MORVEX_AVX2 MORVEX_INLINE __m256i ByteOfWords(int byte) {
    const int32_t b = int32_t(0xFFFFFF00u) | byte;
    return _mm256_setr_epi32(b, b + 4, b + 8, b + 12, b, b + 4, b + 8, b + 12);
}

// Eight words and their red, green and blue levels, each in its lane's low byte.
struct Channels8 {
    __m256i w, r, g, b;
};
template <bool Swap>
MORVEX_AVX2 MORVEX_INLINE Channels8 LoadChannels(const uint32_t* p) {
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    return {w, _mm256_shuffle_epi8(w, ByteOfWords(Swap ? 2 : 0)), _mm256_shuffle_epi8(w, ByteOfWords(1)),
            _mm256_shuffle_epi8(w, ByteOfWords(Swap ? 0 : 2))};
}

// How s * scale is held to [0, 1]: not at all (a scale in [0, 1]), at 1 (a
// larger one), or at both ends.
enum class Clamp { None, Top, Both };

template <bool Swap, Clamp C>
MORVEX_AVX2 MORVEX_INLINE void SaturationBlockAvx2(uint32_t* p, const int32_t* table, __m256 satScale, __m256i keep,
                                                   __m256i posMin, __m256i posMid) {
    const __m256 zero = _mm256_setzero_ps();
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 k255 = _mm256_set1_ps(255.0f);
    const __m256 half = _mm256_set1_ps(0.5f);
    const auto [w, r, g, b] = LoadChannels<Swap>(p);
    const __m256i mx = _mm256_max_epi32(_mm256_max_epi32(r, g), b);
    const __m256i mn = _mm256_min_epi32(_mm256_min_epi32(r, g), b);
    const __m256i d = _mm256_sub_epi32(mx, mn);
    const __m256i isR = _mm256_cmpeq_epi32(r, mx);
    const __m256i isG = _mm256_andnot_si256(isR, _mm256_cmpeq_epi32(g, mx));
    const __m256i num = _mm256_blendv_epi8(_mm256_blendv_epi8(_mm256_sub_epi32(r, g), _mm256_sub_epi32(b, r), isG),
                                           _mm256_sub_epi32(g, b), isR);
    // 2 * sector: 0 red, 2 green, 4 blue.
    const __m256i sector2 =
        _mm256_andnot_si256(isR, _mm256_blendv_epi8(_mm256_set1_epi32(4), _mm256_set1_epi32(2), isG));
    // d * d + d in one multiply-add of the low halves (the high ones are 0).
    const __m256i dd = _mm256_madd_epi16(d, _mm256_add_epi32(d, _mm256_set1_epi32(1)));
    const __m256i idx = _mm256_add_epi32(_mm256_add_epi32(dd, num), _mm256_slli_epi32(sector2, 15));
    const __m256i entry = _mm256_i32gather_epi32(table, idx, 4);
    const __m256 u = _mm256_castsi256_ps(_mm256_and_si256(entry, _mm256_set1_epi32(0x3FFFFFFF)));
    const __m256i k = _mm256_add_epi32(_mm256_srli_epi32(entry, 30), sector2);

    const __m256 fmx = _mm256_cvtepi32_ps(mx);
    const __m256 v = _mm256_div_ps(fmx, k255);
    // d / max, 0 where max is 0 (d is 0 there too).
    __m256 s = _mm256_div_ps(_mm256_cvtepi32_ps(d), _mm256_max_ps(fmx, one));
    // Clamped with min and max: a -0 that the compare would keep only ever
    // meets 1 - s, where it is 0.
    s = _mm256_mul_ps(s, satScale);
    if constexpr (C == Clamp::Both) s = _mm256_max_ps(s, zero);
    if constexpr (C != Clamp::None) s = _mm256_min_ps(s, one);
    const __m256i low =
        _mm256_cvttps_epi32(_mm256_add_ps(half, _mm256_mul_ps(_mm256_mul_ps(_mm256_sub_ps(one, s), v), k255)));
    const __m256 x = _mm256_sub_ps(one, _mm256_mul_ps(s, u));
    const __m256i mid = _mm256_cvttps_epi32(_mm256_add_ps(half, _mm256_mul_ps(_mm256_mul_ps(x, v), k255)));

    // The max channel keeps its level: int(0.5 + v * 255) is max again.
    __m256i out = _mm256_and_si256(w, _mm256_permutevar8x32_epi32(keep, k));
    out = _mm256_or_si256(out, _mm256_sllv_epi32(low, _mm256_permutevar8x32_epi32(posMin, k)));
    out = _mm256_or_si256(out, _mm256_sllv_epi32(mid, _mm256_permutevar8x32_epi32(posMid, k)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), out);
}

template <bool Swap, Clamp C>
MORVEX_AVX2 void SaturationWordsAvx2(uint32_t* p, int64_t n, const uint32_t* table, float satScale) {
    constexpr int RS = Swap ? 16 : 0;
    constexpr int BS = Swap ? 0 : 16;
    // Bit positions of max, min and the computed channel by k + 1: sextant
    // 5, 0 (V, t, p), 1 (q, V, p), 2 (p, V, t), 3 (p, q, V), 4 (t, p, V), 5 (V, p, q).
    // Alpha and the max channel's byte, kept.
    auto kept = [](int shift) { return static_cast<int32_t>(0xFF000000u | 0xFFu << shift); };
    const __m256i keep = _mm256_setr_epi32(kept(RS), kept(RS), kept(8), kept(8), kept(BS), kept(BS), kept(RS), 0);
    const __m256i posMin = _mm256_setr_epi32(8, BS, BS, RS, RS, 8, 8, 0);
    const __m256i posMid = _mm256_setr_epi32(BS, 8, RS, BS, 8, RS, BS, 0);
    const __m256 scale = _mm256_set1_ps(satScale);
    const int32_t* t = reinterpret_cast<const int32_t*>(table);
    int64_t i = 0;
    for (; i + 8 <= n; i += 8) SaturationBlockAvx2<Swap, C>(p + i, t, scale, keep, posMin, posMid);
    if (i < n) {
        uint32_t tail[8] = {};
        std::memcpy(tail, p + i, (n - i) * 4);
        SaturationBlockAvx2<Swap, C>(tail, t, scale, keep, posMin, posMid);
        std::memcpy(p + i, tail, (n - i) * 4);
    }
}

// SaturationFactor and SaturatedChannel on eight words, in the same float
// steps.
template <bool Swap, FactorKind K>
MORVEX_AVX2 MORVEX_INLINE void OneFactorBlockAvx2(uint32_t* p, __m256 scale) {
    const __m256 half = _mm256_set1_ps(0.5f);
    const auto [w, r, g, b] = LoadChannels<Swap>(p);
    const __m256i mx = _mm256_max_epi32(_mm256_max_epi32(r, g), b);
    const __m256 fmx = _mm256_cvtepi32_ps(mx);
    __m256 factor;
    if constexpr (K == FactorKind::Scale) {
        factor = scale;
    } else if constexpr (K == FactorKind::Held) {
        const __m256i d = _mm256_sub_epi32(mx, _mm256_min_epi32(_mm256_min_epi32(r, g), b));
        // Where d is 0 every channel is max and the factor does not matter.
        const __m256 q = _mm256_div_ps(fmx, _mm256_cvtepi32_ps(_mm256_max_epi32(d, _mm256_set1_epi32(1))));
        factor = _mm256_min_ps(q, scale);
    } else {
        factor = _mm256_setzero_ps();
    }
    auto channel = [&](__m256i c) {
        const __m256 moved = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_sub_epi32(mx, c)), factor);
        return _mm256_cvttps_epi32(_mm256_add_ps(half, _mm256_sub_ps(fmx, moved)));
    };
    __m256i out = _mm256_and_si256(w, _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u)));
    out = _mm256_or_si256(out, _mm256_slli_epi32(channel(r), Swap ? 16 : 0));
    out = _mm256_or_si256(out, _mm256_slli_epi32(channel(g), 8));
    out = _mm256_or_si256(out, _mm256_slli_epi32(channel(b), Swap ? 0 : 16));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), out);
}

template <bool Swap, FactorKind K>
MORVEX_AVX2 void OneFactorWordsAvx2(uint32_t* p, int64_t n, float satScale) {
    const __m256 scale = _mm256_set1_ps(satScale);
    int64_t i = 0;
    for (; i + 8 <= n; i += 8) OneFactorBlockAvx2<Swap, K>(p + i, scale);
    if (i < n) {
        uint32_t tail[8] = {};
        std::memcpy(tail, p + i, (n - i) * 4);
        OneFactorBlockAvx2<Swap, K>(tail, scale);
        std::memcpy(p + i, tail, (n - i) * 4);
    }
}

template <bool Swap>
void OneFactorAvx2(uint32_t* p, int64_t n, float satScale) {
    switch (FactorKindOf(satScale)) {
        case FactorKind::Scale: return OneFactorWordsAvx2<Swap, FactorKind::Scale>(p, n, satScale);
        case FactorKind::Held: return OneFactorWordsAvx2<Swap, FactorKind::Held>(p, n, satScale);
        default: return OneFactorWordsAvx2<Swap, FactorKind::Zero>(p, n, satScale);
    }
}

template <bool UseTable>
void HsvAvx2(uint32_t* p, int64_t n, bool swap, bool shiftHue, float hueShift, float satScale) {
    if (UseTable && !shiftHue) {
        // s is in [0, 1]: a scale in [0, 1] keeps it there.
        const uint32_t* t = SaturationTable();
        const Clamp c = satScale >= 0.0f && satScale <= 1.0f ? Clamp::None : satScale > 1.0f ? Clamp::Top : Clamp::Both;
        if (c == Clamp::None) swap ? SaturationWordsAvx2<true, Clamp::None>(p, n, t, satScale)
                                   : SaturationWordsAvx2<false, Clamp::None>(p, n, t, satScale);
        else if (c == Clamp::Top) swap ? SaturationWordsAvx2<true, Clamp::Top>(p, n, t, satScale)
                                       : SaturationWordsAvx2<false, Clamp::Top>(p, n, t, satScale);
        else swap ? SaturationWordsAvx2<true, Clamp::Both>(p, n, t, satScale)
                  : SaturationWordsAvx2<false, Clamp::Both>(p, n, t, satScale);
        return;
    }
    float* table = nullptr;
    if (UseTable) {
        table = new float[3 * kSectorSize + 8];
        BuildSextantTable(table, shiftHue, hueShift);
    }
    if (swap) {
        if (shiftHue) {
            HsvWordsAvx2<true, true, UseTable>(p, n, table, hueShift, satScale);
        } else {
            HsvWordsAvx2<true, false, UseTable>(p, n, table, hueShift, satScale);
        }
    } else {
        if (shiftHue) {
            HsvWordsAvx2<false, true, UseTable>(p, n, table, hueShift, satScale);
        } else {
            HsvWordsAvx2<false, false, UseTable>(p, n, table, hueShift, satScale);
        }
    }
    delete[] table;
}

#endif

}  // namespace

bool CanRun(Path path) {
    switch (path) {
        case Path::Best:
        case Path::Portable:
            return true;
#ifdef MORVEX_X86
        case Path::Avx2:
        case Path::Avx2Table:
            return __builtin_cpu_supports("avx2");
#endif
        default:
            return false;
    }
}

void HueSaturationWords(uint32_t* p, int64_t n, bool swap, bool shiftHue, float hueShift, float satScale,
                        Path path) {
    if (n <= 0) return;
#ifdef MORVEX_X86
    if (path == Path::Best) {
        // The table pays for itself from a few hundred thousand pixels on.
        path = !CpuHasAvx2() ? Path::Portable : (n >= (1 << 18) ? Path::Avx2Table : Path::Avx2);
    }
    if (path == Path::Avx2Table && CanRun(path)) return HsvAvx2<true>(p, n, swap, shiftHue, hueShift, satScale);
    if (path == Path::Avx2 && CanRun(path)) return HsvAvx2<false>(p, n, swap, shiftHue, hueShift, satScale);
#endif
    HsvWords4(p, n, swap, shiftHue, hueShift, satScale);
}

void SaturationWords(uint32_t* p, int64_t n, bool swap, float scale, Path path) {
    if (n <= 0) return;
#ifdef MORVEX_X86
    if (path == Path::Best ? CpuHasAvx2() : path != Path::Portable && CanRun(path))
        return swap ? OneFactorAvx2<true>(p, n, scale) : OneFactorAvx2<false>(p, n, scale);
#endif
    OneFactorWords4(p, n, swap, scale);
}

}  // namespace morvex::kernels
