// Steps of the colour-grade filter packs: per-channel tone chains (curves,
// blends with a fixed colour, levels, colour balance, mixes with the
// original value) and whole-buffer passes (tables, grey, saturation,
// gradient strips indexed by grey, blends with a layer).
#pragma once

#include <cstdint>
#include <vector>

#include "effects/CoreSteps.h"
#include "effects/GradientMaps.h"
#include "imagecore/Algorithm.h"

namespace morvex::grade {

enum class Mode {
    Screen,
    Overlay,
    Multiply,
    SoftLight,
    HardLight,
    Darken,
    Lighten,
    ColorBurn,
    ColorDodge,
    LinearDodge,
    Exclusion,
    Diff,
    Color,  // layer hue and saturation, picture lightness (layer passes only)
};

// a: the picture's channel (base), b: the colour's or layer's channel; both 0..255.
namespace formula {
constexpr int32_t Screen(int32_t a, int32_t b) { return 255 - (((255 - a) * (255 - b)) >> 8); }
constexpr int32_t Overlay(int32_t a, int32_t b) {
    return a > 126 ? 255 - (((255 - a) * (255 - b) * 2) >> 8) : ((a * b) >> 8) << 1;
}
constexpr int32_t Multiply(int32_t a, int32_t b) { return (a * b) >> 8; }
constexpr int32_t SoftMul(int32_t x, int32_t y) {
    const int32_t p = x * y + 128;
    return (p + (p >> 8)) >> 8;
}
constexpr int32_t SoftLight(int32_t a, int32_t b) {
    return SoftMul(SoftMul(a, b), 255 - a) + SoftMul(255 - SoftMul(255 - a, 255 - b), a);
}
constexpr int32_t HardLight(int32_t a, int32_t b) {
    return b > 126 ? 255 - (((255 - a) * (255 - b) * 2) >> 8) : ((a * b) >> 8) << 1;
}
constexpr int32_t Darken(int32_t a, int32_t b) { return a < b ? a : b; }
constexpr int32_t Lighten(int32_t a, int32_t b) { return a > b ? a : b; }
// b = 0 would divide by zero: it gives 0.
constexpr int32_t ColorBurn(int32_t a, int32_t b) {
    if (b == 0) return 0;
    const int32_t v = 255 + ((a - 255) * 256) / b;
    return v < 0 ? 0 : v;
}
// 255 - b is 0 only where a = 0 or a + b > 255, both handled first.
constexpr int32_t ColorDodge(int32_t a, int32_t b) {
    if (a == 0) return 0;
    if (a + b > 255) return 255;
    return (a * 255) / (255 - b);
}
constexpr int32_t LinearDodge(int32_t a, int32_t b) { return a + b > 254 ? 255 : a + b; }
constexpr int32_t Exclusion(int32_t a, int32_t b) { return a + b - ((a * b * 2) >> 8); }
constexpr int32_t Diff(int32_t a, int32_t b) { return a > b ? a - b : b - a; }
}  // namespace formula

// The channel blend of a mode (Color has no channel form and returns a).
int32_t Blend(Mode mode, int32_t a, int32_t b);

// OpacityHelper tables: a blended value r over the unblended a is mixed[r] + unmixed[a].
struct Fade {
    explicit Fade(float opacity);
    int32_t operator()(int32_t r, int32_t a) const { return full ? r : mixed[r] + unmixed[a]; }
    bool full;
    int32_t mixed[256];
    int32_t unmixed[256];
};

// Curve control points (x, y) on 0..255 per channel, flattened; an empty
// list leaves that channel without a curve.
struct CurveStep {
    std::vector<int32_t> red, green, blue;
    int32_t PointCount(int c) const;
};
// One list for all three channels.
CurveStep AllChannels(std::vector<int32_t> points);

// Three 256-entry tables; entry i is the chain applied to channel value i.
class ToneChain {
public:
    ToneChain();  // identity

    ToneChain& Curves(const CurveStep& step);
    // COL Mode colour o: the current value blended with the colour's channel
    // (colour word 0x00RRGGBB, top byte ignored), faded over the current value.
    ToneChain& Colour(Mode mode, uint32_t colour, float opacity = 1.0f);
    // MIXORIG o: the current value faded over the original value i.
    ToneChain& MixOriginal(float opacity);
    // SELF Mode: currentIsBase blends (current, original), else (original,
    // current); the result faded over the original value.
    ToneChain& SelfBlend(Mode mode, bool currentIsBase, float opacity = 1.0f);
    // CC with the strength given; the result faded over the current value.
    ToneChain& ColorBalance(int32_t red, int32_t green, int32_t blue, int32_t strength, float opacity = 1.0f);
    // LV; the result faded over the current value.
    ToneChain& Levels(const steps::LevelsChannel& red, const steps::LevelsChannel& green,
                      const steps::LevelsChannel& blue, float opacity = 1.0f);
    ToneChain& Contrast(int32_t value);
    ToneChain& Brightness(int32_t value);

    // Maps every pixel through the tables, alpha 0xFF.
    void Apply(Algorithm& algorithm) const;

    int32_t t[3][256];
};

// GS over the buffer: the three channels become the grey level, alpha 0xFF.
void GreyPass(Algorithm& algorithm);

// HS sat=value over the buffer by the core's hue/saturation pass (alpha kept).
void SaturationPass(Algorithm& algorithm, int32_t value);

// GRAD form of the grade packs: grey index of the current pixel into the
// strip, each channel blended with the strip's channel, faded over the
// current value; alpha 0xFF.
void StripPass(Algorithm& algorithm, const GradientStrip& strip, Mode mode, float opacity);

// GRAD of the layer filters: each pixel blended with the same pixel of layer
// (read with the second flag), faded over the picture's value; alpha 0xFF.
void LayerPass(Algorithm& algorithm, const int32_t* layer, Mode mode, float opacity);

}  // namespace morvex::grade
