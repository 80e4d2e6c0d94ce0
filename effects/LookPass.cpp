#include "effects/LookPass.h"

#include <algorithm>
#include <vector>

#include "imagecore/BlendOperation.h"
#include "imagecore/LookupTables.h"

namespace morvex {

int32_t BlendChannel(LookBlend mode, int32_t a, int32_t b) {
    switch (mode) {
        case LookBlend::Screen:
            return blendf::Screen(a, b);
        case LookBlend::Overlay:
            return blendf::Overlay(a, b);
        case LookBlend::Multiply:
            return blendf::Multiply(a, b);
        case LookBlend::SoftLight:
            return blendf::SoftLight(a, b);
        case LookBlend::HardLight:
            return blendf::HardLight(a, b);
        case LookBlend::Darken:
            return blendf::Darken(a, b);
        case LookBlend::Lighten:
            return blendf::Lighten(a, b);
        case LookBlend::Exclusion:
            return blendf::Exclusion(a, b);
        case LookBlend::LinearDodge:
            return blendf::LinearDodge(a, b);
    }
    return a;
}

namespace {

void AppendPoints(std::vector<int32_t>& list, CurvePoints points) {
    for (const auto& p : points) {
        list.push_back(p.first);
        list.push_back(p.second);
    }
}

}  // namespace

void ThenCurves(ChannelTables& t, CurvePoints red, CurvePoints green, CurvePoints blue) {
    std::vector<int32_t> list;
    AppendPoints(list, red);
    AppendPoints(list, green);
    AppendPoints(list, blue);
    const int32_t counts[3] = {int32_t(red.size() * 2), int32_t(green.size() * 2), int32_t(blue.size() * 2)};
    const Curves curves(list.data(), counts);
    t.Then(curves.tables[0], curves.tables[1], curves.tables[2]);
}

void ThenCurve(ChannelTables& t, CurvePoints all) { ThenCurves(t, all, all, all); }

void ThenSCurve(ChannelTables& t, int32_t a) { ThenCurve(t, {{0, 0}, {64, 64 - a}, {192, 192 + a}, {255, 255}}); }

void ThenColour(ChannelTables& t, LookBlend mode, int32_t colour, float opacity) {
    const OpacityHelper fade(opacity);
    int32_t step[3][256];
    for (int c = 0; c < 3; ++c) {
        const int32_t b = (colour >> (16 - 8 * c)) & 0xFF;
        for (int32_t i = 0; i < 256; ++i) {
            const int32_t v = blendf::Clamp255(BlendChannel(mode, i, b));
            step[c][i] = opacity == 1.0f ? v : fade.mixed[v] + fade.unmixed[i];
        }
    }
    t.Then(step[0], step[1], step[2]);
}

void ThenDuotone(ChannelTables& t, int32_t dark, int32_t light) {
    int32_t step[3][256];
    for (int c = 0; c < 3; ++c) {
        const int32_t a = (dark >> (16 - 8 * c)) & 0xFF, b = (light >> (16 - 8 * c)) & 0xFF;
        for (int32_t i = 0; i < 256; ++i) step[c][i] = a + (b - a) * i / 255;
    }
    t.Then(step[0], step[1], step[2]);
}

float SaturationFactor(int32_t value) {
    return value < 0 ? 1.0f + float(value) / 50.0f : 1.0f + 0.6f * float(value) / 50.0f;
}

void ScaleSaturation(int32_t& r, int32_t& g, int32_t& b, float factor) {
    const int32_t mx = std::max(r, std::max(g, b));
    const int32_t mn = std::min(r, std::min(g, b));
    if (mx == mn) return;
    // Saturation (mx - mn) / mx times factor, at most 1: every channel keeps
    // its place between the value mx and the new minimum.
    float k = std::max(factor, 0.0f);
    const float limit = float(mx) / float(mx - mn);
    if (k > limit) k = limit;
    r = mx - int32_t(float(mx - r) * k + 0.5f);
    g = mx - int32_t(float(mx - g) * k + 0.5f);
    b = mx - int32_t(float(mx - b) * k + 0.5f);
    r = std::max(r, 0);
    g = std::max(g, 0);
    b = std::max(b, 0);
}

void BlendBuffer(int32_t* pixels, const int32_t* layer, int32_t count, LookBlend mode, float opacity) {
    // One table per layer value would cost more than it saves at 256 x 256;
    // the blend is evaluated per channel.
    const int32_t k = std::clamp(int32_t(opacity * 256.0f + 0.5f), 0, 256);
    uint32_t* p = reinterpret_cast<uint32_t*>(pixels);
    const uint32_t* q = reinterpret_cast<const uint32_t*>(layer);
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t a = p[i], b = q[i];
        uint32_t blended = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const int32_t x = int32_t((a >> shift) & 0xFF), y = int32_t((b >> shift) & 0xFF);
            blended |= uint32_t(blendf::Clamp255(BlendChannel(mode, x, y))) << shift;
        }
        p[i] = MixWords(a, blended, k);
    }
}

float LevelStrength(int32_t level) { return 1.0f + float(std::clamp(level, -50, 50)) / 100.0f; }

namespace {

template <bool Grey, bool Saturate, bool Masked, bool Mixed>
void LookLoop(Algorithm& a, const LookPass& pass, const uint32_t* mask) {
    uint32_t* p = reinterpret_cast<uint32_t*>(a.pixels);
    const int32_t n = a.PixelCount();
    const GreyWeights weights;
    const GreyWeights::Lanes grey = weights.ForOrder(a.swapRedBlue);
    const float factor = SaturationFactor(pass.saturation);
    const int32_t* tr = pass.tables.Red();
    const int32_t* tg = pass.tables.Green();
    const int32_t* tb = pass.tables.Blue();
    // Mask blend table per mask value when the mode is a plain multiply.
    const bool multiply = pass.maskBlend == LookBlend::Multiply && pass.maskOpacity == 1.0f;
    const OpacityHelper fade(pass.maskOpacity);
    const int32_t mix = std::clamp(int32_t(pass.strength * 256.0f + 0.5f), 0, 1024);
    const uint8_t swap = a.swapRedBlue;
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t w = p[i];
        int32_t r, g, b;
        if constexpr (Grey) {
            r = g = b = grey(w);
        } else {
            SplitWord(w, swap, r, g, b);
        }
        if constexpr (Saturate) ScaleSaturation(r, g, b, factor);
        r = tr[r];
        g = tg[g];
        b = tb[b];
        if constexpr (Masked) {
            int32_t mr, mg, mb;
            SplitWord(mask[i], a.swapRedBlueSecond, mr, mg, mb);
            if (multiply) {
                r = (r * mr) >> 8;
                g = (g * mg) >> 8;
                b = (b * mb) >> 8;
            } else {
                const int32_t br = blendf::Clamp255(BlendChannel(pass.maskBlend, r, mr));
                const int32_t bg = blendf::Clamp255(BlendChannel(pass.maskBlend, g, mg));
                const int32_t bb = blendf::Clamp255(BlendChannel(pass.maskBlend, b, mb));
                r = fade.mixed[br] + fade.unmixed[r];
                g = fade.mixed[bg] + fade.unmixed[g];
                b = fade.mixed[bb] + fade.unmixed[b];
            }
        }
        if constexpr (Mixed) {
            int32_t r0, g0, b0;
            SplitWord(w, swap, r0, g0, b0);
            r = blendf::Clamp255(r0 + (((r - r0) * mix) >> 8));
            g = blendf::Clamp255(g0 + (((g - g0) * mix) >> 8));
            b = blendf::Clamp255(b0 + (((b - b0) * mix) >> 8));
        }
        p[i] = uint32_t(Algorithm::PackWord(r, g, b, swap));
    }
}

template <bool Grey, bool Saturate, bool Masked>
void LookLoopMix(Algorithm& a, const LookPass& pass, const uint32_t* mask) {
    if (pass.strength == 1.0f)
        LookLoop<Grey, Saturate, Masked, false>(a, pass, mask);
    else
        LookLoop<Grey, Saturate, Masked, true>(a, pass, mask);
}

template <bool Grey, bool Saturate>
void LookLoopMask(Algorithm& a, const LookPass& pass, const uint32_t* mask) {
    if (mask)
        LookLoopMix<Grey, Saturate, true>(a, pass, mask);
    else
        LookLoopMix<Grey, Saturate, false>(a, pass, mask);
}

}  // namespace

void RunLookPass(Algorithm& a, const LookPass& recipe) {
    if (a.PixelCount() == 0) return;
    // Table entries are held to 0..255 once, so the loop needs no clamps.
    LookPass pass = recipe;
    for (int c = 0; c < 3; ++c)
        for (int32_t i = 0; i < 256; ++i) pass.tables.Channel(c)[i] = blendf::Clamp255(pass.tables.Channel(c)[i]);
    const uint32_t* mask = pass.mask ? reinterpret_cast<const uint32_t*>(LoadMask(a, pass.mask)) : nullptr;
    const bool saturate = pass.saturation != 0 && !pass.grey;
    if (pass.grey)
        LookLoopMask<true, false>(a, pass, mask);
    else if (saturate)
        LookLoopMask<false, true>(a, pass, mask);
    else
        LookLoopMask<false, false>(a, pass, mask);
}

}  // namespace morvex
