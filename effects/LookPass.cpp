/*
 * Builds colour looks in two stages. The Then functions fold curves, fixed-colour blends and
 * duotones into per-channel tables while a look is being described; RunLookPass then rewrites the
 * image in place: layer blend, grey or saturation, tables, mask, mix with the original pixel. The
 * dispatch templates turn run-time choices into compile-time ones, and RunLoop picks the
 * byte-wide, AVX2 or plain loop the processor can run. The wider loops hand their leftover pixels
 * down to the narrower ones, so all must agree exactly and a change to the arithmetic belongs in
 * each.
 */
#include "effects/LookPass.h"

#include <algorithm>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "effects/VectorSteps.h"
#include "imagecore/BlendOperation.h"
#include "imagecore/CpuFeatures.h"
#include "imagecore/LookupTables.h"

namespace morvex {

// a is the picture's value and b the value laid over it; the order matters for modes such as
// SoftLight. The result is not clamped here, so callers hold it to 0..255 before using it as an
// index.
int32_t BlendChannel(LookBlend mode, int32_t a, int32_t b) {
    switch (mode) {
        case LookBlend::Normal:
            return b;
        case LookBlend::Screen:
            return blendf::Screen(a, b);
        case LookBlend::Overlay:
            return blendf::Overlay(a, b);
        case LookBlend::Multiply:
            return blendf::Multiply(a, b);
        case LookBlend::SoftLight:
            return blendf::SoftLight(a, b);
        case LookBlend::HardLight:
            return blendf::HardLight(a, b);
        case LookBlend::Darken:
            return blendf::Darken(a, b);
        case LookBlend::Lighten:
            return blendf::Lighten(a, b);
        case LookBlend::Exclusion:
            return blendf::Exclusion(a, b);
        case LookBlend::LinearDodge:
            return blendf::LinearDodge(a, b);
    }
    // A value outside the enum leaves the picture unchanged.
    return a;
}

namespace {

void AppendPoints(std::vector<int32_t>& list, CurvePoints points) {
    for (const auto& p : points) {
        list.push_back(p.first);
        list.push_back(p.second);
    }
}

}  // namespace

// The three channels share one list, red first, and the counts tell Curves where each ends. They
// count integers, not points, hence the doubling: a curve of four points counts as 8.
void ThenCurves(ChannelTables& t, CurvePoints red, CurvePoints green, CurvePoints blue) {
    std::vector<int32_t> list;
    AppendPoints(list, red);
    AppendPoints(list, green);
    AppendPoints(list, blue);
    const int32_t counts[3] = {int32_t(red.size() * 2), int32_t(green.size() * 2), int32_t(blue.size() * 2)};
    const Curves curves(list.data(), counts);
    t.Then(curves.tables[0], curves.tables[1], curves.tables[2]);
}

void ThenCurve(ChannelTables& t, CurvePoints all) { ThenCurves(t, all, all, all); }

// A positive a adds contrast, a negative one flattens: 18 moves 64 to 46 and 192 to 210, while -10
// moves them to 74 and 182. Up to 63 both inner points stay inside 0..255.
void ThenSCurve(ChannelTables& t, int32_t a) { ThenCurve(t, {{0, 0}, {64, 64 - a}, {192, 192 + a}, {255, 255}}); }

// The blend can live in a table because the colour is the same for every pixel, so the result
// depends on the input level alone.
void ThenColour(ChannelTables& t, LookBlend mode, int32_t colour, float opacity) {
    const OpacityHelper fade(opacity);
    int32_t step[3][256];
    for (int c = 0; c < 3; ++c) {
        // Takes red, green and blue in turn: 0x40A0C0 gives 64, 160 and 192.
        const int32_t b = (colour >> (16 - 8 * c)) & 0xFF;
        for (int32_t i = 0; i < 256; ++i) {
            const int32_t v = blendf::Clamp255(BlendChannel(mode, i, b));
            // Full opacity takes the blended value itself rather than a sum of two rounded table
            // entries.
            step[c][i] = opacity == 1.0f ? v : fade.mixed[v] + fade.unmixed[i];
        }
    }
    t.Then(step[0], step[1], step[2]);
}

void ThenDuotone(ChannelTables& t, int32_t dark, int32_t light) {
    int32_t step[3][256];
    for (int c = 0; c < 3; ++c) {
        const int32_t a = (dark >> (16 - 8 * c)) & 0xFF, b = (light >> (16 - 8 * c)) & 0xFF;
        // Level 0 gives dark and 255 gives light exactly. The signed arithmetic also covers light
        // below dark: from 200 to 50, level 128 gives 200 - 75 = 125.
        for (int32_t i = 0; i < 256; ++i) step[c][i] = a + (b - a) * i / 255;
    }
    t.Then(step[0], step[1], step[2]);
}

// k16 is the factor as a 16-bit fraction, 0.6 becoming 39322. The lower clamp turns a negative
// factor into 0, which moves every channel to the pixel's maximum; the upper one keeps the value
// within an unsigned 16-bit lane.
Saturator::Saturator(float factor) : k16(std::clamp(int32_t(factor * 65536.0f + 0.5f), 0, 65535)) {
    // Without a boost the table stays empty and the vector loops carry a null pointer for it. That
    // holds because their gathers from it are compiled for SatKind::Boost alone.
    if (factor <= 1.0f) return;
    // 4096 stands for a factor of 1.0; the cap keeps an entry within 16 bits.
    const int32_t f12 = std::min(int32_t(factor * 4096.0f + 0.5f), 65535);
    // The extra entry is for the gathers, which read 32 bits at a 16-bit entry and would otherwise
    // run past the end at index 65535.
    boost.assign(65536 + 1, 0);
    // Indexed by the pixel's maximum and its spread d. Each entry is the wanted factor, cut to the
    // largest one that keeps the lowest channel at 0 or above. With factor 1.36 (5571), maximum
    // 200 and spread 180 the entry is 4551, which brings the lowest channel to 0. Entries for d =
    // 0 stay 0, as a grey pixel has no distance to scale.
    for (int32_t mx = 1; mx < 256; ++mx)
        for (int32_t d = 1; d <= mx; ++d) boost[size_t(mx << 8 | d)] = uint16_t(std::min(f12, mx * 4096 / d));
}

// The two halves have different slopes: -50 gives 0 and -20 gives 0.6, but 30 gives 1.36 and 50
// gives 1.6.
float SaturationFactor(int32_t value) {
    return value < 0 ? 1.0f + float(value) / 50.0f : 1.0f + 0.6f * float(value) / 50.0f;
}

// Runs from 0.5 at level -50 to 1.5 at 50, the same upper limit RunLookPass puts on the strength.
float LevelStrength(int32_t level) { return 1.0f + float(std::clamp(level, -50, 50)) / 100.0f; }

namespace {

// a blended with b for every pair, faded over a at opacity: out[a << 8 | b],
// with three spare bytes for 32-bit vector loads.
std::vector<uint8_t> BlendTable(LookBlend mode, float opacity) {
    std::vector<uint8_t> t(65536 + 3);
    const OpacityHelper fade(opacity);
    // The picture's value is the high byte of the index. Exchanging the two would exchange the
    // roles of picture and layer.
    for (int32_t a = 0; a < 256; ++a)
        for (int32_t b = 0; b < 256; ++b) {
            const int32_t v = blendf::Clamp255(BlendChannel(mode, a, b));
            t[size_t(a << 8 | b)] = uint8_t(opacity == 1.0f ? v : fade.mixed[v] + fade.unmixed[a]);
        }
    return t;
}

// Reduce uses one factor for the whole image; Boost looks up a limited factor for each pixel.
enum class SatKind { None, Reduce, Boost };
// Multiply is done by arithmetic; Table covers the other blend modes and any reduced mask opacity.
enum class MaskKind { None, Multiply, Table };

// Channels are handled by byte position: the tables are put in the image's
// order first, and the mask's lanes are crossed when its order differs.
struct Lanes {
    // Entries are 32 bits wide so the AVX2 loop can gather from them directly; bytes holds the
    // same values for the byte permutes.
    int32_t table[3][256];  // bits 16-23, 8-15, 0-7
    GreyWeights::Lanes grey;
    uint8_t swap;  // the picture's channel order
    bool maskCrossed;
    // 256 is the full look. Larger values push past it, away from the original pixel.
    int32_t mix;     // strength in 1/256 steps, 0..384
    int32_t layerK;  // layer opacity in 1/256 steps
    LookBlend layerBlend;
    uint8_t bytes[3][256];  // the tables as bytes
};

// The reference for the vector forms. layer, layerTable, mask and maskTable may be null when the
// matching template choice is off, because the code that reads them is then not compiled in.
template <bool Layer, bool Grey, SatKind Sat, MaskKind Mask, bool Mixed>
void LookLoop(uint32_t* p, int32_t n, const Lanes& lanes, const uint32_t* layer, const uint8_t* layerTable,
              const Saturator& sat, const uint32_t* mask, const uint8_t* maskTable) {
    const int32_t* t0 = lanes.table[0];
    const int32_t* t1 = lanes.table[1];
    const int32_t* t2 = lanes.table[2];
    // Crossing exchanges the outer bytes of the mask; the middle one is the same in both orders.
    const int shiftHi = lanes.maskCrossed ? 0 : 16, shiftLo = lanes.maskCrossed ? 16 : 0;
    for (int32_t i = 0; i < n; ++i) {
        // Kept untouched for the final mix, which goes back to the pixel before the layer blend.
        const uint32_t w0 = p[i];
        uint32_t w = w0;
        if constexpr (Layer) {
            const uint32_t l = layer[i];
            const int32_t k = lanes.layerK;
            uint32_t blended = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                const int32_t x = int32_t((w >> shift) & 0xFF);
                const int32_t v = layerTable[size_t(x << 8) | ((l >> shift) & 0xFF)];
                // The table holds the blend at full opacity and k fades it in: x = 100, v = 200
                // and k = 128 give 150. At k = 256 the result is v exactly, at 0 it is x.
                blended |= uint32_t((x * (256 - k) + v * k) >> 8) << shift;
            }
            w = blended;
        }
        int32_t a, b, c;
        if constexpr (Grey) {
            // The three values are equal here, but the channel tables that follow may differ and
            // so tint the grey.
            a = b = c = lanes.grey(w);
        } else {
            a = int32_t((w >> 16) & 0xFF);
            b = int32_t((w >> 8) & 0xFF);
            c = int32_t(w & 0xFF);
            if constexpr (Sat != SatKind::None) sat.Apply<Sat == SatKind::Boost>(a, b, c);
        }
        a = t0[a];
        b = t1[b];
        c = t2[c];
        if constexpr (Mask != MaskKind::None) {
            const uint32_t m = mask[i];
            const int32_t ma = int32_t((m >> shiftHi) & 0xFF), mb = int32_t((m >> 8) & 0xFF),
                          mc = int32_t((m >> shiftLo) & 0xFF);
            if constexpr (Mask == MaskKind::Multiply) {
                // Shifting by 8 instead of dividing by 255 means a white mask takes 255 to 254.
                // The vector loops round the same way.
                a = (a * ma) >> 8;
                b = (b * mb) >> 8;
                c = (c * mc) >> 8;
            } else {
                a = maskTable[a << 8 | ma];
                b = maskTable[b << 8 | mb];
                c = maskTable[c << 8 | mc];
            }
        }
        if constexpr (Mixed) {
            const int32_t a0 = int32_t((w0 >> 16) & 0xFF), b0 = int32_t((w0 >> 8) & 0xFF), c0 = int32_t(w0 & 0xFF);
            // With mix 384, an original 100 and a look value of 200 give 250, and 240 would give
            // 310. That overshoot is why the result is clamped.
            a = blendf::Clamp255(a0 + (((a - a0) * lanes.mix) >> 8));
            b = blendf::Clamp255(b0 + (((b - b0) * lanes.mix) >> 8));
            c = blendf::Clamp255(c0 + (((c - c0) * lanes.mix) >> 8));
        }
        p[i] = 0xFF000000u | uint32_t(a) << 16 | uint32_t(b) << 8 | uint32_t(c);
    }
}

#if defined(MORVEX_HAVE_AVX2_PATHS)

// table[x << 8 | y] for bytes x, y; the table has three spare bytes.
MORVEX_AVX2_INLINE __m256i ByteLookup(const int* table, __m256i x, __m256i y, __m256i ff) {
    // The gather loads four bytes at a byte offset; masking with ff removes the three neighbours.
    // At index 65535 those neighbours are the table's spare bytes.
    return _mm256_and_si256(_mm256_i32gather_epi32(table, _mm256_or_si256(_mm256_slli_epi32(x, 8), y), 1), ff);
}

// mx - ((mx - x) * k + round) >> shift
template <int Shift>
MORVEX_AVX2_INLINE __m256i MoveFromMax(__m256i mx, __m256i x, __m256i k, __m256i round) {
    // Used with shift 16 and no rounding for Reduce, and with shift 12 and a rounding term of 2048
    // for Boost. Each must match the scale its factor was stored in.
    return _mm256_sub_epi32(mx, _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(mx, x), k), round), Shift));
}

// (x * (256 - k) + v * k) >> 8
MORVEX_AVX2_INLINE __m256i Fade(__m256i x, __m256i v, __m256i k, __m256i rest) {
    return _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(x, rest), _mm256_mullo_epi32(v, k)), 8);
}

// x0 + (x - x0) * mix >> 8, held to 0..255
MORVEX_AVX2_INLINE __m256i MixTowards(__m256i x, __m256i x0, __m256i mix, __m256i zero, __m256i ff) {
    // The shift must be arithmetic, because x - x0 is negative wherever the look darkens the
    // pixel.
    const __m256i v = _mm256_add_epi32(x0, _mm256_srai_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(x, x0), mix), 8));
    return _mm256_min_epi32(_mm256_max_epi32(v, zero), ff);
}

// The same loop eight pixels at a time, the table steps as gathers; the
// last pixels go through the plain loop. Results are the plain loop's.
template <bool Layer, bool Grey, SatKind Sat, MaskKind Mask, bool Mixed>
MORVEX_AVX2 void LookLoopAvx2(uint32_t* p, int32_t n, const Lanes& lanes, const uint32_t* layer,
                              const uint8_t* layerTable, const Saturator& sat, const uint32_t* mask,
                              const uint8_t* maskTable) {
    const __m256i ff = _mm256_set1_epi32(0xFF);
    const __m256i alpha = _mm256_set1_epi32(int32_t(0xFF000000u));
    const __m256i zero = _mm256_setzero_si256();
    const __m128i shiftHi = _mm_cvtsi32_si128(lanes.maskCrossed ? 0 : 16);
    const __m128i shiftLo = _mm_cvtsi32_si128(lanes.maskCrossed ? 16 : 0);
    const __m256i k16 = _mm256_set1_epi32(sat.k16);
    const __m256i round12 = _mm256_set1_epi32(2048);
    const __m256i layerK = _mm256_set1_epi32(lanes.layerK), layerRest = _mm256_set1_epi32(256 - lanes.layerK);
    const __m256i low16 = _mm256_set1_epi32(0xFFFF);
    const __m256i mix = _mm256_set1_epi32(lanes.mix);
    const int* boost = sat.boost.empty() ? nullptr : reinterpret_cast<const int*>(sat.boost.data());
    const int* lt = reinterpret_cast<const int*>(layerTable);
    const int* mt = reinterpret_cast<const int*>(maskTable);
    const vec::GreyLanes greyLanes = vec::MakeGreyLanes(lanes.swap);
    int32_t i = 0;
    // Loads and stores are the unaligned kind, so the buffers need no particular alignment.
    for (; i + 8 <= n; i += 8) {
        const __m256i w0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i a0 = _mm256_and_si256(_mm256_srli_epi32(w0, 16), ff);
        const __m256i b0 = _mm256_and_si256(_mm256_srli_epi32(w0, 8), ff);
        const __m256i c0 = _mm256_and_si256(w0, ff);
        __m256i a = a0, b = b0, c = c0;
        if constexpr (Layer) {
            const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(layer + i));
            a = Fade(a, ByteLookup(lt, a, _mm256_and_si256(_mm256_srli_epi32(l, 16), ff), ff), layerK, layerRest);
            b = Fade(b, ByteLookup(lt, b, _mm256_and_si256(_mm256_srli_epi32(l, 8), ff), ff), layerK, layerRest);
            c = Fade(c, ByteLookup(lt, c, _mm256_and_si256(l, ff), ff), layerK, layerRest);
        }
        if constexpr (Grey) {
            const __m256i g = vec::Grey(greyLanes, a, b, c);
            a = b = c = g;
        } else if constexpr (Sat != SatKind::None) {
            const __m256i mx = _mm256_max_epi32(a, _mm256_max_epi32(b, c));
            if constexpr (Sat == SatKind::Boost) {
                const __m256i mn = _mm256_min_epi32(a, _mm256_min_epi32(b, c));
                const __m256i index = _mm256_or_si256(_mm256_slli_epi32(mx, 8), _mm256_sub_epi32(mx, mn));
                // Scale 2 steps through 16-bit entries but loads 32 bits, so the neighbouring
                // entry is masked off.
                const __m256i k = _mm256_and_si256(_mm256_i32gather_epi32(boost, index, 2), low16);
                a = _mm256_max_epi32(zero, MoveFromMax<12>(mx, a, k, round12));
                b = _mm256_max_epi32(zero, MoveFromMax<12>(mx, b, k, round12));
                c = _mm256_max_epi32(zero, MoveFromMax<12>(mx, c, k, round12));
            } else {
                // No clamp is needed: k16 is below 65536, so each channel lands between its old
                // value and the maximum.
                a = MoveFromMax<16>(mx, a, k16, zero);
                b = MoveFromMax<16>(mx, b, k16, zero);
                c = MoveFromMax<16>(mx, c, k16, zero);
            }
        }
        // The indexes must already be 0..255, as these tables have no spare entries.
        a = _mm256_i32gather_epi32(lanes.table[0], a, 4);
        b = _mm256_i32gather_epi32(lanes.table[1], b, 4);
        c = _mm256_i32gather_epi32(lanes.table[2], c, 4);
        if constexpr (Mask != MaskKind::None) {
            const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask + i));
            const __m256i ma = _mm256_and_si256(_mm256_srl_epi32(m, shiftHi), ff);
            const __m256i mb = _mm256_and_si256(_mm256_srli_epi32(m, 8), ff);
            const __m256i mc = _mm256_and_si256(_mm256_srl_epi32(m, shiftLo), ff);
            if constexpr (Mask == MaskKind::Multiply) {
                a = _mm256_srli_epi32(_mm256_mullo_epi32(a, ma), 8);
                b = _mm256_srli_epi32(_mm256_mullo_epi32(b, mb), 8);
                c = _mm256_srli_epi32(_mm256_mullo_epi32(c, mc), 8);
            } else {
                a = ByteLookup(mt, a, ma, ff);
                b = ByteLookup(mt, b, mb, ff);
                c = ByteLookup(mt, c, mc, ff);
            }
        }
        if constexpr (Mixed) {
            a = MixTowards(a, a0, mix, zero, ff);
            b = MixTowards(b, b0, mix, zero, ff);
            c = MixTowards(c, c0, mix, zero, ff);
        }
        const __m256i out = _mm256_or_si256(
            alpha, _mm256_or_si256(_mm256_slli_epi32(a, 16), _mm256_or_si256(_mm256_slli_epi32(b, 8), c)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), out);
    }
    // At most seven pixels are left. Null pointers are passed on as null, since adding an offset
    // to one is undefined.
    LookLoop<Layer, Grey, Sat, Mask, Mixed>(p + i, n - i, lanes, layer ? layer + i : nullptr, layerTable, sat,
                                            mask ? mask + i : nullptr, maskTable);
}

// GCC 12 warns about the undefined fill operand inside its own AVX-512 shift intrinsics.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#define MORVEX_VBMI __attribute__((target("avx2,avx512f,avx512bw,avx512vbmi")))
// The helpers carry the same target list as the loop that uses them; GCC refuses to inline an
// always_inline function into one that lacks its instruction sets.
#define MORVEX_VBMI_INLINE static inline __attribute__((always_inline, target("avx2,avx512f,avx512bw,avx512vbmi")))

// The loop also needs the base AVX-512 instructions, so the VBMI flag is not enough alone. The
// flag is read once and kept.
bool CpuHasVbmi() {
    static const bool has = __builtin_cpu_supports("avx512vbmi");
    return has && CpuHasAvx512();
}

// A 256-entry byte table in four registers, looked up 64 bytes at a time.
struct ByteTable {
    __m512i t0, t1, t2, t3;
};

MORVEX_VBMI_INLINE ByteTable LoadByteTable(const uint8_t* t) {
    return {_mm512_loadu_si512(t), _mm512_loadu_si512(t + 64), _mm512_loadu_si512(t + 128),
            _mm512_loadu_si512(t + 192)};
}

// The permute uses the low seven bits of an index, so each pair of registers covers 128 entries
// and the top bit chooses the pair. Index 200 has low bits 72, which is byte 8 of t3, and 192 + 8
// is entry 200.
MORVEX_VBMI_INLINE __m512i LookUp(const ByteTable& t, __m512i index) {
    const __m512i low = _mm512_permutex2var_epi8(t.t0, index, t.t1);
    const __m512i high = _mm512_permutex2var_epi8(t.t2, index, t.t3);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), low, high);
}

// The words' low and high halves of every 128-bit lane as 16-bit lanes,
// and back (saturating to 0..255).
MORVEX_VBMI_INLINE __m512i Low16(__m512i x) { return _mm512_unpacklo_epi8(x, _mm512_setzero_si512()); }
MORVEX_VBMI_INLINE __m512i High16(__m512i x) { return _mm512_unpackhi_epi8(x, _mm512_setzero_si512()); }
// Unpacking and packing both stay inside 128-bit lanes, so the pixels return to their old order.
// The inputs count as signed, and the saturation is what clamps an overshooting mix.
MORVEX_VBMI_INLINE __m512i Pack16(__m512i low, __m512i high) { return _mm512_packus_epi16(low, high); }

// SoftMul of the blend helpers in 16-bit lanes: p = x * y + 128, (p + (p >> 8)) >> 8.
MORVEX_VBMI_INLINE __m512i SoftMul16(__m512i x, __m512i y) {
    // Fits unsigned 16 bits even at the top: 255 * 255 + 128 is 65153, adding its high byte gives
    // 65407, and the final shift leaves 255. The shifts must therefore be logical ones.
    const __m512i p = _mm512_add_epi16(_mm512_mullo_epi16(x, y), _mm512_set1_epi16(128));
    return _mm512_srli_epi16(_mm512_add_epi16(p, _mm512_srli_epi16(p, 8)), 8);
}

// The layer blends that have a 16-bit form, on 16-bit lanes a (picture) and b (layer).
MORVEX_VBMI_INLINE __m512i Blend16(LookBlend mode, __m512i a, __m512i b) {
    // Each case has to give the value BlendTable holds for the same mode, because leftover pixels
    // of the same image take theirs from that table.
    const __m512i c255 = _mm512_set1_epi16(255);
    switch (mode) {
        case LookBlend::Multiply:
            return _mm512_srli_epi16(_mm512_mullo_epi16(a, b), 8);
        case LookBlend::Screen:
            return _mm512_sub_epi16(
                c255, _mm512_srli_epi16(_mm512_mullo_epi16(_mm512_sub_epi16(c255, a), _mm512_sub_epi16(c255, b)), 8));
        case LookBlend::SoftLight: {
            // Both products are rounded separately, so their sum is capped at 255 before it is
            // packed.
            const __m512i one = SoftMul16(SoftMul16(a, b), _mm512_sub_epi16(c255, a));
            const __m512i two = SoftMul16(
                _mm512_sub_epi16(c255, SoftMul16(_mm512_sub_epi16(c255, a), _mm512_sub_epi16(c255, b))), a);
            return _mm512_min_epu16(_mm512_add_epi16(one, two), c255);
        }
        case LookBlend::Lighten:
            return _mm512_max_epu16(a, b);
        default:
            // A mode without its own case would also end here and come out as Normal, so
            // HasBlend16 has to keep such modes away.
            return b;  // Normal
    }
}

// Must list the same modes as Blend16; a mode added here without a case there would be drawn as
// Normal.
bool HasBlend16(LookBlend mode) {
    return mode == LookBlend::Normal || mode == LookBlend::Multiply || mode == LookBlend::Screen ||
           mode == LookBlend::SoftLight || mode == LookBlend::Lighten;
}

// (x * (256 - k) + v * k) >> 8 on 16-bit lanes, k in 0..256.
MORVEX_VBMI_INLINE __m512i Fade16(__m512i x, __m512i v, __m512i k, __m512i rest) {
    // The weights add up to 256, so the sum is at most 255 * 256 = 65280 and fits an unsigned
    // 16-bit lane. A k above 256 would break this.
    return _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(x, rest), _mm512_mullo_epi16(v, k)), 8);
}

// The loop sixteen pixels at a time on bytes: tables by byte permutes, the
// arithmetic in 16-bit lanes; the last pixels go through the AVX2 form.
// Results are the plain loop's. Needs a layer blend with a 16-bit form and
// no mask table.
template <bool Layer, bool Grey, SatKind Sat, MaskKind Mask, bool Mixed>
MORVEX_VBMI void LookLoopVbmi(uint32_t* p, int32_t n, const Lanes& lanes, const uint32_t* layer,
                              const uint8_t* layerTable, LookBlend layerBlend, const Saturator& sat,
                              const uint32_t* mask, const uint8_t* maskTable) {
    const ByteTable tLo = LoadByteTable(lanes.bytes[2]);
    const ByteTable tMid = LoadByteTable(lanes.bytes[1]);
    const ByteTable tHi = LoadByteTable(lanes.bytes[0]);
    // One bit per byte, four per pixel: 0x2 selects bits 8-15 of each pixel and 0x4 bits 16-23.
    const __mmask64 kMid = 0x2222222222222222ull, kHi = 0x4444444444444444ull;
    const __m512i alpha = _mm512_set1_epi32(int32_t(0xFF000000u));
    const __m512i ff32 = _mm512_set1_epi32(0xFF);
    const __m512i layerK = _mm512_set1_epi16(int16_t(lanes.layerK)), layerRest = _mm512_set1_epi16(int16_t(256 - lanes.layerK));
    // Values above 32767 look negative as int16_t, but the bits are unchanged and the unsigned
    // high multiply reads them as intended.
    const __m512i satK = _mm512_set1_epi16(int16_t(uint16_t(sat.k16)));
    // Copies byte 0 of each pixel to its three colour bytes; an index with the top bit set writes
    // 0 into the alpha byte.
    const __m512i spreadMax = _mm512_set4_epi32(int32_t(0x800C0C0C), int32_t(0x80080808), int32_t(0x80040404),
                                                int32_t(0x80000000));
    // Exchanges bytes 0 and 2 of each pixel and leaves the other two in place.
    const __m512i crossMask = _mm512_set4_epi32(0x0F0C0D0E, 0x0B08090A, 0x07040506, 0x03000102);
    const __m512i low8 = _mm512_set1_epi16(0x00FF), high8 = _mm512_set1_epi16(int16_t(0xFF00));
    const int32_t mix = lanes.mix;
    // Strength is split in two: the part up to 256 is an ordinary fade, and push holds the excess,
    // 0..128.
    const __m512i mixK = _mm512_set1_epi16(int16_t(std::min(mix, 256))), mixRest = _mm512_set1_epi16(int16_t(256 - std::min(mix, 256)));
    const __m512i push = _mm512_set1_epi16(int16_t(std::max(mix - 256, 0)));
    // Each weight comes with its own shift: 615 / 2048 is about 0.30, 4833 / 8192 about 0.59 and
    // 1803 / 16384 about 0.11. The terms are cut down before they are added, so white gives 76 +
    // 150 + 28 = 254. Merging the shifts would change results against the plain loop.
    const __m512i greyMulHi = _mm512_set1_epi32(lanes.swap ? 615 : 1803), greyMulMid = _mm512_set1_epi32(4833),
                  greyMulLo = _mm512_set1_epi32(lanes.swap ? 1803 : 615);
    const __m128i greyShiftHi = _mm_cvtsi32_si128(lanes.swap ? 11 : 14), greyShiftMid = _mm_cvtsi32_si128(13),
                  greyShiftLo = _mm_cvtsi32_si128(lanes.swap ? 14 : 11);
    const int* boost = sat.boost.empty() ? nullptr : reinterpret_cast<const int*>(sat.boost.data());
    int32_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m512i w0 = _mm512_loadu_si512(p + i);
        __m512i x = w0;
        if constexpr (Layer) {
            const __m512i l = _mm512_loadu_si512(layer + i);
            const __m512i xl = Low16(x), xh = High16(x);
            const __m512i vl = Blend16(layerBlend, xl, Low16(l)), vh = Blend16(layerBlend, xh, High16(l));
            // The alpha byte is blended along with the colours; its value does not matter, as the
            // store sets it to 0xFF.
            x = Pack16(Fade16(xl, vl, layerK, layerRest), Fade16(xh, vh, layerK, layerRest));
        }
        if constexpr (Grey) {
            const __m512i hi = _mm512_and_si512(_mm512_srli_epi32(x, 16), ff32);
            const __m512i mid = _mm512_and_si512(_mm512_srli_epi32(x, 8), ff32);
            const __m512i lo = _mm512_and_si512(x, ff32);
            const __m512i g = _mm512_add_epi32(
                _mm512_add_epi32(_mm512_srl_epi32(_mm512_mullo_epi32(hi, greyMulHi), greyShiftHi),
                                 _mm512_srl_epi32(_mm512_mullo_epi32(mid, greyMulMid), greyShiftMid)),
                _mm512_srl_epi32(_mm512_mullo_epi32(lo, greyMulLo), greyShiftLo));
            // Copies the grey level into all three colour bytes.
            x = _mm512_mullo_epi32(g, _mm512_set1_epi32(0x010101));
        } else if constexpr (Sat == SatKind::Reduce) {
            // After the two shifts byte 0 has seen all three colours. The higher bytes have alpha
            // mixed in, so byte 0 alone is used.
            const __m512i m = _mm512_max_epu8(_mm512_max_epu8(x, _mm512_srli_epi32(x, 8)), _mm512_srli_epi32(x, 16));
            const __m512i mx = _mm512_shuffle_epi8(m, spreadMax);  // byte 0 to bytes 0-2, alpha byte 0
            // The alpha byte of mx is 0, and the saturating subtraction keeps it at 0 there
            // instead of wrapping.
            const __m512i d = _mm512_subs_epu8(mx, x);
            // The high half of the product is (d * k) >> 16 without rounding, as in the AVX2 form.
            const __m512i t = Pack16(_mm512_mulhi_epu16(Low16(d), satK), _mm512_mulhi_epu16(High16(d), satK));
            x = _mm512_sub_epi8(mx, t);
        } else if constexpr (Sat == SatKind::Boost) {
            const __m512i hi = _mm512_and_si512(_mm512_srli_epi32(x, 16), ff32);
            const __m512i mid = _mm512_and_si512(_mm512_srli_epi32(x, 8), ff32);
            const __m512i lo = _mm512_and_si512(x, ff32);
            const __m512i mx = _mm512_max_epi32(hi, _mm512_max_epi32(mid, lo));
            const __m512i mn = _mm512_min_epi32(hi, _mm512_min_epi32(mid, lo));
            const __m512i index = _mm512_or_si512(_mm512_slli_epi32(mx, 8), _mm512_sub_epi32(mx, mn));
            // The AVX-512 gather takes the index before the base address, the reverse of the AVX2
            // one.
            const __m512i k = _mm512_and_si512(_mm512_i32gather_epi32(index, boost, 2), _mm512_set1_epi32(0xFFFF));
            const __m512i round = _mm512_set1_epi32(2048), zero = _mm512_setzero_si512();
            // Done in 32-bit lanes because a distance times a 12-bit-scaled factor does not fit in
            // 16.
            const __m512i dh = _mm512_srai_epi32(_mm512_add_epi32(_mm512_mullo_epi32(_mm512_sub_epi32(mx, hi), k), round), 12);
            const __m512i dm = _mm512_srai_epi32(_mm512_add_epi32(_mm512_mullo_epi32(_mm512_sub_epi32(mx, mid), k), round), 12);
            const __m512i dl = _mm512_srai_epi32(_mm512_add_epi32(_mm512_mullo_epi32(_mm512_sub_epi32(mx, lo), k), round), 12);
            x = _mm512_or_si512(
                _mm512_slli_epi32(_mm512_max_epi32(zero, _mm512_sub_epi32(mx, dh)), 16),
                _mm512_or_si512(_mm512_slli_epi32(_mm512_max_epi32(zero, _mm512_sub_epi32(mx, dm)), 8),
                                _mm512_max_epi32(zero, _mm512_sub_epi32(mx, dl))));
        }
        // Every byte is looked up in all three tables and the masks keep the entry for its
        // position. y is separate so that the last lookup still sees the old x.
        __m512i y = _mm512_mask_blend_epi8(kMid, LookUp(tLo, x), LookUp(tMid, x));
        x = _mm512_mask_blend_epi8(kHi, y, LookUp(tHi, x));
        if constexpr (Mask == MaskKind::Multiply) {
            __m512i m = _mm512_loadu_si512(mask + i);
            if (lanes.maskCrossed) m = _mm512_shuffle_epi8(m, crossMask);
            // With one factor moved up by 8 bits, the high half of the product is (x * m) >> 8:
            // 200 and 128 give 100. Even and odd bytes go separately because each product needs 16
            // bits.
            const __m512i even = _mm512_mulhi_epu16(_mm512_slli_epi16(x, 8), _mm512_and_si512(m, low8));
            const __m512i odd = _mm512_mulhi_epu16(_mm512_and_si512(x, high8), _mm512_srli_epi16(m, 8));
            x = _mm512_or_si512(even, _mm512_slli_epi16(odd, 8));
        }
        if constexpr (Mixed) {
            const __m512i al = Low16(w0), ah = High16(w0), vl = Low16(x), vh = High16(x);
            if (mix <= 256) {
                x = Pack16(Fade16(al, vl, mixK, mixRest), Fade16(ah, vh, mixK, mixRest));
            } else {
                // (vl - al) * push is at most 255 * 128 = 32640 and fits a signed lane, where the
                // whole strength of up to 384 would not. An original 100, look 200 and push 128
                // give 200 + 50 = 250, as in the plain loop.
                const __m512i el = _mm512_srai_epi16(_mm512_mullo_epi16(_mm512_sub_epi16(vl, al), push), 8);
                const __m512i eh = _mm512_srai_epi16(_mm512_mullo_epi16(_mm512_sub_epi16(vh, ah), push), 8);
                x = Pack16(_mm512_add_epi16(vl, el), _mm512_add_epi16(vh, eh));
            }
        }
        _mm512_storeu_si512(p + i, _mm512_or_si512(x, alpha));
    }
    // Up to fifteen pixels remain; the AVX2 form takes eight of them if it can and passes the rest
    // to the plain loop.
    LookLoopAvx2<Layer, Grey, Sat, Mask, Mixed>(p + i, n - i, lanes, layer ? layer + i : nullptr, layerTable, sat,
                                                mask ? mask + i : nullptr, maskTable);
}

#pragma GCC diagnostic pop

#endif

template <bool Layer, bool Grey, SatKind Sat, MaskKind Mask, bool Mixed>
void RunLoop(uint32_t* p, int32_t n, const Lanes& lanes, const uint32_t* layer, const uint8_t* lt,
             const Saturator& sat, const uint32_t* mask, const uint8_t* mt) {
#if defined(MORVEX_HAVE_AVX2_PATHS)
    // The byte-wide loop has no code for a table mask and would leave the mask out, so that kind
    // goes on to the AVX2 or plain loop.
    if constexpr (Mask != MaskKind::Table) {
        // Without a layer the blend mode is irrelevant, so it is checked for layered passes alone.
        if (CpuHasVbmi() && (!Layer || HasBlend16(lanes.layerBlend)))
            return LookLoopVbmi<Layer, Grey, Sat, Mask, Mixed>(p, n, lanes, layer, lt, lanes.layerBlend, sat, mask, mt);
    }
    if (CpuHasAvx2()) return LookLoopAvx2<Layer, Grey, Sat, Mask, Mixed>(p, n, lanes, layer, lt, sat, mask, mt);
#endif
    LookLoop<Layer, Grey, Sat, Mask, Mixed>(p, n, lanes, layer, lt, sat, mask, mt);
}

template <bool Layer, bool Grey, SatKind Sat, MaskKind Mask>
void DispatchMix(bool mixed, uint32_t* p, int32_t n, const Lanes& lanes, const uint32_t* layer, const uint8_t* lt,
                 const Saturator& sat, const uint32_t* mask, const uint8_t* mt) {
    if (mixed)
        RunLoop<Layer, Grey, Sat, Mask, true>(p, n, lanes, layer, lt, sat, mask, mt);
    else
        RunLoop<Layer, Grey, Sat, Mask, false>(p, n, lanes, layer, lt, sat, mask, mt);
}

template <bool Layer, bool Grey, SatKind Sat>
void DispatchMask(MaskKind kind, bool mixed, uint32_t* p, int32_t n, const Lanes& lanes, const uint32_t* layer,
                  const uint8_t* lt, const Saturator& sat, const uint32_t* mask, const uint8_t* mt) {
    switch (kind) {
        case MaskKind::None:
            return DispatchMix<Layer, Grey, Sat, MaskKind::None>(mixed, p, n, lanes, layer, lt, sat, mask, mt);
        case MaskKind::Multiply:
            return DispatchMix<Layer, Grey, Sat, MaskKind::Multiply>(mixed, p, n, lanes, layer, lt, sat, mask, mt);
        case MaskKind::Table:
            return DispatchMix<Layer, Grey, Sat, MaskKind::Table>(mixed, p, n, lanes, layer, lt, sat, mask, mt);
    }
}

// Each dispatch level fixes one more template argument. Two layer choices, four of grey or
// saturation, three masks and two mixes make 48 loops, so another option multiplies the code size.
template <bool Layer>
void DispatchLook(bool grey, SatKind sk, MaskKind mk, bool mixed, uint32_t* p, int32_t n, const Lanes& lanes,
                  const uint32_t* layer, const uint8_t* lt, const Saturator& sat, const uint32_t* mask,
                  const uint8_t* mt) {
    // Grey wins over saturation, which would have no effect on equal channels.
    if (grey) return DispatchMask<Layer, true, SatKind::None>(mk, mixed, p, n, lanes, layer, lt, sat, mask, mt);
    switch (sk) {
        case SatKind::None:
            return DispatchMask<Layer, false, SatKind::None>(mk, mixed, p, n, lanes, layer, lt, sat, mask, mt);
        case SatKind::Reduce:
            return DispatchMask<Layer, false, SatKind::Reduce>(mk, mixed, p, n, lanes, layer, lt, sat, mask, mt);
        case SatKind::Boost:
            return DispatchMask<Layer, false, SatKind::Boost>(mk, mixed, p, n, lanes, layer, lt, sat, mask, mt);
    }
}

}  // namespace

// The pixels are overwritten in place. A layer, when given, must hold at least as many words as
// the picture, because it is read at the same index.
void RunLookPass(Algorithm& a, const LookPass& pass) {
    const int32_t n = a.PixelCount();
    if (n == 0) return;
    // A null mask counts as no mask, so the rest of the look is still applied.
    const uint32_t* mask = pass.mask ? reinterpret_cast<const uint32_t*>(LoadMask(a, pass.mask)) : nullptr;

    Lanes lanes;
    const GreyWeights weights;
    lanes.grey = weights.ForOrder(a.swapRedBlue);
    lanes.swap = a.swapRedBlue;
    // Crossing is needed when the two images differ in channel order; if both are swapped, the
    // bytes already line up.
    lanes.maskCrossed = (a.swapRedBlue != 0) != (a.swapRedBlueSecond != 0);
    // The limit of 384 is a strength of 1.5. It also keeps the excess part small enough for the
    // byte-wide loop's signed 16-bit product.
    lanes.mix = std::clamp(int32_t(pass.strength * 256.0f + 0.5f), 0, 384);
    lanes.layerBlend = pass.layerBlend;
    lanes.layerK = std::clamp(int32_t(pass.layerOpacity * 256.0f + 0.5f), 0, 256);
    // Table entries are held to 0..255 once, so the loop needs no clamps.
    const int order[3] = {a.swapRedBlue ? 0 : 2, 1, a.swapRedBlue ? 2 : 0};
    // Lane 0 is bits 16-23, which take channel 0 in a swapped image and channel 2 otherwise; the
    // middle lane is channel 1 in both.
    for (int lane = 0; lane < 3; ++lane)
        for (int32_t i = 0; i < 256; ++i) {
            lanes.table[lane][i] = blendf::Clamp255(pass.tables.Channel(order[lane])[i]);
            lanes.bytes[lane][i] = uint8_t(lanes.table[lane][i]);
        }

    const bool grey = pass.grey;
    SatKind sk = SatKind::None;
    if (!grey && pass.saturation != 0) sk = pass.saturation < 0 ? SatKind::Reduce : SatKind::Boost;
    const Saturator sat(SaturationFactor(pass.saturation));
    MaskKind mk = MaskKind::None;
    std::vector<uint8_t> maskTable;
    if (mask) {
        // This pair of settings has the direct arithmetic form, so no table of 65536 entries has
        // to be built.
        if (pass.maskBlend == LookBlend::Multiply && pass.maskOpacity == 1.0f) {
            mk = MaskKind::Multiply;
        } else {
            mk = MaskKind::Table;
            // Mask opacity is worked into the table itself, unlike the layer's, which is applied
            // in the loop through layerK.
            maskTable = BlendTable(pass.maskBlend, pass.maskOpacity);
        }
    }
    const bool mixed = pass.strength != 1.0f;
    uint32_t* p = reinterpret_cast<uint32_t*>(a.pixels);
    if (pass.layer) {
        // Built at full opacity, since the loop fades the layer in and a second fade here would
        // weaken it. The byte-wide loop computes its blends, but its leftover pixels still need
        // this table.
        const std::vector<uint8_t> layerTable = BlendTable(pass.layerBlend, 1.0f);
        DispatchLook<true>(grey, sk, mk, mixed, p, n, lanes, reinterpret_cast<const uint32_t*>(pass.layer),
                           layerTable.data(), sat, mask, maskTable.data());
    } else {
        DispatchLook<false>(grey, sk, mk, mixed, p, n, lanes, nullptr, nullptr, sat, mask, maskTable.data());
    }
}

}  // namespace morvex
