/*
 * Sharpens an image in two ways, both starting from a blurred copy made by QuillBlur and both
 * writing the result over that copy. One adds back a share of the difference between original and
 * blur, the other overlays the original on the inverted blur. Run only starts the blur, with the
 * object itself as listener; the pixel work happens in OnAlgorithmFinished, which reads the
 * original through pixels. The AVX2 loops hand their last few pixels to the scalar ones, so both
 * forms must keep the same arithmetic.
 */
#include "imagecore/Sharpen.h"

#include <algorithm>
#include <cmath>

#include "imagecore/Adjustments.h"
#include "imagecore/CpuFeatures.h"
#include "imagecore/LookupTables.h"
#include "imagecore/QuillBlur.h"

#if defined(MORVEX_HAVE_AVX2_PATHS)
#include <immintrin.h>
#endif

namespace morvex {

namespace {

// The clamp keeps the index inside the callers' tables: divisor 11 gives 0..9 for ten entries,
// divisor 10 gives 0..10 for eleven. A new divisor needs a table of 100 / divisor + 1 entries.
int32_t LevelIndex(int32_t level, int32_t divisor) { return (std::clamp(level, -50, 50) + 50) / divisor; }

inline uint32_t SharpenByte(uint32_t o, uint32_t b, float threshold, float amount) {
    const float d = static_cast<float>(static_cast<int32_t>(o) - static_cast<int32_t>(b));
    // A difference equal to the threshold is still sharpened; smaller ones keep the original byte,
    // not the blurred one.
    if (!(threshold <= std::fabs(d))) return o;
    // Truncated, then clamped: o = 100, b = 87, amount 0.25 gives d = 13 and 103.25, so 103.
    const int32_t v = static_cast<int32_t>(static_cast<float>(o) + d * amount);
    return static_cast<uint32_t>(std::clamp(v, 0, 255));
}

// On entry out holds the blurred pixels; each word is read before it is overwritten with the
// result.
void UnsharpScalar(const uint32_t* src, uint32_t* out, int32_t n, float threshold, float amount) {
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t o = src[i], b = out[i];
        out[i] = 0xFF000000u | SharpenByte((o >> 16) & 0xFF, (b >> 16) & 0xFF, threshold, amount) << 16 |
                 SharpenByte((o >> 8) & 0xFF, (b >> 8) & 0xFF, threshold, amount) << 8 |
                 SharpenByte(o & 0xFF, b & 0xFF, threshold, amount);
    }
}

#if defined(MORVEX_HAVE_AVX2_PATHS)
// Same float operations as SharpenByte, eight pixels at a time.
MORVEX_AVX2 void UnsharpAvx2(const uint32_t* src, uint32_t* out, int32_t n, float threshold, float amount) {
    const __m256 thr = _mm256_set1_ps(threshold), amt = _mm256_set1_ps(amount);
    const __m256 signBit = _mm256_set1_ps(-0.0f);
    const __m256i byteMask = _mm256_set1_epi32(0xFF), zero = _mm256_setzero_si256();
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i ow = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i bw = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + i));
        __m256i result = opaque;
        for (int shift = 0; shift < 24; shift += 8) {
            const __m128i cnt = _mm_cvtsi32_si128(shift);
            const __m256i o = _mm256_and_si256(_mm256_srl_epi32(ow, cnt), byteMask);
            const __m256i b = _mm256_and_si256(_mm256_srl_epi32(bw, cnt), byteMask);
            const __m256 d = _mm256_cvtepi32_ps(_mm256_sub_epi32(o, b));
            // Clearing the sign bit gives the absolute difference, and the test is inclusive as in
            // SharpenByte.
            const __m256 apply = _mm256_cmp_ps(thr, _mm256_andnot_ps(signBit, d), _CMP_LE_OQ);
            __m256i v = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_cvtepi32_ps(o), _mm256_mul_ps(d, amt)));
            v = _mm256_min_epi32(_mm256_max_epi32(v, zero), byteMask);
            // The mask is all ones or all zeros across a 32-bit lane, so the bytewise blend takes
            // whole values.
            v = _mm256_blendv_epi8(o, v, _mm256_castps_si256(apply));
            result = _mm256_or_si256(result, _mm256_sll_epi32(v, cnt));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), result);
    }
    UnsharpScalar(src + i, out + i, n - i, threshold, amount);
}
#endif

void OverlayScalar(const uint32_t* s, uint32_t* v, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t sw = s[i], vw = v[i];
        v[i] = 0xFF000000u | OverlayByte((sw >> 16) & 0xFF, (vw >> 16) & 0xFF) << 16 |
               OverlayByte((sw >> 8) & 0xFF, (vw >> 8) & 0xFF) << 8 | OverlayByte(sw & 0xFF, vw & 0xFF);
    }
}

#if defined(MORVEX_HAVE_AVX2_PATHS)
// OverlayByte on 16-bit lanes; ((x * 2) >> 8) is x >> 7 for x below 2^16.
MORVEX_AVX2 inline __m256i Overlay16(__m256i s, __m256i v) {
    const __m256i c255 = _mm256_set1_epi16(255), c127 = _mm256_set1_epi16(127);
    // Halving before adding keeps h at 254 or less, so both products below fit 16 unsigned bits.
    const __m256i h = _mm256_add_epi16(_mm256_srli_epi16(s, 1), _mm256_srli_epi16(v, 1));
    const __m256i low = _mm256_slli_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(h, s), 8), 1);
    // For s = 200, v = 100: h = 150, 105 * 55 = 5775, >> 7 is 45, result 210. Where v is exactly
    // 255 - s, h is 127 and the result is s, so flat areas stay as they are.
    const __m256i high = _mm256_sub_epi16(
        c255, _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(c255, h), _mm256_sub_epi16(c255, s)), 7));
    // The high branch can go negative only where h is below 127, and those lanes take low.
    return _mm256_blendv_epi8(high, low, _mm256_cmpgt_epi16(c127, h));
}

MORVEX_AVX2 void OverlayAvx2(const uint32_t* s, uint32_t* v, int32_t n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i sw = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i vw = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + i));
        const __m256i lo = Overlay16(_mm256_unpacklo_epi8(sw, zero), _mm256_unpacklo_epi8(vw, zero));
        const __m256i hi = Overlay16(_mm256_unpackhi_epi8(sw, zero), _mm256_unpackhi_epi8(vw, zero));
        // Unpack and pack both work within 128-bit halves, so the pixel order is restored.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(v + i), _mm256_or_si256(_mm256_packus_epi16(lo, hi), opaque));
    }
    OverlayScalar(s + i, v + i, n - i);
}
#endif

}  // namespace

// QuillSharpen.

QuillSharpen::QuillSharpen(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t radius, int32_t threshold,
                           int32_t amount)
    : TwoBaseAlgorithm(l, p, w, h), radiusLevel(radius), thresholdLevel(threshold), amountLevel(amount) {}

// Level 0 gives 50 / 11 = 4, a window of 9; only 49 and above reach 21.
int32_t QuillSharpen::WindowForLevel(int32_t level) {
    static const int32_t kWindows[] = {1, 3, 5, 7, 9, 11, 13, 15, 19, 21};
    return kWindows[LevelIndex(level, 11)];
}

float QuillSharpen::AmountForLevel(int32_t level) {
    static const float kAmounts[] = {0.0f, 0.05f, 0.10f, 0.15f, 0.20f, 0.25f, 0.30f, 0.35f, 0.40f, 0.45f, 0.50f};
    return kAmounts[LevelIndex(level, 10)];
}

void QuillSharpen::Run() {
    QuillBlur blur(this, pixels, width, height, 0, 2, ScaleBlurRadius(width, height, WindowForLevel(radiusLevel)),
                   secondPixels);
    blur.Run();
}

void QuillSharpen::OnAlgorithmFinished(int32_t* blurred, int32_t, int32_t) {
    const int32_t n = PixelCount();
    if (blurred && n > 0) {
        // The threshold level uses the same window table and size scaling as the radius, but the
        // result is compared with channel differences.
        const float threshold = static_cast<float>(ScaleBlurRadius(width, height, WindowForLevel(thresholdLevel)));
        const float amount = AmountForLevel(amountLevel);
        const uint32_t* src = reinterpret_cast<const uint32_t*>(pixels);
        uint32_t* out = reinterpret_cast<uint32_t*>(blurred);
#if defined(MORVEX_HAVE_AVX2_PATHS)
        if (CpuHasAvx2())
            UnsharpAvx2(src, out, n, threshold, amount);
        else
#endif
            UnsharpScalar(src, out, n, threshold, amount);
    }
    ReportFinished(blurred, width, height);
}

// Sharpen.

Sharpen::Sharpen(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h) : TwoBaseAlgorithm(l, p, w, h) {}

void Sharpen::Run() {
    // Rewinds the continuation, so that the object can be run again.
    step = 0;
    QuillBlur blur(this, pixels, width, height, 0, 2, ScaleBlurRadius(width, height, 5));
    blur.Run();
}

void Sharpen::OnAlgorithmFinished(int32_t* buffer, int32_t, int32_t) {
    const int32_t n = PixelCount();
    if (step == 0) {
        // Advanced before the inversion runs, because its finished call re-enters here and must
        // find step 1.
        step = 1;
        // Its finished call enters this continuation again with the blur inverted.
        InvertAlgorithm invert(this, buffer, width, height, 1);
        invert.Run();
        return;
    }
    // Finished calls after the second one are ignored.
    if (step != 1) return;
    step = 2;
    int32_t* source = pixels;
    int32_t* keptSecond = secondPixels;
    // During the report pixels is the result and secondPixels the original; both are put back
    // afterwards, so a later Run blurs the original again.
    secondPixels = source;
    pixels = buffer;
    if (buffer && n > 0) {
        const uint32_t* s = reinterpret_cast<const uint32_t*>(secondPixels);
        uint32_t* v = reinterpret_cast<uint32_t*>(pixels);
#if defined(MORVEX_HAVE_AVX2_PATHS)
        if (CpuHasAvx2())
            OverlayAvx2(s, v, n);
        else
#endif
            OverlayScalar(s, v, n);
    }
    ReportFinished(buffer, width, height);
    pixels = source;
    secondPixels = keptSecond;
}

}  // namespace morvex
