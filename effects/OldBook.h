// An old book (id 62): the picture printed on an aged page. A blur softens
// the print, the continuation tones it sepia, fades it and multiplies in
// the page mask (stains, foxing, a shadow along the spine).
#pragma once

#include <cstdint>

#include "effects/Recipe.h"

namespace morvex {

class OldBook : public ContinuationEffect {
public:
    using ContinuationEffect::ContinuationEffect;
    // Reports finished once. The level is not read.
    void Run() override;

    static constexpr const char* kPage = "Assets\\masks\\oldbook.jpg";

protected:
    void Continue(int32_t* blurred, int32_t w, int32_t h) override;
};

}  // namespace morvex
