// 80s looks (ids 69-73): the soft-focus glow of the decade, a blur blended
// back over the picture, then a colour tint and a vignette. Only id 72
// reads the level (its glow strength); the filter wrapper gives the others
// its level pass.
#pragma once

#include <cstdint>

#include "effects/Recipe.h"

namespace morvex {

class Effects80 : public ContinuationEffect {
public:
    Effects80(AlgorithmListenter* l, int32_t* p, int32_t w, int32_t h, int32_t id, int32_t level)
        : ContinuationEffect(l, p, w, h), effectId(id), level(level) {}
    // Reports finished once; an id outside the family does nothing and reports nothing.
    void Run() override;

    int32_t effectId;
    int32_t level;

    static constexpr const char* kVignette = "Assets\\masks\\r004.jpg";

protected:
    void Continue(int32_t* blurred, int32_t w, int32_t h) override;
};

}  // namespace morvex
