// Edge-keeping surface blur (id 1951): two separable Gaussian-weighted
// passes that average only neighbours close in value to the centre.
#pragma once

#include <cstdint>
#include <vector>

#include "imagecore/Algorithm.h"

namespace morvex {

class GouacheFilter : public Algorithm {
public:
    GouacheFilter(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t level)
        : Algorithm(l, p, w, h), level(level) {}
    void Run() override;

    // Radius from the level -50..50: 10, 20, 30, 40 or 50.
    static int32_t RadiusForLevel(int32_t level);
    // Tap step for a radius: 1, 2, 3, 4 or 5.
    static int32_t TapStep(int32_t radius);
    // Normalised weights for offsets -radius..radius.
    static std::vector<float> BuildKernel(int32_t radius);

    int32_t level;
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
    std::vector<float> kernel;
};

}  // namespace morvex
