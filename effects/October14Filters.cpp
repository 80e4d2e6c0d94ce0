#include "effects/October14Filters.h"

namespace morvex {

using grade::AllChannels;
using grade::Lv;
using grade::Mode;
using grade::ToneChain;

const grade::CurveStep& October14Curves211() {
    static const grade::CurveStep curves{
        {0, 26, 15, 43, 32, 64, 65, 114, 83, 148, 107, 177, 127, 193, 147, 202, 170, 208, 195, 218, 215, 229, 234,
         241, 255, 255},
        {0, 0, 26, 32, 49, 72, 72, 123, 89, 147, 115, 188, 147, 205, 160, 210, 177, 222, 189, 224, 215, 235, 234, 246,
         255, 255},
        {1, 29, 30, 72, 57, 124, 74, 145, 87, 162, 108, 175, 130, 184, 152, 189, 172, 195, 187, 203, 215, 216, 239,
         237, 255, 247},
    };
    return curves;
}

namespace {

// Tone steps (after a grey step where grey is set), then the strip of type
// id - 210 indexed by the toned grey, blended in mode at the opacity.
struct StripRecipe {
    int32_t id;
    bool grey;
    ToneChain tone;
    Mode mode;
    float opacity;
};

const StripRecipe* FindStripRecipe(int32_t id) {
    static const StripRecipe recipes[] = {
        {211, false, ToneChain().Curves(October14Curves211()), Mode::SoftLight, 0.3f},
        // Faded gold: lifted blacks, lowered whites, the gold-to-black strip in soft light.
        {212, false, ToneChain().Curves(AllChannels({0, 20, 128, 140, 255, 240})), Mode::SoftLight, 0.4f},
        // Ember: a touch of contrast, the dark-to-orange strip screened lightly.
        {213, false, ToneChain().Contrast(10), Mode::Screen, 0.25f},
        // Tricolour: clipped ends with a soft gamma, the purple-green-orange strip in soft light.
        {214, false, ToneChain().Levels(Lv(10, 240, 0, 255, 1.1), Lv(10, 240, 0, 255, 1.1), Lv(10, 240, 0, 255, 1.1)),
         Mode::SoftLight, 0.5f},
        // Hard mono: grey, more contrast, the black-to-white strip in soft light.
        {215, true, ToneChain().Contrast(20), Mode::SoftLight, 0.5f},
        // Dusk: warm reds, lifted and capped blues, the indigo-to-orange strip in soft light.
        {216, false, ToneChain().Curves({{0, 0, 128, 150, 255, 255}, {}, {0, 30, 255, 230}}), Mode::SoftLight, 0.6f},
        // Matte: an S curve with lifted blacks, the black-to-white strip screened lightly.
        {217, false, ToneChain().Curves(AllChannels({0, 35, 64, 60, 192, 205, 255, 240})), Mode::Screen, 0.2f},
        // Soft tricolour: less contrast, the purple-green-orange strip screened.
        {218, false, ToneChain().Contrast(-10), Mode::Screen, 0.3f},
        // Night rust: an S curve, the navy-to-rust strip screened.
        {219, false, ToneChain().Curves(AllChannels({0, 0, 80, 70, 180, 195, 255, 255})), Mode::Screen, 0.45f},
        // Soft mono: grey, narrowed output levels, the black-to-white strip in soft light.
        {220, true, ToneChain().Levels(Lv(20, 235, 10, 245, 1.2), Lv(20, 235, 10, 245, 1.2), Lv(20, 235, 10, 245, 1.2)),
         Mode::SoftLight, 0.35f},
    };
    for (const StripRecipe& r : recipes)
        if (r.id == id) return &r;
    return nullptr;
}

}  // namespace

void October14Filters::Run() {
    const StripRecipe* recipe = FindStripRecipe(id);
    if (!recipe) return;
    const GradientStrip strip(id - 210);  // 211 type 1 ... 220 type 10
    grade::StripPass(*this, strip, recipe->mode, recipe->opacity, &recipe->tone, recipe->grey);
    ReportFinished(pixels, width, height);
}

}  // namespace morvex
