// A plain border in one colour around the image.
#pragma once

#include <cstdint>

#include "imagecore/Algorithm.h"

namespace morvex {

class ApplyColorFrame : public Algorithm {
public:
    ApplyColorFrame(int32_t colour, float factor) : frameColour(colour), frameFactor(factor) {}
    ApplyColorFrame(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t colour, float factor)
        : Algorithm(l, p, w, h), frameColour(colour), frameFactor(factor) {}

    // Sets every pixel within the border width of an edge to frameColour
    // and reports finished in place.
    void Run() override;

    // int(min(width, height) * frameFactor / 100), held to 0..min(width, height).
    int32_t BorderWidth() const;

    int32_t frameColour = 0;  // whole word, alpha included
    float frameFactor = 0.0f;  // percent of the shorter side
};

}  // namespace morvex
