/*
 * Tones a picture by multiplying each channel with a colour-balanced, brightness-shifted value
 * looked up in tables. Run picks one of two variants by id, and both rewrite pixels in place
 * before the single finished report. One variant looks its tone up by the pixel's grey, the other
 * by the channel's own value.
 */
#include "effects/SelfMadeAlgorithm.h"

#include "effects/Recipe.h"

namespace morvex {

namespace {
constexpr int32_t kStrength = 40;
}

void SelfMadeAlgorithm::Run() {
    switch (effectId) {
        case 14:
            RunGreyTone();
            break;
        case 25:
            RunColourTone();
            break;
        default:
            return;
    }
    ReportFinished(pixels, width, height);
}

// GS ; CC r=100 g=0 b=-100 s=40 on the grey ; BR -10 ; times the original.
void SelfMadeAlgorithm::RunGreyTone() {
    int32_t ccRed[256], ccGreen[256], ccBlue[256], bright[256];
    steps::ColorBalanceTables(100, 0, -100, kStrength, ccRed, ccGreen, ccBlue);
    steps::BrightnessTable(-10, bright);
    int32_t toneRed[256], toneGreen[256], toneBlue[256];
    for (int32_t i = 0; i < 256; ++i) {
        // Balance comes first, then brightness, with no index mask, so the balance tables must
        // stay within 0..255. Green has a shift of 0 and takes the brightness step alone.
        toneRed[i] = bright[ccRed[i]];
        toneGreen[i] = bright[i];
        toneBlue[i] = bright[ccBlue[i]];
    }
    const GreyWeights grey;
    uint32_t* p = reinterpret_cast<uint32_t*>(pixels);
    const int32_t n = PixelCount();
    for (int32_t i = 0; i < n; ++i) {
        int32_t r, g, b;
        SplitWord(p[i], swapRedBlue, r, g, b);
        // The tone depends on all three channels through this grey, so the product cannot be
        // folded into per-channel tables.
        const int32_t k = grey.Grey(r, g, b);
        p[i] = static_cast<uint32_t>(PackWord(MultiplyChannel(r, toneRed[k]), MultiplyChannel(g, toneGreen[k]),
                                              MultiplyChannel(b, toneBlue[k]), swapRedBlue));
    }
}

// CC r=127 g=-127 b=0 s=40 ; BR 40 ; times the original.
void SelfMadeAlgorithm::RunColourTone() {
    int32_t ccRed[256], ccGreen[256], ccBlue[256], bright[256];
    steps::ColorBalanceTables(127, -127, 0, kStrength, ccRed, ccGreen, ccBlue);
    steps::BrightnessTable(40, bright);
    // Each channel's result depends on that channel alone.
    int32_t outRed[256], outGreen[256], outBlue[256];
    for (int32_t i = 0; i < 256; ++i) {
        // The multiply by the original is folded in too: entry i holds i times its own toned
        // value, leaving one lookup per channel.
        outRed[i] = MultiplyChannel(i, bright[ccRed[i]]);
        outGreen[i] = MultiplyChannel(i, bright[ccGreen[i]]);
        outBlue[i] = MultiplyChannel(i, bright[i]);
    }
    ApplyChannelTables(outRed, outGreen, outBlue);
}

}  // namespace morvex
