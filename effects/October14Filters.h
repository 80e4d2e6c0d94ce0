// October14Filters: ten gradient-map grades (211-220). Each tones the
// picture, indexes a preset gradient strip with the grey level of the toned
// pixel and blends the strip colour back over it.
#pragma once

#include <cstdint>

#include "effects/GradeSteps.h"
#include "imagecore/Algorithm.h"

namespace morvex {

class October14Filters : public Algorithm {
public:
    October14Filters(AlgorithmListenter* listener, int32_t* pixels, int32_t width, int32_t height, int32_t id)
        : Algorithm(listener, pixels, width, height), id(id) {}

    // The id's recipe, then finished; an id outside 211-220 does nothing.
    void Run() override;

    int32_t id;
};

// The thirteen-point curves of 211 (red, green, blue).
const grade::CurveStep& October14Curves211();

}  // namespace morvex
