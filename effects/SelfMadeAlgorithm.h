// Self-made toning (ids 14, 25): a toned copy of each channel multiplied back
// into the original channel.
#pragma once

#include <cstdint>

#include "imagecore/Algorithm.h"

namespace morvex {

class SelfMadeAlgorithm : public Algorithm {
public:
    SelfMadeAlgorithm(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t id)
        : Algorithm(l, p, w, h), effectId(id) {}
    // Any id other than 14 and 25 does nothing and reports nothing.
    void Run() override;

    int32_t effectId;

private:
    void RunGreyTone();
    void RunColourTone();
};

}  // namespace morvex
