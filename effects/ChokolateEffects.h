// Chocolate (id 86): a creamy soft-contrast glow from a blur, then the
// picture toned from dark chocolate to cream, keeping a little of its own
// colour. The level sets how much of the toning is laid over.
#pragma once

#include <cstdint>

#include "effects/Recipe.h"

namespace morvex {

class ChokolateEffects : public ContinuationEffect {
public:
    ChokolateEffects(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t level)
        : ContinuationEffect(l, p, w, h), level(level) {}
    // Reports finished once.
    void Run() override;

    int32_t level;

protected:
    void Continue(int32_t* blurred, int32_t w, int32_t h) override;
};

}  // namespace morvex
