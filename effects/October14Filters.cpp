#include "effects/October14Filters.h"

namespace morvex {

using grade::AllChannels;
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

steps::LevelsChannel Lv(int32_t inBlack, int32_t inWhite, int32_t outBlack, int32_t outWhite, double gamma) {
    steps::LevelsChannel c;
    c.inBlack = inBlack;
    c.inWhite = inWhite;
    c.outBlack = outBlack;
    c.outWhite = outWhite;
    c.gamma = gamma;
    return c;
}

}  // namespace

void October14Filters::Run() {
    if (id < 211 || id > 220) return;
    const GradientStrip strip(id - 210);  // 211 type 1 ... 220 type 10
    switch (id) {
        case 211:
            ToneChain().Curves(October14Curves211()).Apply(*this);
            grade::StripPass(*this, strip, Mode::SoftLight, 0.3f);
            break;
        case 212:
            // Faded gold: lifted blacks, lowered whites, gold-to-black strip in soft light.
            ToneChain().Curves(AllChannels({0, 20, 128, 140, 255, 240})).Apply(*this);
            grade::StripPass(*this, strip, Mode::SoftLight, 0.4f);
            break;
        case 213:
            // Ember: a touch of contrast, the dark-to-orange strip screened lightly.
            ToneChain().Contrast(10).Apply(*this);
            grade::StripPass(*this, strip, Mode::Screen, 0.25f);
            break;
        case 214:
            // Tricolour: clipped ends with a soft gamma, the purple-green-orange strip in soft light.
            ToneChain().Levels(Lv(10, 240, 0, 255, 1.1), Lv(10, 240, 0, 255, 1.1), Lv(10, 240, 0, 255, 1.1)).Apply(*this);
            grade::StripPass(*this, strip, Mode::SoftLight, 0.5f);
            break;
        case 215:
            // Hard mono: grey, more contrast, the black-to-white strip in soft light.
            grade::GreyPass(*this);
            ToneChain().Contrast(20).Apply(*this);
            grade::StripPass(*this, strip, Mode::SoftLight, 0.5f);
            break;
        case 216:
            // Dusk: warm reds, lifted and capped blues, the indigo-to-orange strip in soft light.
            ToneChain().Curves({{0, 0, 128, 150, 255, 255}, {}, {0, 30, 255, 230}}).Apply(*this);
            grade::StripPass(*this, strip, Mode::SoftLight, 0.6f);
            break;
        case 217:
            // Matte: an S curve with lifted blacks, the black-to-white strip screened lightly.
            ToneChain().Curves(AllChannels({0, 35, 64, 60, 192, 205, 255, 240})).Apply(*this);
            grade::StripPass(*this, strip, Mode::Screen, 0.2f);
            break;
        case 218:
            // Soft tricolour: less contrast, the purple-green-orange strip screened.
            ToneChain().Contrast(-10).Apply(*this);
            grade::StripPass(*this, strip, Mode::Screen, 0.3f);
            break;
        case 219:
            // Night rust: an S curve, the navy-to-rust strip screened.
            ToneChain().Curves(AllChannels({0, 0, 80, 70, 180, 195, 255, 255})).Apply(*this);
            grade::StripPass(*this, strip, Mode::Screen, 0.45f);
            break;
        case 220:
            // Soft mono: grey, narrowed output levels, the black-to-white strip in soft light.
            grade::GreyPass(*this);
            ToneChain().Levels(Lv(20, 235, 10, 245, 1.2), Lv(20, 235, 10, 245, 1.2), Lv(20, 235, 10, 245, 1.2)).Apply(*this);
            grade::StripPass(*this, strip, Mode::SoftLight, 0.35f);
            break;
    }
    ReportFinished(pixels, width, height);
}

}  // namespace morvex
