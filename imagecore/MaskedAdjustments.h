// Brightness or contrast applied through a radial or band focus mask.
#pragma once

#include <array>
#include <cstdint>

#include "imagecore/Algorithm.h"

namespace morvex {

// Seven values, each truncated to int32: value, centreX, centreY,
// innerRadius, outerRadius, angle, maskType (1 radial, 2 band, other: the
// alpha bytes as they are).
constexpr int kMaskedParamCount = 7;
using MaskedValues = std::array<float, kMaskedParamCount>;

// Shared fields and mask step of the two masked adjustments.
class MaskedAdjustment : public Algorithm {
public:
    MaskedAdjustment(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, const MaskedValues& values);

    int32_t centreX = 0;
    int32_t centreY = 0;
    int32_t innerRadius = 0;
    int32_t outerRadius = 0;
    int32_t value = 0;  // half the given value
    int32_t angle = 0;
    int32_t maskType = 0;

protected:
    // Writes the mask into the alpha bytes of pixels.
    void BuildMask();
};

class MaskedBrightnessAlgorithm : public MaskedAdjustment {
public:
    using MaskedAdjustment::MaskedAdjustment;
    // Mask, then per pixel: full brightness at full weight, a share of
    // value * 127 / 50 in between; alpha 0xFF; reports (pixels, width, height).
    void Run() override;
};

class MaskedContrastAlgorithm : public MaskedAdjustment {
public:
    using MaskedAdjustment::MaskedAdjustment;
    void Run() override;
};

}  // namespace morvex
