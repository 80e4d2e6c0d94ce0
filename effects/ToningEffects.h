// One-pass toning effects: a toned grey image (SimpleToneAlgorithm) and a
// toned image multiplied or laid under one package mask (SimpleEffectAlgorithm).
#pragma once

#include <cstdint>

#include "imagecore/Algorithm.h"

namespace morvex {

// Ids 1, 2, 3, 5, 13. Keeps alpha; reports finished only.
class SimpleToneAlgorithm : public Algorithm {
public:
    SimpleToneAlgorithm(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t id, int32_t level)
        : Algorithm(l, p, w, h), effectId(id), level(level) {}
    void Run() override;

    int32_t effectId;
    int32_t level;  // not used by the recipes
};

// Ids 4, 6-9, 11, 12, 16-22. Reports started, then finished.
class SimpleEffectAlgorithm : public Algorithm {
public:
    SimpleEffectAlgorithm(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t id)
        : Algorithm(l, p, w, h), effectId(id) {}
    void Run() override;

    int32_t effectId;
};

}  // namespace morvex
