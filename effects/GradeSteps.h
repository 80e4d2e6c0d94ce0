// Steps of the colour-grade filter packs: per-channel tone chains (curves,
// blends with a fixed colour, levels, colour balance, mixes with the
// original value) and whole-buffer passes (tables, saturation,
// gradient strips indexed by grey, blends with a layer).
#pragma once

#include <cstdint>
#include <vector>

#include "effects/CompositeSteps.h"
#include "effects/CoreSteps.h"
#include "effects/GradientMaps.h"
#include "imagecore/Algorithm.h"
#include "imagecore/BlendOperation.h"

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

// The core's blend formulas (a: the picture's channel as base, b: the
// colour's or layer's channel; both 0..255).
namespace formula = ::morvex::blendf;

// The channel blend of a mode (Color has no channel form and returns a).
int32_t Blend(Mode mode, int32_t a, int32_t b);

// A blended value r faded over the unblended a (both 0..255).
using Fade = ::morvex::Fade;

// Curve control points (x, y) on 0..255 per channel, flattened; an empty
// list leaves that channel without a curve.
struct CurveStep {
    std::vector<int32_t> red, green, blue;
    int32_t PointCount(int c) const;
};
// One list for all three channels.
CurveStep AllChannels(std::vector<int32_t> points);

// LV settings of one channel.
inline steps::LevelsChannel Lv(int32_t inBlack, int32_t inWhite, int32_t outBlack, int32_t outWhite, double gamma) {
    return {inBlack, inWhite, outBlack, outWhite, gamma};
}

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

// HS sat=value over the buffer by the core's hue/saturation pass (alpha kept).
void SaturationPass(Algorithm& algorithm, int32_t value);

// GRAD form of the grade packs, one pass: each channel through before (when
// given; after a grey step when grey is set), then the grey index of those
// values into the strip, each channel blended with the strip's channel and
// faded over its value; alpha 0xFF.
void StripPass(Algorithm& algorithm, const GradientStrip& strip, Mode mode, float opacity,
               const ToneChain* before = nullptr, bool grey = false);

// GRAD of the layer filters, one pass: each channel through before (when
// given), blended with the same pixel of layer (read with the second flag)
// and faded over its value, then through after (when given); alpha 0xFF.
void LayerPass(Algorithm& algorithm, const int32_t* layer, Mode mode, float opacity,
               const ToneChain* before = nullptr, const ToneChain* after = nullptr);

}  // namespace morvex::grade
