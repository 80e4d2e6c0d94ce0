// AVX2 pieces shared by the vector forms of the look loops.
#pragma once

#include <cstdint>

#include "imagecore/CpuFeatures.h"

#if defined(MORVEX_HAVE_AVX2_PATHS)
#include <immintrin.h>

#define MORVEX_AVX2_INLINE static inline __attribute__((always_inline, target("avx2")))

namespace morvex::vec {

// The grey weights trunc(i * 0.3), trunc(i * 0.59), trunc(i * 0.11) of the
// tables, as (i * 615) >> 11, (i * 4833) >> 13 and (i * 1803) >> 14, which
// give the same value for every byte. Lanes by byte position for one
// channel order.
struct GreyLanes {
    __m256i mulHi, mulMid, mulLo;
    __m128i shiftHi, shiftMid, shiftLo;
};

MORVEX_AVX2_INLINE GreyLanes MakeGreyLanes(uint8_t swap) {
    GreyLanes g;
    g.mulHi = _mm256_set1_epi32(swap ? 615 : 1803);
    g.mulMid = _mm256_set1_epi32(4833);
    g.mulLo = _mm256_set1_epi32(swap ? 1803 : 615);
    g.shiftHi = _mm_cvtsi32_si128(swap ? 11 : 14);
    g.shiftMid = _mm_cvtsi32_si128(13);
    g.shiftLo = _mm_cvtsi32_si128(swap ? 14 : 11);
    return g;
}

// Grey of the byte lanes hi (bits 16-23), mid and lo, each 0..255.
MORVEX_AVX2_INLINE __m256i Grey(const GreyLanes& g, __m256i hi, __m256i mid, __m256i lo) {
    return _mm256_add_epi32(_mm256_add_epi32(_mm256_srl_epi32(_mm256_mullo_epi32(hi, g.mulHi), g.shiftHi),
                                             _mm256_srl_epi32(_mm256_mullo_epi32(mid, g.mulMid), g.shiftMid)),
                            _mm256_srl_epi32(_mm256_mullo_epi32(lo, g.mulLo), g.shiftLo));
}

// Grey of eight packed words.
MORVEX_AVX2_INLINE __m256i GreyOfWords(const GreyLanes& g, __m256i v) {
    const __m256i ff = _mm256_set1_epi32(0xFF);
    return Grey(g, _mm256_and_si256(_mm256_srli_epi32(v, 16), ff), _mm256_and_si256(_mm256_srli_epi32(v, 8), ff),
                _mm256_and_si256(v, ff));
}

}  // namespace morvex::vec

#endif
