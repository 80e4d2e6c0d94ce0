// FiltersJune14: six colour grades (201-206) made of per-channel tone tables,
// one of them with a saturation pass.
#pragma once

#include <cstdint>

#include "imagecore/Algorithm.h"

namespace morvex {

class FiltersJune14 : public Algorithm {
public:
    FiltersJune14(AlgorithmListenter* listener, int32_t* pixels, int32_t width, int32_t height, int32_t id,
                  float level)
        : Algorithm(listener, pixels, width, height), id(id), level(level) {}

    // The id's recipe, then finished; an id outside 201-206 does nothing.
    void Run() override;

    int32_t id;
    float level;  // kept; no recipe reads it
};

}  // namespace morvex
