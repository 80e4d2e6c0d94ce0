// Lens boost and tilt-shift: a blurred copy mixed with the image by a round
// or band-shaped focus mask. The blurred copy stays in secondPixels, so a
// re-run with new focus values only rebuilds the mask and mixes.
#pragma once

#include <array>
#include <cstdint>

#include "imagecore/Algorithm.h"

namespace morvex {

// Five values: centreX, centreY, innerRadius, outerRadius (pixels), blurLevel (-50..50).
constexpr int kLensParamCount = 5;

// Seven values: x, y (fractions of width and height), innerRadius,
// outerRadius (fractions of the width), blurLevel (-50..50), angle (degrees),
// reblur (non-zero: blur again even with a blurred copy at hand).
constexpr int kTiltShiftParamCount = 7;
using TiltShiftValues = std::array<float, kTiltShiftParamCount>;

class FocusMask;

// Writes the mask into the alpha bytes of blurred and mixes: 255 keeps the
// pixel, 0 takes the blurred colours, values between mix with weight
// (255 - m) / 255 on the blurred colours; every changed pixel gets alpha 0xFF.
void MixByMask(int32_t* pixels, int32_t* blurred, const FocusMask& mask);

class LensCorrection2 : public TwoBaseAlgorithm {
public:
    // params points to kLensParamCount int32 owned by the caller, read at every run.
    LensCorrection2(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, const int32_t* params);
    // Frees the blurred copy when the inner blur allocated it; a buffer the
    // caller put into secondPixels stays the caller's.
    ~LensCorrection2() override;

    // Blurs only when secondPixels holds no copy yet; reports (pixels, width, height).
    void Run() override;
    // Continuation: keeps the copy, builds the mask, mixes, reports.
    void OnAlgorithmFinished(int32_t* blurred, int32_t w, int32_t h) override;

    // Blur window of a level before scaling to the image.
    static int32_t BlurWindow(int32_t blurLevel);

    const int32_t* params;

private:
    bool ownsBlur_ = false;
};

class TiltShiftAlgorithm : public TwoBaseAlgorithm {
public:
    TiltShiftAlgorithm(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, const TiltShiftValues& values);
    ~TiltShiftAlgorithm() override;

    // New values for the next run (reblur among them).
    void SetValues(const TiltShiftValues& values);

    // Blurs when there is no copy or reblur is set, into the existing copy's
    // buffer when there is one; reports (pixels, width, height).
    void Run() override;
    void OnAlgorithmFinished(int32_t* blurred, int32_t w, int32_t h) override;

    static int32_t BlurWindow(int32_t blurLevel);

    int32_t centreX = 0;
    int32_t centreY = 0;
    int32_t innerRadius = 0;
    int32_t outerRadius = 0;
    int32_t blurLevel = 0;
    int32_t angle = 0;
    int32_t reblur = 0;

private:
    bool ownsBlur_ = false;
};

}  // namespace morvex
