#include "effects/February15Filters.h"

#include "effects/GradeSteps.h"

namespace morvex {

using grade::AllChannels;
using grade::Lv;
using grade::Mode;
using grade::ToneChain;

void February15Filters::Run() {
    switch (id) {
        case 221:
            // The brightness step of -10 that goes with the contrast is left out of the result.
            ToneChain().Curves(AllChannels({0, 53, 59, 82, 128, 127, 200, 180, 255, 255})).Apply(*this);
            grade::SaturationPass(*this, -15);
            ToneChain().Contrast(-10).Apply(*this);
            break;
        case 222:
            // Sunset duotone: a lifted matte curve, purple-to-orange in soft light, then bronze-to-black screened.
            grade::StripPass(*this, GradientStrip(104), Mode::SoftLight, 0.5f,
                             &ToneChain().Curves(AllChannels({0, 20, 255, 245})));
            grade::StripPass(*this, GradientStrip(105), Mode::Screen, 0.3f);
            break;
        case 223:
            // Cool film: warm mids in red, capped green, lifted and lowered blue, a little contrast.
            ToneChain()
                .Curves({{0, 10, 128, 140, 255, 255}, {0, 0, 128, 128, 255, 250}, {0, 25, 128, 120, 255, 230}})
                .Contrast(10)
                .Apply(*this);
            break;
        case 224:
            // Bright mono glow: lifted blacks, the black-to-white (white from 0.7) strip in soft light.
            grade::StripPass(*this, GradientStrip(100), Mode::SoftLight, 0.6f,
                             &ToneChain().Curves(AllChannels({0, 15, 255, 255})));
            break;
        case 225:
            // Punchy: more contrast, the black-to-white strip in soft light at 0.7.
            grade::StripPass(*this, GradientStrip(7), Mode::SoftLight, 0.7f, &ToneChain().Contrast(15));
            break;
        case 226:
            // Violet dusk: an S curve in red and blue, the purple-to-orange strip in soft light.
            grade::StripPass(*this, GradientStrip(101), Mode::SoftLight, 0.45f,
                             &ToneChain().Curves({{0, 0, 90, 80, 170, 185, 255, 255}, {}, {0, 15, 255, 240}}));
            break;
        case 227:
            // Faded tricolour: raised output black, the magenta-teal-brown strip in soft light.
            grade::StripPass(
                *this, GradientStrip(102), Mode::SoftLight, 0.4f,
                &ToneChain().Levels(Lv(0, 255, 20, 250, 1.0), Lv(0, 255, 20, 250, 1.0), Lv(0, 255, 20, 250, 1.0)));
            break;
        case 228:
            // Blue-amber: a little less contrast, the blue-to-amber strip screened.
            grade::StripPass(*this, GradientStrip(103), Mode::Screen, 0.25f, &ToneChain().Contrast(-5));
            break;
        default:
            return;
    }
    ReportFinished(pixels, width, height);
}

}  // namespace morvex
