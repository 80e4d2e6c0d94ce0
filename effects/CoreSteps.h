// The core's table tools as the effect recipes use them: each call fills
// 256-entry int32 tables indexed by an 8-bit channel value.
#pragma once

#include <cstdint>
#include <vector>

namespace morvex::steps {

// Grey weights trunc(i * 0.3), trunc(i * 0.59), trunc(i * 0.11).
void GreyWeights(int32_t* red, int32_t* green, int32_t* blue);

// Value-only brightness: clamp(i + v * 127 / 50).
void BrightnessTable(int32_t value, int32_t* table);
// Value-only contrast: clamp(trunc(i * (v * 0.02 + 1))).
void ContrastTable(int32_t value, int32_t* table);
// Parameter-only colour balance of the given strength (divisor 50 at 137, else 100).
void ColorBalanceTables(int32_t red, int32_t green, int32_t blue, int32_t strength, int32_t* tableRed,
                        int32_t* tableGreen, int32_t* tableBlue);

struct LevelsChannel {
    int32_t inBlack = 0;
    int32_t inWhite = 255;
    int32_t outBlack = 0;
    int32_t outWhite = 255;
    double gamma = 1.0;
};

// Levels tables; a channel at the identity settings keeps the identity.
void LevelsTables(const LevelsChannel& red, const LevelsChannel& green, const LevelsChannel& blue,
                  int32_t* tableRed, int32_t* tableGreen, int32_t* tableBlue);

// The control points (x, y flattened) of three channels joined into one list
// for the core's Curves; counts gets the length of each channel's list.
std::vector<int32_t> JoinCurvePoints(const std::vector<int32_t>& red, const std::vector<int32_t>& green,
                                     const std::vector<int32_t>& blue, int32_t* counts);

}  // namespace morvex::steps
