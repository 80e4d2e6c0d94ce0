#include "effects/GradientFilters.h"

#include "effects/GradeSteps.h"
#include "effects/GradientMaps.h"

namespace morvex {

using grade::Mode;
using grade::ToneChain;

void GradientFilters::Run() {
    if (id >= 250 && id <= 274) {
        const GradientMap map(id);
        map.Apply(*this);
    }
    ReportFinished(pixels, width, height);
}

namespace {

// One pass per pixel: the tone steps before the layer, the layer blend, the
// tone steps after it.
struct LayerRecipe {
    int32_t id;
    ToneChain before;
    Mode mode;
    float opacity;
    ToneChain after;
};

const LayerRecipe* FindLayerRecipe(int32_t id) {
    static const LayerRecipe recipes[] = {
        {301, ToneChain().Colour(Mode::Overlay, 0x9B9F73, 0.7f), Mode::Multiply, 1.0f,
         ToneChain().Colour(Mode::Exclusion, 0x071339, 0.5f)},
        {302, ToneChain(), Mode::Color, 0.6f, ToneChain().Colour(Mode::Exclusion, 0x09142F, 0.7f)},
        {303, ToneChain(), Mode::Multiply, 1.0f, ToneChain().Colour(Mode::Overlay, 0xAA9F8B, 0.82f)},
        {304, ToneChain(), Mode::Screen, 0.85f, ToneChain()},
        // Warm paper: a lifted curve, multiplied by the cream layer, a soft amber light.
        {305, ToneChain().Curves(grade::AllChannels({0, 10, 128, 135, 255, 250})), Mode::Multiply, 1.0f,
         ToneChain().Colour(Mode::SoftLight, 0xF2D3A8, 0.5f)},
        // Violet haze: blue lifted, the violet layer in soft light, a faint dark-blue exclusion.
        {306, ToneChain().Curves({{}, {}, {0, 20, 255, 240}}), Mode::SoftLight, 0.6f,
         ToneChain().Colour(Mode::Exclusion, 0x10082A, 0.4f)},
        // Peach light: multiplied by the white-to-yellow layer, then a muted overlay.
        {307, ToneChain(), Mode::Multiply, 1.0f, ToneChain().Colour(Mode::Overlay, 0xA89A80, 0.5f)},
        // Rose contrast: an S curve, the pink layer in soft light.
        {308, ToneChain().Curves(grade::AllChannels({0, 0, 70, 60, 190, 200, 255, 255})), Mode::SoftLight, 0.7f,
         ToneChain()},
        // Lime fade: green lifted a little, the lime-to-lilac layer multiplied at 0.8.
        {309, ToneChain().Curves({{}, {0, 10, 128, 132, 255, 250}, {}}), Mode::Multiply, 0.8f, ToneChain()},
        // Night teal: a warmer balance, a matte curve, the blue layer screened at half, a dark exclusion.
        {310, ToneChain().ColorBalance(10, 0, -15, 40).Curves(grade::AllChannels({0, 20, 255, 245})), Mode::Screen,
         0.5f, ToneChain().Colour(Mode::Exclusion, 0x0A1030, 0.3f)},
    };
    for (const LayerRecipe& r : recipes)
        if (r.id == id) return &r;
    return nullptr;
}

}  // namespace

void GradientFilters0416::Run() {
    const LayerRecipe* recipe = FindLayerRecipe(id);
    int32_t* built = nullptr;
    int32_t* saved = secondPixels;
    const int32_t savedWidth = secondWidth, savedHeight = secondHeight;
    // A supplied second image is the layer only when it covers the picture.
    const bool supplied = secondPixels && secondWidth == width && secondHeight == height;
    if (recipe && !supplied && PixelCount() > 0) built = BuildGradientLayer(*this, id - 250);
    if (recipe)
        grade::LayerPass(*this, supplied ? secondPixels : built, recipe->mode, recipe->opacity, &recipe->before,
                         &recipe->after);
    ReportFinished(pixels, width, height);
    if (built) {
        delete[] built;
        secondPixels = saved;
        secondWidth = savedWidth;
        secondHeight = savedHeight;
    }
}

}  // namespace morvex
