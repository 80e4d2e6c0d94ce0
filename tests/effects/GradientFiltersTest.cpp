/*
 * Runs two kinds of gradient filter over small pictures and compares the pixels with values worked
 * out here. One maps the picture onto the colours of a gradient; the other blends it with a layer,
 * either the second image set by the test or one the run builds itself. A second image serves as
 * the layer only if it covers the picture, and the caller's pointer must survive the run either
 * way. The expected values come from small integer helpers whose truncation matters, since most
 * comparisons are exact.
 */
#include "effects/GradientFilters.h"

#include <gtest/gtest.h>

#include <vector>

#include "RecordingListener.h"
#include "TestPhoto.h"
#include "effects/GradeSteps.h"
#include "effects/GradientMaps.h"

using namespace morvex;
using testsupport::Argb;
using testsupport::RecordingListener;

namespace {

// Blend formulas written out for the checks.
int Screen(int a, int b) { return 255 - (((255 - a) * (255 - b)) >> 8); }
// The branch changes between 126 and 127. The dark side doubles after the shift, so its results
// are even: 100 over 100 gives (10000 >> 8) * 2 = 78.
int Overlay(int a, int b) { return a > 126 ? 255 - (((255 - a) * (255 - b) * 2) >> 8) : ((a * b) >> 8) * 2; }
int Exclusion(int a, int b) { return a + b - ((a * b * 2) >> 8); }
// Mixes result r over original a with opacity o. Each product is cut to an integer by itself, so
// Fade(77, 201, 0.5f) is 38 + 100 = 138, where a single cut of the sum would give 139.
int Fade(int r, int a, float o) { return int(r * o) + int((1.0f - o) * a); }
int Channel(int32_t w, int shift) { return (uint32_t(w) >> shift) & 0xFF; }

TEST(GradientFilters, MapsBlackAndWhiteToTheGradientEnds) {
    std::vector<int32_t> black(12, Argb(255, 0, 0, 0)), white(12, Argb(255, 255, 255, 255));
    RecordingListener listener;
    GradientFilters a(&listener, black.data(), 4, 3, 250);
    a.Run();
    GradientFilters b(&listener, white.data(), 4, 3, 250);
    b.Run();
    for (int32_t v : black) EXPECT_EQ(uint32_t(v), 0xff292829u);
    const GradientStrip strip(250);
    // White lands on entry 254 of the strip, one short of the last possible byte value, hence the
    // tolerance of 2 against the end colour below.
    for (int32_t v : white) EXPECT_EQ(v, Argb(255, strip.red[254], strip.green[254], strip.blue[254]));
    // Near the end of the line: between "#ff330776" at 0.13 and "#fffbdd97" at 1.
    EXPECT_NEAR(strip.red[254], 0xfb, 2);
    EXPECT_EQ(listener.started, 0);
    EXPECT_EQ(listener.finished.size(), 2u);
}

struct LayerCase {
    int32_t id;
    int32_t picture, layer;
    int32_t expected;
};

// Recipes worked through by hand with a supplied uniform layer.
TEST(GradientFilters0416, BlendsWithASuppliedLayerAndKeepsIt) {
    const int32_t p = Argb(255, 200, 90, 30), l = Argb(255, 40, 160, 220);
    // Red traced through: overlay of 200 with 0x9B gives 213, faded at 0.7 to 149 + 60 = 209.
    // Multiplied by the layer's 40 it drops to 32, exclusion with 0x07 makes 38, and half of each
    // gives 19 + 16 = 35.
    auto r301 = [&](int shift, int colour) {
        const int a = Channel(p, shift), b = Channel(l, shift);
        int v = Fade(Overlay(a, colour), a, 0.7f);
        v = (v * b) >> 8;
        return Fade(Exclusion(v, (0x071339 >> shift) & 0xFF), v, 0.5f);
    };
    auto r304 = [&](int shift) {
        const int a = Channel(p, shift), b = Channel(l, shift);
        return Fade(Screen(a, b), a, 0.85f);
    };
    const LayerCase cases[] = {
        {301, p, l, Argb(255, r301(16, 0x9B), r301(8, 0x9F), r301(0, 0x73))},
        {304, p, l, Argb(255, r304(16), r304(8), r304(0))},
    };
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<int32_t> img(6, c.picture), layer(6, c.layer);
        RecordingListener listener;
        GradientFilters0416 f(&listener, img.data(), 3, 2, c.id);
        // The layer has the picture's 3 x 2 size, so it is used as given. The run may only read
        // it: pointer and contents are compared afterwards.
        f.secondPixels = layer.data();
        f.secondWidth = 3;
        f.secondHeight = 2;
        f.Run();
        for (int32_t v : img) EXPECT_EQ(v, c.expected);
        EXPECT_EQ(f.secondPixels, layer.data());
        EXPECT_EQ(layer, std::vector<int32_t>(6, c.layer));
        EXPECT_EQ(listener.finished.size(), 1u);
    }
}

// Colour mode: a grey layer has no hue or saturation, so the picture turns
// to the grey of its own lightness, mixed at 0.6.
TEST(GradientFilters0416, ColourModeTakesTheLayersHueAndSaturation) {
    const int32_t p = Argb(255, 220, 100, 40);
    std::vector<int32_t> img(4, p), layer(4, Argb(255, 128, 128, 128));
    GradientFilters0416 f(nullptr, img.data(), 2, 2, 302);
    f.secondPixels = layer.data();
    f.secondWidth = 2;
    f.secondHeight = 2;
    f.Run();
    const int grey = int(((220 + 40) / 2.0f / 255.0f) * 255);  // lightness (max + min) / 2
    const int ex[3] = {0x09, 0x14, 0x2F};
    const int src[3] = {220, 100, 40};
    int out[3];
    for (int c = 0; c < 3; ++c) {
        const int v = Fade(grey, src[c], 0.6f);
        out[c] = Fade(Exclusion(v, ex[c]), v, 0.7f);
    }
    // One step of tolerance allows for the float conversion to lightness and back.
    for (int32_t v : img) {
        EXPECT_NEAR(Channel(v, 16), out[0], 1);
        EXPECT_NEAR(Channel(v, 8), out[1], 1);
        EXPECT_NEAR(Channel(v, 0), out[2], 1);
    }
}

// Colour mode over varied pictures and layers, against the core's conversions
// pixel by pixel: hue and saturation of the layer, lightness of the picture,
// mixed at 0.6, then the exclusion of 302.
TEST(GradientFilters0416, ColourModeMatchesTheCoreConversions) {
    const int32_t w = 64, h = 48;
    const std::vector<int32_t> photo = testsupport::MakePhoto(w, h);
    std::vector<int32_t> layer(size_t(w) * h);
    // 7919 shares no factor with the 3072 pixels, so the index visits each pixel once in scattered
    // order. The XOR then changes the colour bits of two pixels in three and leaves alpha alone.
    for (size_t i = 0; i < layer.size(); ++i) layer[i] = photo[(i * 7919) % photo.size()] ^ int32_t(0x00305070 * (i % 3));
    for (uint8_t swap : {1, 0}) {
        SCOPED_TRACE(int(swap));
        std::vector<int32_t> img = photo;
        GradientFilters0416 f(nullptr, img.data(), w, h, 302);
        f.swapRedBlue = swap;
        f.secondPixels = layer.data();
        f.secondWidth = w;
        f.secondHeight = h;
        f.Run();
        for (size_t i = 0; i < img.size(); ++i) {
            // The same photo words are read in either channel order, as the flag says. The layer
            // is read with red in the high byte in both passes.
            const int r = Channel(photo[i], swap ? 16 : 0), g = Channel(photo[i], 8), b = Channel(photo[i], swap ? 0 : 16);
            float lh, ll, ls, ph, pl, ps;
            RgbToHsl(Channel(layer[i], 16), Channel(layer[i], 8), Channel(layer[i], 0), &lh, &ll, &ls);
            RgbToHsl(r, g, b, &ph, &pl, &ps);
            int cr, cg, cb;
            // The arguments go in the order hue, lightness, saturation; the middle one comes from
            // the picture and the others from the layer.
            HslToRgb(&cr, &cg, &cb, lh, pl, ls);
            const int src[3] = {r, g, b}, mixed[3] = {cr, cg, cb}, ex[3] = {0x09, 0x14, 0x2F};
            int out[3];
            for (int c = 0; c < 3; ++c) {
                const int v = Fade(mixed[c], src[c], 0.6f);
                out[c] = Fade(Exclusion(v, ex[c]), v, 0.7f);
            }
            ASSERT_EQ(img[i], Algorithm::PackWord(out[0], out[1], out[2], swap)) << i;
        }
    }
}

// A second image that does not cover the picture is not read as the layer;
// the run builds its own and puts the given one back.
TEST(GradientFilters0416, SecondImageOfAnotherSizeIsLeftAlone) {
    const std::vector<int32_t> photo = testsupport::MakePhoto(16, 12);
    // Four black pixels cannot cover 16 x 12. The result must equal that of a run with no second
    // image at all.
    std::vector<int32_t> withSmall = photo, plain = photo, small(4, Argb(255, 0, 0, 0));
    GradientFilters0416 a(nullptr, withSmall.data(), 16, 12, 303);
    a.secondPixels = small.data();
    a.secondWidth = 2;
    a.secondHeight = 2;
    a.Run();
    GradientFilters0416 b(nullptr, plain.data(), 16, 12, 303);
    b.Run();
    EXPECT_EQ(withSmall, plain);
    EXPECT_EQ(a.secondPixels, small.data());
    EXPECT_EQ(a.secondWidth, 2);
    EXPECT_EQ(b.secondPixels, nullptr);
}

TEST(GradientFilters0416, LayerFollowsTheGradientAngle) {
    // 303 multiplies by type 53 at 35 degrees: opposite corners differ.
    std::vector<int32_t> img(64 * 48, Argb(255, 255, 255, 255));
    GradientFilters0416 f(nullptr, img.data(), 64, 48, 303);
    f.Run();
    // The picture is plain white, so a difference between corners can only come from the layer.
    // Both diagonals are compared: top left with bottom right, then bottom left with top right.
    EXPECT_NE(img.front(), img.back());
    EXPECT_NE(img[47 * 64], img[63]);
}

TEST(BlendFormulas, EdgeValues) {
    using namespace grade::formula;
    // Dodge with 255 and burn with 0 are the cases where the usual formulas divide by zero. Black
    // stays black under dodge, while even 1 jumps to 255.
    EXPECT_EQ(ColorDodge(0, 255), 0);
    EXPECT_EQ(ColorDodge(1, 255), 255);
    EXPECT_EQ(ColorDodge(100, 100), 164);
    EXPECT_EQ(ColorBurn(200, 0), 0);
    EXPECT_EQ(ColorBurn(200, 130), 147);
    EXPECT_EQ(Diff(30, 200), 170);
    EXPECT_EQ(Overlay(127, 255), 255);
    EXPECT_EQ(Overlay(126, 255), 250);
    // Dividing by 256 instead of 255 costs one step: 65025 / 256 is cut to 254, so white times
    // white is not quite white.
    EXPECT_EQ(Multiply(255, 255), 254);
    EXPECT_EQ(Screen(200, 0), 201);
    EXPECT_EQ(LinearDodge(100, 155), 255);
    EXPECT_EQ(SoftLight(0, 255), 0);
    EXPECT_EQ(SoftLight(255, 0), 255);
    const grade::Fade half(0.5f);
    // The product 20000 / 256 is cut to 78, and half of each value gives 39 + 100 = 139.
    EXPECT_EQ(half(Multiply(200, 100), 200), 139);
}

}  // namespace
