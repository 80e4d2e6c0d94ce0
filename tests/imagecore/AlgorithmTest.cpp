/*
 * Checks the contract between an image algorithm and its listener, then the conversions between
 * RGB and HSL. Small subclasses let a test call the base class's pixel helpers on a buffer of one
 * or two pixels and compare the packed words. A nested pair takes the other path: the inner run
 * reports to the outer algorithm, which acts as its listener, completes the work and reports to
 * the recording listener. Pixels are changed in place, so a test that needs the same input again
 * rebuilds it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RecordingListener.h"
#include "imagecore/Algorithm.h"

using morvex::Algorithm;
using testsupport::Argb;
using testsupport::RecordingListener;

namespace {

// Run reports the buffer as it stands, so a changed pixel in these tests comes from the helper
// that was called directly.
class Probe : public Algorithm {
public:
    using Algorithm::Algorithm;
    void Run() override { ReportFinished(pixels, width, height); }
};

// Inner run that hands back a new buffer, to exercise the continuation.
class Inner : public Algorithm {
public:
    using Algorithm::Algorithm;
    void Run() override {
        // Ownership travels with the report: the receiver has to delete[] this array, as Outer
        // does.
        int32_t* out = new int32_t[PixelCount()];
        for (int32_t i = 0; i < PixelCount(); ++i) out[i] = pixels[i] + 1;
        ReportFinished(out, width, height);
    }
};

class Outer : public morvex::TwoBaseAlgorithm {
public:
    using TwoBaseAlgorithm::TwoBaseAlgorithm;
    void Run() override {
        // Passing this makes Outer the listener of the nested run, so the result comes back
        // through OnAlgorithmFinished before Run returns.
        Inner inner(this, pixels, width, height);
        inner.Run();
    }
    void OnAlgorithmFinished(int32_t* p, int32_t w, int32_t h) override {
        ++continuations;
        // Copy, free, then report: the outer listener gets the caller's own buffer and not the
        // temporary one.
        for (int32_t i = 0; i < w * h; ++i) pixels[i] = p[i];
        delete[] p;
        ReportFinished(pixels, width, height);
    }
    int continuations = 0;
};

}  // namespace

TEST(AlgorithmProtocol, ConstructorsSetFlagsAndSource) {
    int32_t px[1] = {0};
    Probe full(nullptr, px, 1, 1);
    EXPECT_EQ(full.sourcePixels, px);
    EXPECT_EQ(full.swapRedBlue, 1);
    EXPECT_EQ(full.swapRedBlueSecond, 1);
    EXPECT_EQ(full.secondPixels, nullptr);
    Probe tableOnly;
    EXPECT_EQ(tableOnly.sourcePixels, nullptr);
    EXPECT_EQ(tableOnly.pixels, nullptr);
    EXPECT_EQ(tableOnly.swapRedBlue, 1);
}

TEST(AlgorithmProtocol, UnpackAndPackHonourChannelOrder) {
    int32_t px[1] = {Argb(0x80, 0x10, 0x20, 0x30)};
    Probe a(nullptr, px, 1, 1);
    a.UnpackPixel(0);
    // Alpha stays 0 although the word holds 0x80, and packing then writes 0xFF, so the source
    // alpha does not survive the round trip.
    EXPECT_EQ(a.alpha, 0);
    EXPECT_EQ(a.red, 0x10);
    EXPECT_EQ(a.green, 0x20);
    EXPECT_EQ(a.blue, 0x30);
    a.PackPixel(0);
    EXPECT_EQ(static_cast<uint32_t>(px[0]), 0xFF102030u);

    px[0] = Argb(0x80, 0x10, 0x20, 0x30);
    a.swapRedBlue = 0;
    a.UnpackPixel(0);
    EXPECT_EQ(a.red, 0x30);
    EXPECT_EQ(a.blue, 0x10);
    a.red = 1;
    a.blue = 2;
    // Green still holds 0x20 from the unpack. With the flag at 0, blue 2 goes to bits 16-23 and
    // red 1 to bits 0-7, which gives 0xFF022001.
    a.PackPixel(0);
    EXPECT_EQ(static_cast<uint32_t>(px[0]), 0xFF022001u);
}

TEST(AlgorithmProtocol, ApplyChannelTablesMapsEachChannel) {
    int32_t tr[256], tg[256], tb[256];
    for (int i = 0; i < 256; ++i) {
        tr[i] = 255 - i;
        tg[i] = i / 2;
        tb[i] = 7;
    }
    for (uint8_t swap : {uint8_t(1), uint8_t(0)}) {
        int32_t px[2] = {Argb(0x00, 10, 100, 200), Argb(0x12, 0, 255, 1)};
        Probe a(nullptr, px, 2, 1);
        a.swapRedBlue = swap;
        a.ApplyChannelTables(tr, tg, tb);
        // With the flag set, red 10 becomes 255 - 10 = 245, green 100 becomes 50 and blue 200
        // becomes 7.
        if (swap) {
            EXPECT_EQ(px[0], Argb(0xFF, 245, 50, 7));
            EXPECT_EQ(px[1], Argb(0xFF, 255, 127, 7));
        } else {
            // bits 16-23 hold blue, bits 0-7 red
            EXPECT_EQ(px[0], Argb(0xFF, 7, 50, 255 - 200));
            EXPECT_EQ(px[1], Argb(0xFF, 7, 127, 254));
        }
    }
}

TEST(AlgorithmProtocol, EmptyBufferReportsFinishedUnchanged) {
    RecordingListener l;
    // Width 0 times height 5 leaves no pixels, so the null buffer must not be read.
    Probe a(&l, nullptr, 0, 5);
    int32_t t[256] = {};
    a.ApplyChannelTables(t, t, t);
    a.Run();
    ASSERT_EQ(l.finished.size(), 1u);
    EXPECT_EQ(l.finished[0].width, 0);
}

TEST(AlgorithmProtocol, TwoBaseReportsOnceToOuterListener) {
    RecordingListener l;
    std::vector<int32_t> px = {1, 2, 3, 4};
    Outer o(&l, px.data(), 2, 2);
    o.Run();
    EXPECT_EQ(o.continuations, 1);
    // Two runs finish but one report arrives, because the inner one ends at Outer.
    ASSERT_EQ(l.finished.size(), 1u);
    EXPECT_EQ(l.finished[0].pixels, px.data());
    EXPECT_EQ(px, (std::vector<int32_t>{2, 3, 4, 5}));
}

TEST(AlgorithmProtocol, TwoBaseForwardsOtherSlots) {
    RecordingListener l;
    l.SetImage("Assets/mask.png", 42);
    int32_t px[1] = {0};
    Outer o(&l, px, 1, 1);
    morvex::AlgorithmListenter& asListener = o;
    asListener.OnAlgorithmStarted();
    asListener.OnAlgorithmNotify1(1, 2, 3);
    asListener.OnAlgorithmNotify2(1, 2, 3);
    int32_t* img = asListener.LoadScaledImage("Assets/mask.png", 2, 3, false);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img[5], 42);
    int32_t w = 4, h = 4;
    EXPECT_NE(asListener.LoadFittedImage("Assets/mask.png", &w, &h, true), nullptr);
    EXPECT_EQ(asListener.LoadScaledImage("missing", 1, 1, false), nullptr);
    EXPECT_EQ(asListener.GetResultPixels(), nullptr);
    EXPECT_EQ(asListener.GetResultWidth(), 0);
    EXPECT_EQ(l.started, 1);
    EXPECT_EQ(l.notify1, 1);
    EXPECT_EQ(l.notify2, 1);
    // The failed lookup is recorded too: two scaled requests plus one fitted request.
    EXPECT_EQ(l.loads.size(), 3u);
}

TEST(ColourSpace, RgbToHslKnownColours) {
    struct Case {
        int r, g, b;
        // Hue is a fraction of a full turn, so green at 120 degrees is 1/3 and magenta at 300
        // degrees is 5/6. Greys have no hue, and both hue and saturation are expected as 0.
        float h, l, s;
    } cases[] = {
        {255, 0, 0, 0.0f, 0.5f, 1.0f},
        {0, 255, 0, 1.0f / 3.0f, 0.5f, 1.0f},
        {0, 0, 255, 2.0f / 3.0f, 0.5f, 1.0f},
        {128, 128, 128, 0.0f, 128 / 255.0f, 0.0f},
        {255, 0, 255, 5.0f / 6.0f, 0.5f, 1.0f},
        {0, 0, 0, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        float h, l, s;
        morvex::RgbToHsl(c.r, c.g, c.b, &h, &l, &s);
        EXPECT_NEAR(h, c.h, 1e-6) << c.r << "," << c.g << "," << c.b;
        EXPECT_NEAR(l, c.l, 1e-6);
        EXPECT_NEAR(s, c.s, 1e-6);
    }
}

TEST(ColourSpace, HslToRgbAndRoundTrip) {
    int r, g, b;
    morvex::HslToRgb(&r, &g, &b, 0.0f, 0.5f, 1.0f);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0);
    // With saturation 0 the hue of 0.3 has no effect, and each channel is 0.2 * 255 = 51.
    morvex::HslToRgb(&r, &g, &b, 0.3f, 0.2f, 0.0f);
    EXPECT_EQ(r, 51);
    EXPECT_EQ(g, 51);
    EXPECT_EQ(b, 51);
    // Truncation loses at most one level per channel.
    for (int rr = 0; rr < 256; rr += 17)
        for (int gg = 0; gg < 256; gg += 51)
            for (int bb = 0; bb < 256; bb += 85) {
                // The steps 17, 51 and 85 all divide 255, so both ends of each channel are
                // covered, in 16 * 6 * 4 = 384 colours.
                float h, l, s;
                morvex::RgbToHsl(rr, gg, bb, &h, &l, &s);
                morvex::HslToRgb(&r, &g, &b, h, l, s);
                EXPECT_NEAR(r, rr, 1);
                EXPECT_NEAR(g, gg, 1);
                EXPECT_NEAR(b, bb, 1);
            }
}
