/*
 * Mixes a blurred copy of a picture back into it, steered by a mask of one byte per pixel. Run
 * starts a QuillBlur with the algorithm itself as listener or, when secondPixels already holds a
 * usable copy, goes straight to OnAlgorithmFinished. That continuation stores the copy, builds a
 * round or band-shaped FocusMask, has MixByMask write into pixels and reports the result.
 * MixByMask chooses between scalar, AVX2 and AVX-512 row functions, which must agree bit for bit.
 * As pixels changes in place, a later run mixes on top of whatever it holds by then.
 */
#include "imagecore/LensBoost.h"

#include <algorithm>
#include <vector>

#include "imagecore/CpuFeatures.h"
#include "imagecore/FocusMasks.h"
#include "imagecore/LookupTables.h"
#include "imagecore/QuillBlur.h"

#if defined(MORVEX_HAVE_AVX2_PATHS)
#include <immintrin.h>
#endif

namespace morvex {

namespace {

// Blur weight of mask value m: (255 - m) / 255.
struct MixWeights {
    float w[256];
    MixWeights() {
        for (int m = 0; m < 256; ++m) w[m] = static_cast<float>(255 - m) / 255.0f;
    }
};
// Filled once at start-up, so MixRow needs one lookup per pixel instead of a division.
const MixWeights kWeights;

// Truncates rather than rounds. With m = 128 the weight is 127/255, so blurred 200 and sharp 100
// give 99.6 + 50.2 = 149.8, stored as 149. The vector rows truncate as well.
inline uint32_t MixChannel(uint32_t s, uint32_t b, float w) {
    return static_cast<uint32_t>(static_cast<float>(b) * w + static_cast<float>(s) * (1.0f - w));
}

void MixRow(uint32_t* px, uint32_t* blur, const uint8_t* mask, int32_t w) {
    for (int32_t x = 0; x < w; ++x) {
        const uint32_t m = mask[x];
        const uint32_t b = blur[x];
        // The mask byte replaces the alpha left by the blur or by an earlier mix. It is stored
        // ahead of the two shortcuts below, so fully sharp and fully blurred pixels get theirs
        // too.
        blur[x] = (b & 0x00FFFFFFu) | (m << 24);
        // A sharp pixel is left alone with its own alpha, which need not be 0xFF.
        if (m == 255) continue;
        if (m == 0) {
            px[x] = 0xFF000000u | (b & 0x00FFFFFFu);
            continue;
        }
        const uint32_t s = px[x];
        const float wt = kWeights.w[m];
        px[x] = 0xFF000000u | MixChannel((s >> 16) & 0xFF, (b >> 16) & 0xFF, wt) << 16 |
                MixChannel((s >> 8) & 0xFF, (b >> 8) & 0xFF, wt) << 8 | MixChannel(s & 0xFF, b & 0xFF, wt);
    }
}

#if defined(MORVEX_HAVE_AVX2_PATHS)
// Eight pixels at a time; the same float operations as MixRow (no fused
// multiply-add), so the results are identical.
MORVEX_AVX2 void MixRowAvx2(uint32_t* px, uint32_t* blur, const uint8_t* mask, int32_t w) {
    const __m256i colourMask = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i byteMask = _mm256_set1_epi32(0xFF);
    const __m256i all255 = _mm256_set1_epi32(255);
    const __m256 f255 = _mm256_set1_ps(255.0f), one = _mm256_set1_ps(1.0f);
    int32_t x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m128i m8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(mask + x));
        const __m256i m = _mm256_cvtepu8_epi32(m8);
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(blur + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(blur + x),
                            _mm256_or_si256(_mm256_and_si256(b, colourMask), _mm256_slli_epi32(m, 24)));
        const int sharp = _mm_movemask_epi8(_mm_cmpeq_epi8(m8, _mm_set1_epi8(-1))) & 0xFF;
        if (sharp == 0xFF) continue;
        // m8 was loaded with eight zero bytes in its upper half, and those compare equal to zero
        // here. Without the 0xFF mask the test below could not succeed.
        const int blurred = _mm_movemask_epi8(_mm_cmpeq_epi8(m8, _mm_setzero_si128())) & 0xFF;
        if (blurred == 0xFF) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(px + x), _mm256_or_si256(b, opaque));
            continue;
        }
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(px + x));
        // The same division of whole numbers that fills kWeights, so each lane gets the weight
        // MixRow would look up.
        const __m256 wt = _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_sub_epi32(all255, m)), f255);
        const __m256 rest = _mm256_sub_ps(one, wt);
        __m256i out = opaque;
        for (int shift = 0; shift < 24; shift += 8) {
            const __m128i cnt = _mm_cvtsi32_si128(shift);
            const __m256 bc = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srl_epi32(b, cnt), byteMask));
            const __m256 sc = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srl_epi32(s, cnt), byteMask));
            // In a group with differing masks, a lane with m = 0 has weight 1 and rest 0. The sum
            // is then exactly the blurred value, which agrees with the shortcut in MixRow.
            const __m256i v = _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(bc, wt), _mm256_mul_ps(sc, rest)));
            out = _mm256_or_si256(out, _mm256_sll_epi32(v, cnt));
        }
        // Lanes with m = 255 have the right colours in out but alpha 0xFF. The blend puts the
        // original pixel back, alpha included.
        const __m256i keep = _mm256_cmpeq_epi32(m, all255);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(px + x), _mm256_blendv_epi8(out, s, keep));
    }
    // At most seven pixels are left, or the whole row when w is below 8.
    MixRow(px + x, blur + x, mask + x, w - x);
}

// GCC 12's 512-bit headers warn about their own undefined-value helpers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
// Sixteen pixels at a time, as MixRowAvx2.
MORVEX_AVX512 void MixRowAvx512(uint32_t* px, uint32_t* blur, const uint8_t* mask, int32_t w) {
    const __m512i colourMask = _mm512_set1_epi32(0x00FFFFFF);
    const __m512i opaque = _mm512_set1_epi32(static_cast<int>(0xFF000000u));
    const __m512i byteMask = _mm512_set1_epi32(0xFF);
    const __m512i all255 = _mm512_set1_epi32(255);
    const __m512 f255 = _mm512_set1_ps(255.0f), one = _mm512_set1_ps(1.0f);
    int32_t x = 0;
    for (; x + 16 <= w; x += 16) {
        const __m128i m16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + x));
        const __m512i m = _mm512_cvtepu8_epi32(m16);
        const __m512i b = _mm512_loadu_si512(blur + x);
        _mm512_storeu_si512(blur + x, _mm512_or_si512(_mm512_and_si512(b, colourMask), _mm512_slli_epi32(m, 24)));
        // All sixteen bytes of m16 are mask values, so the full 16-bit compare result counts and
        // no masking is needed here.
        const int sharp = _mm_movemask_epi8(_mm_cmpeq_epi8(m16, _mm_set1_epi8(-1)));
        if (sharp == 0xFFFF) continue;
        const int blurred = _mm_movemask_epi8(_mm_cmpeq_epi8(m16, _mm_setzero_si128()));
        if (blurred == 0xFFFF) {
            _mm512_storeu_si512(px + x, _mm512_or_si512(b, opaque));
            continue;
        }
        const __m512i s = _mm512_loadu_si512(px + x);
        const __m512 wt = _mm512_div_round_ps(_mm512_cvtepi32_ps(_mm512_sub_epi32(all255, m)), f255,
                                              _MM_FROUND_CUR_DIRECTION);
        const __m512 rest = _mm512_sub_round_ps(one, wt, _MM_FROUND_CUR_DIRECTION);
        __m512i out = opaque;
        for (int shift = 0; shift < 24; shift += 8) {
            const __m512 bc = _mm512_cvtepi32_ps(_mm512_and_si512(_mm512_srli_epi32(b, shift), byteMask));
            const __m512 sc = _mm512_cvtepi32_ps(_mm512_and_si512(_mm512_srli_epi32(s, shift), byteMask));
            // The rounding forms keep the compiler from fusing these into one multiply-add.
            const __m512 sum = _mm512_add_round_ps(_mm512_mul_round_ps(bc, wt, _MM_FROUND_CUR_DIRECTION),
                                                   _mm512_mul_round_ps(sc, rest, _MM_FROUND_CUR_DIRECTION),
                                                   _MM_FROUND_CUR_DIRECTION);
            const __m512i v = _mm512_cvttps_epi32(sum);
            out = _mm512_or_si512(out, _mm512_slli_epi32(v, shift));
        }
        const __mmask16 keep = _mm512_cmpeq_epi32_mask(m, all255);
        _mm512_storeu_si512(px + x, _mm512_mask_blend_epi32(keep, out, s));
    }
    // Up to 15 pixels remain. For w = 31 this function does 16, MixRowAvx2 does 8 and MixRow the
    // last 7.
    MixRowAvx2(px + x, blur + x, mask + x, w - x);
}
#pragma GCC diagnostic pop
#endif

// Keeps the index into the window tables in range, whatever level the caller passes.
int32_t ClampLevel(int32_t level) { return std::clamp(level, -50, 50); }

// Keeps blurred as the algorithm's copy at its size, freeing an older copy
// that the inner blur allocated.
void KeepBlurredCopy(Algorithm& a, bool& ownsBlur, int32_t* blurred) {
    // The same pointer comes back when a run skipped the blur or blurred into the existing buffer.
    // Nothing may be freed then, and the ownership flag has to stay as it was.
    if (blurred != a.secondPixels) {
        // A buffer supplied by the caller is only let go here, not deleted.
        if (ownsBlur) delete[] a.secondPixels;
        a.secondPixels = blurred;
        ownsBlur = blurred != nullptr;
    }
    a.secondWidth = a.width;
    a.secondHeight = a.height;
}

}  // namespace

// Both buffers must hold at least width x height pixels of the mask, stored row after row without
// padding.
void MixByMask(int32_t* pixels, int32_t* blurred, const FocusMask& mask) {
    const int32_t w = mask.width(), h = mask.height();
    if (!pixels || !blurred || w <= 0 || h <= 0) return;
    // One row of mask values is reused for all rows, so the full mask is not held here.
    std::vector<uint8_t> row(static_cast<size_t>(w));
    const bool avx2 = CpuHasAvx2(), avx512 = CpuHasAvx512();
    for (int32_t y = 0; y < h; ++y) {
        mask.Row(y, row.data());
        // The offset is computed in size_t, since y * w could overflow 32 bits on a large picture.
        uint32_t* px = reinterpret_cast<uint32_t*>(pixels) + size_t(y) * w;
        uint32_t* blur = reinterpret_cast<uint32_t*>(blurred) + size_t(y) * w;
#if defined(MORVEX_HAVE_AVX2_PATHS)
        // The widest path is tried first; the choice affects speed, not the pixels.
        if (avx512) {
            MixRowAvx512(px, blur, row.data(), w);
            continue;
        }
        if (avx2) {
            MixRowAvx2(px, blur, row.data(), w);
            continue;
        }
#endif
        MixRow(px, blur, row.data(), w);
    }
}

// Lens boost.

LensCorrection2::LensCorrection2(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, const int32_t* values)
    : TwoBaseAlgorithm(l, p, w, h), params(values) {}

LensCorrection2::~LensCorrection2() {
    if (ownsBlur_) delete[] secondPixels;
}

// Levels -50..50 shift to 0..100 and fall into ten steps of 11: -50 gives index 0 and window 11, 0
// gives 50 / 11 = 4 and window 19, 50 gives index 9 and window 35.
int32_t LensCorrection2::BlurWindow(int32_t blurLevel) {
    static const int32_t kWindows[] = {11, 13, 15, 17, 19, 21, 23, 25, 31, 35};
    return kWindows[(ClampLevel(blurLevel) + 50) / 11];
}

void LensCorrection2::Run() {
    // With a copy at hand the blur level is not looked at, so a new params[4] has no effect until
    // secondPixels is cleared.
    if (secondPixels) {
        OnAlgorithmFinished(secondPixels, width, height);
        return;
    }
    const int32_t level = params ? params[4] : 0;
    // The blur reports to this object, so its result arrives in OnAlgorithmFinished and not in the
    // outer listener.
    QuillBlur blur(this, pixels, width, height, 0, 2, ScaleBlurRadius(width, height, BlurWindow(level)));
    blur.Run();
}

// The reported size is ignored; the copy is taken to be width x height, like pixels.
void LensCorrection2::OnAlgorithmFinished(int32_t* blurred, int32_t, int32_t) {
    KeepBlurredCopy(*this, ownsBlur_, blurred);
    if (secondPixels && PixelCount() > 0) {
        // Stands in for missing params, so that the mask can be built from zeros instead of
        // reading through null.
        const int32_t none[kLensParamCount] = {0, 0, 0, 0, 0};
        const int32_t* v = params ? params : none;
        MixByMask(pixels, secondPixels, FocusMask::Radial(width, height, v[0], v[1], v[2], v[3]));
    }
    // Reached without a blurred copy too; pixels is then reported unmixed.
    ReportFinished(pixels, width, height);
}

// Tilt-shift.

TiltShiftAlgorithm::TiltShiftAlgorithm(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h,
                                       const TiltShiftValues& values)
    : TwoBaseAlgorithm(l, p, w, h) {
    SetValues(values);
}

TiltShiftAlgorithm::~TiltShiftAlgorithm() {
    if (ownsBlur_) delete[] secondPixels;
}

// Needs width and height, which the base constructor has set by the time the constructor calls
// this. Nothing is blurred here; the values wait for the next Run.
void TiltShiftAlgorithm::SetValues(const TiltShiftValues& p) {
    centreX = TruncateToInt32(p[0] * static_cast<float>(width));
    centreY = TruncateToInt32(static_cast<float>(height) * p[1]);
    // Both radii scale with the width, also on tall pictures: 0.25 at width 1000 gives 250.
    innerRadius = TruncateToInt32(p[2] * static_cast<float>(width));
    outerRadius = TruncateToInt32(p[3] * static_cast<float>(width));
    blurLevel = TruncateToInt32(p[4]);
    angle = TruncateToInt32(p[5]);
    // Truncation applies to the flag too, so 0.5 becomes 0 and does not ask for a new blur.
    reblur = TruncateToInt32(p[6]);
}

// Thirteen steps of 8: level 0 gives 50 / 8 = 6 and window 17, level 50 gives index 12 and window
// 35.
int32_t TiltShiftAlgorithm::BlurWindow(int32_t level) {
    static const int32_t kWindows[] = {5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 31, 35};
    return kWindows[(ClampLevel(level) + 50) / 8];
}

void TiltShiftAlgorithm::Run() {
    // A changed blurLevel shows only when reblur is set or no copy exists yet.
    if (secondPixels && reblur == 0) {
        OnAlgorithmFinished(secondPixels, width, height);
        return;
    }
    QuillBlur blur(this, pixels, width, height, 0, 2, ScaleBlurRadius(width, height, BlurWindow(blurLevel)),
                   secondPixels);
    blur.Run();
}

void TiltShiftAlgorithm::OnAlgorithmFinished(int32_t* blurred, int32_t, int32_t) {
    KeepBlurredCopy(*this, ownsBlur_, blurred);
    if (secondPixels && PixelCount() > 0) {
        // Band widths are twice the radii; clamped to at least 0 by the builder.
        const int64_t inner = 2 * int64_t(innerRadius), outer = 2 * int64_t(outerRadius);
        // Doubling a radius of 1,500,000,000 gives 3,000,000,000, which does not fit int32, hence
        // the 64-bit product and the cap. Negative radii become width 0.
        const auto clampWidth = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX)); };
        MixByMask(pixels, secondPixels,
                  FocusMask::Linear(height, width, centreX, centreY, angle, clampWidth(inner), clampWidth(outer)));
    }
    ReportFinished(pixels, width, height);
}

}  // namespace morvex
