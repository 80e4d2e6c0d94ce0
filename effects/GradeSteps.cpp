/*
 * Builds colour grades from two kinds of work: per-channel tone steps and whole-picture passes.
 * ToneChain folds its steps into one 256-entry table per channel, so a chain of curves, colours
 * and levels costs one lookup per pixel in Apply. StripPass and LayerPass need more than one
 * channel or a second picture, so they walk the pixels themselves, in place, and take optional
 * chains to fold into the same walk. The order of steps matters, because each one works on the
 * result of those before it.
 */
#include "effects/GradeSteps.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "imagecore/Adjustments.h"
#include "imagecore/LookupTables.h"
#include "imagecore/PixelKernels.h"
#include "effects/Recipe.h"

namespace morvex::grade {

// Here a is the picture's value and b the value laid over it, and swapping them changes modes such
// as Overlay. Color cannot be worked out from one channel, so it returns a unchanged; LayerPass
// handles that mode in a branch of its own.
int32_t Blend(Mode mode, int32_t a, int32_t b) {
    switch (mode) {
        case Mode::Screen: return formula::Screen(a, b);
        case Mode::Overlay: return formula::Overlay(a, b);
        case Mode::Multiply: return formula::Multiply(a, b);
        case Mode::SoftLight: return formula::SoftLight(a, b);
        case Mode::HardLight: return formula::HardLight(a, b);
        case Mode::Darken: return formula::Darken(a, b);
        case Mode::Lighten: return formula::Lighten(a, b);
        case Mode::ColorBurn: return formula::ColorBurn(a, b);
        case Mode::ColorDodge: return formula::ColorDodge(a, b);
        case Mode::LinearDodge: return formula::LinearDodge(a, b);
        case Mode::Exclusion: return formula::Exclusion(a, b);
        case Mode::Diff: return formula::Diff(a, b);
        case Mode::Color: return a;
    }
    return a;
}

// The vectors hold two numbers per point, so 8 entries make 4 points.
int32_t CurveStep::PointCount(int c) const {
    const std::vector<int32_t>& v = c == 0 ? red : (c == 1 ? green : blue);
    return static_cast<int32_t>(v.size() / 2);
}

// The move has to come last, after both copies have been taken.
CurveStep AllChannels(std::vector<int32_t> points) {
    CurveStep s;
    s.red = points;
    s.green = points;
    s.blue = std::move(points);
    return s;
}

namespace {

using formula::Clamp255;

// A value of a table entry as an 8-bit index.
int32_t Index(int32_t v) { return Clamp255(v); }

}  // namespace

// Starts as the identity, because every step reads the current entries and maps them further.
ToneChain::ToneChain() {
    for (auto& table : t)
        for (int32_t i = 0; i < 256; ++i) table[i] = i;
}

ToneChain& ToneChain::Curves(const CurveStep& step) {
    int32_t counts[3];
    const std::vector<int32_t> points = steps::JoinCurvePoints(step.red, step.green, step.blue, counts);
    // The namespace is spelled out because inside ToneChain the plain name Curves means this
    // method.
    const morvex::Curves curves(points.data(), counts);
    for (int c = 0; c < 3; ++c) {
        // A channel without points keeps the table it has.
        if (counts[c] == 0) continue;
        // Composes the curve onto the chain: if t[c][10] is 40 and the curve maps 40 to 55,
        // t[c][10] becomes 55.
        for (int32_t i = 0; i < 256; ++i) t[c][i] = curves.tables[c][Index(t[c][i])];
    }
    return *this;
}

// Takes red from bits 16-23 of colour whatever the picture's byte order, as the tables are kept by
// channel; the top byte is ignored. The fade is against v, the result of the previous step.
ToneChain& ToneChain::Colour(Mode mode, uint32_t colour, float opacity) {
    const Fade fade(opacity);
    const int32_t channel[3] = {static_cast<int32_t>((colour >> 16) & 0xFF), static_cast<int32_t>((colour >> 8) & 0xFF),
                                static_cast<int32_t>(colour & 0xFF)};
    for (int c = 0; c < 3; ++c)
        for (int32_t i = 0; i < 256; ++i) {
            const int32_t v = Index(t[c][i]);
            t[c][i] = fade(Clamp255(Blend(mode, v, channel[c])), v);
        }
    return *this;
}

// Fades against i, the value before the whole chain, so it weakens all the steps so far and none
// added later.
ToneChain& ToneChain::MixOriginal(float opacity) {
    const Fade fade(opacity);
    for (auto& table : t)
        for (int32_t i = 0; i < 256; ++i) table[i] = fade(Index(table[i]), i);
    return *this;
}

// Blends the chain's result v with its own input i, and currentIsBase decides which of them is the
// base. The fade is against i, not v, unlike in Colour, ColorBalance and Levels.
ToneChain& ToneChain::SelfBlend(Mode mode, bool currentIsBase, float opacity) {
    const Fade fade(opacity);
    for (auto& table : t)
        for (int32_t i = 0; i < 256; ++i) {
            const int32_t v = Index(table[i]);
            const int32_t r = currentIsBase ? Blend(mode, v, i) : Blend(mode, i, v);
            table[i] = fade(Clamp255(r), i);
        }
    return *this;
}

ToneChain& ToneChain::ColorBalance(int32_t red, int32_t green, int32_t blue, int32_t strength, float opacity) {
    int32_t step[3][256];
    steps::ColorBalanceTables(red, green, blue, strength, step[0], step[1], step[2]);
    const Fade fade(opacity);
    for (int c = 0; c < 3; ++c)
        for (int32_t i = 0; i < 256; ++i) {
            // Clamped before the lookup, since an entry outside 0..255 would read beyond step[c].
            const int32_t v = Index(t[c][i]);
            t[c][i] = fade(step[c][v], v);
        }
    return *this;
}

ToneChain& ToneChain::Levels(const steps::LevelsChannel& red, const steps::LevelsChannel& green,
                             const steps::LevelsChannel& blue, float opacity) {
    int32_t step[3][256];
    steps::LevelsTables(red, green, blue, step[0], step[1], step[2]);
    const Fade fade(opacity);
    for (int c = 0; c < 3; ++c)
        for (int32_t i = 0; i < 256; ++i) {
            const int32_t v = Index(t[c][i]);
            t[c][i] = fade(Clamp255(step[c][v]), v);
        }
    return *this;
}

ToneChain& ToneChain::Contrast(int32_t value) {
    int32_t step[256];
    steps::ContrastTable(value, step);
    for (auto& table : t)
        for (int32_t i = 0; i < 256; ++i) table[i] = step[Index(table[i])];
    return *this;
}

ToneChain& ToneChain::Brightness(int32_t value) {
    int32_t step[256];
    steps::BrightnessTable(value, step);
    for (auto& table : t)
        for (int32_t i = 0; i < 256; ++i) table[i] = step[Index(table[i])];
    return *this;
}

void ToneChain::Apply(Algorithm& algorithm) const {
    algorithm.ApplyChannelTables(t[0], t[1], t[2]);
}

// The temporary HueSaturationAlgorithm serves only to turn value into factor; the kernel then
// changes the pixels in place.
void SaturationPass(Algorithm& algorithm, int32_t value) {
    const HueSaturationAlgorithm saturation(value, 1);
    kernels::HueSaturationWords(reinterpret_cast<uint32_t*>(algorithm.pixels), algorithm.PixelCount(),
                                algorithm.swapRedBlue != 0, false, 0.0f, saturation.factor);
}

namespace {

// fade(Blend(a, b), a) for every picture value a and blend value b, as bytes:
// row b, column a.
struct BlendTable {
    // Works out all 65536 pairs once, so the pixel loops need only lookups.
    BlendTable(Mode mode, float opacity) : v(256 * 256) {
        const Fade fade(opacity);
        for (int32_t b = 0; b < 256; ++b)
            for (int32_t a = 0; a < 256; ++a)
                v[b * 256 + a] = static_cast<uint8_t>(Clamp255(fade(Clamp255(Blend(mode, a, b)), a)));
    }
    // A blend value picks the row and the picture value indexes it: b = 200 and a = 10 read entry
    // 200 * 256 + 10 = 51210.
    const uint8_t* Row(int32_t b) const { return v.data() + b * 256; }
    std::vector<uint8_t> v;
};

// A chain's tables as bytes (the identity without a chain).
struct ByteTables {
    // A null chain gives the identity, so the pixel loops need no test for a missing one.
    explicit ByteTables(const ToneChain* chain) {
        for (int c = 0; c < 3; ++c)
            for (int32_t i = 0; i < 256; ++i) t[c][i] = static_cast<uint8_t>(chain ? Index(chain->t[c][i]) : i);
    }
    uint8_t t[3][256];
};

}  // namespace

// Each pixel is toned by before, its grey level k is taken, and the strip's colour at k is blended
// over the toned value. With grey set, the pixel is turned to grey ahead of the toning.
void StripPass(Algorithm& algorithm, const GradientStrip& strip, Mode mode, float opacity, const ToneChain* before,
               bool grey) {
    const int32_t n = algorithm.PixelCount();
    if (n == 0) return;
    const BlendTable blend(mode, opacity);
    const ByteTables tone(before);
    const GreyWeights weights;
    const uint8_t swap = algorithm.swapRedBlue;
    // Weights and tone tables by byte position of the word.
    const GreyWeights::Lanes lanes = weights.ForOrder(swap);
    const int32_t* wHi = lanes.hi;
    const int32_t* wLo = lanes.lo;
    const int32_t* wMid = lanes.mid;
    // A non-zero swap means red sits in bits 16-23, otherwise blue does. Settling this here keeps
    // the test out of the pixel loop.
    const uint8_t* tHi = swap ? tone.t[0] : tone.t[2];
    const uint8_t* tLo = swap ? tone.t[2] : tone.t[0];
    const uint8_t* tMid = tone.t[1];
    // Strip rows of the blend table by grey index, by byte position.
    const uint8_t* rowHi[256];
    const uint8_t* rowMid[256];
    const uint8_t* rowLo[256];
    for (int32_t k = 0; k < 256; ++k) {
        rowHi[k] = blend.Row(swap ? strip.red[k] : strip.blue[k]);
        rowMid[k] = blend.Row(strip.green[k]);
        rowLo[k] = blend.Row(swap ? strip.blue[k] : strip.red[k]);
    }
    uint32_t* p = reinterpret_cast<uint32_t*>(algorithm.pixels);
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t w = p[i];
        uint32_t hi, mid, lo;
        if (grey) {
            const int32_t g = wHi[(w >> 16) & 0xFF] + wMid[(w >> 8) & 0xFF] + wLo[w & 0xFF];
            hi = tHi[g], mid = tMid[g], lo = tLo[g];
        } else {
            hi = tHi[(w >> 16) & 0xFF], mid = tMid[(w >> 8) & 0xFF], lo = tLo[w & 0xFF];
        }
        // Taken again even in the grey case, because the three tone tables may differ and tint or
        // shift g. The weights must add up to at most 255 at white, since k indexes arrays of 256
        // rows.
        const int32_t k = wHi[hi] + wMid[mid] + wLo[lo];
        p[i] = 0xFF000000u | (uint32_t(rowHi[k][hi]) << 16) | (uint32_t(rowMid[k][mid]) << 8) | rowLo[k][lo];
    }
}

// The layer must hold a word for every picture pixel. Without a layer the call returns at once, so
// before and after are not applied either. The layer's alpha is not read; opacity alone sets its
// strength.
void LayerPass(Algorithm& algorithm, const int32_t* layer, Mode mode, float opacity, const ToneChain* before,
               const ToneChain* after) {
    const int32_t n = algorithm.PixelCount();
    if (!layer || n == 0) return;
    const ByteTables pre(before), post(after);
    uint32_t* p = reinterpret_cast<uint32_t*>(algorithm.pixels);
    const uint32_t* l = reinterpret_cast<const uint32_t*>(layer);
    const uint8_t swap = algorithm.swapRedBlue;
    const uint8_t swapLayer = algorithm.swapRedBlueSecond;
    // Gives the picture the layer's hue and saturation while keeping the lightness of the toned
    // picture.
    if (mode == Mode::Color) {
        const Fade fade(opacity);
        uint32_t lastLayer = 0;
        float h = 0.0f, s = 0.0f;
        bool known = false;
        for (int32_t i = 0; i < n; ++i) {
            int32_t r, g, b;
            SplitWord(p[i], swap, r, g, b);
            r = pre.t[0][r], g = pre.t[1][g], b = pre.t[2][b];
            // Converts the layer colour only when it differs from the previous pixel's, which
            // saves work on flat areas. Without known, a first layer word of 0 would match the
            // initial lastLayer and be skipped.
            if (!known || l[i] != lastLayer) {
                int32_t lr, lg, lb;
                SplitWord(l[i], swapLayer, lr, lg, lb);
                float unused;
                RgbToHsl(lr, lg, lb, &h, &unused, &s);
                lastLayer = l[i];
                known = true;
            }
            // The picture's lightness as the core's conversion takes it: (max + min) / 2 of v / 255.
            const int32_t hiValue = std::max(r, std::max(g, b)), loValue = std::min(r, std::min(g, b));
            // For r = 200, g = 100, b = 50 this is (200 + 50) / 2 / 255, about 0.49.
            const float lightness = (hiValue / 255.0f + loValue / 255.0f) * 0.5f;
            int32_t cr, cg, cb;
            HslToRgb(&cr, &cg, &cb, h, lightness, s);
            // The fade is against the value toned by before, and after is applied to the faded
            // result.
            p[i] = static_cast<uint32_t>(Algorithm::PackWord(post.t[0][Clamp255(fade(Clamp255(cr), r))],
                                                             post.t[1][Clamp255(fade(Clamp255(cg), g))],
                                                             post.t[2][Clamp255(fade(Clamp255(cb), b))], swap));
        }
        return;
    }
    const BlendTable blend(mode, opacity);
    // Tables by byte position of the picture word; the layer's bytes by its own flag.
    const int pc[3] = {swap ? 0 : 2, 1, swap ? 2 : 0};  // channel in bits 16-23, 8-15, 0-7
    const uint8_t *preHi = pre.t[pc[0]], *preMid = pre.t[pc[1]], *preLo = pre.t[pc[2]];
    const uint8_t *postHi = post.t[pc[0]], *postMid = post.t[pc[1]], *postLo = post.t[pc[2]];
    // Compares the flags as true or false, so two different non-zero values still agree. If the
    // orders differ, the layer's outer bytes are exchanged: with swap 0 and swapLayer 1, blue is
    // the picture's high byte but the layer's low one.
    const bool same = (swap != 0) == (swapLayer != 0);
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t w = p[i], lw = l[i];
        const uint32_t lHi = same ? (lw >> 16) & 0xFF : lw & 0xFF;
        const uint32_t lLo = same ? lw & 0xFF : (lw >> 16) & 0xFF;
        // Read from the inside out: the before table, the blend row chosen by the layer's byte,
        // then the after table.
        const uint32_t hi = postHi[blend.Row(lHi)[preHi[(w >> 16) & 0xFF]]];
        const uint32_t mid = postMid[blend.Row((lw >> 8) & 0xFF)[preMid[(w >> 8) & 0xFF]]];
        const uint32_t lo = postLo[blend.Row(lLo)[preLo[w & 0xFF]]];
        p[i] = 0xFF000000u | (hi << 16) | (mid << 8) | lo;
    }
}

}  // namespace morvex::grade
