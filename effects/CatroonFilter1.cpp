#include "effects/CatroonFilter1.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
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

int32_t CatroonFilter1::EdgeThreshold(int32_t level) { return 45 - std::clamp(level, -50, 50) / 2; }

int32_t CatroonFilter1::Bands(int32_t level) {
    level = std::clamp(level, -50, 50);
    return level < 0 ? 8 : (level < 25 ? 6 : 5);
}

void CatroonFilter1::Run() {
    if (PixelCount() == 0) {
        FinishOnce();
        return;
    }
    QuillBlur blur(this, pixels, width, height, 0, 2, ScaleBlurRadius(width, height, 5));
    RunInner(blur);
}

namespace {

struct CartoonTables {
    int32_t bands;
    // The flat colour of the band indices (a << 6 | b << 3 | c), in byte order.
    int32_t colour[512];
    int32_t keep[2041];
};

// One output pixel from the grey rows around it and the blurred colour.
inline uint32_t CartoonPixel(const CartoonTables& t, const uint8_t* up, const uint8_t* mid, const uint8_t* down,
                             int32_t x, int32_t w, uint32_t v) {
    const int32_t l = x > 0 ? x - 1 : 0, r = x + 1 < w ? x + 1 : w - 1;
    const int32_t gx = (up[r] + 2 * mid[r] + down[r]) - (up[l] + 2 * mid[l] + down[l]);
    const int32_t gy = (down[l] + 2 * down[x] + down[r]) - (up[l] + 2 * up[x] + up[r]);
    const int32_t k = t.keep[std::abs(gx) + std::abs(gy)];
    const uint32_t f = uint32_t(t.colour[((int32_t((v >> 16) & 0xFF) * t.bands) >> 8) << 6 |
                                        ((int32_t((v >> 8) & 0xFF) * t.bands) >> 8) << 3 |
                                        ((int32_t(v & 0xFF) * t.bands) >> 8)]);
    const int32_t a = int32_t((f >> 16) & 0xFF), b = int32_t((f >> 8) & 0xFF), c = int32_t(f & 0xFF);
    return 0xFF000000u | uint32_t((a * k) >> 8) << 16 | uint32_t((b * k) >> 8) << 8 | uint32_t((c * k) >> 8);
}

void GreyRow(const GreyWeights::Lanes& lanes, const uint32_t* src, uint8_t* grey, int32_t n) {
    for (int32_t i = 0; i < n; ++i) grey[i] = uint8_t(lanes(src[i]));
}

void CartoonRow(const CartoonTables& t, const uint8_t* up, const uint8_t* mid, const uint8_t* down,
                const uint32_t* src, uint32_t* row, int32_t from, int32_t to, int32_t w) {
    for (int32_t x = from; x < to; ++x) row[x] = CartoonPixel(t, up, mid, down, x, w, src[x]);
}

#if defined(MORVEX_HAVE_AVX2_PATHS)

MORVEX_AVX2_INLINE __m256i Bytes8(const uint8_t* p) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

MORVEX_AVX2 void GreyRowAvx2(const GreyWeights::Lanes& lanes, uint8_t swap, const uint32_t* src, uint8_t* grey,
                             int32_t n) {
    const vec::GreyLanes weights = vec::MakeGreyLanes(swap);
    int32_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i g0 = vec::GreyOfWords(weights, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)));
        const __m256i g1 = vec::GreyOfWords(weights, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 8)));
        // 32-bit to 16-bit to 8-bit lanes; the packs work per 128-bit half, the permute puts the halves in order.
        const __m256i words = _mm256_permute4x64_epi64(_mm256_packus_epi32(g0, g1), 0xD8);
        const __m128i bytes = _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(grey + i), bytes);
    }
    GreyRow(lanes, src + i, grey + i, n - i);
}

// Pixels from..to - 1 of a row, with 1 <= from and to <= w - 1 (the
// neighbours are in the row); the rest of the span goes through the plain form.
MORVEX_AVX2 void CartoonRowAvx2(const CartoonTables& t, const uint8_t* up, const uint8_t* mid, const uint8_t* down,
                                const uint32_t* src, uint32_t* row, int32_t from, int32_t to, int32_t w) {
    const __m256i ff = _mm256_set1_epi32(0xFF);
    const __m256i bands = _mm256_set1_epi32(t.bands);
    const __m256i alpha = _mm256_set1_epi32(int32_t(0xFF000000u));
    int32_t x = from;
    for (; x + 8 <= to; x += 8) {
        const __m256i ul = Bytes8(up + x - 1), uc = Bytes8(up + x), ur = Bytes8(up + x + 1);
        const __m256i ml = Bytes8(mid + x - 1), mr = Bytes8(mid + x + 1);
        const __m256i dl = Bytes8(down + x - 1), dc = Bytes8(down + x), dr = Bytes8(down + x + 1);
        const __m256i gx = _mm256_sub_epi32(_mm256_add_epi32(_mm256_add_epi32(ur, dr), _mm256_slli_epi32(mr, 1)),
                                            _mm256_add_epi32(_mm256_add_epi32(ul, dl), _mm256_slli_epi32(ml, 1)));
        const __m256i gy = _mm256_sub_epi32(_mm256_add_epi32(_mm256_add_epi32(dl, dr), _mm256_slli_epi32(dc, 1)),
                                            _mm256_add_epi32(_mm256_add_epi32(ul, ur), _mm256_slli_epi32(uc, 1)));
        const __m256i k = _mm256_i32gather_epi32(t.keep, _mm256_add_epi32(_mm256_abs_epi32(gx), _mm256_abs_epi32(gy)), 4);
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
        const __m256i qa = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(v, 16), ff), bands), 8);
        const __m256i qb = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(v, 8), ff), bands), 8);
        const __m256i qc = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_and_si256(v, ff), bands), 8);
        const __m256i f = _mm256_i32gather_epi32(
            t.colour, _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(qa, 6), _mm256_slli_epi32(qb, 3)), qc), 4);
        const __m256i a = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(f, 16), ff), k), 8);
        const __m256i b = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(f, 8), ff), k), 8);
        const __m256i c = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_and_si256(f, ff), k), 8);
        const __m256i out = _mm256_or_si256(
            alpha, _mm256_or_si256(_mm256_slli_epi32(a, 16), _mm256_or_si256(_mm256_slli_epi32(b, 8), c)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), out);
    }
    CartoonRow(t, up, mid, down, src, row, x, to, w);
}

#endif

}  // namespace

void CatroonFilter1::Continue(int32_t* blurredWords, int32_t, int32_t) {
    const int32_t w = width, h = height;
    const uint32_t* blurred = reinterpret_cast<const uint32_t*>(blurredWords);
    const GreyWeights weights;
    const GreyWeights::Lanes lanes = weights.ForOrder(swapRedBlue);
    [[maybe_unused]] const bool vector = CpuHasAvx2();
    // The grey of the blurred rows y - 1, y and y + 1, made as the rows are reached.
    std::unique_ptr<uint8_t[]> greyRows(new uint8_t[size_t(w) * 3]);
    auto greyRow = [&](int32_t y) { return greyRows.get() + size_t(y % 3) * w; };
    auto makeGrey = [&](int32_t y) {
#if defined(MORVEX_HAVE_AVX2_PATHS)
        if (vector) {
            GreyRowAvx2(lanes, swapRedBlue, blurred + int64_t(y) * w, greyRow(y), w);
            return;
        }
#endif
        GreyRow(lanes, blurred + int64_t(y) * w, greyRow(y), w);
    };
    makeGrey(0);

    // Flat colour: every channel snapped to the middle of its band, then HS sat=25.
    // Channels are taken by byte position: both steps treat them alike.
    CartoonTables t;
    t.bands = Bands(level);
    const Saturator saturation(SaturationFactor(25));
    for (int32_t qa = 0; qa < t.bands; ++qa)
        for (int32_t qb = 0; qb < t.bands; ++qb)
            for (int32_t qc = 0; qc < t.bands; ++qc) {
                int32_t a = qa * 255 / (t.bands - 1), b = qb * 255 / (t.bands - 1), c = qc * 255 / (t.bands - 1);
                saturation.Apply<true>(a, b, c);
                t.colour[qa << 6 | qb << 3 | qc] = int32_t(uint32_t(a) << 16 | uint32_t(b) << 8 | uint32_t(c));
            }

    // Lines fade in over one threshold's width above the threshold: what is
    // kept of the colour, in 1/256 steps, by edge strength.
    const int32_t threshold = EdgeThreshold(level);
    for (int32_t e = 0; e <= 2040; ++e) t.keep[e] = 256 - std::clamp((e - threshold) * 256 / threshold, 0, 256);

    uint32_t* out = reinterpret_cast<uint32_t*>(pixels);
    for (int32_t y = 0; y < h; ++y) {
        if (y + 1 < h) makeGrey(y + 1);
        const uint8_t* up = greyRow(std::max(y - 1, 0));
        const uint8_t* mid = greyRow(y);
        const uint8_t* down = greyRow(std::min(y + 1, h - 1));
        const uint32_t* src = blurred + int64_t(y) * w;
        uint32_t* row = out + int64_t(y) * w;
#if defined(MORVEX_HAVE_AVX2_PATHS)
        if (vector && w > 2) {
            CartoonRow(t, up, mid, down, src, row, 0, 1, w);
            CartoonRowAvx2(t, up, mid, down, src, row, 1, w - 1, w);
            CartoonRow(t, up, mid, down, src, row, w - 1, w, w);
            continue;
        }
#endif
        CartoonRow(t, up, mid, down, src, row, 0, w, w);
    }
}

}  // namespace morvex
