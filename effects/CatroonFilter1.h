// Cartoon (id 1900): a blur smooths the picture; the continuation flattens
// its colours into a few bands, raises saturation and draws dark lines where
// the smoothed grey has strong edges. The level sets how many edges are
// drawn (lower threshold) and how hard the colour bands are.
#pragma once

#include <cstdint>

#include "effects/Recipe.h"

namespace morvex {

class CatroonFilter1 : public ContinuationEffect {
public:
    CatroonFilter1(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t level)
        : ContinuationEffect(l, p, w, h), level(level) {}
    // Reports finished once.
    void Run() override;

    // Edge strength (|Sobel x| + |Sobel y| of the grey, 0..2040) from which a
    // line starts: 70 at level -50, 45 at 0, 20 at 50.
    static int32_t EdgeThreshold(int32_t level);
    // Colour bands per channel: 8 below level 0, 6 from 0, 5 from 25.
    static int32_t Bands(int32_t level);

    int32_t level;

protected:
    void Continue(int32_t* blurred, int32_t w, int32_t h) override;
};

}  // namespace morvex
