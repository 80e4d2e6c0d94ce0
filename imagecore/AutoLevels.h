// Per-channel stretch that pushes the darkest and brightest 0.6 % of the
// pixels to 0 and 255, measured over the whole image or an area of it.
#pragma once

#include <cstdint>

#include "imagecore/Algorithm.h"

namespace morvex {

class AutoLevels : public Algorithm {
public:
    AutoLevels() = default;
    // area: {left, top, right, bottom} (right and bottom exclusive) or null
    // for the whole image. An area with right or bottom 0 also means the
    // whole image; any other area is clamped to the image.
    AutoLevels(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, const int32_t* area);

    void Run() override;

    // Measures and maps in place. A channel whose cuts cannot be found, or
    // whose low cut is not below its high cut, keeps its values.
    void StretchChannels();

    // Builds the stretch table of one histogram of n samples.
    static void BuildTable(const int64_t* histogram, int64_t n, int32_t* table);

    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool alphaOnly = false;
};

}  // namespace morvex
