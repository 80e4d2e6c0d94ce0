// Lomo looks (ids 74-85): a colour grade and a package vignette multiplied
// in. Only id 77 reads the level (how cold it gets); the filter wrapper
// gives the others its level pass.
#pragma once

#include <cstdint>

#include "imagecore/Algorithm.h"

namespace morvex {

class Lomo2 : public Algorithm {
public:
    Lomo2(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t id, int32_t level)
        : Algorithm(l, p, w, h), effectId(id), level(level) {}
    // Reports finished once; an id outside the family does nothing and reports nothing.
    void Run() override;

    int32_t effectId;
    int32_t level;

    static constexpr const char* kSoftVignette = "Assets\\masks\\r004.jpg";
    static constexpr const char* kDarkVignette = "Assets\\masks\\r012.jpg";
    static constexpr const char* kTunnelVignette = "Assets\\masks\\lomo2.jpg";
};

}  // namespace morvex
