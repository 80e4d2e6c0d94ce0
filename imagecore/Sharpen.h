// Sharpening built on the box blur: an unsharp mask with threshold for the
// sharpen tool and a high-pass overlay for the effect families.
#pragma once

#include <cstdint>

#include "imagecore/Algorithm.h"

namespace morvex {

// The overlay of one byte v onto s in Sharpen's high pass.
inline uint32_t OverlayByte(uint32_t s, uint32_t v) {
    const uint32_t h = (s >> 1) + (v >> 1);  // int(s * 0.5) + int(v * 0.5)
    return h < 127 ? ((h * s) >> 8) << 1 : 255 - (((255 - h) * (255 - s) * 2) >> 8);
}

class QuillSharpen : public TwoBaseAlgorithm {
public:
    // Levels -50..50; the sharpen tool passes its one value for all three.
    QuillSharpen(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t radiusLevel, int32_t thresholdLevel,
                 int32_t amountLevel);

    // Blurs pixels into secondPixels (allocated by the blur when null) and
    // sharpens in the continuation; reports the blurred buffer, which then
    // holds the result and passes to the listener when the blur allocated it.
    void Run() override;
    void OnAlgorithmFinished(int32_t* blurred, int32_t w, int32_t h) override;

    // Level tables: window {1, 3, ..., 15, 19, 21}[(level + 50) / 11] and
    // amount {0, 0.05, ..., 0.5}[(level + 50) / 10]; levels outside -50..50
    // take the nearest end.
    static int32_t WindowForLevel(int32_t level);
    static float AmountForLevel(int32_t level);

    int32_t radiusLevel;
    int32_t thresholdLevel;
    int32_t amountLevel;
};

class Sharpen : public TwoBaseAlgorithm {
public:
    Sharpen(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h);

    // Blur, invert the blur, overlay the high-pass onto the source; reports a
    // new buffer of width x height that passes to the listener. pixels and
    // secondPixels are as before once the run is over.
    void Run() override;
    void OnAlgorithmFinished(int32_t* buffer, int32_t w, int32_t h) override;

    // 0 before the blur has finished, 1 after the inversion was started, 2 when done.
    int32_t step = 0;
};

}  // namespace morvex
