#include "effects/ChinesePaintingEffect.h"

#include <algorithm>
#include <memory>

#include "effects/LookPass.h"
#include "imagecore/LookupTables.h"
#include "effects/VectorSteps.h"
#include "imagecore/CpuFeatures.h"
#include "imagecore/QuillBlur.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace morvex {

namespace {

struct InkTables {
    GreyWeights::Lanes grey;
    const int32_t* tone;
    int shiftHi, shiftLo;  // the paper's lanes
    uint8_t swap;          // the picture's channel order
};

// One pixel: picture word p, wash word s, paper word m (when there is paper).
template <bool Paper>
inline uint32_t InkPixel(const InkTables& t, uint32_t p, uint32_t s, uint32_t m) {
    const int32_t g0 = t.grey(p);
    const int32_t gs = t.grey(s);
    // Ink where the picture is darker than its wash, four times the difference.
    const int32_t keep = 256 - std::clamp((gs - g0 - 4) * 4, 0, 230);
    // A quarter of the wash's colour around its toned grey.
    const int32_t tone = t.tone[gs];
    int32_t a = std::clamp(tone + ((int32_t((s >> 16) & 0xFF) - gs) >> 2), 0, 255);
    int32_t b = std::clamp(tone + ((int32_t((s >> 8) & 0xFF) - gs) >> 2), 0, 255);
    int32_t c = std::clamp(tone + ((int32_t(s & 0xFF) - gs) >> 2), 0, 255);
    a = (a * keep) >> 8;
    b = (b * keep) >> 8;
    c = (c * keep) >> 8;
    if constexpr (Paper) {
        a = (a * int32_t((m >> t.shiftHi) & 0xFF)) >> 8;
        b = (b * int32_t((m >> 8) & 0xFF)) >> 8;
        c = (c * int32_t((m >> t.shiftLo) & 0xFF)) >> 8;
    }
    return 0xFF000000u | uint32_t(a) << 16 | uint32_t(b) << 8 | uint32_t(c);
}

template <bool Paper>
void InkLoop(const InkTables& t, uint32_t* p, const uint32_t* soft, const uint32_t* paper, int32_t n) {
    for (int32_t i = 0; i < n; ++i) p[i] = InkPixel<Paper>(t, p[i], soft[i], Paper ? paper[i] : 0u);
}

#if defined(MORVEX_HAVE_AVX2_PATHS)

// clamp(tone + ((x - gs) >> 2), 0, 255) * keep >> 8
MORVEX_AVX2_INLINE __m256i Wash(__m256i x, __m256i tone, __m256i gs, __m256i keep, __m256i zero, __m256i ff) {
    const __m256i v = _mm256_add_epi32(tone, _mm256_srai_epi32(_mm256_sub_epi32(x, gs), 2));
    return _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_min_epi32(_mm256_max_epi32(v, zero), ff), keep), 8);
}

template <bool Paper>
MORVEX_AVX2 void InkLoopAvx2(const InkTables& t, uint32_t* p, const uint32_t* soft, const uint32_t* paper, int32_t n) {
    const __m256i ff = _mm256_set1_epi32(0xFF), zero = _mm256_setzero_si256();
    const __m256i four = _mm256_set1_epi32(4), most = _mm256_set1_epi32(230), full = _mm256_set1_epi32(256);
    const __m256i alpha = _mm256_set1_epi32(int32_t(0xFF000000u));
    const __m128i shiftHi = _mm_cvtsi32_si128(t.shiftHi), shiftLo = _mm_cvtsi32_si128(t.shiftLo);
    const vec::GreyLanes grey = vec::MakeGreyLanes(t.swap);
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(soft + i));
        const __m256i g0 = vec::GreyOfWords(grey, v), gs = vec::GreyOfWords(grey, s);
        const __m256i ink = _mm256_min_epi32(
            _mm256_max_epi32(_mm256_slli_epi32(_mm256_sub_epi32(_mm256_sub_epi32(gs, g0), four), 2), zero), most);
        const __m256i keep = _mm256_sub_epi32(full, ink);
        const __m256i tone = _mm256_i32gather_epi32(t.tone, gs, 4);
        __m256i a = Wash(_mm256_and_si256(_mm256_srli_epi32(s, 16), ff), tone, gs, keep, zero, ff);
        __m256i b = Wash(_mm256_and_si256(_mm256_srli_epi32(s, 8), ff), tone, gs, keep, zero, ff);
        __m256i c = Wash(_mm256_and_si256(s, ff), tone, gs, keep, zero, ff);
        if constexpr (Paper) {
            const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(paper + i));
            a = _mm256_srli_epi32(_mm256_mullo_epi32(a, _mm256_and_si256(_mm256_srl_epi32(m, shiftHi), ff)), 8);
            b = _mm256_srli_epi32(_mm256_mullo_epi32(b, _mm256_and_si256(_mm256_srli_epi32(m, 8), ff)), 8);
            c = _mm256_srli_epi32(_mm256_mullo_epi32(c, _mm256_and_si256(_mm256_srl_epi32(m, shiftLo), ff)), 8);
        }
        const __m256i out = _mm256_or_si256(
            alpha, _mm256_or_si256(_mm256_slli_epi32(a, 16), _mm256_or_si256(_mm256_slli_epi32(b, 8), c)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), out);
    }
    InkLoop<Paper>(t, p + i, soft + i, Paper ? paper + i : nullptr, n - i);
}

#endif

template <bool Paper>
void RunInk(const InkTables& t, uint32_t* p, const uint32_t* soft, const uint32_t* paper, int32_t n) {
#if defined(MORVEX_HAVE_AVX2_PATHS)
    if (CpuHasAvx2()) return InkLoopAvx2<Paper>(t, p, soft, paper, n);
#endif
    InkLoop<Paper>(t, p, soft, paper, n);
}

}  // namespace

void ChinesePaintingEffect::Run() {
    const int32_t n = PixelCount();
    if (n > 0) {
        // BLUR r=9 (no report: the blur is a step of this run); its result buffer is ours.
        QuillBlur blur(nullptr, pixels, width, height, 0, 2, ScaleBlurRadius(width, height, 9));
        blur.Run();
        const std::unique_ptr<int32_t[]> wash(blur.secondPixels);
        if (!wash) {
            ReportFinished(pixels, width, height);
            return;
        }

        // Wash tone: CV RGB[(0,40),(128,176),(255,250)] on the wash's grey.
        ChannelTables tone;
        ThenCurve(tone, {{0, 40}, {128, 176}, {255, 250}});
        const GreyWeights weights;
        // Channels by byte position (every step treats them alike); the paper's
        // lanes are crossed when its channel order differs.
        const bool crossed = (swapRedBlue != 0) != (swapRedBlueSecond != 0);
        const InkTables t{weights.ForOrder(swapRedBlue), tone.Red(), crossed ? 0 : 16, crossed ? 16 : 0, swapRedBlue};
        const uint32_t* paper = reinterpret_cast<const uint32_t*>(LoadMask(*this, kPaper));
        uint32_t* p = reinterpret_cast<uint32_t*>(pixels);
        const uint32_t* soft = reinterpret_cast<const uint32_t*>(wash.get());
        if (paper)
            RunInk<true>(t, p, soft, paper, n);
        else
            RunInk<false>(t, p, soft, nullptr, n);
    }
    ReportFinished(pixels, width, height);
}

}  // namespace morvex
