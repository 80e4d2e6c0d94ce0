/*
 * Adjusts colours in place: brightness, contrast, colour balance, temperature, hue, saturation and
 * inversion. Sliders that act on each channel alone become 256-entry tables in the constructor,
 * and Run only applies them. Hue and saturation mix the channels, so Run passes whole words to the
 * kernels, while AdjustPixel converts a single word through the h, s and v members. Constructors
 * without a buffer prepare the same tables with no picture attached.
 */
#include "imagecore/Adjustments.h"

#include <cmath>

#include "imagecore/CpuFeatures.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(MORVEX_HAVE_AVX2_PATHS)
#include <immintrin.h>
#endif

#include "imagecore/BlendOperation.h"
#include "imagecore/LookupTables.h"
#include "imagecore/PixelKernels.h"

// Products and sums are rounded one by one, never fused, so every path
// gives the same bits.
#pragma GCC optimize("fp-contract=off")

namespace morvex {

namespace {

// Takes 64 bits so that a byte plus an offset from an extreme slider value cannot overflow before
// it is clamped.
inline int32_t Clamp255(int64_t v) {
    return v < 0 ? 0 : (v > 255 ? 255 : static_cast<int32_t>(v));
}

// int(v * 0.3f), int(v * 0.59f) and int(v * 0.11f) are (v * k) >> 16 with
// these k for every byte v.
constexpr uint32_t kGreyRed = 19661, kGreyGreen = 38665, kGreyBlue = 7210;

// Opaque 255 - grey in every colour byte; k0 and k2 weigh bytes 0 and 2.
inline uint32_t InvertedGreyWord(uint32_t w, uint32_t k0, uint32_t k2) {
    // Each product is truncated before the sum, as in the weight tables. White therefore gives 76
    // + 150 + 28 = 254 and inverts to 1, not 0.
    const uint32_t g = ((w & 0xFF) * k0 >> 16) + ((w >> 8 & 0xFF) * kGreyGreen >> 16) + ((w >> 16 & 0xFF) * k2 >> 16);
    // g never exceeds 254, so the difference fits a byte and the multiplication copies it into
    // three bytes without carries.
    return 0xFF000000u | (255u - g) * 0x010101u;
}

#if defined(MORVEX_HAVE_AVX2_PATHS)
// Handles whole groups of eight and returns how many pixels are done; the caller must finish the
// rest. Call it only after CpuHasAvx2() has said yes.
MORVEX_AVX2 int64_t InvertGreyAvx2(uint32_t* p, int64_t n, uint32_t k0, uint32_t k2) {
    // The green weight 38665 does not fit a signed 16-bit value, hence the unsigned mulhi below.
    // The high half it returns is the scalar form's shift by 16.
    const __m256i low = _mm256_set1_epi32(0xFF), w0 = _mm256_set1_epi32(int32_t(k0)),
                  w1 = _mm256_set1_epi32(int32_t(kGreyGreen)), w2 = _mm256_set1_epi32(int32_t(k2)),
                  white = _mm256_set1_epi32(255), opaque = _mm256_set1_epi32(int32_t(0xFF000000u));
    int64_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        // Each byte sits in the low half of its 32-bit lane; the high half of the weight is 0.
        const __m256i g = _mm256_add_epi32(
            _mm256_add_epi32(_mm256_mulhi_epu16(_mm256_and_si256(v, low), w0),
                             _mm256_mulhi_epu16(_mm256_and_si256(_mm256_srli_epi32(v, 8), low), w1)),
            _mm256_mulhi_epu16(_mm256_and_si256(_mm256_srli_epi32(v, 16), low), w2));
        const __m256i inv = _mm256_sub_epi32(white, g);
        const __m256i out = _mm256_or_si256(_mm256_or_si256(inv, _mm256_slli_epi32(inv, 8)),
                                            _mm256_or_si256(_mm256_slli_epi32(inv, 16), opaque));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), out);
    }
    return i;
}
#endif

#if defined(__SSE2__)
// The same arithmetic four pixels at a time, returning the count done. It also takes what the AVX2
// loop leaves over.
int64_t InvertGreySse2(uint32_t* p, int64_t n, uint32_t k0, uint32_t k2) {
    const __m128i low = _mm_set1_epi32(0xFF), w0 = _mm_set1_epi32(int32_t(k0)), w1 = _mm_set1_epi32(int32_t(kGreyGreen)),
                  w2 = _mm_set1_epi32(int32_t(k2)), white = _mm_set1_epi32(255),
                  opaque = _mm_set1_epi32(int32_t(0xFF000000u));
    int64_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i g = _mm_add_epi32(_mm_add_epi32(_mm_mulhi_epu16(_mm_and_si128(v, low), w0),
                                                      _mm_mulhi_epu16(_mm_and_si128(_mm_srli_epi32(v, 8), low), w1)),
                                        _mm_mulhi_epu16(_mm_and_si128(_mm_srli_epi32(v, 16), low), w2));
        const __m128i inv = _mm_sub_epi32(white, g);
        const __m128i out =
            _mm_or_si128(_mm_or_si128(inv, _mm_slli_epi32(inv, 8)), _mm_or_si128(_mm_slli_epi32(inv, 16), opaque));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), out);
    }
    return i;
}
#endif

// The grey of the weight tables, inverted, in one pass.
void InvertGrey(uint32_t* p, int64_t n, bool swapRedBlue) {
    // Byte 0 holds blue when swapRedBlue is set and red otherwise; green stays in the middle, so
    // only the outer weights trade places.
    const uint32_t k0 = swapRedBlue ? kGreyBlue : kGreyRed, k2 = swapRedBlue ? kGreyRed : kGreyBlue;
    int64_t done = 0;
#if defined(MORVEX_HAVE_AVX2_PATHS)
    if (CpuHasAvx2()) done = InvertGreyAvx2(p, n, k0, k2);
#endif
#if defined(__SSE2__)
    // Each path starts where the previous one stopped: with AVX2, 15 pixels split into 8, 4 and 3
    // scalar ones. The paths must agree bit for bit, or the seams would show.
    done += InvertGreySse2(p + done, n - done, k0, k2);
#endif
    for (int64_t i = done; i < n; ++i) p[i] = InvertedGreyWord(p[i], k0, k2);
}

}  // namespace

// ---------------------------------------------------------------- brightness / contrast

ToneTableAlgorithm::~ToneTableAlgorithm() {
    delete[] table;
}

void ToneTableAlgorithm::Run() {
    if (listener) listener->OnAlgorithmStarted();
    const int32_t n = PixelCount();
    if (table && n > 0) {
        uint8_t t[256];
        // BuildTable has already clamped the entries to 0..255, so narrowing loses nothing.
        for (int32_t i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(table[i]);
        // One table for all three channels, so the channel order does not matter.
        kernels::MapBytes(reinterpret_cast<uint32_t*>(pixels), n, t, t, t, true);
    }
    ReportFinished(pixels, width, height);
}

BrightnessAlgorithm::BrightnessAlgorithm(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t v)
    : ToneTableAlgorithm(l, p, w, h) {
    value = v;
    table = new int32_t[256];
    BuildTable(table, v);
}

BrightnessAlgorithm::BrightnessAlgorithm(int32_t v) {
    value = v;
    table = new int32_t[256];
    BuildTable(table, v);
}

void BrightnessAlgorithm::BuildTable(int32_t* t, int32_t v) {
    // Widened before multiplying. The division truncates toward zero: 50 shifts by 127, and -10 by
    // -25.
    const int64_t offset = static_cast<int64_t>(v) * 127 / 50;
    for (int32_t i = 0; i < 256; ++i) t[i] = Clamp255(i + offset);
}

ContrastAlgorithm::ContrastAlgorithm(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t v)
    : ToneTableAlgorithm(l, p, w, h) {
    value = v;
    table = new int32_t[256];
    BuildTable(table, v);
}

ContrastAlgorithm::ContrastAlgorithm(int32_t v) {
    value = v;
    table = new int32_t[256];
    BuildTable(table, v);
}

void ContrastAlgorithm::BuildTable(int32_t* t, int32_t v) {
    // Values scale from black, not around a middle grey: v = 25 gives 1.5, so 100 becomes 150 and
    // everything from 170 up is 255.
    const float scale = static_cast<float>(v) * 0.02f + 1.0f;
    for (int32_t i = 0; i < 256; ++i) {
        const float x = static_cast<float>(i) * scale;
        // Saturate before converting so extreme values stay defined.
        t[i] = x <= 0.0f ? 0 : (x >= 255.0f ? 255 : static_cast<int32_t>(x));
    }
}

// ---------------------------------------------------------------- colour balance

ChangeColorAlgorithm::ChangeColorAlgorithm(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h,
                                           const int32_t* attributes, int32_t strength)
    : Algorithm(l, p, w, h) {
    BuildTables(attributes, strength);
}

ChangeColorAlgorithm::ChangeColorAlgorithm(const int32_t* attributes, int32_t strength) {
    BuildTables(attributes, strength);
}

ChangeColorAlgorithm::~ChangeColorAlgorithm() {
    if (tables) {
        for (int32_t c = 0; c < 3; ++c) delete[] tables[c];
        delete[] tables;
    }
}

// Expects three attributes, one per channel table; null stands for three zeros and gives identity
// tables. A repeated call refills the existing arrays instead of allocating again.
void ChangeColorAlgorithm::BuildTables(const int32_t* attributes, int32_t strength) {
    if (!tables) tables = new int32_t* [3] { new int32_t[256], new int32_t[256], new int32_t[256] };
    // The divisor sets the reach of a slider: at strength 70 a value of 50 shifts by 50 * 70 / 100
    // = 35, at strength 137 by the full 137.
    const int64_t divisor = strength == 137 ? 50 : 100;
    for (int32_t c = 0; c < 3; ++c) {
        const int64_t a = attributes ? attributes[c] : 0;
        const int64_t offset = a == 0 ? 0 : a * strength / divisor;
        for (int32_t i = 0; i < 256; ++i) tables[c][i] = offset != 0 ? Clamp255(i + offset) : i;
    }
}

void ChangeColorAlgorithm::Run() {
    ApplyChannelTables(tables[0], tables[1], tables[2]);
    ReportFinished(pixels, width, height);
}

// ---------------------------------------------------------------- hue / saturation

namespace {

// The caller owns the array; HueSaturationAlgorithm frees it in its destructor.
float* NewValueTable() {
    float* t = new float[256];
    for (int32_t i = 0; i < 256; ++i) t[i] = static_cast<float>(i) / 255.0f;
    return t;
}

// Saturation multiplier 1 + k of a slider value.
float SaturationScale(int32_t value) {
    // The two sides differ in slope: -50 brings the multiplier down to 0, while 50 raises it only
    // to 1.6. Both meet at 1 for 0.
    const float k = value < 1 ? static_cast<float>(value) / 50.0f : static_cast<float>(value) * 0.6f / 50.0f;
    return 1.0f + k;
}

// The shift is in turns of the colour wheel, so 50 means half a turn and 25 a quarter.
float HueShift(int32_t value) {
    return static_cast<float>(value) * 0.5f / 50.0f;
}

}  // namespace

// The pair is {hue, saturation} and is copied, so the caller's array may go away. Null gives {0,
// 0}, for which Run leaves the pixels alone.
HueSaturationAlgorithm::HueSaturationAlgorithm(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t ht,
                                               const int32_t* pair)
    : Algorithm(l, p, w, ht) {
    params = new int32_t[2]{pair ? pair[0] : 0, pair ? pair[1] : 0};
    valueTable = NewValueTable();
}

// This form stores {value, mode} where the other stores {hue, saturation}, and it also sets
// factor, which AdjustPixel multiplies into the saturation.
HueSaturationAlgorithm::HueSaturationAlgorithm(int32_t value, int32_t mode) {
    params = new int32_t[2]{value, mode};
    valueTable = NewValueTable();
    factor = mode == 0 ? HueShift(value) : SaturationScale(value);
}

HueSaturationAlgorithm::~HueSaturationAlgorithm() {
    delete[] params;
    delete[] valueTable;
}

// Leaves its result in the members h, s and v, where HsvToRgb picks it up, so one object must not
// convert two pixels at once. Hue is in turns, 0 to 1.
void HueSaturationAlgorithm::RgbToHsv(int32_t r, int32_t g, int32_t b) {
    int32_t mx = r > g ? r : g;
    if (b > mx) mx = b;
    int32_t mn = r < g ? r : g;
    if (b < mn) mn = b;
    v = (mx >= 0 && mx <= 255) ? valueTable[mx] : static_cast<float>(mx) / 255.0f;
    // Black would divide by zero in the saturation, and a grey, with d = 0, in the hue; both
    // return early with hue 0.
    if (mx == 0) {
        s = 0.0f;
        h = 0.0f;
        return;
    }
    const int32_t d = mx - mn;
    s = static_cast<float>(d) / static_cast<float>(mx);
    if (s == 0.0f) {
        h = 0.0f;
        return;
    }
    const float fd = static_cast<float>(d);
    if (r == mx) {
        h = static_cast<float>(g - b) / fd;
    } else if (g == mx) {
        h = 2.0f + static_cast<float>(b - r) / fd;
    } else {
        h = 4.0f + static_cast<float>(r - g) / fd;
    }
    h = h / 6.0f;
    // Reds leaning to blue come out negative: (255, 0, 128) gives about -0.084, wrapped to 0.916.
    if (h < 0.0f) h += 1.0f;
}

void HueSaturationAlgorithm::HsvToRgb(int32_t* r, int32_t* g, int32_t* b) const {
    if (s == 0.0f) {
        *r = *g = *b = static_cast<int32_t>(0.5f + v * 255.0f);
        return;
    }
    // Dropping the whole turns lets a shifted hue run past either end: 1.25 becomes 0.25, hence
    // 1.5, the middle of sector 1.
    float hh = (h - std::floor(h)) * 6.0f;
    if (!(hh >= 0.0f && hh <= 6.0f)) hh = 0.0f;  // h was not finite
    int32_t k = static_cast<int32_t>(std::floor(hh));
    // Taken before k is folded back: at hh = 6 the fraction is 0, while after the fold it would be
    // 6.
    const float f = hh - static_cast<float>(k);
    // hh rounds up to 6 for h just below a whole turn; that is sector 0.
    if (k >= 6) k = 0;
    // V is the largest channel and p the smallest; across a sector q falls from V to p and t rises
    // from p to V. Adding 0.5 rounds to nearest.
    const int32_t V = static_cast<int32_t>(0.5f + v * 255.0f);
    const int32_t p = static_cast<int32_t>(0.5f + ((1.0f - s) * v) * 255.0f);
    const int32_t q = static_cast<int32_t>(0.5f + ((1.0f - s * f) * v) * 255.0f);
    const int32_t t = static_cast<int32_t>(0.5f + ((1.0f - (1.0f - f) * s) * v) * 255.0f);
    switch (k) {
        case 0: *r = V; *g = t; *b = p; break;
        case 1: *r = q; *g = V; *b = p; break;
        case 2: *r = p; *g = V; *b = t; break;
        case 3: *r = p; *g = q; *b = V; break;
        case 4: *r = t; *g = p; *b = V; break;
        default: *r = V; *g = p; *b = q; break;
    }
}

// Reads and packs red in bits 16-23 whatever swapRedBlue says, and overwrites h, s and v.
int32_t HueSaturationAlgorithm::AdjustPixel(int32_t word) {
    const uint32_t w = static_cast<uint32_t>(word);
    RgbToHsv((w >> 16) & 0xFF, (w >> 8) & 0xFF, w & 0xFF);
    s = s * factor;
    // A saturation above 1 would make p negative in HsvToRgb and spill into other bytes when
    // packed.
    s = s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s);
    int32_t r, g, b;
    HsvToRgb(&r, &g, &b);
    return PackWord(r, g, b, 1);
}

void HueSaturationAlgorithm::Run() {
    const int32_t n = PixelCount();
    const int32_t hueValue = params ? params[0] : 0;
    const int32_t saturationValue = params ? params[1] : 0;
    uint32_t* p = reinterpret_cast<uint32_t*>(pixels);
    // Hue takes precedence: the saturation value is used only when hue is 0, and with both at 0
    // the buffer is reported unchanged.
    if (hueValue != 0) {
        kernels::HueSaturationWords(p, n, swapRedBlue != 0, true, HueShift(hueValue), 1.0f);
    } else if (saturationValue != 0) {
        kernels::SaturationWords(p, n, swapRedBlue != 0, SaturationScale(saturationValue));
    }
    ReportFinished(pixels, width, height);
}

// ---------------------------------------------------------------- temperature

TemperatureAlgorithm::TemperatureAlgorithm(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t v)
    : Algorithm(l, p, w, h), value(v) {
    BuildTables();
}

TemperatureAlgorithm::TemperatureAlgorithm(int32_t v) : value(v) {
    BuildTables();
}

void TemperatureAlgorithm::BuildTables() {
    // The sign is flipped so that a positive slider lowers kelvin and warms the picture: 50 leads
    // to 1000, -50 to 15000.
    const int64_t w = -static_cast<int64_t>(value);
    int64_t kelvin = 5500;
    if (w < 0) kelvin = 5500 + (w * 4500) / 50;
    if (w > 0) kelvin = 5500 + (w * 9500) / 50;
    // Keeps e within -22..22 however far the slider goes.
    kelvin = kelvin < 1000 ? 1000 : (kelvin > 15000 ? 15000 : kelvin);
    const int64_t c = 5500 - kelvin;
    int32_t e = 0, cross = 0;
    if (c > 0) {
        // Slider 25 gives kelvin 3250 and c = 2250, so e = 11 and cross = -4: red rises by 11,
        // green drops by 4 and blue by 11.
        e = static_cast<int32_t>(static_cast<double>(c) / 4500.0 * 22.0);
        cross = static_cast<int32_t>(e * -0.382);
    } else if (c < 0) {
        // Here e is negative, so the factor for cross is positive and green still drops, as on the
        // warm side.
        e = static_cast<int32_t>(static_cast<double>(kelvin - 5500) / 9500.0 * -22.0);
        cross = static_cast<int32_t>(e * 0.382);
    }
    for (int32_t i = 0; i < 256; ++i) {
        redTable[i] = Clamp255(i + e);
        greenTable[i] = Clamp255(i + cross);
        blueTable[i] = Clamp255(i - e);
    }
}

void TemperatureAlgorithm::Run() {
    ApplyChannelTables(redTable, greenTable, blueTable);
    ReportFinished(pixels, width, height);
}

// ---------------------------------------------------------------- invert

InvertAlgorithm::InvertAlgorithm(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t m)
    : Algorithm(l, p, w, h), mode(m) {
    FillInvertTable(invertTable);
}

InvertAlgorithm::InvertAlgorithm(int32_t m) : mode(m) {
    FillInvertTable(invertTable);
}

void InvertAlgorithm::Run() {
    const int32_t n = PixelCount();
    uint32_t* p = reinterpret_cast<uint32_t*>(pixels);
    if (mode == 1) {
        // 255 - v on every colour byte is the complement of that byte.
        for (int32_t i = 0; i < n; ++i) p[i] = ~p[i] | 0xFF000000u;
    } else if (mode == 2) {
        // Must be read before the loop below inverts it. The check keeps an empty buffer from
        // being read at index -1.
        if (n > 0) alpha = static_cast<int32_t>(p[n - 1] >> 24);
        // The picture's colours are discarded: what remains is white carrying the inverted alpha,
        // 0x80 becoming 0x7F.
        for (int32_t i = 0; i < n; ++i) p[i] = (~p[i] & 0xFF000000u) | 0x00FFFFFFu;
    } else if (n > 0) {
        // The grey weights' byte sum inverted into all three channels.
        InvertGrey(p, n, swapRedBlue != 0);
    }
    if (listener) ReportFinished(pixels, width, height);
}

}  // namespace morvex
