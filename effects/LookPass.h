// One-pass colour looks: grey, saturation, composed channel tables, a mask
// blended over the result and a mix with the original, in one pixel loop.
// Also the table steps the looks add to ChannelTables (curves and blends
// with a fixed colour) and the level rules of the families that read it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "effects/Recipe.h"
#include "imagecore/Algorithm.h"

namespace morvex {

enum class LookBlend { Screen, Overlay, Multiply, SoftLight, HardLight, Darken, Lighten, Exclusion, LinearDodge };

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

// HSV saturation times factor, clamped to 0..1, hue and value kept.
void ScaleSaturation(int32_t& r, int32_t& g, int32_t& b, float factor);
// The saturation factor of HS sat=v: 1 + v / 50 below 0, 1 + 0.6 v / 50 from 0 up.
float SaturationFactor(int32_t value);

struct LookPass {
    bool grey = false;         // GS before the tables
    int32_t saturation = 0;    // HS sat=v before the tables (0: none)
    ChannelTables tables;      // composed table steps
    const char* mask = nullptr;  // MASK "path" after the tables, loaded at the image size
    LookBlend maskBlend = LookBlend::Multiply;
    float maskOpacity = 1.0f;
    // The look mixed over the picture as it was before the pass:
    // out = in + (look - in) * strength; 1 is the look itself, above 1 it is pushed further.
    float strength = 1.0f;
};

// Runs the pass over the algorithm's pixels (channel order flags honoured,
// alpha 255). A mask the listener cannot load is left out; the rest of the
// look still applies.
void RunLookPass(Algorithm& algorithm, const LookPass& pass);

// The strength of a look that reads the level: 0.5 at -50, 1 at 0, 1.5 at 50.
float LevelStrength(int32_t level);

// Blends count words of layer over pixels channel by channel (pixel first,
// layer second), faded over the pixel at opacity; alpha 255. Both buffers
// have the same channel order.
void BlendBuffer(int32_t* pixels, const int32_t* layer, int32_t count, LookBlend mode, float opacity);

// out = a + (b - a) * k for two words of the same channel order; alpha 255.
// k is in 1/256 steps (0..256).
inline uint32_t MixWords(uint32_t a, uint32_t b, int32_t k) {
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int32_t x = int32_t((a >> shift) & 0xFF), y = int32_t((b >> shift) & 0xFF);
        out |= uint32_t(x + (((y - x) * k) >> 8)) << shift;
    }
    return out;
}

}  // namespace morvex
