/*
 * Applies one of six colour grades to the algorithm's pixel buffer. Run picks the recipe by id,
 * builds it as a chain of tone steps and passes the algorithm itself to the chain's Apply. A
 * completed recipe ends in one finished report for the buffer; an id without a recipe returns
 * before that report.
 */
#include "effects/FiltersJune14.h"

#include "effects/GradeSteps.h"

namespace morvex {

using grade::AllChannels;
using grade::Mode;
using grade::ToneChain;

namespace {

// Sets the input white point and leaves the other fields at their defaults. Recipe 202 uses it to
// give its three channels different white points: 215, 195 and 141.
steps::LevelsChannel InWhite(int32_t white) {
    steps::LevelsChannel c;
    c.inWhite = white;
    return c;
}

}  // namespace

void FiltersJune14::Run() {
    switch (id) {
        case 201:
            ToneChain()
                .Colour(Mode::Lighten, 0x3587B1, 0.26f)
                .Curves({{}, {0, 0, 63, 48, 143, 130, 255, 255}, {0, 0, 77, 87, 204, 196, 255, 255}})
                .Apply(*this);
            break;
        case 202:
            ToneChain()
                .Levels(InWhite(215), InWhite(195), InWhite(141), 0.42f)
                .Curves({{}, {}, {0, 0, 78, 93, 255, 255}})
                .Colour(Mode::SoftLight, 0xFAB397)
                .Apply(*this);
            break;
        case 203:
            ToneChain()
                .ColorBalance(-66, -100, -57, 40)
                .SelfBlend(Mode::Overlay, true)
                .Curves(AllChannels({0, 0, 53, 91, 125, 152, 255, 255}))
                .Curves({{}, {0, 0, 120, 128, 255, 255}, {0, 0, 184, 210, 255, 255}})
                .Apply(*this);
            break;
        case 204:
            ToneChain().ColorBalance(34, 54, 72, 40).SelfBlend(Mode::Overlay, true).Apply(*this);
            break;
        case 205:
            ToneChain()
                .Curves({{0, 0, 24, 37, 133, 143, 255, 255},
                         {0, 0, 67, 44, 136, 164, 255, 255},
                         {0, 0, 92, 146, 255, 255}})
                .Apply(*this);
            break;
        case 206:
            // The order matters: the saturation pass works on the blended result and the curves
            // then shape the saturated pixels, so joining the two chains would change the outcome.
            ToneChain().ColorBalance(36, 22, -100, 40).SelfBlend(Mode::Multiply, false, 0.83f).Apply(*this);
            grade::SaturationPass(*this, 20);
            ToneChain()
                .Curves(AllChannels({0, 49, 87, 147, 255, 255}))
                .Curves({{0, 0, 114, 123, 255, 255}, {}, {0, 39, 113, 125, 255, 255}})
                .Apply(*this);
            break;
        default:
            return;
    }
    ReportFinished(pixels, width, height);
}

}  // namespace morvex
