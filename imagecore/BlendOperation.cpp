/*
 * Blends a colour or a layer into pixels channel by channel, with an optional fade towards the old
 * value through the truncated product tables of OpacityHelper. A fixed colour goes through
 * ApplyPixel and lookup tables built from Blend on first use. A layer goes through BlendLayer,
 * which handles Custom one word at a time with Blend and passes the other kinds to a chunk kernel
 * picked for the CPU. The kernels share one templated body, and each fade method has to give the
 * same bytes as the tables. The kernel limit is process-wide state.
 */
#include "imagecore/BlendOperation.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define MORVEX_X86_KERNELS 1
#endif

#if defined(MORVEX_X86_KERNELS)
#include <immintrin.h>
#endif

#if defined(__GNUC__)
// Forced inlining puts the shared templates inside each kernel function, so they are compiled for
// the instruction set of that function's target attribute; an ordinary call would run code built
// for the baseline.
#define MORVEX_INLINE inline __attribute__((always_inline))
#else
#define MORVEX_INLINE inline
#endif

namespace morvex {

OpacityHelper::OpacityHelper(float o) {
    if (!(o > 0.0f)) o = 0.0f;  // also NaN
    if (o > 1.0f) o = 1.0f;
    opacity = o;
    mixed = new int32_t[256];
    unmixed = new int32_t[256];
    const float rest = 1.0f - o;
    for (int32_t i = 0; i < 256; ++i) {
        // The two products are truncated separately, so a fade can lose a step: at 0.5, 255 over
        // 255 gives 127 + 127 = 254. The sum does not pass 255, which the byte-wide kernels rely
        // on.
        mixed[i] = static_cast<int32_t>(static_cast<float>(i) * o);
        unmixed[i] = static_cast<int32_t>(rest * static_cast<float>(i));
    }
}

OpacityHelper::~OpacityHelper() {
    delete[] mixed;
    delete[] unmixed;
}

BlendOperation::BlendOperation(BlendKind k, int32_t c, float opacity, bool alwaysFade) : colour(c), kind(k) {
    // A null helper means no fade. With alwaysFade the helper exists at opacity 1 too, where mixed
    // is the identity and unmixed is all zero.
    if (alwaysFade || opacity != 1.0f) opacityHelper = new OpacityHelper(opacity);
}

BlendOperation::~BlendOperation() {
    if (tables) {
        for (int c = 0; c < 3; ++c) delete[] tables[c];
        delete[] tables;
    }
    delete opacityHelper;
}

void BlendOperation::BuildTables() {
    if (!tables) {
        tables = new int32_t*[3];
        for (int c = 0; c < 3; ++c) tables[c] = new int32_t[256];
    }
    const uint32_t col = static_cast<uint32_t>(colour);
    const int32_t channel[3] = {static_cast<int32_t>((col >> 16) & 0xFF), static_cast<int32_t>((col >> 8) & 0xFF),
                                static_cast<int32_t>(col & 0xFF)};
    // Each table is fixed to one colour channel, so after a change of colour the tables serve the
    // old one until this runs again.
    for (int c = 0; c < 3; ++c)
        for (int32_t i = 0; i < 256; ++i) tables[c][i] = Blend(i, channel[c]);
}

void BlendOperation::ApplyPixel(int32_t* r, int32_t* g, int32_t* b) {
    if (!tables) BuildTables();
    // Out-of-range values would index past the tables.
    const int32_t v[3] = {blendf::Clamp255(*r), blendf::Clamp255(*g), blendf::Clamp255(*b)};
    int32_t out[3];
    for (int c = 0; c < 3; ++c) {
        const int32_t x = tables[c][v[c]];
        // The fade weighs the blended value against the clamped channel value, not the raw input.
        out[c] = opacityHelper ? opacityHelper->mixed[x] + opacityHelper->unmixed[v[c]] : x;
    }
    *r = out[0];
    *g = out[1];
    *b = out[2];
}

void FillInvertTable(int32_t* table) {
    for (int32_t i = 0; i < 256; ++i) table[i] = 255 - i;
}

namespace {

// The kernels work on the bytes of a fixed-size chunk, alpha bytes included
// (they are overwritten afterwards), so every loop vectorises fully.
constexpr int32_t kChunkPixels = 256;
constexpr int32_t kChunkBytes = kChunkPixels * 4;

// Forms of the formulas that the vectoriser can run on narrow lanes: the
// byte modes keep every step within 16 bits ((x * 2) >> 8 is written x >> 7);
// the two dividing modes work per word in 32-bit lanes and replace the
// integer division by an exact single-precision one (numerators stay below
// 2^16 and divisors within 1..255, so the truncated quotient is exact).
// The tests hold each one to its formula over every pair of values.
using U16 = uint16_t;

struct ByteMode {
    static constexpr bool kPerWord = false;
};

struct Screen : ByteMode {
    static MORVEX_INLINE U16 F(U16 a, U16 b) {
        // 255 * 255 = 65025 still fits in 16 bits. For 100 and 200 this is 155 * 55 = 8525,
        // shifted to 33, and the result is 222.
        const U16 p = U16(U16(255 - a) * U16(255 - b));
        return U16(255 - (p >> 8));
    }
};
struct Overlay : ByteMode {
    static MORVEX_INLINE U16 F(U16 a, U16 b) {
        const U16 hi = U16(255 - U16(U16(U16(255 - a) * U16(255 - b)) >> 7));
        const U16 lo = U16(U16(U16(a * b) >> 8) << 1);
        // The limit of 126 keeps hi in range: at a = 127 and b = 0 the shift gives 128 * 255 >> 7
        // = 255, while at a = 126 it would give 256 and wrap. Both sides are computed for every
        // value and the unused one is dropped.
        return a > 126 ? hi : lo;
    }
};
struct HardLight : ByteMode {
    static MORVEX_INLINE U16 F(U16 a, U16 b) {
        const U16 hi = U16(255 - U16(U16(U16(255 - a) * U16(255 - b)) >> 7));
        const U16 lo = U16(U16(U16(a * b) >> 8) << 1);
        // The same halves as Overlay, but the layer value picks: 100 under 200 gives 189 here and
        // 156 there.
        return b > 126 ? hi : lo;
    }
};
struct Multiply : ByteMode {
    // Dividing by 256 rather than 255 makes 255 times 255 come out as 254.
    static MORVEX_INLINE U16 F(U16 a, U16 b) { return U16(U16(a * b) >> 8); }
};
struct Exclusion : ByteMode {
    static MORVEX_INLINE U16 F(U16 a, U16 b) { return U16(a + b - U16(U16(a * b) >> 7)); }
};
struct SoftLight : ByteMode {
    static MORVEX_INLINE U16 M(U16 x, U16 y) {
        // Rounded division by 255 without a divide; the largest sum, 65153 + 254, still fits in 16
        // bits.
        const U16 p = U16(U16(x * y) + 128);
        return U16(U16(p + (p >> 8)) >> 8);
    }
    static MORVEX_INLINE U16 F(U16 a, U16 b) {
        const U16 na = U16(255 - a);
        // Mixes the product and the screen of the pair, weighted by 255 - a and a. For 100 and 200
        // they are 78 and 222, giving 47 + 87 = 134.
        return U16(M(M(a, b), na) + M(U16(255 - M(na, U16(255 - b))), a));
    }
};
struct Darken : ByteMode {
    static MORVEX_INLINE U16 F(U16 a, U16 b) { return a < b ? a : b; }
};
struct Lighten : ByteMode {
    static MORVEX_INLINE U16 F(U16 a, U16 b) { return a > b ? a : b; }
};
struct LinearDodge : ByteMode {
    static MORVEX_INLINE U16 F(U16 a, U16 b) {
        const U16 sum = U16(a + b);
        return sum > 254 ? U16(255) : sum;
    }
};
struct Diff : ByteMode {
    static MORVEX_INLINE U16 F(U16 a, U16 b) {
        const U16 hi = a > b ? a : b;
        const U16 lo = a > b ? b : a;
        // Larger minus smaller, so the unsigned difference cannot wrap.
        return U16(hi - lo);
    }
};

struct WordMode {
    static constexpr bool kPerWord = true;
};

struct ColorBurn : WordMode {
    // 255 + trunc((a - 255) * 256 / b) = 255 - floor((255 - a) * 256 / b), and
    // 0 for b = 0; written without branches so that it vectorises.
    static MORVEX_INLINE uint32_t F(uint32_t a, uint32_t b) {
        const uint32_t nonZero = b != 0;
        const float n = static_cast<float>(static_cast<int32_t>((255 - a) << 8));
        const float d = static_cast<float>(static_cast<int32_t>(b | (nonZero ^ 1)));
        // For a = 200 and b = 100 this is 255 - trunc(14080 / 100) = 115; a small b can drive v
        // below 0, which the next line clamps.
        const int32_t v = 255 - static_cast<int32_t>(n / d);
        return static_cast<uint32_t>(v < 0 ? 0 : v) & (0u - nonZero);
    }
};
struct ColorDodge : WordMode {
    // With a + b > 255 the quotient is at least 255, and a = 0 gives 0, so the
    // two thresholds reduce to min(255, floor(a * 255 / max(255 - b, 1))).
    static MORVEX_INLINE uint32_t F(uint32_t a, uint32_t b) {
        const float n = static_cast<float>(static_cast<int32_t>(a * 255));
        const uint32_t e = 255 - b;
        const float d = static_cast<float>(static_cast<int32_t>(e | (e == 0)));
        // For 50 and 100 this is 12750 / 155, truncated to 82.
        const uint32_t q = static_cast<uint32_t>(static_cast<int32_t>(n / d));
        return q < 255 ? q : 255u;
    }
};

template <class Mode>
MORVEX_INLINE void BlendBytes(uint8_t* out, const uint8_t* d, const uint8_t* l) {
    for (int32_t i = 0; i < kChunkBytes; ++i) out[i] = static_cast<uint8_t>(Mode::F(d[i], l[i]));
}

// How a chunk is faded: not at all; through the OpacityHelper's tables held
// as bytes (with AVX-512 byte permutes); by 16-bit fixed-point scales that
// give exactly those tables; or by the single-precision products the tables
// are built from (for the opacities no fixed scale matches).
struct Fade {
    enum Kind { None, Table, Fixed, Float } kind = None;
    const uint8_t* mixed = nullptr;    // 256 entries
    const uint8_t* unmixed = nullptr;  // 256 entries
    uint16_t mixedScale = 0, unmixedScale = 0;
    float opacity = 1.0f, rest = 0.0f;
};

// A scale k below 2^16 with (i * k) >> 16 == table[i] for every i, or -1.
int32_t FixedScale(const int32_t* table) {
    int64_t lo = 0, hi = 65535;
    for (int64_t i = 1; i < 256; ++i) {
        const int64_t t = table[i];
        // Each i allows the scales from ceil(t * 65536 / i) up to the last one before t + 1, and
        // the loop intersects these ranges. For opacity 0.5 the result is 32768; an identity table
        // would need 65536, which is out of range, so it gives -1.
        lo = std::max(lo, ((t << 16) + i - 1) / i);
        hi = std::min(hi, (((t + 1) << 16) + i - 1) / i - 1);
    }
    if (lo > hi) return -1;
    for (int64_t i = 0; i < 256; ++i)
        if (((i * lo) >> 16) != table[i]) return -1;
    return static_cast<int32_t>(lo);
}

// d = mixed[x] + unmixed[d], byte by byte.
MORVEX_INLINE void FadeFixed(uint8_t* d, const uint8_t* x, uint16_t km, uint16_t ku) {
    for (int32_t i = 0; i < kChunkBytes; ++i) {
        // The product needs 32 bits before the shift. With both scales 32768, x = 200 over d = 101
        // gives 100 + 50 = 150.
        const uint16_t m = static_cast<uint16_t>((static_cast<uint32_t>(x[i]) * km) >> 16);
        const uint16_t u = static_cast<uint16_t>((static_cast<uint32_t>(d[i]) * ku) >> 16);
        d[i] = static_cast<uint8_t>(m + u);
    }
}

MORVEX_INLINE void FadeFloat(uint8_t* d, const uint8_t* x, float o, float rest) {
    for (int32_t i = 0; i < kChunkBytes; ++i) {
        // These products must keep the form and precision used in the OpacityHelper constructor,
        // or the truncated results could differ from its tables by one.
        const int32_t m = static_cast<int32_t>(static_cast<float>(static_cast<int32_t>(x[i])) * o);
        const int32_t u = static_cast<int32_t>(rest * static_cast<float>(static_cast<int32_t>(d[i])));
        d[i] = static_cast<uint8_t>(m + u);
    }
}

// Per word: the three channels in 32-bit lanes; alpha 0xFF.
template <class Mode>
MORVEX_INLINE void BlendWords(uint32_t* out, const uint32_t* p, const uint32_t* l) {
    for (int32_t i = 0; i < kChunkPixels; ++i) {
        const uint32_t w = p[i], t = l[i];
        const uint32_t c0 = Mode::F(w & 0xFF, t & 0xFF);
        const uint32_t c1 = Mode::F((w >> 8) & 0xFF, (t >> 8) & 0xFF);
        const uint32_t c2 = Mode::F((w >> 16) & 0xFF, (t >> 16) & 0xFF);
        out[i] = 0xFF000000u | (c2 << 16) | (c1 << 8) | c0;
    }
}

template <class Mode>
MORVEX_INLINE void BlendInto(uint32_t* out, const uint32_t* p, const uint32_t* lay) {
    if constexpr (Mode::kPerWord)
        BlendWords<Mode>(out, p, lay);
    else
        BlendBytes<Mode>(reinterpret_cast<uint8_t*>(out), reinterpret_cast<const uint8_t*>(p),
                         reinterpret_cast<const uint8_t*>(lay));
}

// Fades without the byte-table step; Table never reaches it.
struct PlainFade {
    static MORVEX_INLINE void Apply(uint8_t* d, const uint8_t* x, const Fade& f) {
        if (f.kind == Fade::Fixed)
            FadeFixed(d, x, f.mixedScale, f.unmixedScale);
        else
            FadeFloat(d, x, f.opacity, f.rest);
    }
};

template <class Fader, class Mode>
MORVEX_INLINE void Chunk(uint32_t* p, const uint32_t* lay, const Fade& f) {
    if (f.kind == Fade::None) {
        BlendInto<Mode>(p, p, lay);
    } else {
        // The blend goes to a scratch buffer because the fade still needs the old pixels. Its
        // 64-byte alignment is required by the aligned load in TableFade.
        alignas(64) uint32_t x[kChunkPixels];
        BlendInto<Mode>(x, p, lay);
        Fader::Apply(reinterpret_cast<uint8_t*>(p), reinterpret_cast<const uint8_t*>(x), f);
    }
    // Runs last, since the byte modes and the fades also leave computed values in the alpha bytes.
    for (int32_t i = 0; i < kChunkPixels; ++i) p[i] |= 0xFF000000u;
}

// Blends whole chunks; pixels and layer are the same or do not overlap.
template <class Fader>
MORVEX_INLINE void BlendChunksBody(BlendKind kind, uint32_t* pixels, const uint32_t* layer, int32_t chunks,
                                   bool swapLayer, const Fade& f) {
    alignas(64) uint32_t lay[kChunkPixels];
    for (int32_t k = 0; k < chunks; ++k) {
        uint32_t* p = pixels + static_cast<size_t>(k) * kChunkPixels;
        const uint32_t* src = layer + static_cast<size_t>(k) * kChunkPixels;
        if (swapLayer) {
            for (int32_t i = 0; i < kChunkPixels; ++i) {
                const uint32_t w = src[i];
                // Exchanges bytes 0 and 2 of the layer, not of the pixels, so the result stays in
                // the pixels' order: 0xFF112233 becomes 0xFF332211.
                lay[i] = (w & 0xFF00FF00u) | ((w >> 16) & 0xFFu) | ((w & 0xFFu) << 16);
            }
        } else {
            std::memcpy(lay, src, sizeof lay);
        }
        // The kind is chosen once per chunk, so the loops inside hold no switch.
        switch (kind) {
            case BlendKind::Screen: Chunk<Fader, Screen>(p, lay, f); break;
            case BlendKind::Overlay: Chunk<Fader, Overlay>(p, lay, f); break;
            case BlendKind::Multiply: Chunk<Fader, Multiply>(p, lay, f); break;
            case BlendKind::SoftLight: Chunk<Fader, SoftLight>(p, lay, f); break;
            case BlendKind::HardLight: Chunk<Fader, HardLight>(p, lay, f); break;
            case BlendKind::Darken: Chunk<Fader, Darken>(p, lay, f); break;
            case BlendKind::Lighten: Chunk<Fader, Lighten>(p, lay, f); break;
            case BlendKind::ColorBurn: Chunk<Fader, ColorBurn>(p, lay, f); break;
            case BlendKind::ColorDodge: Chunk<Fader, ColorDodge>(p, lay, f); break;
            case BlendKind::LinearDodge: Chunk<Fader, LinearDodge>(p, lay, f); break;
            case BlendKind::Exclusion: Chunk<Fader, Exclusion>(p, lay, f); break;
            case BlendKind::Diff: Chunk<Fader, Diff>(p, lay, f); break;
            // Custom does not get here: BlendLayer finishes it before picking a kernel.
            case BlendKind::Custom: break;
        }
    }
}

using ChunksFn = void (*)(BlendKind, uint32_t*, const uint32_t*, int32_t, bool, const Fade&);

void BlendChunksPlain(BlendKind kind, uint32_t* p, const uint32_t* l, int32_t n, bool swap, const Fade& f) {
    BlendChunksBody<PlainFade>(kind, p, l, n, swap, f);
}

#if defined(MORVEX_X86_KERNELS)
#define MORVEX_AVX512 "avx512f,avx512bw,avx512vl,avx512dq,avx512vbmi,prefer-vector-width=512"

__attribute__((target("avx2"))) void BlendChunksAvx2(BlendKind kind, uint32_t* p, const uint32_t* l, int32_t n,
                                                     bool swap, const Fade& f) {
    BlendChunksBody<PlainFade>(kind, p, l, n, swap, f);
}

// The two 256-byte tables are looked up 64 bytes at a time: two 128-byte
// permutes per table, picked by the top bit of each index.
struct TableFade {
    static inline __attribute__((always_inline, target(MORVEX_AVX512))) __m512i Look(const __m512i* t, __m512i idx) {
        // The permutes read only the low 7 bits of an index. Index 200 has its top bit set and low
        // bits 72, so it comes from hi, byte 8 of t[3], which is table entry 200.
        const __m512i lo = _mm512_permutex2var_epi8(t[0], idx, t[1]);
        const __m512i hi = _mm512_permutex2var_epi8(t[2], idx, t[3]);
        return _mm512_mask_blend_epi8(_mm512_movepi8_mask(idx), lo, hi);
    }
    // Called once per chunk, not inlined: its callers are compiled generically.
    static __attribute__((noinline, target(MORVEX_AVX512))) void Apply(uint8_t* d, const uint8_t* x, const Fade& f) {
        if (f.kind != Fade::Table) {
            PlainFade::Apply(d, x, f);
            return;
        }
        __m512i mt[4], ut[4];
        for (int k = 0; k < 4; ++k) {
            mt[k] = _mm512_loadu_si512(f.mixed + 64 * k);
            ut[k] = _mm512_loadu_si512(f.unmixed + 64 * k);
        }
        for (int32_t i = 0; i < kChunkBytes; i += 64) {
            const __m512i xv = _mm512_load_si512(x + i);
            const __m512i dv = _mm512_loadu_si512(d + i);
            _mm512_storeu_si512(d + i, _mm512_add_epi8(Look(mt, xv), Look(ut, dv)));
        }
    }
};

__attribute__((target(MORVEX_AVX512))) void BlendChunksAvx512(BlendKind kind, uint32_t* p, const uint32_t* l,
                                                              int32_t n, bool swap, const Fade& f) {
    BlendChunksBody<TableFade>(kind, p, l, n, swap, f);
}
#endif

int32_t CpuKernelLevel() {
#if defined(MORVEX_X86_KERNELS)
    __builtin_cpu_init();
    // All five features are needed, since the AVX-512 kernel is compiled with all of them enabled
    // and could fault on a CPU that lacks one.
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
        __builtin_cpu_supports("avx512vbmi"))
        return 2;
    if (__builtin_cpu_supports("avx2")) return 1;
#endif
    return 0;
}

std::atomic<int32_t> kernelLimit{2};

int32_t KernelInUse() {
    static const int32_t level = CpuKernelLevel();
    // The CPU is probed on the first call and the result kept; the limit can lower the level but
    // not raise it above what the CPU supports.
    return std::min(level, kernelLimit.load(std::memory_order_relaxed));
}

ChunksFn ChunkKernel(int32_t level) {
#if defined(MORVEX_X86_KERNELS)
    if (level >= 2) return BlendChunksAvx512;
    if (level == 1) return BlendChunksAvx2;
#else
    (void)level;
#endif
    return BlendChunksPlain;
}

}  // namespace

void BlendOperation::BlendLayer(int32_t* pixels, const int32_t* layer, int32_t count, uint8_t swapPixels,
                                uint8_t swapLayer) {
    if (!pixels || !layer || count <= 0) return;
    // Only a difference between the two orders matters, because the modes treat the colour
    // channels alike.
    const bool swap = (swapPixels != 0) != (swapLayer != 0);
    const bool faded = opacityHelper != nullptr;
    uint32_t* p = reinterpret_cast<uint32_t*>(pixels);
    const uint32_t* l = reinterpret_cast<const uint32_t*>(layer);

    if (kind == BlendKind::Custom) {
        for (int32_t i = 0; i < count; ++i) {
            const uint32_t w = p[i];
            uint32_t t = l[i];
            if (swap) t = (t & 0xFF00FF00u) | ((t >> 16) & 0xFFu) | ((t & 0xFFu) << 16);
            uint32_t out = 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8) {
                const int32_t a = static_cast<int32_t>((w >> shift) & 0xFF);
                // The value indexes the 256-entry fade table next and is packed as one byte, so it
                // is clamped first.
                int32_t x = blendf::Clamp255(Blend(a, static_cast<int32_t>((t >> shift) & 0xFF)));
                if (faded) x = opacityHelper->mixed[x] + opacityHelper->unmixed[a];
                out |= static_cast<uint32_t>(x & 0xFF) << shift;
            }
            p[i] = out;
        }
        return;
    }

    // A layer that overlaps pixels at another offset is copied first, so every
    // result depends only on the original words.
    const uint32_t* lend = l + count;
    const uint32_t* pend = p + count;
    uint32_t* copy = nullptr;
    // Exactly the same buffer needs no copy, because each chunk of the layer is copied to a local
    // array before its pixels are written.
    if (l != p && l < pend && p < lend) {
        copy = new uint32_t[static_cast<size_t>(count)];
        std::memcpy(copy, l, static_cast<size_t>(count) * 4);
        l = copy;
    }

    // An opacity of 1 fades to the blended value itself.
    const int32_t level = KernelInUse();
    Fade fade;
    uint8_t mixed[256], unmixed[256];
    if (faded && opacityHelper->opacity != 1.0f) {
        fade.opacity = opacityHelper->opacity;
        fade.rest = 1.0f - fade.opacity;
        const int32_t km = FixedScale(opacityHelper->mixed);
        const int32_t ku = FixedScale(opacityHelper->unmixed);
        if (level >= 2) {
            // Both tables stay within 0..i, so they fit in bytes.
            for (int32_t i = 0; i < 256; ++i) {
                mixed[i] = static_cast<uint8_t>(opacityHelper->mixed[i]);
                unmixed[i] = static_cast<uint8_t>(opacityHelper->unmixed[i]);
            }
            fade.kind = Fade::Table;
            fade.mixed = mixed;
            fade.unmixed = unmixed;
        } else if (km >= 0 && ku >= 0) {
            // Reached only when both scales exist. At opacity 0 unmixed is the identity, which has
            // none, so that fade takes the Float branch.
            fade.kind = Fade::Fixed;
            fade.mixedScale = static_cast<uint16_t>(km);
            fade.unmixedScale = static_cast<uint16_t>(ku);
        } else {
            fade.kind = Fade::Float;
        }
    }
    const ChunksFn blendChunks = ChunkKernel(level);
    const int32_t chunks = count / kChunkPixels;
    blendChunks(kind, p, l, chunks, swap, fade);
    const int32_t done = chunks * kChunkPixels;
    if (done < count) {
        // The tail goes through a padded chunk of its own.
        alignas(64) uint32_t tp[kChunkPixels] = {};
        alignas(64) uint32_t tl[kChunkPixels] = {};
        // A count of 600 gives 2 whole chunks and a tail of 88 words. The zero padding is blended
        // too, but only the 88 words are copied back.
        const size_t n = static_cast<size_t>(count - done);
        std::memcpy(tp, p + done, n * 4);
        std::memcpy(tl, l + done, n * 4);
        blendChunks(kind, tp, tl, 1, swap, fade);
        std::memcpy(p + done, tp, n * 4);
    }
    delete[] copy;
}

int32_t BlendKernelLevel() { return KernelInUse(); }

// Applies to every BlendOperation in the process; 0 forces the plain kernel and 2 lifts the limit.
void LimitBlendKernels(int32_t level) { kernelLimit.store(std::max(0, std::min(level, 2))); }

}  // namespace morvex
