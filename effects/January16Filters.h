// January16Filters: seven colour grades (281-287) built as chains of tone
// curves with fixed-colour blends, and one full desaturation (288).
#pragma once

#include <cstdint>
#include <vector>

#include "effects/GradeSteps.h"
#include "imagecore/Algorithm.h"

namespace morvex {

class January16Filters : public Algorithm {
public:
    January16Filters(AlgorithmListenter* listener, int32_t* pixels, int32_t width, int32_t height, int32_t id)
        : Algorithm(listener, pixels, width, height), id(id) {}

    // 288 desaturates every pixel; 281-287 map through the member's tables
    // (any other id: the identity). Then finished.
    void Run() override;

    // Fills the member's tables (identity for an id without a chain).
    static void BuildTables(int32_t id, int32_t* red, int32_t* green, int32_t* blue);

    int32_t id;
};

// One step of a member's chain.
struct January16Step {
    enum Kind { Curves, Colour, MixOriginal } kind;
    grade::CurveStep curves;  // Curves
    grade::Mode mode = grade::Mode::SoftLight;  // Colour
    uint32_t colour = 0;                        // Colour, 0x00RRGGBB (top byte ignored)
    float opacity = 1.0f;                       // Colour, MixOriginal
};

// The chain of 281-287 in the order applied; empty for any other id.
const std::vector<January16Step>& January16Recipe(int32_t id);

}  // namespace morvex
