#include "effects/FiltersMix140_157.h"

#include <algorithm>

#include "effects/CompositeSteps.h"
#include "effects/Recipe.h"
#include "imagecore/LookupTables.h"
#include "imagecore/Parallel.h"

namespace morvex {

namespace {

// Calls f(i, c) with c = {red, green, blue} of pixel i and writes c back
// with alpha 0xFF, in the image's channel order.
template <class F>
void EachPixel(Algorithm& a, F f) {
    const int32_t n = a.PixelCount();
    uint32_t* p = reinterpret_cast<uint32_t*>(a.pixels);
    const int32_t swap = a.swapRedBlue;
    // f is a function of the pixel alone: bands of pixels go to threads.
    ForEachPart(n, 1 << 16, 0, [&](int64_t begin, int64_t end) {
        for (int64_t i = begin; i < end; ++i) {
            int32_t c[3];
            SplitWord(p[i], swap, c[0], c[1], c[2]);
            f(int32_t(i), c);
            p[i] = uint32_t(Algorithm::PackWord(c[0], c[1], c[2], swap));
        }
    });
}

// Channel c of mask word i in the second image's order.
void MaskChannels(const Algorithm& a, const uint32_t* mask, int32_t i, int32_t* m) {
    SplitWord(mask[i], a.swapRedBlueSecond, m[0], m[1], m[2]);
}

constexpr int32_t kCurves153[] = {0, 0, 95,  80, 159, 181, 255, 255,                // red
                                  0, 0, 57,  46, 130, 127, 181, 199, 255, 255,      // green
                                  0, 43, 255, 211};                                 // blue
constexpr int32_t kCurves153Counts[] = {8, 10, 4};

}  // namespace

void FiltersMix140_157::Run() {
    switch (effectId - 140) {
        case 0: Tables140(); break;
        case 1: Toned141(); break;
        case 2: Tables142(); break;
        case 3: Shifted143(); break;
        case 4: Matte144(); break;
        case 5: HalfGrey145(); break;
        case 6: SelfMultiply146(); break;
        case 7: Mono147(); break;
        case 8: GreyOverlay148(); break;
        case 9: Golden149(); break;
        case 10: FadedLevels150(); break;
        case 11: Soft151(); break;
        case 12: Inverted152(); break;
        case 13:
        case 14: Curves153(); break;
        case 15: Paper155(); break;
        case 16: Cold156(); break;
        default: return;
    }
    Finish();
}

void FiltersMix140_157::OnAlgorithmFinished(int32_t*, int32_t, int32_t) {
    if (reported_) return;
    if (effectId == 154) ScreenTint154();
    Finish();
}

void FiltersMix140_157::Finish() {
    if (reported_) return;
    reported_ = true;
    ReportFinished(pixels, width, height);
}

const uint32_t* FiltersMix140_157::Mask(const char* path) {
    return reinterpret_cast<const uint32_t*>(LoadMask(*this, path));
}

bool FiltersMix140_157::MasksLoad(std::initializer_list<const char*> paths) {
    if (!listener || PixelCount() == 0) return false;
    for (const char* path : paths)
        if (!listener->LoadScaledImage(path, 1, 1, true)) return false;
    return true;
}

// 140: warm fade, a small colour shift and contrast.
void FiltersMix140_157::Tables140() {
    ChannelTables t;
    t.ColorBalance(20, 5, -20, 100).Contrast(8);
    ApplyChannelTables(t.Red(), t.Green(), t.Blue());
}

// 141: a warm-toned grey faded at 0.6 over the colours.
void FiltersMix140_157::Toned141() {
    int32_t tr[256], tg[256], tb[256];
    steps::ColorBalanceTables(40, 10, -30, 100, tr, tg, tb);
    const int32_t* tone[3] = {tr, tg, tb};
    const Fade fade(0.6f);
    const GreyWeights grey;
    EachPixel(*this, [&](int32_t, int32_t* c) {
        const int32_t g = grey.Grey(c[0], c[1], c[2]);
        for (int k = 0; k < 3; ++k) c[k] = fade(tone[k][g], c[k]);
    });
}

// 142: cool and a little brighter.
void FiltersMix140_157::Tables142() {
    ChannelTables t;
    t.ColorBalance(-15, 0, 25, 100).Brightness(5);
    ApplyChannelTables(t.Red(), t.Green(), t.Blue());
}

// 143: a blue-green colour shift at half strength.
void FiltersMix140_157::Shifted143() {
    int32_t tr[256], tg[256], tb[256];
    steps::ColorBalanceTables(-20, 10, 40, 100, tr, tg, tb);
    const int32_t* shift[3] = {tr, tg, tb};
    const Fade fade(0.5f);
    EachPixel(*this, [&](int32_t, int32_t* c) {
        for (int k = 0; k < 3; ++k) c[k] = fade(shift[k][c[k]], c[k]);
    });
}

// 144: matte: blacks lifted to 30, whites held at 240, a touch of contrast.
void FiltersMix140_157::Matte144() {
    const steps::LevelsChannel matte{0, 255, 30, 240, 1.0};
    ChannelTables t;
    t.Contrast(6).Levels(matte, matte, matte);
    ApplyChannelTables(t.Red(), t.Green(), t.Blue());
}

// 145: half the colour taken out, then contrast.
void FiltersMix140_157::HalfGrey145() {
    int32_t contrast[256];
    steps::ContrastTable(10, contrast);
    const Fade fade(0.5f);
    const GreyWeights grey;
    EachPixel(*this, [&](int32_t, int32_t* c) {
        const int32_t g = grey.Grey(c[0], c[1], c[2]);
        for (int k = 0; k < 3; ++k) c[k] = contrast[fade(g, c[k])];
    });
}

// 146: deeper colours: the picture multiplied by itself at 0.35, brightened.
void FiltersMix140_157::SelfMultiply146() {
    int32_t bright[256];
    steps::BrightnessTable(10, bright);
    const Fade fade(0.35f);
    EachPixel(*this, [&](int32_t, int32_t* c) {
        for (int k = 0; k < 3; ++k) c[k] = bright[fade(blendf::Multiply(c[k], c[k]), c[k])];
    });
}

// 147: black and white with strong contrast.
void FiltersMix140_157::Mono147() {
    int32_t contrast[256];
    steps::ContrastTable(20, contrast);
    const GreyWeights grey;
    EachPixel(*this, [&](int32_t, int32_t* c) { c[0] = c[1] = c[2] = contrast[grey.Grey(c[0], c[1], c[2])]; });
}

// 148: the picture overlaid with its own grey at 0.5.
void FiltersMix140_157::GreyOverlay148() {
    const Fade fade(0.5f);
    const GreyWeights grey;
    EachPixel(*this, [&](int32_t, int32_t* c) {
        const int32_t g = grey.Grey(c[0], c[1], c[2]);
        for (int k = 0; k < 3; ++k) c[k] = fade(blendf::Overlay(c[k], g), c[k]);
    });
}

// 149: golden: strong warm shift, slightly darker.
void FiltersMix140_157::Golden149() {
    ChannelTables t;
    t.ColorBalance(30, 10, -30, 137).Brightness(-5);
    ApplyChannelTables(t.Red(), t.Green(), t.Blue());
}

// 150: input levels 30..220 faded at 0.7 over the picture.
void FiltersMix140_157::FadedLevels150() {
    const steps::LevelsChannel stretch{30, 220, 0, 255, 1.0};
    ChannelTables t;
    t.Levels(stretch, stretch, stretch);
    const Fade fade(0.7f);
    EachPixel(*this, [&](int32_t, int32_t* c) {
        for (int k = 0; k < 3; ++k) c[k] = fade(t.Channel(k)[c[k]], c[k]);
    });
}

// 151: each channel soft-lit with itself (blue with its inverse), screened
// with the unchanged channel, faded at 0.7, then colour-shifted.
void FiltersMix140_157::Soft151() {
    int32_t cr[256], cg[256], cb[256];
    steps::ColorBalanceTables(55, -15, -87, 40, cr, cg, cb);
    const int32_t* shift[3] = {cr, cg, cb};
    const Fade fade(0.7f);
    EachPixel(*this, [&](int32_t, int32_t* c) {
        for (int k = 0; k < 3; ++k) {
            const int32_t soft = blendf::SoftLight(c[k], k == 2 ? 255 - c[k] : c[k]);
            c[k] = shift[k][fade(blendf::Screen(soft, c[k]), c[k])];
        }
    });
}

// 152: blue faded against its inverse, then the mask.
void FiltersMix140_157::Inverted152() {
    const uint32_t* mask = Mask("Assets\\masks\\r152_4.jpg");
    if (!mask) return;
    const Fade fade(0.3f);
    EachPixel(*this, [&](int32_t i, int32_t* c) {
        c[0] = fade(c[0], c[0]);
        c[1] = fade(c[1], c[1]);
        c[2] = fade.Unmixed(c[2]) + fade.Mixed(255 - c[2]);
        int32_t m[3];
        MaskChannels(*this, mask, i, m);
        for (int k = 0; k < 3; ++k) c[k] = blendf::Multiply(c[k], m[k]);
    });
}

void FiltersMix140_157::Curves153() {
    // 154's mask is fetched before the curves write, so a missing one leaves
    // the picture as it was.
    if (effectId == 154 && !Mask("Assets\\masks\\r154_4.jpg")) return;
    Curves curves(this, pixels, width, height, kCurves153, kCurves153Counts);
    curves.swapRedBlue = swapRedBlue;
    curves.Run();
}

// 154 after the curves: screen with magenta at 0.3, then the mask.
void FiltersMix140_157::ScreenTint154() {
    const uint32_t* mask = reinterpret_cast<const uint32_t*>(secondPixels);
    if (!mask) return;
    const int32_t colour[3] = {0xE9, 0x07, 0x7C};
    int32_t screen[3][256];
    for (int k = 0; k < 3; ++k)
        for (int32_t i = 0; i < 256; ++i) screen[k][i] = blendf::Screen(i, colour[k]);
    const Fade fade(0.3f);
    EachPixel(*this, [&](int32_t i, int32_t* c) {
        int32_t m[3];
        MaskChannels(*this, mask, i, m);
        for (int k = 0; k < 3; ++k) c[k] = blendf::Multiply(fade(screen[k][c[k]], c[k]), m[k]);
    });
}

// 155: sepia paper: toned grey times the paper, stains laid over by their
// alpha, a light leak screened at 0.3 and a vignette multiplied at 0.8.
void FiltersMix140_157::Paper155() {
    if (!MasksLoad({"Assets\\masks\\r155_2.jpg", "Assets\\masks\\r155_5.png", "Assets\\masks\\r155_6.jpg",
                    "Assets\\masks\\r155_7.jpg"}))
        return;
    int32_t tr[256], tg[256], tb[256];
    steps::ColorBalanceTables(40, 15, -25, 100, tr, tg, tb);
    const int32_t* tone[3] = {tr, tg, tb};
    const GreyWeights grey;
    const uint32_t* paper = Mask("Assets\\masks\\r155_2.jpg");
    if (!paper) return;
    EachPixel(*this, [&](int32_t i, int32_t* c) {
        const int32_t g = grey.Grey(c[0], c[1], c[2]);
        int32_t m[3];
        MaskChannels(*this, paper, i, m);
        for (int k = 0; k < 3; ++k) c[k] = blendf::Multiply(tone[k][g], m[k]);
    });
    const uint32_t* stains = Mask("Assets\\masks\\r155_5.png");
    if (!stains) return;
    EachPixel(*this, [&](int32_t i, int32_t* c) {
        int32_t m[3];
        MaskChannels(*this, stains, i, m);
        const float k = float(stains[i] >> 24) / 255.0f;
        for (int j = 0; j < 3; ++j) c[j] = (stains[i] >> 24) == 255 ? m[j] : AlphaOverChannel(c[j], m[j], k);
    });
    const uint32_t* leak = Mask("Assets\\masks\\r155_6.jpg");
    if (!leak) return;
    const Fade leakFade(0.3f);
    EachPixel(*this, [&](int32_t i, int32_t* c) {
        int32_t m[3];
        MaskChannels(*this, leak, i, m);
        for (int k = 0; k < 3; ++k) c[k] = leakFade(blendf::Screen(c[k], m[k]), c[k]);
    });
    const uint32_t* vignette = Mask("Assets\\masks\\r155_7.jpg");
    if (!vignette) return;
    const Fade vignetteFade(0.8f);
    EachPixel(*this, [&](int32_t i, int32_t* c) {
        int32_t m[3];
        MaskChannels(*this, vignette, i, m);
        for (int k = 0; k < 3; ++k) c[k] = vignetteFade(blendf::Multiply(c[k], m[k]), c[k]);
    });
}

// 156: cold print: stretched grey, blue-toned at 0.7, times a texture, a
// light leak screened at 0.25, times a vignette.
void FiltersMix140_157::Cold156() {
    if (!MasksLoad({"Assets\\masks\\r156_2.jpg", "Assets\\masks\\r155_6.jpg", "Assets\\masks\\r156_6.jpg"})) return;
    const steps::LevelsChannel stretch{20, 230, 0, 255, 1.0};
    ChannelTables levels;
    levels.Levels(stretch, {}, {});
    int32_t tr[256], tg[256], tb[256];
    steps::ColorBalanceTables(-10, 5, 30, 100, tr, tg, tb);
    const int32_t* tone[3] = {tr, tg, tb};
    const Fade toneFade(0.7f);
    const GreyWeights grey;
    const uint32_t* texture = Mask("Assets\\masks\\r156_2.jpg");
    if (!texture) return;
    EachPixel(*this, [&](int32_t i, int32_t* c) {
        const int32_t g = levels.Red()[grey.Grey(c[0], c[1], c[2])];
        int32_t m[3];
        MaskChannels(*this, texture, i, m);
        for (int k = 0; k < 3; ++k) c[k] = blendf::Multiply(toneFade(tone[k][g], g), m[k]);
    });
    const uint32_t* leak = Mask("Assets\\masks\\r155_6.jpg");
    if (!leak) return;
    const Fade leakFade(0.25f);
    EachPixel(*this, [&](int32_t i, int32_t* c) {
        int32_t m[3];
        MaskChannels(*this, leak, i, m);
        for (int k = 0; k < 3; ++k) c[k] = leakFade(blendf::Screen(c[k], m[k]), c[k]);
    });
    const uint32_t* vignette = Mask("Assets\\masks\\r156_6.jpg");
    if (!vignette) return;
    EachPixel(*this, [&](int32_t i, int32_t* c) {
        int32_t m[3];
        MaskChannels(*this, vignette, i, m);
        for (int k = 0; k < 3; ++k) c[k] = blendf::Multiply(c[k], m[k]);
    });
}

}  // namespace morvex
