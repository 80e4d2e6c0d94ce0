// Black-and-white threshold with a 30-level soft ramp (id 90).
#pragma once

#include <cstdint>

#include "imagecore/Algorithm.h"

namespace morvex {

class ThresholdAlgorithm : public Algorithm {
public:
    ThresholdAlgorithm(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t level)
        : Algorithm(l, p, w, h), level(level) {}
    void Run() override;

    // Ramp start from the level -50..50: 0 at -50, 80 at 0, 225 at 50.
    static int32_t ThresholdBase(int32_t level);

    int32_t level;
};

}  // namespace morvex
