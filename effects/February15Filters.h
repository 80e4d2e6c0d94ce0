// February15Filters: eight colour grades (221-228), most of them gradient
// strip grades indexed by the grey level of the toned pixel.
#pragma once

#include <cstdint>

#include "imagecore/Algorithm.h"

namespace morvex {

class February15Filters : public Algorithm {
public:
    February15Filters(AlgorithmListenter* listener, int32_t* pixels, int32_t width, int32_t height, int32_t id)
        : Algorithm(listener, pixels, width, height), id(id) {}

    // The id's recipe, then finished; an id outside 221-228 does nothing.
    void Run() override;

    int32_t id;
};

}  // namespace morvex
