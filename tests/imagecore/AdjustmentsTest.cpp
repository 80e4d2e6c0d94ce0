/*
 * Checks the basic colour adjustments, from brightness to invert, together with the pixel kernels
 * beneath them. Three kinds of expectation are used: lookup tables compared with their formulas,
 * single pixels worked out by hand, and long buffers compared with one-pixel reference functions.
 * The algorithms are built around a caller's buffer, take their channel order from swapRedBlue,
 * and change the words in place when Run is called. Kernel tests call each code path directly and
 * skip those the processor cannot run. The listener counts matter as well, because some
 * adjustments report a start and others only the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "RecordingListener.h"
#include "VectorLevels.h"
#include "imagecore/Adjustments.h"
#include "imagecore/PixelKernels.h"

using morvex::BrightnessAlgorithm;
using morvex::ChangeColorAlgorithm;
using morvex::ContrastAlgorithm;
using morvex::HueSaturationAlgorithm;
using morvex::InvertAlgorithm;
using morvex::TemperatureAlgorithm;
using testsupport::Argb;
using testsupport::RecordingListener;

namespace {

// The same seed gives the same words on every run, so a failure can be repeated. Folding the high
// bits down matters because the low bits of such a generator repeat after short periods. Alpha is
// random too.
std::vector<int32_t> RandomWords(size_t n, uint32_t seed) {
    std::vector<int32_t> v(n);
    for (auto& x : v) {
        seed = seed * 1664525u + 1013904223u;
        x = static_cast<int32_t>(seed ^ (seed >> 13));
    }
    return v;
}

int Channel(int32_t word, int shift) {
    return (static_cast<uint32_t>(word) >> shift) & 0xFF;
}

// The per-pixel steps written out one pixel at a time.
int32_t ReferenceHueSaturation(HueSaturationAlgorithm& a, int32_t word, bool swap, int hueValue, int satValue) {
    const uint32_t w = static_cast<uint32_t>(word);
    // These are the bit positions of red and blue. With swap set, red sits in bits 16 to 23;
    // without it, in bits 0 to 7. Green and alpha do not move.
    const int rs = swap ? 16 : 0, bs = swap ? 0 : 16;
    a.RgbToHsv((w >> rs) & 0xFF, (w >> 8) & 0xFF, (w >> bs) & 0xFF);
    uint32_t alpha = 0xFF000000u;
    if (hueValue != 0) {
        // Hue is a fraction of a full turn, so a value of 50 adds half a turn. The sum may leave 0
        // to 1, which HsvToRgb has to cope with.
        a.h = a.h + hueValue * 0.5f / 50.0f;
    } else {
        // Raising saturation is damped by 0.6: 50 gives a factor of 1.6, while -50 gives 0 and
        // removes all colour.
        const float k = satValue < 1 ? satValue / 50.0f : satValue * 0.6f / 50.0f;
        a.s = a.s * (1 + k);
        // Without the clamp, 0.75 * 1.6 = 1.2 would give a negative smallest channel. Values below
        // -50 make the factor negative, which the lower bound catches.
        a.s = a.s < 0 ? 0 : (a.s > 1 ? 1 : a.s);
        // Only the saturation branch keeps the alpha of the word; a hue shift makes the pixel
        // opaque.
        alpha = w & 0xFF000000u;
    }
    int32_t r, g, b;
    a.HsvToRgb(&r, &g, &b);
    return static_cast<int32_t>(alpha | (uint32_t(r) << rs) | (uint32_t(g) << 8) | (uint32_t(b) << bs));
}

// The saturation record's step on one word, channel by channel.
int32_t ReferenceSaturation(int32_t word, bool swap, float scale) {
    const uint32_t w = static_cast<uint32_t>(word);
    const int rs = swap ? 16 : 0, bs = swap ? 0 : 16;
    const int32_t r = (w >> rs) & 0xFF, g = (w >> 8) & 0xFF, b = (w >> bs) & 0xFF;
    const int32_t mx = std::max({r, g, b});
    // One factor is computed for the pixel from its largest channel and the spread between largest
    // and smallest. The same factor then serves all three channels.
    const float f = morvex::kernels::SaturationFactor(mx, mx - std::min({r, g, b}), scale);
    using morvex::kernels::SaturatedChannel;
    return static_cast<int32_t>((w & 0xFF000000u) | uint32_t(SaturatedChannel(r, mx, f)) << rs |
                                uint32_t(SaturatedChannel(g, mx, f)) << 8 | uint32_t(SaturatedChannel(b, mx, f)) << bs);
}

// Gives the whole multiplier, unlike k in the reference above: 1 for 0, 0 for -50 and 1.6 for 50.
float SliderScale(int sat) { return 1 + (sat < 1 ? sat / 50.0f : sat * 0.6f / 50.0f); }

}  // namespace

// ------------------------------------------------------------------ brightness / contrast

TEST(Brightness, TableFollowsIntegerFormula) {
    for (int v = -60; v <= 60; ++v) {
        BrightnessAlgorithm b(v);
        for (int i = 0; i < 256; ++i) {
            // Integer division truncates toward zero, so 1 gives +2 and -1 gives -2, and 50 gives
            // +127. The loop goes past 50 on both sides to show that the formula simply continues
            // there.
            int expected = i + v * 127 / 50;
            expected = expected < 0 ? 0 : (expected > 255 ? 255 : expected);
            ASSERT_EQ(b.table[i], expected) << v << " " << i;
        }
    }
    BrightnessAlgorithm up(50), down(-50);
    EXPECT_EQ(up.table[0], 127);
    EXPECT_EQ(up.table[200], 255);
    EXPECT_EQ(down.table[100], 0);
    BrightnessAlgorithm zero(0);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(zero.table[i], i);
    BrightnessAlgorithm huge(2000000000);  // no overflow in value * 127
    EXPECT_EQ(huge.table[0], 255);
}

TEST(Contrast, TableFollowsSinglePrecisionFormula) {
    for (int v = -60; v <= 60; ++v) {
        ContrastAlgorithm c(v);
        // The comparison is exact, so the float steps must be done in this order and precision. At
        // -60 the scale is -0.2, and the negative products end at 0.
        const float scale = v * 0.02f + 1.0f;
        for (int i = 0; i < 256; ++i) {
            int expected = static_cast<int>(i * scale);
            expected = expected < 0 ? 0 : (expected > 255 ? 255 : expected);
            ASSERT_EQ(c.table[i], expected) << v << " " << i;
        }
    }
    ContrastAlgorithm up(50), down(-50), zero(0);
    EXPECT_EQ(up.table[100], 200);
    // At 50 the scale is 2, so 128 becomes 256 and is the first entry to be capped.
    EXPECT_EQ(up.table[128], 255);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(down.table[i], 0);
        EXPECT_EQ(zero.table[i], i);
    }
    ContrastAlgorithm huge(2000000000);
    EXPECT_EQ(huge.table[1], 255);
    EXPECT_EQ(huge.table[0], 0);
}

TEST(BrightnessContrast, RunKeepsAlphaAndReportsStartedAndFinished) {
    std::vector<int32_t> px = {Argb(0x12, 0, 100, 200), Argb(0x00, 255, 1, 50), Argb(0x80, 10, 20, 30)};
    for (uint8_t swap : {uint8_t(1), uint8_t(0)}) {
        std::vector<int32_t> a = px;
        RecordingListener l;
        BrightnessAlgorithm b(&l, a.data(), 3, 1, 50);
        // A single table serves all three channels, so both channel orders must give the same
        // words. The flag is still switched to show that neither route moves a channel or touches
        // alpha.
        b.swapRedBlue = swap;
        b.Run();
        EXPECT_EQ(a[0], Argb(0x12, 127, 227, 255));
        EXPECT_EQ(a[1], Argb(0x00, 255, 128, 177));
        EXPECT_EQ(a[2], Argb(0x80, 137, 147, 157));
        EXPECT_EQ(l.started, 1);
        ASSERT_EQ(l.finished.size(), 1u);
        EXPECT_EQ(l.finished[0].pixels, a.data());
        EXPECT_EQ(l.finished[0].width, 3);
        EXPECT_EQ(l.finished[0].height, 1);
    }
    std::vector<int32_t> c = px;
    RecordingListener l;
    ContrastAlgorithm k(&l, c.data(), 3, 1, 50);
    k.Run();
    EXPECT_EQ(c[0], Argb(0x12, 0, 200, 255));
    EXPECT_EQ(c[2], Argb(0x80, 20, 40, 60));
    EXPECT_EQ(l.started, 1);
}

TEST(BrightnessContrast, MissingTableStillReports) {
    std::vector<int32_t> px = {Argb(0x12, 1, 2, 3)};
    RecordingListener l;
    BrightnessAlgorithm b(&l, px.data(), 1, 1, 20);
    // The table is a new[] array owned by the algorithm. Setting the pointer to null after the
    // delete keeps the destructor from freeing it again.
    delete[] b.table;
    b.table = nullptr;
    b.Run();
    EXPECT_EQ(px[0], Argb(0x12, 1, 2, 3));
    EXPECT_EQ(l.started, 1);
    EXPECT_EQ(l.finished.size(), 1u);

    RecordingListener empty;
    // Null pixels with a size of zero are accepted, and the end is still reported once.
    ContrastAlgorithm c(&empty, nullptr, 0, 0, 10);
    c.Run();
    EXPECT_EQ(empty.finished.size(), 1u);
}

TEST(BrightnessContrast, LargeBufferMatchesTablePerPixel) {
    auto src = RandomWords(1003, 7);  // odd length: vector tail
    auto px = src;
    // No listener is given, so this also shows that Run works without anyone to report to.
    BrightnessAlgorithm b(nullptr, px.data(), 1003, 1, -23);
    b.Run();
    for (size_t i = 0; i < src.size(); ++i) {
        const uint32_t w = static_cast<uint32_t>(src[i]);
        const uint32_t e = (w & 0xFF000000u) | (uint32_t(b.table[(w >> 16) & 0xFF]) << 16) |
                           (uint32_t(b.table[(w >> 8) & 0xFF]) << 8) | uint32_t(b.table[w & 0xFF]);
        ASSERT_EQ(static_cast<uint32_t>(px[i]), e) << i;
    }
}

// ------------------------------------------------------------------ colour balance

TEST(ChangeColor, OffsetsDependOnStrength) {
    struct Case {
        int attributes[3];
        int strength;
        int offsets[3];
    } cases[] = {
        {{10, 0, -10}, 137, {27, 0, -27}},
        {{10, 0, -10}, 100, {10, 0, -10}},
        {{50, -50, 3}, 40, {20, -20, 1}},
        {{-7, 7, 0}, 33, {-2, 2, 0}},  // truncation toward zero
    };
    for (const Case& c : cases) {
        ChangeColorAlgorithm cc(c.attributes, c.strength);
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < 256; ++i) {
                int e = i + c.offsets[ch];
                e = e < 0 ? 0 : (e > 255 ? 255 : e);
                ASSERT_EQ(cc.tables[ch][i], e) << c.strength << " ch " << ch << " i " << i;
            }
    }
}

TEST(ChangeColor, RunMapsChannelsInTheirOrder) {
    const int32_t attributes[3] = {10, 0, -10};
    for (uint8_t swap : {uint8_t(1), uint8_t(0)}) {
        std::vector<int32_t> px = {Argb(0x33, 100, 100, 100), Argb(0x00, 250, 0, 5)};
        RecordingListener l;
        ChangeColorAlgorithm cc(&l, px.data(), 2, 1, attributes, 137);
        cc.swapRedBlue = swap;
        cc.Run();
        // Alpha 0x33 and 0x00 both become 0xFF, unlike in brightness and contrast. The offsets are
        // clamped per channel: 250 + 27 stops at 255 and 5 - 27 at 0.
        if (swap) {
            EXPECT_EQ(px[0], Argb(0xFF, 127, 100, 73));
            EXPECT_EQ(px[1], Argb(0xFF, 255, 0, 0));
        } else {  // red is bits 0-7
            EXPECT_EQ(px[0], Argb(0xFF, 73, 100, 127));
            // The same word now holds red 5 in its low byte and blue 250 in bits 16 to 23, so they
            // become 32 and 223.
            EXPECT_EQ(px[1], Argb(0xFF, 223, 0, 32));
        }
        EXPECT_EQ(l.finished.size(), 1u);
        EXPECT_EQ(l.started, 0);
    }
}

// ------------------------------------------------------------------ hue / saturation

TEST(HueSaturation, RgbToHsvKnownColours) {
    // The conversion leaves its result in the fields h, s and v, so one object can be reused as
    // long as they are read before the next call. Greys have no hue and must give 0 for h and s;
    // for black the largest channel is 0 and cannot be used as a divisor.
    HueSaturationAlgorithm a(0, 0);
    struct Case {
        int r, g, b;
        float h, s, v;
    } cases[] = {
        {255, 0, 0, 0.0f, 1.0f, 1.0f},   {0, 255, 0, 1 / 3.0f, 1.0f, 1.0f}, {0, 0, 255, 2 / 3.0f, 1.0f, 1.0f},
        {255, 0, 255, 5 / 6.0f, 1.0f, 1.0f}, {128, 128, 128, 0.0f, 0.0f, 128 / 255.0f}, {0, 0, 0, 0.0f, 0.0f, 0.0f},
        {255, 255, 0, 1 / 6.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        a.RgbToHsv(c.r, c.g, c.b);
        EXPECT_NEAR(a.h, c.h, 1e-6) << c.r << "," << c.g << "," << c.b;
        EXPECT_NEAR(a.s, c.s, 1e-6);
        EXPECT_NEAR(a.v, c.v, 1e-6);
    }
}

TEST(HueSaturation, HsvRoundTripIsExact) {
    HueSaturationAlgorithm a(0, 0);
    // The steps 3, 5 and 7 visit 165464 colours. Exact equality means the conversion back has to
    // recover the byte despite float error, since a plain loss of one level would already fail.
    for (int r = 0; r < 256; r += 3)
        for (int g = 0; g < 256; g += 5)
            for (int b = 0; b < 256; b += 7) {
                a.RgbToHsv(r, g, b);
                int rr, gg, bb;
                a.HsvToRgb(&rr, &gg, &bb);
                ASSERT_EQ(rr, r);
                ASSERT_EQ(gg, g);
                ASSERT_EQ(bb, b);
            }
}

// A hue just below a whole turn rounds to sector 6, which has no row of its own.
TEST(HueSaturation, HueJustBelowAWholeTurnIsSectorZero) {
    HueSaturationAlgorithm a(0, 0);
    a.h = -1e-9f;
    a.s = 1.0f;
    a.v = 1.0f;
    // Starting from -1 shows whether the outputs were written at all, as no colour channel can be
    // negative.
    int r = -1, g = -1, b = -1;
    a.HsvToRgb(&r, &g, &b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0);
    // A hue that is not a number fails ordinary range comparisons. It must still end in a defined
    // sector, so red comes out at the full value.
    a.h = std::nanf("");
    a.HsvToRgb(&r, &g, &b);
    EXPECT_EQ(r, 255);
}

TEST(HueSaturation, HalfTurnEitherWayIsTheSame) {
    auto src = RandomWords(4096, 3);
    auto plus = src, minus = src;
    // The two shifts are +0.5 and -0.5, exactly one turn apart. Both must wrap to the same hue,
    // including for hues that drop below 0 on the way.
    const int32_t up[2] = {50, 0}, down[2] = {-50, 0};
    HueSaturationAlgorithm a(nullptr, plus.data(), 64, 64, up);
    HueSaturationAlgorithm b(nullptr, minus.data(), 64, 64, down);
    a.Run();
    b.Run();
    EXPECT_EQ(plus, minus);
    // Pure red becomes cyan; alpha becomes 0xFF.
    std::vector<int32_t> red = {Argb(0x10, 255, 0, 0)};
    HueSaturationAlgorithm c(nullptr, red.data(), 1, 1, up);
    c.Run();
    EXPECT_EQ(red[0], Argb(0xFF, 0, 255, 255));
}

TEST(HueSaturation, SaturationKeepsAlphaAndHueIgnoresSaturation) {
    std::vector<int32_t> px = {Argb(0x40, 200, 100, 50), Argb(0x00, 10, 250, 90)};
    auto grey = px;
    RecordingListener l;
    // The factor is 0, so s becomes 0 and all channels take the value v, the largest channel, and
    // not a weighted grey.
    const int32_t desaturate[2] = {0, -50};
    HueSaturationAlgorithm a(&l, grey.data(), 2, 1, desaturate);
    a.Run();
    for (size_t i = 0; i < px.size(); ++i) {
        const int r = Channel(grey[i], 16);
        EXPECT_EQ(Channel(grey[i], 8), r);
        EXPECT_EQ(Channel(grey[i], 0), r);
        EXPECT_EQ(Channel(grey[i], 24), Channel(px[i], 24));
    }
    EXPECT_EQ(Channel(grey[0], 16), 200);  // grey at the value (max channel)
    ASSERT_EQ(l.finished.size(), 1u);
    EXPECT_EQ(l.started, 0);

    // saturation 50 multiplies s by 1.6: (200, 100, 50) has s 0.75 -> 1
    auto more = px;
    const int32_t saturate[2] = {0, 50};
    HueSaturationAlgorithm b(nullptr, more.data(), 2, 1, saturate);
    b.Run();
    // With s at 1 the smallest channel falls to 0. Green lies a third of the way from smallest to
    // largest, 50 of 150, so it becomes 200 / 3, rounded to 67.
    EXPECT_EQ(more[0], Argb(0x40, 200, 67, 0));

    // with both set, only the hue moves
    auto both = px, hueOnly = px;
    const int32_t pairBoth[2] = {20, -50}, pairHue[2] = {20, 0};
    HueSaturationAlgorithm c(nullptr, both.data(), 2, 1, pairBoth);
    HueSaturationAlgorithm d(nullptr, hueOnly.data(), 2, 1, pairHue);
    c.Run();
    d.Run();
    EXPECT_EQ(both, hueOnly);

    auto untouched = px;
    const int32_t none[2] = {0, 0};
    // With both values 0 even the alpha of 0x00 survives, so this does not go the hue way of
    // making pixels opaque. The listener is shared with the first run, hence two finishes below.
    HueSaturationAlgorithm e(&l, untouched.data(), 2, 1, none);
    e.Run();
    EXPECT_EQ(untouched, px);
    EXPECT_EQ(l.finished.size(), 2u);
}

TEST(HueSaturation, ParameterOnlyFactorAndAdjustPixel) {
    struct Case {
        int value, mode;
        float factor;
    } cases[] = {
        {20, 0, 20 * 0.5f / 50.0f}, {-15, 1, -15 / 50.0f + 1.0f}, {20, 1, 20 * 0.6f / 50.0f + 1.0f},
        {-50, 2, 0.0f},             {0, 1, 1.0f},
    };
    for (const Case& c : cases) {
        HueSaturationAlgorithm a(c.value, c.mode);
        EXPECT_EQ(a.factor, c.factor) << c.value << " " << c.mode;
    }
    HueSaturationAlgorithm grey(-50, 1);
    // AdjustPixel returns an opaque pixel even in the saturation mode, unlike Run, which keeps
    // alpha there.
    EXPECT_EQ(static_cast<uint32_t>(grey.AdjustPixel(Argb(0x00, 200, 100, 50))), 0xFFC8C8C8u);
    HueSaturationAlgorithm same(0, 1);
    EXPECT_EQ(static_cast<uint32_t>(same.AdjustPixel(Argb(0x12, 200, 100, 50))), 0xFFC86432u);
    // mode 0 scales saturation by its small factor: 0.75 * 0.2 = 0.15
    HueSaturationAlgorithm hue(20, 0);
    // With s = 0.15 the smallest channel is 200 * 0.85 = 170, or 0xAA, and the middle one is 200 *
    // (1 - 0.15 * 2 / 3) = 180, or 0xB4.
    EXPECT_EQ(static_cast<uint32_t>(hue.AdjustPixel(Argb(0x00, 200, 100, 50))), 0xFFC8B4AAu);
}

// The vector kernels against the scalar steps, over every colour.
TEST(HueSaturation, KernelsMatchScalarStepsOnAllColours) {
    using morvex::kernels::Path;
    std::vector<int32_t> all(1 << 24);
    // The low 24 bits run through every colour once, while the multiplied index fills the top byte
    // with varied alpha. Kernels that mishandle alpha are therefore caught along with colour
    // errors.
    for (int32_t i = 0; i < (1 << 24); ++i) all[i] = i | static_cast<int32_t>(uint32_t(i * 2654435761u) & 0xFF000000u);
    struct Case {
        int hue, sat;
        bool swap;
        int stride;  // sample every stride-th colour
    } cases[] = {
        {50, 0, true, 1}, {-17, 0, true, 1}, {0, -50, true, 1}, {0, 50, true, 1},  {1, 0, false, 7},
        {-1, 0, true, 7}, {33, 0, true, 7},  {0, 1, false, 7},  {0, -1, true, 7}, {0, 23, true, 7},
        {25, 0, true, 7}, {-50, 0, true, 7}, {0, -70, false, 7},
    };
    // Only the conversions and the h, s and v fields of this object are used, so its own zero
    // settings have no effect.
    HueSaturationAlgorithm ref(0, 0);
    for (const Case& c : cases) {
        std::vector<int32_t> src;
        // Stride 1 tests all 16777216 colours, stride 7 about 2.4 million. As 7 is odd, the
        // samples still pass through every low byte value.
        for (size_t i = 0; i < all.size(); i += c.stride) src.push_back(all[i]);
        std::vector<int32_t> expected(src.size());
        for (size_t i = 0; i < src.size(); ++i) expected[i] = ReferenceHueSaturation(ref, src[i], c.swap, c.hue, c.sat);
        const float shift = c.hue * 0.5f / 50.0f;
        const float scale = 1 + (c.sat < 1 ? c.sat / 50.0f : c.sat * 0.6f / 50.0f);
        for (Path w : {Path::Portable, Path::Avx2, Path::Avx2Table}) {
            // Paths the processor does not support are skipped silently, so a pass covers only
            // those that could run on this machine.
            if (!morvex::kernels::CanRun(w)) continue;
            auto got = src;
            morvex::kernels::HueSaturationWords(reinterpret_cast<uint32_t*>(got.data()), got.size(), c.swap,
                                                c.hue != 0, shift, scale, w);
            size_t bad = 0;
            // The counter rises on each mismatch, but only the first three are printed, which
            // keeps a broken kernel from flooding the log with millions of lines.
            for (size_t i = 0; i < got.size(); ++i)
                if (got[i] != expected[i] && bad++ < 3)
                    ADD_FAILURE() << "hue " << c.hue << " sat " << c.sat << " path " << int(w) << " word " << std::hex
                                  << src[i] << " got " << got[i] << " want " << expected[i];
            EXPECT_EQ(bad, 0u);
        }
    }
}

// The saturation record's step: every path gives the scalar step's words,
// and each channel is within a level of the HSV round trip, on every colour.
TEST(HueSaturation, SaturationStepPathsAgreeAndStayWithinALevelOfTheRoundTrip) {
    using morvex::kernels::Path;
    std::vector<int32_t> all(1 << 24);
    for (int32_t i = 0; i < (1 << 24); ++i) all[i] = i | static_cast<int32_t>(uint32_t(i * 2654435761u) & 0xFF000000u);
    const struct {
        int sat;
        bool swap;
        int stride;  // every stride-th colour
    } cases[] = {{30, true, 1}, {-25, false, 1}, {50, true, 3}, {-50, true, 7}, {-1, false, 7}, {1, true, 7},
                 {-17, true, 7}, {9, false, 7}};
    HueSaturationAlgorithm ref(0, 0);
    for (const auto& c : cases) {
        std::vector<int32_t> src, expected;
        int farthest = 0;
        for (size_t i = 0; i < all.size(); i += c.stride) {
            src.push_back(all[i]);
            expected.push_back(ReferenceSaturation(all[i], c.swap, SliderScale(c.sat)));
            // A hue value of 0 sends the reference into its saturation branch, so both results
            // start from the same slider value. The shifts below include 24, since alpha has to
            // agree as well.
            const uint32_t round = uint32_t(ReferenceHueSaturation(ref, all[i], c.swap, 0, c.sat));
            for (int shift : {0, 8, 16, 24})
                farthest = std::max(farthest, std::abs(int(round >> shift & 255) -
                                                       int(uint32_t(expected.back()) >> shift & 255)));
        }
        EXPECT_LE(farthest, 1) << "sat " << c.sat;
        // Every path must match the direct step to the bit. The tolerance of one level applies
        // only between that step and the conversion through HSV.
        for (Path w : {Path::Portable, Path::Avx2}) {
            if (!morvex::kernels::CanRun(w)) continue;
            auto got = src;
            morvex::kernels::SaturationWords(reinterpret_cast<uint32_t*>(got.data()), got.size(), c.swap,
                                             SliderScale(c.sat), w);
            size_t bad = 0;
            for (size_t i = 0; i < got.size(); ++i)
                if (got[i] != expected[i] && bad++ < 3)
                    ADD_FAILURE() << "sat " << c.sat << " path " << int(w) << " word " << std::hex << src[i]
                                  << " got " << got[i] << " want " << expected[i];
            EXPECT_EQ(bad, 0u);
        }
    }
}

TEST(HueSaturation, RunTakesTheSaturationStepForBothChannelOrders) {
    auto src = RandomWords(777, 11);
    for (uint8_t swap : {uint8_t(1), uint8_t(0)}) {
        auto px = src;
        const int32_t pair[2] = {0, -20};
        HueSaturationAlgorithm a(nullptr, px.data(), 777, 1, pair);
        a.swapRedBlue = swap;
        a.Run();
        // The match is exact because the HSV conversion may be a level off. The 777 words also
        // leave a remainder after any block of an even size.
        for (size_t i = 0; i < src.size(); ++i) ASSERT_EQ(px[i], ReferenceSaturation(src[i], swap, SliderScale(-20))) << i;
    }
}

// ------------------------------------------------------------------ temperature

TEST(Temperature, EndsShiftRedBlueAndLowerGreen) {
    struct Case {
        int value, red, green, blue;
    } cases[] = {
        {50, 22, -8, -22},   // 1000 K
        {-50, -22, -8, 22},  // 15000 K
        {0, 0, 0, 0},
        {25, 11, -4, -11},   // 3250 K: int(2250 / 4500 * 22) = 11
        {-25, -11, -4, 11},  // 10250 K
        {500, 22, -8, -22},  // clamped to 1000 K
    };
    for (const Case& c : cases) {
        TemperatureAlgorithm t(c.value);
        EXPECT_EQ(t.redTable[100], 100 + c.red) << c.value;
        EXPECT_EQ(t.greenTable[100], 100 + c.green) << c.value;
        EXPECT_EQ(t.blueTable[100], 100 + c.blue) << c.value;
        for (int i = 0; i < 256; ++i) {
            EXPECT_GE(t.redTable[i], 0);
            EXPECT_LE(t.blueTable[i], 255);
        }
    }
}

TEST(Temperature, ZeroWritesOpaqueOnly) {
    std::vector<int32_t> px = {Argb(0x12, 1, 2, 3), Argb(0x00, 200, 100, 0)};
    RecordingListener l;
    // Even the neutral setting rewrites the buffer: colours stay equal, but alpha becomes 0xFF.
    // Run therefore cannot be skipped for 0 without changing the result.
    TemperatureAlgorithm t(&l, px.data(), 2, 1, 0);
    t.Run();
    EXPECT_EQ(px[0], Argb(0xFF, 1, 2, 3));
    EXPECT_EQ(px[1], Argb(0xFF, 200, 100, 0));
    ASSERT_EQ(l.finished.size(), 1u);
    EXPECT_EQ(l.finished[0].pixels, px.data());

    std::vector<int32_t> warm = {Argb(0x12, 100, 100, 100)};
    TemperatureAlgorithm w(&l, warm.data(), 1, 1, 50);
    w.Run();
    EXPECT_EQ(warm[0], Argb(0xFF, 122, 92, 78));
}

// ------------------------------------------------------------------ invert

TEST(Invert, ModesAndListener) {
    const std::vector<int32_t> src = {Argb(0xFF, 0, 0, 0), Argb(0x80, 200, 100, 50), Argb(0x00, 255, 255, 255)};
    struct Case {
        int mode;
        std::vector<int32_t> expected;
    } cases[] = {
        {1, {Argb(0xFF, 255, 255, 255), Argb(0xFF, 55, 155, 205), Argb(0xFF, 0, 0, 0)}},
        {2, {0x00FFFFFF, Argb(0x7F, 255, 255, 255), Argb(0xFF, 255, 255, 255)}},
        // grey 60 + 58 + 5 = 123 for (200, 100, 50); white greys to 254
        {0, {Argb(0xFF, 255, 255, 255), Argb(0xFF, 132, 132, 132), Argb(0xFF, 1, 1, 1)}},
        {7, {Argb(0xFF, 255, 255, 255), Argb(0xFF, 132, 132, 132), Argb(0xFF, 1, 1, 1)}},
    };
    for (const Case& c : cases) {
        auto px = src;
        RecordingListener l;
        InvertAlgorithm inv(&l, px.data(), 3, 1, c.mode);
        inv.Run();
        EXPECT_EQ(px, c.expected) << "mode " << c.mode;
        EXPECT_EQ(l.finished.size(), 1u);
        if (c.mode == 2) {
            EXPECT_EQ(inv.alpha, 0x00);  // old alpha of the last pixel
        }
    }
    auto px = src;
    InvertAlgorithm quiet(nullptr, px.data(), 3, 1, 1);
    quiet.Run();  // no listener: works, reports nothing
    EXPECT_EQ(px[1], Argb(0xFF, 55, 155, 205));
}

// TEST_P takes its parameter through a fixture class; this one adds nothing of its own to
// VectorLevels.
class InvertGreyPaths : public VectorLevels {};

TEST_P(InvertGreyPaths, GreyModeHonoursChannelOrder) {
    // Every byte value in every channel, then random words; a count that leaves a tail.
    auto src = RandomWords(501, 5);
    // The multipliers 7 and 13 are odd, so each product modulo 256 also visits every byte value
    // once. Together with the 501 random words this makes 757.
    for (uint32_t v = 0; v < 256; ++v) src.push_back(int32_t(0xFF000000u | v | ((v * 7) & 0xFF) << 8 | ((v * 13) & 0xFF) << 16));
    for (uint8_t swap : {uint8_t(1), uint8_t(0)}) {
        auto px = src;
        InvertAlgorithm inv(nullptr, px.data(), int32_t(px.size()), 1, 0);
        inv.swapRedBlue = swap;
        inv.Run();
        for (size_t i = 0; i < src.size(); ++i) {
            // Red and blue carry different weights, 0.3 and 0.11, so reading them in the wrong
            // order changes the grey. Each product is truncated before the sum, as in the scalar
            // step.
            const int red = Channel(src[i], swap ? 16 : 0), blue = Channel(src[i], swap ? 0 : 16);
            const int grey = int(red * 0.3f) + int(Channel(src[i], 8) * 0.59f) + int(blue * 0.11f);
            ASSERT_EQ(px[i], Argb(0xFF, 255 - grey, 255 - grey, 255 - grey)) << i;
        }
    }
}
ALL_VECTOR_LEVELS(InvertGreyPaths);

// ------------------------------------------------------------------ shared table kernel

TEST(TableKernels, VectorAndPortableMapBytesAgree) {
    auto src = RandomWords(4099, 9);
    uint8_t lo[256], mid[256], hi[256];
    // Three different tables make a mix-up of channels visible: index 0 gives 3 in the low one,
    // 255 in the middle one and 90 in the high one.
    for (int i = 0; i < 256; ++i) {
        lo[i] = uint8_t(i * 7 + 3);
        mid[i] = uint8_t(255 - i);
        hi[i] = uint8_t(i ^ 0x5A);
    }
    for (bool keep : {false, true})
        for (size_t n : {size_t(0), size_t(1), size_t(15), size_t(16), size_t(17), src.size()}) {
            // The counts sit on both sides of a block of 16, and 4099 leaves 3 words over.
            // Comparing the whole vectors also covers the words after n.
            auto a = src, b = src;
            morvex::kernels::MapBytes(reinterpret_cast<uint32_t*>(a.data()), n, lo, mid, hi, keep);
            morvex::kernels::MapBytesPortable(reinterpret_cast<uint32_t*>(b.data()), n, lo, mid, hi, keep);
            ASSERT_EQ(a, b) << n << " keep " << keep;
            if (n < src.size()) {
                ASSERT_EQ(a[n], src[n]);  // nothing beyond count is written
            }
        }
}

// ApplyChannelTables against the one-word-at-a-time form: low byte of each entry.
TEST(TableKernels, ApplyChannelTablesMatchesWordLoop) {
    // The empty Run makes an object of the base class possible, so that its shared table step can
    // be called directly without a real adjustment around it.
    class Plain : public morvex::Algorithm {
    public:
        using Algorithm::Algorithm;
        void Run() override {}
    };
    auto src = RandomWords(3001, 21);
    auto tables = RandomWords(768, 4);  // entries outside 0..255 too
    for (uint8_t swap : {uint8_t(1), uint8_t(0)}) {
        auto px = src;
        Plain a(nullptr, px.data(), 3001, 1);
        a.swapRedBlue = swap;
        // The 768 entries are three tables of 256 laid end to end, in the order red, green, blue,
        // whatever the channel order of the pixels.
        a.ApplyChannelTables(tables.data(), tables.data() + 256, tables.data() + 512);
        for (size_t i = 0; i < src.size(); ++i) {
            // The reference reads from src because px has already been changed. UnpackPixel leaves
            // the channels of word i in the object's fields, and these then index the tables.
            Plain ref(nullptr, src.data(), 3001, 1);
            ref.swapRedBlue = swap;
            ref.UnpackPixel(static_cast<int32_t>(i));
            const int32_t want = Plain::PackWord(tables[ref.red], tables[256 + ref.green], tables[512 + ref.blue], swap);
            ASSERT_EQ(px[i], want) << i;
        }
    }
}
