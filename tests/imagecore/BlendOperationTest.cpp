/*
 * Checks the twelve blend modes at three depths: the single-channel formula against worked
 * numbers, the per-pixel path through colour and opacity tables, and the buffer blend over whole
 * images. The buffer tests recompute each expected channel with the helper's own Blend and, when
 * fading, its mixed and unmixed tables. The formula tests therefore carry the rest: a Blend and a
 * kernel wrong in the same way would agree with each other and be caught only there. The kernel
 * level is a setting that outlasts a test, so the tests that lower it go through a fixture that
 * raises it again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "imagecore/BlendOperation.h"

using namespace morvex;

namespace {

// Factories are kept here instead of finished helpers, so a test can take a fresh object whose
// colour tables and opacity helper carry nothing over from an earlier case.
struct Mode {
    const char* name;
    std::function<std::unique_ptr<BlendOperation>()> plain;
    std::function<std::unique_ptr<BlendOperation>(int32_t, float)> faded;
};

template <class H>
Mode MakeMode(const char* name) {
    // The name is stored as a bare pointer, so it has to be a string literal or live as long as
    // the Mode.
    return {name, [] { return std::make_unique<H>(); },
            [](int32_t c, float o) { return std::make_unique<H>(c, o); }};
}

const std::vector<Mode>& Modes() {
    // Built on the first call and kept for the whole run, so the reference ModeNamed returns into
    // it stays valid. A mode added here also joins the range, all-pairs and faded checks, which
    // loop over this list.
    static const std::vector<Mode> modes = {
        MakeMode<ScreenHelper>("Screen"),         MakeMode<OverlayHelper>("Overlay"),
        MakeMode<MultiplyHelper>("Multiply"),     MakeMode<SoftLightHelper>("SoftLight"),
        MakeMode<HardLightHelper>("HardLight"),   MakeMode<DarkenHelper>("Darken"),
        MakeMode<LightenHelper>("Lighten"),       MakeMode<ColorBurnHelper>("ColorBurn"),
        MakeMode<ColorDodgeHelper>("ColorDodge"), MakeMode<LinearDodgeHelper>("LinearDodge"),
        MakeMode<ExclusionHelper>("Exclusion"),   MakeMode<DiffHelper>("Diff"),
    };
    return modes;
}

const Mode& ModeNamed(const std::string& name) {
    for (const Mode& m : Modes())
        if (name == m.name) return m;
    // A misspelt name in a case table has to stop the test, since there is no Mode to return by
    // reference.
    throw std::runtime_error("no mode " + name);
}

uint32_t Word(int a, int r, int g, int b) {
    // The operands are widened before shifting because 255 << 24 does not fit a signed int.
    // Nothing is masked, so arguments have to be 0..255: a g of 256 would set the lowest bit of
    // red. Word(0xFF, 78, 99, 0) is 0xFF4E6300.
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

int Byte(uint32_t w, int shift) { return int((w >> shift) & 0xFF); }

}  // namespace

// Hand-checked values, edge values 0 and 255 and the mode thresholds among them.
TEST(BlendFormulas, HandCheckedValues) {
    // The value in the image is a, the colour or layer value is b, and the order matters: Overlay
    // picks its branch by comparing a with 127, HardLight by comparing b.
    struct Case {
        const char* mode;
        int a, b, expected;
    };
    // Products are scaled with >> 8, a division by 256, so white and black do not survive every
    // mode: Multiply(255, 255) is 65025 >> 8 = 254 and Screen(0, 0) is 255 - 254 = 1. Dividing by
    // 255 instead would break these rows. Multiply(200, 100) is 20000 >> 8 = 78, a figure later
    // tests build on.
    const Case cases[] = {
        {"Screen", 200, 0, 201},  // 255 - ((55 * 255) >> 8)
        {"Screen", 0, 0, 1},
        {"Screen", 255, 0, 255},
        {"Screen", 0, 255, 255},
        {"Screen", 100, 100, 162},  // 255 - (155 * 155 >> 8) = 255 - 93
        {"Overlay", 127, 255, 255},
        {"Overlay", 126, 255, 250},  // ((126 * 255) >> 8) << 1
        {"Overlay", 127, 0, 0},      // 255 - ((128 * 255 * 2) >> 8) = 255 - 255
        {"Overlay", 126, 0, 0},
        {"Overlay", 0, 255, 0},
        {"Overlay", 255, 0, 255},
        {"Overlay", 200, 100, 189},  // 255 - ((55 * 155 * 2) >> 8) = 255 - 66
        {"Multiply", 255, 255, 254},
        {"Multiply", 200, 100, 78},
        {"Multiply", 0, 255, 0},
        {"Multiply", 255, 0, 0},
        {"Exclusion", 255, 255, 2},  // 510 - (130050 >> 8)
        {"Exclusion", 255, 0, 255},
        {"Exclusion", 0, 0, 0},
        {"Exclusion", 128, 128, 128},
        {"Exclusion", 200, 100, 144},  // 300 - (40000 >> 8)
        {"SoftLight", 0, 0, 0},
        {"SoftLight", 0, 255, 0},
        {"SoftLight", 255, 0, 255},
        {"SoftLight", 255, 255, 255},
        {"SoftLight", 128, 128, 128},  // m(64,127)=32 + m(255-m(127,127)=192, 128)=96
        {"SoftLight", 100, 200, 134},  // m(78,155)=47 + m(255-m(155,55)=222, 100)=87
        {"HardLight", 255, 127, 255},
        {"HardLight", 255, 126, 250},
        {"HardLight", 0, 127, 0},
        {"HardLight", 0, 126, 0},
        {"HardLight", 100, 200, 189},
        {"Darken", 0, 255, 0},
        {"Darken", 200, 100, 100},
        {"Lighten", 0, 255, 255},
        {"Lighten", 200, 100, 200},
        {"ColorBurn", 255, 0, 0},  // colour channel 0 gives 0 for every value
        {"ColorBurn", 0, 0, 0},
        {"ColorBurn", 255, 255, 255},
        {"ColorBurn", 0, 255, 0},      // 255 + (-65280 / 255 = -256) below 0
        {"ColorBurn", 200, 100, 115},  // 255 + (-14080 / 100 = -140)
        {"ColorBurn", 254, 1, 0},      // 255 - 256 clamped
        {"ColorBurn", 250, 3, 0},      // 255 + trunc(-1280 / 3 = -426.7)
        {"ColorBurn", 254, 255, 254},  // 255 + trunc(-256 / 255)
        {"ColorDodge", 0, 255, 0},     // 0 even against 255
        {"ColorDodge", 0, 0, 0},
        {"ColorDodge", 1, 255, 255},
        {"ColorDodge", 255, 0, 255},  // 255 * 255 / 255
        {"ColorDodge", 128, 127, 255},
        {"ColorDodge", 128, 128, 255},
        {"ColorDodge", 100, 100, 164},  // 25500 / 155
        {"ColorDodge", 1, 254, 255},
        {"LinearDodge", 100, 154, 254},
        {"LinearDodge", 100, 155, 255},
        {"LinearDodge", 255, 255, 255},
        {"LinearDodge", 0, 0, 0},
        {"Diff", 0, 255, 255},
        {"Diff", 255, 0, 255},
        {"Diff", 100, 200, 100},
        {"Diff", 77, 77, 0},
    };
    for (const Case& c : cases) {
        auto h = ModeNamed(c.mode).plain();
        EXPECT_EQ(h->Blend(c.a, c.b), c.expected) << c.mode << "(" << c.a << ", " << c.b << ")";
    }
}

// The dividing modes hold their operands to 0..255, so values a caller gets
// wrong give the edge results instead of a division by zero.
TEST(BlendFormulas, DividingModesHoldOperandsInRange) {
    // Dodge divides by 255 - b and burn by b, so 400 and -3 are held to exactly the values where
    // the divisor is 0 and the edge result has to step in. For dodge an a of 0 is decided first,
    // which is why -1 against 255 gives 0.
    ColorDodgeHelper dodge;
    ColorBurnHelper burn;
    EXPECT_EQ(dodge.Blend(-1, 255), 0);
    EXPECT_EQ(dodge.Blend(300, 255), 255);
    EXPECT_EQ(dodge.Blend(10, 400), 255);
    EXPECT_EQ(burn.Blend(200, -3), 0);
    EXPECT_EQ(burn.Blend(400, 300), 255);
}

TEST(BlendFormulas, EveryModeStaysWithinAByte) {
    for (const Mode& m : Modes()) {
        auto h = m.plain();
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b) {
                const int v = h->Blend(a, b);
                // ASSERT ends the test at the first bad pair instead of reporting thousands. The
                // range also matters to ExpectLayerBlend, which uses a blended value as an index
                // into the mixed table.
                ASSERT_TRUE(v >= 0 && v <= 255) << m.name << "(" << a << ", " << b << ") = " << v;
            }
    }
}

TEST(OpacityHelper, TablesTruncateSinglePrecisionProducts) {
    // Each table entry is cut off on its own: mixed[i] is int(opacity * i) and unmixed[i] is
    // int((1 - opacity) * i). At 0.5 the entries for 255 add up to 127 + 127 = 254, so fading
    // white over white loses one level. Rounding, or adding before the cut, would give 255.
    OpacityHelper half(0.5f);
    EXPECT_EQ(half.mixed[78], 39);
    EXPECT_EQ(half.unmixed[200], 100);
    EXPECT_EQ(half.mixed[255], 127);
    EXPECT_EQ(half.unmixed[255], 127);
    // 0.3 has no exact binary form, and a product that lands just under a whole number loses a
    // full level when cut off, 7 becoming 6.
    OpacityHelper o(0.3f);
    EXPECT_EQ(o.mixed[10], 3);
    EXPECT_EQ(o.unmixed[10], 7);  // 0.7f * 10 = 7.0000000x
    EXPECT_EQ(o.mixed[255], 76);
    EXPECT_EQ(o.unmixed[255], 178);
    OpacityHelper one(1.0f);
    OpacityHelper zero(0.0f);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(one.mixed[i], i);
        EXPECT_EQ(one.unmixed[i], 0);
        EXPECT_EQ(zero.mixed[i], 0);
        EXPECT_EQ(zero.unmixed[i], i);
    }
}

// An opacity outside 0..1 would fade to values outside a byte.
TEST(OpacityHelper, OpacityIsHeldWithinZeroAndOne) {
    // Comparisons with NaN are false, so a plain pair of range checks can let it through. It is
    // expected to count as opacity 0.
    OpacityHelper over(1.5f), under(-0.5f), nan(std::numeric_limits<float>::quiet_NaN());
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(over.mixed[i], i);
        EXPECT_EQ(over.unmixed[i], 0);
        EXPECT_EQ(under.mixed[i], 0);
        EXPECT_EQ(under.unmixed[i], i);
        EXPECT_EQ(nan.mixed[i], 0);
        EXPECT_EQ(nan.unmixed[i], i);
    }
}

TEST(BlendOperation, OpacityHelperIsMadeOnlyWhenFading) {
    // Screen goes without a helper at opacity 1.0f, while Multiply keeps one when given the same
    // opacity. The tables for 1 change nothing, so the pixels agree, but code that reads
    // opacityHelper has to allow for null.
    EXPECT_EQ(ScreenHelper(0x123456).opacityHelper, nullptr);
    EXPECT_EQ(ScreenHelper(0x123456, 1.0f).opacityHelper, nullptr);
    EXPECT_NE(ScreenHelper(0x123456, 0.5f).opacityHelper, nullptr);
    EXPECT_NE(MultiplyHelper(0x123456, 1.0f).opacityHelper, nullptr);
    EXPECT_EQ(MultiplyHelper(0x123456).opacityHelper, nullptr);
}

TEST(BlendOperation, TablesTakeEachChannelOfTheColour) {
    // Red is 255, green 128 and blue 0, which fixes the table order as red, green, blue. For
    // example tables[1][200] is 25600 >> 8 = 100.
    MultiplyHelper h(static_cast<int32_t>(0xAAFF8000));  // top byte ignored
    EXPECT_EQ(h.tables, nullptr);
    h.BuildTables();
    ASSERT_NE(h.tables, nullptr);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(h.tables[0][i], (i * 255) >> 8);
        EXPECT_EQ(h.tables[1][i], (i * 128) >> 8);
        EXPECT_EQ(h.tables[2][i], 0);
    }
    h.BuildTables();  // building again refills the same tables
    EXPECT_EQ(h.tables[0][255], 254);
}

TEST(BlendOperation, ApplyPixelBuildsTablesOnFirstUse) {
    ScreenHelper h(0x00FF0080);
    int32_t r = 10, g = 200, b = 0;
    // BuildTables has not been called, so ApplyPixel has to notice the missing tables itself.
    // Green shows the lookup by channel: 200 against a colour green of 0 is 255 - ((55 * 255) >>
    // 8) = 201.
    h.ApplyPixel(&r, &g, &b);
    EXPECT_NE(h.tables, nullptr);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 201);
    EXPECT_EQ(b, 129);  // 255 - ((255 * 127) >> 8)
}

TEST(BlendOperation, ApplyPixelFadesOverTheOldValue) {
    // The colour is 100 in each channel. The old value is needed twice, to find the blended value
    // and for its unmixed share, so 200 becomes 78 and then 39 + 100.
    MultiplyHelper h(0x00646464, 0.5f);
    int32_t r = 200, g = 0, b = 255;
    h.ApplyPixel(&r, &g, &b);
    EXPECT_EQ(r, 139);  // int(78 * 0.5) + int(0.5 * 200)
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 49 + 127);  // Multiply(255, 100) = 99
}

// Values outside 0..255 would read past the tables; they are taken as the edge value.
TEST(BlendOperation, ApplyPixelHoldsValuesInRange) {
    // Lighten against black keeps the value, so only the range limit and the fade show: 300 counts
    // as 255 and gives 127 + 127 = 254.
    LightenHelper h(0x00000000, 0.5f);
    int32_t r = -20, g = 300, b = 255;
    h.ApplyPixel(&r, &g, &b);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 254);
    EXPECT_EQ(b, 254);
}

TEST(BlendOperation, FillInvertTable) {
    int32_t t[256];
    FillInvertTable(t);
    EXPECT_EQ(t[0], 255);
    EXPECT_EQ(t[255], 0);
    EXPECT_EQ(t[100], 155);
}

namespace {

// One pixel per (a, b) pair: the image holds a in every channel, the layer b,
// with the channels rotated so each byte position sees every pair.
struct PairImages {
    std::vector<int32_t> image, layer;
    explicit PairImages(int rotate) {
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b) {
                // Adding a constant modulo 256 only reorders the values, so no pair is lost. With
                // rotate 0 the three channels are equal and a kernel that mixed them up would
                // pass; rotate 1 makes them differ, a = 200 giving 200, 29 and 114.
                const int a2 = (a + 85 * rotate) & 0xFF, a3 = (a + 170 * rotate) & 0xFF;
                const int b2 = (b + 17 * rotate) & 0xFF, b3 = (b + 34 * rotate) & 0xFF;
                // In the red channel pixel i holds a = i / 256 and b = i % 256, which helps to
                // read a failure. Neither alpha is the 0xFF expected in the result, so an alpha
                // copied from an input is noticed.
                image.push_back(int32_t(Word(0x12, a, a2, a3)));
                layer.push_back(int32_t(Word(0x34, b, b2, b3)));
            }
    }
};

// Rebuilds each expected word from the input images, which must still hold the values from before
// the blend. Reporting stops after five bad pixels.
void ExpectLayerBlend(const Mode& m, BlendOperation& h, const PairImages& in, const std::vector<int32_t>& out,
                      const std::string& what) {
    const OpacityHelper* o = h.opacityHelper;
    int errors = 0;
    for (size_t i = 0; i < out.size() && errors < 5; ++i) {
        const uint32_t p = uint32_t(in.image[i]), l = uint32_t(in.layer[i]), w = uint32_t(out[i]);
        uint32_t want = 0xFF000000u;
        for (int shift = 0; shift <= 16; shift += 8) {
            const int a = Byte(p, shift);
            int x = h.Blend(a, Byte(l, shift));
            // Without a helper there is no fading and x stands as blended.
            if (o) x = o->mixed[x] + o->unmixed[a];
            want |= uint32_t(x) << shift;
        }
        if (w != want) {
            ++errors;
            ADD_FAILURE() << m.name << " " << what << " pixel " << i << ": got " << std::hex << w << " want "
                          << want;
        }
    }
}

// Runs a check once per kernel level this processor has, widest last.
class EveryKernel : public ::testing::Test {
protected:
    // Runs even when a failed ASSERT leaves a test early, so a lowered level does not leak into
    // later tests.
    void TearDown() override { LimitBlendKernels(2); }
    template <class F>
    void ForEachLevel(F f) {
        // Asking for 2 and reading the level back tells how far this processor really gets, which
        // ends the loop.
        LimitBlendKernels(2);
        const int32_t top = BlendKernelLevel();
        for (int32_t level = 0; level <= top; ++level) {
            LimitBlendKernels(level);
            // If a limit did not take effect, one kernel would be tested several times and look
            // like full coverage.
            ASSERT_EQ(BlendKernelLevel(), level);
            SCOPED_TRACE("kernel level " + std::to_string(level));
            f();
        }
    }
};

}  // namespace

// The buffer blend of every mode against its own formula over all 65536 pairs.
TEST_F(EveryKernel, LayerBlendMatchesFormulaOverAllPairs) {
    ForEachLevel([] {
        for (int rotate = 0; rotate < 2; ++rotate) {
            const PairImages in(rotate);
            for (const Mode& m : Modes()) {
                auto h = m.plain();
                // BlendLayer writes into its first buffer, so each mode starts from a new copy and
                // in.image keeps the old values.
                std::vector<int32_t> out = in.image;
                h->BlendLayer(out.data(), in.layer.data(), int32_t(out.size()));
                ExpectLayerBlend(m, *h, in, out, "opacity 1");
            }
        }
    });
}

TEST_F(EveryKernel, FadedLayerBlendMatchesOpacityTablesOverAllPairs) {
    // 0.35, 0.65 and 0.78 among them fade differently from any fixed-point scale.
    const float opacities[] = {0.0f, 0.05f, 0.22f, 0.2625f, 0.3f, 0.35f, 0.5f, 0.52f,
                               0.65f, 0.7f, 0.78f, 0.84f, 0.95f, 0.98f, 1.0f};
    const PairImages in(1);
    ForEachLevel([&] {
        for (const Mode& m : Modes()) {
            for (float op : opacities) {
                // The colour 0 plays no part in the expected result, because the second operand
                // comes from the layer.
                auto h = m.faded(0, op);
                std::vector<int32_t> out = in.image;
                h->BlendLayer(out.data(), in.layer.data(), int32_t(out.size()));
                ExpectLayerBlend(m, *h, in, out, "opacity " + std::to_string(op));
            }
        }
    });
}

TEST_F(EveryKernel, FadedLayerBlendMatchesOpacityTablesOverASweepOfOpacities) {
    const PairImages in(0);
    ForEachLevel([&] {
        for (int k = 0; k <= 1000; ++k) {
            const float op = float(k) / 1000.0f;
            MultiplyHelper h(0, op);
            std::vector<int32_t> out = in.image;
            h.BlendLayer(out.data(), in.layer.data(), int32_t(out.size()));
            // Multiply has an opacity helper even at 1.0f, so o can be read at k = 1000 too;
            // Screen would leave it null there.
            const OpacityHelper* o = h.opacityHelper;
            int errors = 0;
            for (size_t i = 0; i < out.size() && errors < 3; ++i) {
                // Comparing red alone still covers all pairs, as rotate 0 puts the same a and b in
                // all three channels.
                const int a = Byte(uint32_t(in.image[i]), 16), b = Byte(uint32_t(in.layer[i]), 16);
                const int want = o->mixed[(a * b) >> 8] + o->unmixed[a];
                if (Byte(uint32_t(out[i]), 16) != want) {
                    ++errors;
                    ADD_FAILURE() << "opacity " << op << " a " << a << " b " << b;
                }
            }
        }
    });
}

TEST(BlendLayer, CountsThatAreNotWholeChunksAndLeavesTheRest) {
    for (int32_t count : {1, 3, 255, 256, 257, 1000}) {
        // The four extra words are a fence: BlendLayer sets alpha to 0xFF, so a word whose alpha
        // is still 0 was not written. Green comes to (100 * 255) >> 8 = 99.
        std::vector<int32_t> img(count + 4, int32_t(Word(0x00, 200, 100, 0)));
        std::vector<int32_t> layer(count + 4, int32_t(Word(0x00, 100, 255, 255)));
        MultiplyHelper h;
        h.BlendLayer(img.data(), layer.data(), count);
        for (int32_t i = 0; i < count; ++i) ASSERT_EQ(uint32_t(img[i]), Word(0xFF, 78, 99, 0)) << count;
        for (int32_t i = count; i < count + 4; ++i) ASSERT_EQ(uint32_t(img[i]), Word(0x00, 200, 100, 0));
    }
}

TEST(BlendLayer, PairsChannelsByTheirSwapFlags) {
    // Image 0xAARRGGBB; layer 0xAABBGGRR holding red 10, green 20, blue 30.
    std::vector<int32_t> img(300, int32_t(Word(0x00, 200, 100, 50)));
    std::vector<int32_t> layer(300, int32_t(Word(0x00, 30, 20, 10)));
    DiffHelper h;
    // The flags give the channel order of image and layer. With 1 and 0 red meets red, |200 - 10|
    // = 190, and the result keeps the image's order; pairing by byte position would give 170, 80,
    // 40.
    h.BlendLayer(img.data(), layer.data(), 300, 1, 0);
    EXPECT_EQ(uint32_t(img[0]), Word(0xFF, 190, 80, 20));
    EXPECT_EQ(uint32_t(img[299]), Word(0xFF, 190, 80, 20));
    // Both in the other order pair byte for byte.
    std::vector<int32_t> img2(300, int32_t(Word(0x00, 50, 100, 200)));
    h.BlendLayer(img2.data(), layer.data(), 300, 0, 0);
    EXPECT_EQ(uint32_t(img2[0]), Word(0xFF, 20, 80, 190));
}

TEST(BlendLayer, LayerMayBeTheImageOrOverlapIt) {
    std::vector<int32_t> img(600);
    for (size_t i = 0; i < img.size(); ++i) img[i] = int32_t(Word(0, i % 256, (i * 7) % 256, (i * 13) % 256));
    // Expected values are worked out from this copy, because the blend overwrites its own input.
    const std::vector<int32_t> orig = img;

    std::vector<int32_t> self = orig;
    ScreenHelper h;
    h.BlendLayer(self.data(), self.data(), int32_t(self.size()));
    for (size_t i = 0; i < self.size(); ++i)
        for (int s = 0; s <= 16; s += 8)
            ASSERT_EQ(Byte(uint32_t(self[i]), s),
                      h.Blend(Byte(uint32_t(orig[i]), s), Byte(uint32_t(orig[i]), s)));

    // Layer starting 5 words further into the same buffer: every result uses
    // the original words, not ones already blended.
    std::vector<int32_t> shifted = orig;
    // 595 pixels and the offset of 5 end exactly at word 600, so the layer stays inside the
    // buffer.
    h.BlendLayer(shifted.data(), shifted.data() + 5, 595);
    for (size_t i = 0; i < 595; ++i)
        for (int s = 0; s <= 16; s += 8)
            ASSERT_EQ(Byte(uint32_t(shifted[i]), s),
                      h.Blend(Byte(uint32_t(orig[i]), s), Byte(uint32_t(orig[i + 5]), s)));
}

TEST(BlendLayer, EmptyOrMissingBuffersDoNothing) {
    int32_t px[2] = {0x01020304, 0x05060708};
    MultiplyHelper h;
    h.BlendLayer(px, px, 0);
    h.BlendLayer(px, nullptr, 2);
    h.BlendLayer(nullptr, px, 2);
    h.BlendLayer(px, px, -4);
    // One check serves all four calls: a blended pixel would have alpha 0xFF here.
    EXPECT_EQ(px[0], 0x01020304);
    EXPECT_EQ(px[1], 0x05060708);
}
