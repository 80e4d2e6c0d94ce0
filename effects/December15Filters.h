// December15Filters: twelve one-step colour grades (461-472), eleven blends
// with a fixed colour at a low opacity and one levels step.
#pragma once

#include <cstdint>

#include "imagecore/Algorithm.h"

namespace morvex {

class December15Filters : public Algorithm {
public:
    December15Filters(AlgorithmListenter* listener, int32_t* pixels, int32_t width, int32_t height, int32_t id)
        : Algorithm(listener, pixels, width, height), id(id) {}

    // Maps every pixel through the member's tables (identity for an id
    // without one), then finished.
    void Run() override;

    static void BuildTables(int32_t id, int32_t* red, int32_t* green, int32_t* blue);

    int32_t id;
};

}  // namespace morvex
