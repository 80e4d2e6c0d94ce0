// The core pieces the composite families run as inner algorithms (box blur,
// sharpen, colour frame) and the blend formulas and fade tables they mix
// with.
#pragma once

#include <algorithm>
#include <cstdint>

#include "imagecore/Algorithm.h"
#include "imagecore/BlendOperation.h"
#include "imagecore/ColorFrame.h"
#include "imagecore/LookupTables.h"
#include "imagecore/QuillBlur.h"
#include "imagecore/Sharpen.h"

namespace morvex {

// A fade of a processed value v over an unprocessed value a:
// trunc(v * x) + trunc((1 - x) * a), through the core's OpacityHelper tables.
class Fade {
public:
    explicit Fade(float opacity) : helper_(opacity) {}
    int32_t operator()(int32_t v, int32_t a) const { return helper_.mixed[v] + helper_.unmixed[a]; }
    int32_t Mixed(int32_t v) const { return helper_.mixed[v]; }
    int32_t Unmixed(int32_t a) const { return helper_.unmixed[a]; }

private:
    OpacityHelper helper_;
};

// Two clamped levels (first, second) copied from a parameter block that
// starts with two int32, or {0, 0} without one.
inline void CopyLevels(const int32_t* params, int32_t* levels) {
    levels[0] = params ? std::clamp(params[0], -50, 50) : 0;
    levels[1] = params ? std::clamp(params[1], -50, 50) : 0;
}

}  // namespace morvex
