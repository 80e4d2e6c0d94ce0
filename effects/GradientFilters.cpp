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

void Recipe0416(Algorithm& a, int32_t id, const int32_t* layer) {
    switch (id) {
        case 301:
            ToneChain().Colour(Mode::Overlay, 0x9B9F73, 0.7f).Apply(a);
            grade::LayerPass(a, layer, Mode::Multiply, 1.0f);
            ToneChain().Colour(Mode::Exclusion, 0x071339, 0.5f).Apply(a);
            break;
        case 302:
            grade::LayerPass(a, layer, Mode::Color, 0.6f);
            ToneChain().Colour(Mode::Exclusion, 0x09142F, 0.7f).Apply(a);
            break;
        case 303:
            grade::LayerPass(a, layer, Mode::Multiply, 1.0f);
            ToneChain().Colour(Mode::Overlay, 0xAA9F8B, 0.82f).Apply(a);
            break;
        case 304:
            grade::LayerPass(a, layer, Mode::Screen, 0.85f);
            break;
        case 305:
            // Warm paper: lifted curve, multiplied by the cream layer, soft amber light.
            ToneChain().Curves(grade::AllChannels({0, 10, 128, 135, 255, 250})).Apply(a);
            grade::LayerPass(a, layer, Mode::Multiply, 1.0f);
            ToneChain().Colour(Mode::SoftLight, 0xF2D3A8, 0.5f).Apply(a);
            break;
        case 306:
            // Violet haze: blue lifted, violet layer in soft light, a faint dark-blue exclusion.
            ToneChain().Curves({{}, {}, {0, 20, 255, 240}}).Apply(a);
            grade::LayerPass(a, layer, Mode::SoftLight, 0.6f);
            ToneChain().Colour(Mode::Exclusion, 0x10082A, 0.4f).Apply(a);
            break;
        case 307:
            // Peach light: multiplied by the white-to-yellow layer, then a muted overlay.
            grade::LayerPass(a, layer, Mode::Multiply, 1.0f);
            ToneChain().Colour(Mode::Overlay, 0xA89A80, 0.5f).Apply(a);
            break;
        case 308:
            // Rose contrast: an S curve, the pink layer in soft light.
            ToneChain().Curves(grade::AllChannels({0, 0, 70, 60, 190, 200, 255, 255})).Apply(a);
            grade::LayerPass(a, layer, Mode::SoftLight, 0.7f);
            break;
        case 309:
            // Lime fade: green lifted a little, the lime-to-lilac layer multiplied at 0.8.
            ToneChain().Curves({{}, {0, 10, 128, 132, 255, 250}, {}}).Apply(a);
            grade::LayerPass(a, layer, Mode::Multiply, 0.8f);
            break;
        case 310:
            // Night teal: warmer balance, matte curve, the blue layer screened at half, a dark exclusion.
            ToneChain().ColorBalance(10, 0, -15, 40).Curves(grade::AllChannels({0, 20, 255, 245})).Apply(a);
            grade::LayerPass(a, layer, Mode::Screen, 0.5f);
            ToneChain().Colour(Mode::Exclusion, 0x0A1030, 0.3f).Apply(a);
            break;
        default:
            break;
    }
}

}  // namespace

void GradientFilters0416::Run() {
    int32_t* built = nullptr;
    int32_t* saved = secondPixels;
    const int32_t savedWidth = secondWidth, savedHeight = secondHeight;
    const bool known = id >= 301 && id <= 310;
    // A supplied second image is the layer only when it covers the picture.
    const bool supplied = secondPixels && secondWidth == width && secondHeight == height;
    if (known && !supplied && PixelCount() > 0) built = BuildGradientLayer(*this, id - 250);
    if (known) Recipe0416(*this, id, supplied ? secondPixels : built);
    ReportFinished(pixels, width, height);
    if (built) {
        delete[] built;
        secondPixels = saved;
        secondWidth = savedWidth;
        secondHeight = savedHeight;
    }
}

}  // namespace morvex
