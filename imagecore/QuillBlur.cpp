/*
 * Box blur whose cost per pixel does not depend on the window size. For each row it keeps one
 * vertical sum per column and byte lane, updated by adding the row that enters the window and
 * subtracting the one that leaves. A prefix sum over those columns then gives any window total as
 * one subtraction, which is divided by the number of pixels really inside the image. Run
 * normalises the window, prepares output, masks and source copy, and picks the AVX2 or the
 * portable loop; both truncate the quotient and give the same words.
 */
#include "imagecore/QuillBlur.h"

#include "imagecore/CpuFeatures.h"
#include "imagecore/PixelRect.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace morvex {

namespace {

// Window areas below this divide by multiply and shift; larger ones (only
// windows wider than 2048 on images of several megapixels) take the 64-bit path.
constexpr int64_t kMagicLimit = int64_t(1) << 22;

// q = (s * m) >> k equals s / d for every s <= 255 * d.
struct Magic {
    // For divisors below kMagicLimit, m stays under 510 * d + 2 and so fits 32 bits, and s * m
    // fits 64.
    uint32_t m;
    uint32_t k;
};

Magic MakeMagic(uint32_t d) {
    // Rounding m up adds an error of at most 255 * d / 2^k to the quotient. Keeping 2^k above 255
    // * d * d makes that less than 1 / d, too little to reach the next integer. For d = 9: limit
    // 20655, k = 15, m = 3641, and s = 1000 gives 3641000 >> 15 = 111. d must not be 0.
    const uint64_t limit = 255ull * d * d;
    const uint32_t k = 64 - static_cast<uint32_t>(__builtin_clzll(limit));  // smallest k with 2^k > limit
    return {static_cast<uint32_t>((uint64_t(1) << k) / d + 1), k};
}

// Byte lanes of a word in memory order: 0 bits 0-7, 1 bits 8-15, 2 bits 16-23, 3 alpha.
uint32_t LaneMask(int32_t first, int32_t last) {
    if (first > last) return 0;
    uint32_t mask = 0;
    // Channel k lives in byte 2 - k, so channel 0 is bits 16-23. The range 0..0 gives 0x00FF0000
    // and 0..2 gives 0x00FFFFFF; a bound outside 0..2 adds alpha.
    for (int32_t k = std::max(first, 0); k <= std::min(last, 2); ++k) mask |= 0xFFu << (8 * (2 - k));
    if (first < 0 || last > 2) mask |= 0xFF000000u;
    return mask;
}

// Shared input of both blur loops. Each output word is fill | (mean & laneMask), so a colour lane
// outside the mask becomes 0 rather than keeping its source value. src must not alias dst, because
// rows are read again when they leave the window, after their output has been written.
struct Geometry {
    const uint8_t* src;  // width * height words as bytes
    uint32_t* dst;
    int32_t width;
    int32_t height;
    int32_t r;  // half window
    uint32_t laneMask;
    uint32_t fill;
};

// Per-row table of divisors for the clipped horizontal counts 1..maxCx.
class RowMagic {
public:
    // Entry 0 stays unused so that a column count indexes the table directly.
    explicit RowMagic(int32_t maxCx) : table_(size_t(maxCx) + 1) {}
    void ForRows(int32_t cy) {
        // The row count changes only near the top and bottom of the image, so most rows of a tall
        // image reuse the table.
        if (cy == cy_) return;
        cy_ = cy;
        for (size_t cx = 1; cx < table_.size(); ++cx) table_[cx] = MakeMagic(static_cast<uint32_t>(cx * cy));
    }
    const Magic& operator[](int32_t cx) const { return table_[size_t(cx)]; }

private:
    std::vector<Magic> table_;
    int32_t cy_ = -1;
};

// Portable path: 64-bit running sums and plain division.
void BlurScalar(const Geometry& g, int32_t x0, int32_t x1) {
    // Only columns a..b-1 can fall into a window of the output columns x0..x1-1, so the sums cover
    // just those, and indexes into them are offset by a.
    const int32_t w = g.width, h = g.height, r = g.r;
    const int32_t a = std::max(x0 - r, 0), b = std::min(x1 + r, w);
    const size_t n = size_t(b - a);
    std::vector<uint64_t> col(n * 4, 0), pre((n + 1) * 4, 0);
    auto addRow = [&](int32_t y, int sign) {
        const uint8_t* row = g.src + (size_t(y) * w + a) * 4;
        // Subtraction wraps modulo 2^64, which is harmless: only rows added earlier are taken out,
        // so the final sum is never negative.
        for (size_t i = 0; i < n * 4; ++i) col[i] += sign > 0 ? row[i] : uint64_t(0) - row[i];
    };
    // Builds the window of row 0. Later rows differ from the previous one by at most one entering
    // and one leaving row.
    for (int32_t y = 0; y <= std::min(r, h - 1); ++y) addRow(y, 1);
    for (int32_t y = 0; y < h; ++y) {
        if (y > 0) {
            if (y + r < h) addRow(y + r, 1);
            if (y - r - 1 >= 0) addRow(y - r - 1, -1);
        }
        // Index i + 4 is the same lane one column on, so four interleaved prefix sums run side by
        // side. The first four entries stay 0.
        for (size_t i = 0; i < n * 4; ++i) pre[i + 4] = pre[i] + col[i];
        const uint64_t cy = uint64_t(std::min(y + r, h - 1) - std::max(y - r, 0) + 1);
        uint32_t* out = g.dst + size_t(y) * w;
        for (int32_t x = x0; x < x1; ++x) {
            // Both ends are inclusive and clipped to the image. With r = 2 in a 10 x 10 image,
            // pixel (0, 0) covers columns 0..2 and rows 0..2, so count is 9, not 25.
            const int32_t lo = std::max(x - r, 0), hi = std::min(x + r, w - 1);
            const uint64_t count = uint64_t(hi - lo + 1) * cy;
            uint32_t word = 0;
            for (int c = 0; c < 4; ++c) {
                const uint64_t s = pre[size_t(hi + 1 - a) * 4 + c] - pre[size_t(lo - a) * 4 + c];
                word |= static_cast<uint32_t>(s / count) << (8 * c);
            }
            out[x] = g.fill | (word & g.laneMask);
        }
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Tells Run that BlurAvx2 exists in this build.
#define MORVEX_BLUR_AVX2 1

// The multiply reads only the even 32-bit lanes and yields 64-bit products, so the odd lanes are
// shifted down, handled apart and shifted back. Quotients are at most 255, so the two halves never
// overlap in the OR.
inline __m128i Div(__m128i s, __m128i m, __m128i k) {
    const __m128i even = _mm_srl_epi64(_mm_mul_epu32(s, m), k);
    const __m128i odd = _mm_srl_epi64(_mm_mul_epu32(_mm_srli_epi64(s, 32), m), k);
    return _mm_or_si128(even, _mm_slli_epi64(odd, 32));
}

// Narrows 32 to 16 to 8 bits. The quotients already fit a byte, so the saturation changes nothing,
// and lane 0 ends in bits 0-7.
inline uint32_t PackLanes(__m128i q) {
    const __m128i p16 = _mm_packs_epi32(q, q);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(p16, p16)));
}

// Enables AVX2 for single functions instead of the whole build, so callers must check the CPU
// first, as Run does.
#define AVX2_FN __attribute__((target("avx2")))

AVX2_FN inline __m256i Div8(__m256i s, __m256i m, __m128i k) {
    const __m256i even = _mm256_srl_epi64(_mm256_mul_epu32(s, m), k);
    const __m256i odd = _mm256_srl_epi64(_mm256_mul_epu32(_mm256_srli_epi64(s, 32), m), k);
    return _mm256_or_si256(even, _mm256_slli_epi64(odd, 32));
}

// col (four lanes per column) += add row - sub row; pre = running prefix of col.
template <bool kAdd, bool kSub>
AVX2_FN void UpdateAvx2(uint32_t* col, uint32_t* pre, const uint8_t* add, const uint8_t* sub, int32_t n) {
    // kAdd and kSub are compile-time switches, so a null pointer passed for the disabled side is
    // never read. pre needs room for n + 1 columns.
    __m128i run = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pre), run);
    int32_t i = 0;
    for (; i + 2 <= n; i += 2) {
        __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(col + 4 * i));
        if (kAdd)
            c = _mm256_add_epi32(
                c, _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(add + 4 * i))));
        if (kSub)
            c = _mm256_sub_epi32(
                c, _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(sub + 4 * i))));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(col + 4 * i), c);
        // The low half is column i and the high half column i + 1. They join the running sum one
        // after the other, since each prefix entry needs its own store.
        run = _mm_add_epi32(run, _mm256_castsi256_si128(c));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pre + 4 * (i + 1)), run);
        run = _mm_add_epi32(run, _mm256_extracti128_si256(c, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pre + 4 * (i + 2)), run);
    }
    for (; i < n; ++i) {
        __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(col + 4 * i));
        // An odd last column is read as exactly four bytes; the eight-byte load above would run
        // past the row.
        uint32_t word;
        if (kAdd) {
            std::memcpy(&word, add + 4 * i, 4);
            c = _mm_add_epi32(c, _mm_cvtepu8_epi32(_mm_cvtsi32_si128(static_cast<int>(word))));
        }
        if (kSub) {
            std::memcpy(&word, sub + 4 * i, 4);
            c = _mm_sub_epi32(c, _mm_cvtepu8_epi32(_mm_cvtsi32_si128(static_cast<int>(word))));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(col + 4 * i), c);
        run = _mm_add_epi32(run, c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pre + 4 * (i + 1)), run);
    }
}

// Sums columns lo..hi-1, so hi is exclusive here, and divides by one Magic. It serves the pixels
// left over from the eight-wide loops as well as images too narrow for them.
AVX2_FN inline uint32_t Edge1(const uint32_t* pre, int32_t lo, int32_t hi, const Magic& mg) {
    const __m128i s = _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pre + 4 * hi)),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(pre + 4 * lo)));
    const __m128i q = Div(s, _mm_set1_epi32(static_cast<int>(mg.m)), _mm_cvtsi32_si128(static_cast<int>(mg.k)));
    return PackLanes(q);
}

// Eight pixels of lane sums (two per register) divided and stored.
AVX2_FN inline void Store8(uint32_t* out, const __m256i q[4], __m256i laneMask, __m256i fill) {
    // The packs work within each 128-bit half and leave the pixels as 0, 2, 4, 6, 1, 3, 5, 7. This
    // permutation restores 0 to 7.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(q[0], q[1]), _mm256_packs_epi32(q[2], q[3]));
    const __m256i words = _mm256_permutevar8x32_epi32(bytes, order);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_or_si256(fill, _mm256_and_si256(words, laneMask)));
}

// Two pixels with divisors of their own: m and k hold one value per pixel.
AVX2_FN inline __m256i DivPair(__m256i s, const uint32_t* m, const uint32_t* k) {
    const __m256i mm = _mm256_permutevar8x32_epi32(
        _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(m))),
        _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1));
    // The variable shift reads a 64-bit count per lane. The mask clears the upper copy of k, which
    // would otherwise make the count huge and the result 0.
    const __m256i kk = _mm256_and_si256(
        _mm256_permutevar8x32_epi32(_mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(k))),
                                    _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1)),
        _mm256_setr_epi32(-1, 0, -1, 0, -1, 0, -1, 0));
    const __m256i even = _mm256_srlv_epi64(_mm256_mul_epu32(s, mm), kk);
    const __m256i odd = _mm256_srlv_epi64(_mm256_mul_epu32(_mm256_srli_epi64(s, 32), mm), kk);
    return _mm256_or_si256(even, _mm256_slli_epi64(odd, 32));
}

// Divisors of the edge columns for the current row count: left column x
// (x < r) averages x + r + 1 columns, right column w - r + i averages 2r - i.
class EdgeMagic {
public:
    // The extra element keeps the arrays non-empty when r is 0.
    explicit EdgeMagic(int32_t r) : r_(r), mL_(size_t(r) + 1), kL_(size_t(r) + 1), mR_(size_t(r) + 1), kR_(size_t(r) + 1) {}
    void ForRows(int32_t cy) {
        if (cy == cy_) return;
        cy_ = cy;
        for (int32_t i = 0; i < r_; ++i) {
            const Magic l = MakeMagic(static_cast<uint32_t>((i + r_ + 1) * cy));
            // With r = 3 and w = 10, right column 7 covers columns 4..9, which is 2r - 0 = 6; left
            // column 0 covers 0..3, which is 4.
            const Magic rr = MakeMagic(static_cast<uint32_t>((2 * r_ - i) * cy));
            mL_[size_t(i)] = l.m;
            kL_[size_t(i)] = l.k;
            mR_[size_t(i)] = rr.m;
            kR_[size_t(i)] = rr.k;
        }
        centre_ = MakeMagic(static_cast<uint32_t>((2 * r_ + 1) * cy));
    }
    const uint32_t* mLeft() const { return mL_.data(); }
    const uint32_t* kLeft() const { return kL_.data(); }
    const uint32_t* mRight() const { return mR_.data(); }
    const uint32_t* kRight() const { return kR_.data(); }
    const Magic& centre() const { return centre_; }

private:
    int32_t r_;
    std::vector<uint32_t> mL_, kL_, mR_, kR_;
    Magic centre_{};
    int32_t cy_ = -1;
};

AVX2_FN void BlurAvx2(const Geometry& g) {
    const int32_t w = g.width, h = g.height, r = g.r;
    // 32-bit sums suffice although a prefix over a wide image may wrap. A single window total is
    // below 255 * 2^22, so the difference of two wrapped prefixes is still exact.
    std::vector<uint32_t> col(size_t(w) * 4, 0), pre((size_t(w) + 1) * 4, 0);
    auto rowPtr = [&](int32_t y) { return g.src + size_t(y) * w * 4; };
    const __m256i laneMask = _mm256_set1_epi32(static_cast<int>(g.laneMask));
    const __m256i fill = _mm256_set1_epi32(static_cast<int>(g.fill));
    // With an interior (w >= 2r + 1) every column is left edge, interior or right edge.
    const bool split = w >= 2 * r + 1;
    RowMagic magic(split ? 0 : std::min(2 * r + 1, w));
    EdgeMagic edges(split ? r : 0);

    // Each call rebuilds pre as well, so after the last one it already matches row 0, and the loop
    // below skips the update there.
    for (int32_t y = 0; y <= std::min(r, h - 1); ++y) UpdateAvx2<true, false>(col.data(), pre.data(), rowPtr(y), nullptr, w);
    for (int32_t y = 0; y < h; ++y) {
        if (y > 0) {
            // When the window spans the full height, neither row exists, and col and pre stay
            // valid from the row before.
            const bool add = y + r < h, sub = y - r - 1 >= 0;
            if (add && sub)
                UpdateAvx2<true, true>(col.data(), pre.data(), rowPtr(y + r), rowPtr(y - r - 1), w);
            else if (add)
                UpdateAvx2<true, false>(col.data(), pre.data(), rowPtr(y + r), nullptr, w);
            else if (sub)
                UpdateAvx2<false, true>(col.data(), pre.data(), nullptr, rowPtr(y - r - 1), w);
        }
        const int32_t cy = std::min(y + r, h - 1) - std::max(y - r, 0) + 1;
        uint32_t* out = g.dst + size_t(y) * w;
        const uint32_t* P = pre.data();

        // In a narrow image a window may be clipped on both sides, so every pixel looks up the
        // divisor for its own column count.
        if (!split) {
            magic.ForRows(cy);
            for (int32_t x = 0; x < w; ++x) {
                const int32_t lo = std::max(x - r, 0), hi = std::min(x + r, w - 1);
                out[x] = g.fill | (Edge1(P, lo, hi + 1, magic[hi - lo + 1]) & g.laneMask);
            }
            continue;
        }
        edges.ForRows(cy);
        // Left edge: sums P[x + r + 1] - P[0], and P[0] is 0.
        int32_t x = 0;
        for (; x + 8 <= r; x += 8) {
            __m256i q[4];
            for (int j = 0; j < 4; ++j) {
                const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + size_t(x + 2 * j + r + 1) * 4));
                q[j] = DivPair(s, edges.mLeft() + x + 2 * j, edges.kLeft() + x + 2 * j);
            }
            Store8(out + x, q, laneMask, fill);
        }
        for (; x < r; ++x) {
            const Magic mg{edges.mLeft()[x], edges.kLeft()[x]};
            out[x] = g.fill | (Edge1(P, 0, x + r + 1, mg) & g.laneMask);
        }
        // Interior.
        {
            const Magic& mg = edges.centre();
            const __m256i m = _mm256_set1_epi32(static_cast<int>(mg.m));
            const __m128i k = _mm_cvtsi32_si128(static_cast<int>(mg.k));
            // Distance from the prefix before column x - r to the one after column x + r, in
            // 32-bit lanes. With r = 0 both edge loops are empty and the whole row is handled here
            // with a divisor of 1.
            const size_t span = size_t(2 * r + 1) * 4;
            const int32_t in1 = w - r;
            for (; x + 8 <= in1; x += 8) {
                const uint32_t* lo = P + size_t(x - r) * 4;
                const uint32_t* hi = lo + span;
                __m256i q[4];
                for (int j = 0; j < 4; ++j) {
                    const __m256i s = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(hi + 8 * j)),
                                                       _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lo + 8 * j)));
                    q[j] = Div8(s, m, k);
                }
                Store8(out + x, q, laneMask, fill);
            }
            for (; x < in1; ++x) out[x] = g.fill | (Edge1(P, x - r, x + r + 1, mg) & g.laneMask);
        }
        // Right edge: sums P[w] - P[x - r].
        const __m256i last = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P + size_t(w) * 4)));
        // The interior loops stop exactly at this column, so x - base runs from 0 to r - 1 and
        // indexes the right-edge tables.
        const int32_t base = w - r;
        for (; x + 8 <= w; x += 8) {
            __m256i q[4];
            for (int j = 0; j < 4; ++j) {
                const __m256i s = _mm256_sub_epi32(
                    last, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + size_t(x + 2 * j - r) * 4)));
                q[j] = DivPair(s, edges.mRight() + (x + 2 * j - base), edges.kRight() + (x + 2 * j - base));
            }
            Store8(out + x, q, laneMask, fill);
        }
        for (; x < w; ++x) {
            const Magic mg{edges.mRight()[x - base], edges.kRight()[x - base]};
            out[x] = g.fill | (Edge1(P, x - r, w, mg) & g.laneMask);
        }
    }
}


#endif

}  // namespace

// The window is stored as given and corrected only in Run. output may be null, in which case Run
// allocates the result.
QuillBlur::QuillBlur(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t first, int32_t last,
                     int32_t win, int32_t* output)
    : Algorithm(l, p, w, h), firstChannel(first), lastChannel(last), window(win) {
    secondPixels = output;
}

// Returns the square root of a power of four, plus 1. The count is divided by the grown x, not by
// 4 each time: 1000 x 1000 goes to 250000 with x = 4, then to 15625 with x = 16, and returns 5. Up
// to 40000 pixels, or for an invalid size, the result is 2.
int32_t QuillBlur::TileCut(int32_t width, int32_t height) {
    int64_t x = 1;
    int64_t n = (width > 0 && height > 0) ? int64_t(width) * height : 0;
    while (n > 40000) {
        x *= 4;
        n /= x;
    }
    int64_t t = 0;
    while ((t + 1) * (t + 1) <= x) ++t;
    return static_cast<int32_t>(t + 1);
}

void QuillBlur::Run() {
    if (window < 1) window = 1;
    // An odd window has a centre pixel, so 4 becomes 5 and reaches two pixels to each side.
    if (window % 2 == 0) ++window;
    const int32_t n = PixelCount();
    if (n > 0 && !secondPixels) secondPixels = AllocatePixels(width, height);
    if (n == 0) {
        ReportFinished(secondPixels, width, height);
        return;
    }
    // A bound of -1 includes alpha in the blur. Otherwise fill forces the output opaque.
    const uint32_t fill = (firstChannel == -1 || lastChannel == -1) ? 0u : 0xFF000000u;
    const uint32_t laneMask = LaneMask(firstChannel, lastChannel);

    // Blurring into the source itself needs a copy of the source.
    std::vector<int32_t> copy;
    const int32_t* src = pixels;
    if (secondPixels == pixels) {
        copy.assign(pixels, pixels + n);
        src = copy.data();
    }

    // Half windows beyond the image size change nothing but the sums' reach.
    const int32_t r = std::min(window / 2, std::max(width, height));
    Geometry g{reinterpret_cast<const uint8_t*>(src), reinterpret_cast<uint32_t*>(secondPixels), width, height, r,
               laneMask, fill};
    // The most pixels one window can hold, which is also the largest divisor. On a 4000 x 3000
    // image, window 2047 gives 4190209 and may use AVX2, while 2049 gives 4198401 and takes the
    // portable loop.
    const int64_t maxCount = int64_t(std::min(2 * r + 1, width)) * std::min(2 * r + 1, height);
#if defined(MORVEX_BLUR_AVX2)
    if (maxCount < kMagicLimit && CpuHasAvx2()) {
        BlurAvx2(g);
        ReportFinished(secondPixels, width, height);
        return;
    }
#endif
    (void)maxCount;
    BlurScalar(g, 0, width);
    ReportFinished(secondPixels, width, height);
}

}  // namespace morvex
