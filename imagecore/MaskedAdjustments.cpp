/*
 * Applies a brightness or contrast change pixel by pixel, with the strength taken from a focus
 * mask held in the alpha bytes. The constructor unpacks the parameters, and each Run first has
 * BuildMask write the mask, then builds a 256-entry table and works through the pixels. A pass
 * uses up its mask, since the alpha bytes end as 0xFF.
 */
#include "imagecore/MaskedAdjustments.h"

#include <algorithm>
#include <vector>

#include "imagecore/Adjustments.h"
#include "imagecore/FocusMasks.h"

namespace morvex {

namespace {

// Indexed by the raw mask byte: down already holds the inversion used for negative values.
struct Weights {
    float up[256];    // m / 255
    float down[256];  // (255 - m) / 255
    Weights() {
        for (int m = 0; m < 256; ++m) {
            up[m] = static_cast<float>(m) / 255.0f;
            down[m] = static_cast<float>(255 - m) / 255.0f;
        }
    }
};
const Weights kWeights;

// Effect weight of mask byte m: the mask is read inverted for negative values.
inline int32_t EffectWeight(uint32_t m, bool negative) { return negative ? 255 - int32_t(m) : int32_t(m); }

}  // namespace

// The given value is truncated first and then halved towards zero, so -75.8 becomes -75 and then
// -37.
MaskedAdjustment::MaskedAdjustment(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, const MaskedValues& v)
    : Algorithm(l, p, w, h),
      centreX(TruncateToInt32(v[1])),
      centreY(TruncateToInt32(v[2])),
      innerRadius(TruncateToInt32(v[3])),
      outerRadius(TruncateToInt32(v[4])),
      value(TruncateToInt32(v[0]) / 2),
      angle(TruncateToInt32(v[5])),
      maskType(TruncateToInt32(v[6])) {}

// With a maskType other than 1 or 2 nothing is written, so the alpha bytes already in the image
// act as the mask.
void MaskedAdjustment::BuildMask() {
    if (!pixels || PixelCount() == 0) return;
    // Doubles in 64 bits so that a large radius stops at INT32_MAX instead of overflowing; a
    // negative one becomes 0.
    const auto twice = [](int32_t r) { return static_cast<int32_t>(std::clamp<int64_t>(2 * int64_t(r), 0, INT32_MAX)); };
    if (maskType == 1) {
        BuildRadialMask(pixels, width, height, centreX, centreY, innerRadius, outerRadius);
    } else if (maskType == 2) {
        BuildLinearMask(pixels, height, width, centreX, centreY, angle, twice(innerRadius), twice(outerRadius));
    }
}

void MaskedBrightnessAlgorithm::Run() {
    BuildMask();
    // Largest shift of a partly weighted channel: value 25 gives 3175 / 50 = 63, and weight 128
    // then adds 63 * 128 / 255 = 31.
    const int32_t g = value * 127 / 50;
    int32_t table[256];
    BrightnessAlgorithm::BuildTable(table, value);
    const bool negative = value < 0;
    uint32_t* p = reinterpret_cast<uint32_t*>(pixels);
    const int32_t n = PixelCount();
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t word = p[i];
        const int32_t wt = EffectWeight(word >> 24, negative);
        uint32_t c[3] = {(word >> 16) & 0xFF, (word >> 8) & 0xFF, word & 0xFF};
        for (uint32_t& ch : c) {
            if (wt == 255)
                ch = static_cast<uint32_t>(table[ch]);
            else if (wt != 0)
                ch = static_cast<uint32_t>(std::clamp(int32_t(ch) + (g * wt) / 255, 0, 255));
        }
        // Channels are not masked here, so table entries must lie in 0..255 or they would spill
        // into the neighbouring channel.
        p[i] = 0xFF000000u | c[0] << 16 | c[1] << 8 | c[2];
    }
    ReportFinished(pixels, width, height);
}

void MaskedContrastAlgorithm::Run() {
    BuildMask();
    int32_t table[256];
    ContrastAlgorithm::BuildTable(table, value);
    const bool negative = value < 0;
    uint32_t* p = reinterpret_cast<uint32_t*>(pixels);
    const int32_t n = PixelCount();
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t word = p[i];
        const uint32_t m = word >> 24;
        const int32_t wt = EffectWeight(m, negative);
        // Takes m, not wt, because down would otherwise invert a second time.
        const float weight = negative ? kWeights.down[m] : kWeights.up[m];
        uint32_t c[3] = {(word >> 16) & 0xFF, (word >> 8) & 0xFF, word & 0xFF};
        for (uint32_t& ch : c) {
            // Weights 255 and 0 skip the float blend. In between, m = 128 with a positive value,
            // level 100 and table entry 200 gives 150.196, truncated to 150.
            if (wt == 255)
                ch = static_cast<uint32_t>(table[ch]);
            else if (wt != 0)
                ch = static_cast<uint32_t>(weight * static_cast<float>(table[ch]) + (1.0f - weight) * static_cast<float>(ch));
        }
        p[i] = 0xFF000000u | c[0] << 16 | c[1] << 8 | c[2];
    }
    ReportFinished(pixels, width, height);
}

}  // namespace morvex
