// Channel exchange (ids 28, 47, 48, 49).
#pragma once

#include <cstdint>

#include "imagecore/Algorithm.h"

namespace morvex {

class SwapEffectAlgorithm : public Algorithm {
public:
    SwapEffectAlgorithm(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t id)
        : Algorithm(l, p, w, h), effectId(id) {}
    // Reports finished only; an id without a swap leaves the pixels alone.
    void Run() override;

    int32_t effectId;
};

}  // namespace morvex
