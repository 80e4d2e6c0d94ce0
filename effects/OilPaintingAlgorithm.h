// Oil painting (id 1950): a smooth Kuwahara filter. Each pixel takes the
// mean colour of the four (radius + 1)-square quadrants that meet at it,
// weighted by how flat each quadrant is, so areas become even strokes of
// colour while edges between them stay sharp.
#pragma once

#include <cstdint>

#include "imagecore/Algorithm.h"

namespace morvex {

class OilPaintingAlgorithm : public Algorithm {
public:
    OilPaintingAlgorithm(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t radius)
        : Algorithm(l, p, w, h), radius(radius) {}
    // Works in place and reports finished once. The radius is taken within
    // 1..2047 and no wider than the image.
    void Run() override;

    // How strongly the flattest quadrant wins: weights are
    // (1 + variance of the quadrant's grey) ^ (-sharpness / 2).
    int32_t sharpness = 6;
    int32_t radius;
};

}  // namespace morvex
