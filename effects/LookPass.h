// One-pass colour looks: grey, saturation, composed channel tables, a mask
// blended over the result and a mix with the original, in one pixel loop.
// Also the table steps the looks add to ChannelTables (curves and blends
// with a fixed colour) and the level rules of the families that read it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "effects/Recipe.h"
#include "imagecore/Algorithm.h"

namespace morvex {

// Normal takes the layer's value.
enum class LookBlend { Normal, Screen, Overlay, Multiply, SoftLight, HardLight, Darken, Lighten, Exclusion, LinearDodge };

// a blended with b by mode.
int32_t BlendChannel(LookBlend mode, int32_t a, int32_t b);

// A curve's control points (x, y) on 0..255; an empty list leaves the channel.
using CurvePoints = std::initializer_list<std::pair<int32_t, int32_t>>;

// CV: curves through the core's Curves, one list per channel.
void ThenCurves(ChannelTables& t, CurvePoints red, CurvePoints green, CurvePoints blue);
// CV RGB: one curve for the three channels.
void ThenCurve(ChannelTables& t, CurvePoints all);
// CV RGB[(0,0),(64,64-a),(192,192+a),(255,255)]: an S-curve about mid grey
// that adds contrast for a > 0 and fades it for a < 0.
void ThenSCurve(ChannelTables& t, int32_t amount);
// COL Mode #RRGGBB o=..: the blend helper's table against a fixed colour
// (0xRRGGBB), faded over the step's input at opacity o (out = trunc(t*o) + trunc(in*(1-o))).
void ThenColour(ChannelTables& t, LookBlend mode, int32_t colour, float opacity = 1.0f);
// Maps every value v to a + (b - a) * v / 255 per channel: a duotone from
// colour a (shadows) to colour b (highlights), for a grey input.
void ThenDuotone(ChannelTables& t, int32_t dark, int32_t light);

// HSV saturation times a factor: every channel moves from the maximum by
// k = min(factor, max / (max - min)), which keeps hue and value. Reduce is
// for factors below 1 (k in 1/65536 steps, truncated); Boost for factors above 1, where
// the saturation may reach 1 (k from a table by max and max - min, in 1/4096 steps).
struct Saturator {
    explicit Saturator(float factor);
    template <bool Boost>
    void Apply(int32_t& a, int32_t& b, int32_t& c) const {
        const int32_t mx = std::max(a, std::max(b, c));
        if constexpr (Boost) {
            const int32_t mn = std::min(a, std::min(b, c));
            const int32_t k = boost[size_t(mx << 8 | (mx - mn))];
            a = std::max(0, mx - (((mx - a) * k + 2048) >> 12));
            b = std::max(0, mx - (((mx - b) * k + 2048) >> 12));
            c = std::max(0, mx - (((mx - c) * k + 2048) >> 12));
        } else {
            a = mx - (((mx - a) * k16) >> 16);
            b = mx - (((mx - b) * k16) >> 16);
            c = mx - (((mx - c) * k16) >> 16);
        }
    }
    int32_t k16;
    // min(factor, max / (max - min)) in 1/4096 steps by max << 8 | (max - min),
    // with one spare entry for 32-bit vector loads; empty for factors up to 1.
    std::vector<uint16_t> boost;
};

// The saturation factor of HS sat=v: 1 + v / 50 below 0, 1 + 0.6 v / 50 from 0 up.
float SaturationFactor(int32_t value);

struct LookPass {
    // A layer of the image's size and channel order (a blurred copy) blended
    // over the picture first, faded over it at layerOpacity.
    // Faded as (in * (256 - k) + blended * k) >> 8 with k = opacity * 256.
    const int32_t* layer = nullptr;
    LookBlend layerBlend = LookBlend::Normal;
    float layerOpacity = 1.0f;
    bool grey = false;         // GS before the tables
    int32_t saturation = 0;    // HS sat=v before the tables (0: none)
    ChannelTables tables;      // composed table steps
    const char* mask = nullptr;  // MASK "path" after the tables, loaded at the image size
    LookBlend maskBlend = LookBlend::Multiply;
    float maskOpacity = 1.0f;
    // The look mixed over the picture as it was before the pass (before the layer):
    // out = in + (look - in) * strength; 1 is the look itself, above 1 (up to 1.5) it is pushed further.
    float strength = 1.0f;
};

// Runs the pass over the algorithm's pixels (channel order flags honoured,
// alpha 255). A mask the listener cannot load is left out; the rest of the
// look still applies.
void RunLookPass(Algorithm& algorithm, const LookPass& pass);

// The strength of a look that reads the level: 0.5 at -50, 1 at 0, 1.5 at 50.
float LevelStrength(int32_t level);

}  // namespace morvex
