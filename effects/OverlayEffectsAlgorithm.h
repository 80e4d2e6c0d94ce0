// Overlay looks (ids 29-45): colour layers blended over the picture, some
// with a package mask. Only id 33 reads the level (its glow strength); the
// filter wrapper gives the others its level pass.
#pragma once

#include <cstdint>

#include "imagecore/Algorithm.h"

namespace morvex {

class OverlayEffectsAlgorithm : public Algorithm {
public:
    OverlayEffectsAlgorithm(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t id, int32_t level)
        : Algorithm(l, p, w, h), effectId(id), level(level) {}
    // Reports finished once; an id outside the family does nothing and reports nothing.
    void Run() override;

    int32_t effectId;
    int32_t level;
};

}  // namespace morvex
