// October15Filters filter pack (ids 231-238): film-style colour grades made
// of tone curves, colour blends and saturation in one table pass. The level
// is not read (the filter wrapper applies its level pass).
#pragma once

#include <cstdint>

#include "imagecore/Algorithm.h"

namespace morvex {

class October15Filters : public Algorithm {
public:
    October15Filters(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t id)
        : Algorithm(l, p, w, h), effectId(id) {}
    // Reports finished once; an id outside the family does nothing and reports nothing.
    void Run() override;

    int32_t effectId;
};

}  // namespace morvex
