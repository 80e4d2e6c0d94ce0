#include "effects/GradeSteps.h"

#include <utility>

#include "imagecore/Adjustments.h"
#include "imagecore/LookupTables.h"
#include "imagecore/PixelKernels.h"
#include "effects/Recipe.h"

namespace morvex::grade {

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

Fade::Fade(float opacity) : full(opacity == 1.0f) {
    for (int32_t i = 0; i < 256; ++i) {
        mixed[i] = static_cast<int32_t>(i * opacity);
        unmixed[i] = static_cast<int32_t>((1.0f - opacity) * i);
    }
}

int32_t CurveStep::PointCount(int c) const {
    const std::vector<int32_t>& v = c == 0 ? red : (c == 1 ? green : blue);
    return static_cast<int32_t>(v.size() / 2);
}

CurveStep AllChannels(std::vector<int32_t> points) {
    CurveStep s;
    s.red = points;
    s.green = points;
    s.blue = std::move(points);
    return s;
}

namespace {

int32_t Clamp255(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// A value of a table entry as an 8-bit index.
int32_t Index(int32_t v) { return Clamp255(v); }

}  // namespace

ToneChain::ToneChain() {
    for (auto& table : t)
        for (int32_t i = 0; i < 256; ++i) table[i] = i;
}

ToneChain& ToneChain::Curves(const CurveStep& step) {
    std::vector<int32_t> points;
    points.reserve(step.red.size() + step.green.size() + step.blue.size());
    points.insert(points.end(), step.red.begin(), step.red.end());
    points.insert(points.end(), step.green.begin(), step.green.end());
    points.insert(points.end(), step.blue.begin(), step.blue.end());
    const int32_t counts[3] = {static_cast<int32_t>(step.red.size()), static_cast<int32_t>(step.green.size()),
                               static_cast<int32_t>(step.blue.size())};
    const morvex::Curves curves(points.data(), counts);
    for (int c = 0; c < 3; ++c) {
        if (counts[c] == 0) continue;
        for (int32_t i = 0; i < 256; ++i) t[c][i] = curves.tables[c][Index(t[c][i])];
    }
    return *this;
}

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

ToneChain& ToneChain::MixOriginal(float opacity) {
    const Fade fade(opacity);
    for (auto& table : t)
        for (int32_t i = 0; i < 256; ++i) table[i] = fade(Index(table[i]), i);
    return *this;
}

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

void GreyPass(Algorithm& algorithm) {
    const int32_t n = algorithm.PixelCount();
    GrayScale grey;
    grey.BuildTables();
    const uint8_t swap = algorithm.swapRedBlue;
    const int32_t* hi = swap ? grey.redTable : grey.blueTable;
    const int32_t* lo = swap ? grey.blueTable : grey.redTable;
    const int32_t* mid = grey.greenTable;
    uint32_t* p = reinterpret_cast<uint32_t*>(algorithm.pixels);
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t w = p[i];
        const uint32_t g = static_cast<uint32_t>(hi[(w >> 16) & 0xFF] + mid[(w >> 8) & 0xFF] + lo[w & 0xFF]);
        p[i] = 0xFF000000u | (g << 16) | (g << 8) | g;
    }
}

void SaturationPass(Algorithm& algorithm, int32_t value) {
    const HueSaturationAlgorithm saturation(value, 1);
    kernels::HueSaturationWords(reinterpret_cast<uint32_t*>(algorithm.pixels), algorithm.PixelCount(),
                                algorithm.swapRedBlue != 0, false, 0.0f, saturation.factor);
}

namespace {

// Channel blends with the mode fixed at compile time.
template <Mode M>
struct Blender {
    static int32_t Apply(int32_t a, int32_t b) {
        if constexpr (M == Mode::Screen) return formula::Screen(a, b);
        else if constexpr (M == Mode::Overlay) return formula::Overlay(a, b);
        else if constexpr (M == Mode::Multiply) return formula::Multiply(a, b);
        else if constexpr (M == Mode::SoftLight) return formula::SoftLight(a, b);
        else if constexpr (M == Mode::HardLight) return formula::HardLight(a, b);
        else if constexpr (M == Mode::Darken) return formula::Darken(a, b);
        else if constexpr (M == Mode::Lighten) return formula::Lighten(a, b);
        else if constexpr (M == Mode::ColorBurn) return formula::ColorBurn(a, b);
        else if constexpr (M == Mode::ColorDodge) return formula::ColorDodge(a, b);
        else if constexpr (M == Mode::LinearDodge) return formula::LinearDodge(a, b);
        else if constexpr (M == Mode::Exclusion) return formula::Exclusion(a, b);
        else if constexpr (M == Mode::Diff) return formula::Diff(a, b);
        else return a;
    }
};

template <typename F>
void WithMode(Mode mode, F&& f) {
    switch (mode) {
        case Mode::Screen: f(Blender<Mode::Screen>{}); break;
        case Mode::Overlay: f(Blender<Mode::Overlay>{}); break;
        case Mode::Multiply: f(Blender<Mode::Multiply>{}); break;
        case Mode::SoftLight: f(Blender<Mode::SoftLight>{}); break;
        case Mode::HardLight: f(Blender<Mode::HardLight>{}); break;
        case Mode::Darken: f(Blender<Mode::Darken>{}); break;
        case Mode::Lighten: f(Blender<Mode::Lighten>{}); break;
        case Mode::ColorBurn: f(Blender<Mode::ColorBurn>{}); break;
        case Mode::ColorDodge: f(Blender<Mode::ColorDodge>{}); break;
        case Mode::LinearDodge: f(Blender<Mode::LinearDodge>{}); break;
        case Mode::Exclusion: f(Blender<Mode::Exclusion>{}); break;
        case Mode::Diff: f(Blender<Mode::Diff>{}); break;
        case Mode::Color: f(Blender<Mode::Color>{}); break;
    }
}

}  // namespace

void StripPass(Algorithm& algorithm, const GradientStrip& strip, Mode mode, float opacity) {
    const int32_t n = algorithm.PixelCount();
    const Fade fade(opacity);
    GrayScale grey;
    grey.BuildTables();
    uint32_t* p = reinterpret_cast<uint32_t*>(algorithm.pixels);
    const uint8_t swap = algorithm.swapRedBlue;
    WithMode(mode, [&](auto blender) {
        using B = decltype(blender);
        for (int32_t i = 0; i < n; ++i) {
            int32_t r, g, b;
            SplitWord(p[i], swap, r, g, b);
            const int32_t k = grey.redTable[r] + grey.greenTable[g] + grey.blueTable[b];
            r = fade(B::Apply(r, strip.red[k]), r);
            g = fade(B::Apply(g, strip.green[k]), g);
            b = fade(B::Apply(b, strip.blue[k]), b);
            p[i] = static_cast<uint32_t>(Algorithm::PackWord(r, g, b, swap));
        }
    });
}

void LayerPass(Algorithm& algorithm, const int32_t* layer, Mode mode, float opacity) {
    if (!layer) return;
    const int32_t n = algorithm.PixelCount();
    const Fade fade(opacity);
    uint32_t* p = reinterpret_cast<uint32_t*>(algorithm.pixels);
    const uint32_t* l = reinterpret_cast<const uint32_t*>(layer);
    const uint8_t swap = algorithm.swapRedBlue;
    const uint8_t swapLayer = algorithm.swapRedBlueSecond;
    if (mode == Mode::Color) {
        for (int32_t i = 0; i < n; ++i) {
            int32_t r, g, b, lr, lg, lb;
            SplitWord(p[i], swap, r, g, b);
            SplitWord(l[i], swapLayer, lr, lg, lb);
            float h, lightness, s, ph, ps;
            RgbToHsl(lr, lg, lb, &h, &lightness, &s);
            RgbToHsl(r, g, b, &ph, &lightness, &ps);
            int32_t cr, cg, cb;
            HslToRgb(&cr, &cg, &cb, h, lightness, s);
            p[i] = static_cast<uint32_t>(Algorithm::PackWord(fade(Clamp255(cr), r), fade(Clamp255(cg), g),
                                                             fade(Clamp255(cb), b), swap));
        }
        return;
    }
    WithMode(mode, [&](auto blender) {
        using B = decltype(blender);
        for (int32_t i = 0; i < n; ++i) {
            int32_t r, g, b, lr, lg, lb;
            SplitWord(p[i], swap, r, g, b);
            SplitWord(l[i], swapLayer, lr, lg, lb);
            p[i] = static_cast<uint32_t>(Algorithm::PackWord(fade(B::Apply(r, lr), r), fade(B::Apply(g, lg), g),
                                                             fade(B::Apply(b, lb), b), swap));
        }
    });
}

}  // namespace morvex::grade
