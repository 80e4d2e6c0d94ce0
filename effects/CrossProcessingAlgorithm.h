// Cross processing (id 55): the channel curves of slide film developed as
// negative film: hard red and green, blue lifted in the shadows and cut in
// the highlights (cyan shadows, yellow highlights), saturation raised.
#pragma once

#include <cstdint>

#include "imagecore/Algorithm.h"

namespace morvex {

class CrossProcessingAlgorithm : public Algorithm {
public:
    using Algorithm::Algorithm;
    // Reports finished once. The level is not read (the filter wrapper applies its level pass).
    void Run() override;
};

}  // namespace morvex
